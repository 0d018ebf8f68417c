// WindowRecording: Start and Stop, the acquisition port's window half (the link indicator)
// and the live grid's archive around the shared recording session.
#include "app/window_recording.h"

#include <QFile>

#include "app/chart_page.h"
#include "app/configuration_page.h"
#include "app/dialog_asker.h"
#include "app/history_range_box.h"
#include "app/link_indicator.h"
#include "app/settings_store.h"
#include "app/status_sink.h"
#include "app/window_alarms.h"
#include "core/datetime.h"
#include "core/guarded_connect.h"
#include "core/serial_access.h"
#include "link/acquisition_port.h"
#include "publish/recording_publisher.h"  // MQTT publishing
#include "record/line_conversion.h"
#include "record/log_store.h"
#include "record/recording_engine.h"
#include "ui/asker.h"
#include "ui/grid_format.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

namespace qelvo {

WindowRecording::WindowRecording(const Clock& clock, const SettingsStore& settings,
                                 StatusSink& status, DialogAsker& asker, ChartPage& chartPage,
                                 const ConfigurationPage& configurationPage, WindowAlarms& alarms,
                                 QObject& publisherOwner, const QString& portMapPath)
    : clock_(clock),
      settings_(settings),
      status_(status),
      asker_(asker),
      chartPage_(chartPage),
      configurationPage_(configurationPage),
      publisherOwner_(publisherOwner),
      portMapPath_(portMapPath),
      alarms_(alarms),
      session_(clock, settings.RecordZero(),
               MakeRunLineConverter(
                   settings.RecordZero(),
                   [&settings] {
                     // What start-up derived: the type name and the count scale.
                     return StartupConversion{
                         settings.Run().CurrentTypeName[0] == QStringLiteral("mV"),
                         settings.Run().CountScale[0]};
                   },
                   [&configurationPage] {
                     return SampleInputs{configurationPage.ColdJunctionUsed(),
                                         configurationPage.ColdJunctionText().toStdString(),
                                         configurationPage.Smoothing()};
                   })),
      view_(chartPage.Chart(), chartPage.Grid(), &chartPage.Shown()) {
  chartPage_.Grid().SetArchiver([this] { ArchiveGrid(); });
  session_.SetHost(this);
  session_.AddListener(&view_);
  session_.AddListener(this);
  alarms_.AttachTo(session_.Engine());  // the check of every sample, after its grid row
  session_.SetPortMapPath(portMapPath_);
  ConnectGuarded(&session_, &RecordingSession::portOpened, this, &WindowRecording::onPortOpened);
  ConnectGuarded(&session_, &RecordingSession::lineAccepted, this,
                 &WindowRecording::onLineAccepted);
  ConnectGuarded(&session_, &RecordingSession::portMapWarning, this,
                 [this](const QString& warning) { LogError(QStringLiteral("PortMap"), warning); });
  // Another recorder took the data folder: the session has stopped and said why; the page
  // shows it stopped, as after Stop.
  ConnectGuarded(&session_, &RecordingSession::lockLost, this, [this] {
    chartPage_.HistoryRange().SetEnd(clock_.Now());
    chartPage_.Indicator().HideAll();
    chartPage_.HistoryRange().SetDrawEnabled(true);
    chartPage_.SetStartEnabled(true);
  });
}

WindowRecording::~WindowRecording() = default;

// ---- the engine's host ----

void WindowRecording::ShowStatus(const QString& text) { status_.ShowStatus(text); }

void WindowRecording::ClearStatus(const QString& text) { status_.ClearStatus(text); }

void WindowRecording::LogError(const QString& source, const QString& message) {
  status_.LogError(source, message);
}

void WindowRecording::RelayChanged(RelayState state) { chartPage_.Indicator().ShowRelay(state); }

// ---- Start and Stop ----

void WindowRecording::Start() {
  if (settings_.ReadOnly()) {
    return;  // a data folder opened read-only is never recorded into
  }
  emit starting();  // a draw paused for events ends there and reads no more
  chartPage_.Indicator().SetRedLitVisible(true);
  chartPage_.SetStartEnabled(false);
  chartPage_.HistoryRange().SetDrawEnabled(false);
  ClosePort();
  chartPage_.Chart().ClearAllSeries();
  chartPage_.ResetGrid(settings_.UserPreferences());
  chartPage_.Chart().UndoZoom();
  chartPage_.Grid().SetHistoryMode(false);
  const RunState& run = settings_.Run();
  const LoggerSettings& record0 = settings_.RecordZero();
  session_.SetDataFolder(MappedDataFolder(run, 0));
  session_.SetKorean(run.IsKorean);
  // This run's data folder and language; its relay commands go through this engine again.
  alarms_.AttachTo(session_.Engine());
  // MQTT publishing, when publish.conf beside the port map names a broker, with the alarm
  // check's events.
  const QString notPublished = AttachPublisher(
      publisherOwner_, session_.Engine(), alarms_.Listener(), portMapPath_, clock_, record0,
      settings_.UserPreferences(), *this, run.IsKorean, MappedDataFolder(run, 0));
  // The data folder's lock, SampleCount 0, the hour's log file and header, no line ready,
  // then the port with its after-open steps (status, link indicator, alarm reset, relay off,
  // countdown, the sampling timer).
  switch (session_.Start(record0.PortIndex, RecordingSession::StartOrder::LogFileFirst)) {
    case RecordingSession::StartResult::FolderBusy:
    case RecordingSession::StartResult::FolderUnusable:
      // Another recorder writes there: nothing of ours was written, nothing started.
      chartPage_.Indicator().SetRedLitVisible(false);
      chartPage_.SetStartEnabled(true);
      chartPage_.HistoryRange().SetDrawEnabled(true);
      status_.ShowStatus(session_.StartProblem());
      asker_.Inform(settings_.Text(texts::kAppTitle), session_.StartProblem());
      return;
    case RecordingSession::StartResult::PortFailed:
      // "ComPort1": the name the error log has always used for the acquisition port.
      LogError(QStringLiteral("ComPort1"), session_.StartProblem());
      // Nothing is recording: the lamp goes out, the buttons are free again and the status
      // line says why instead of announcing a start.
      chartPage_.Indicator().HideAll();
      chartPage_.SetStartEnabled(true);
      chartPage_.HistoryRange().SetDrawEnabled(true);
      {
        const QString refusal = SerialRefusalMessage(
            session_.Port().Refusal(), session_.Port().PortName(), settings_.Korean());
        status_.ShowStatus(refusal.isEmpty() ? settings_.Text(texts::kDaq1OpenFailed) : refusal);
      }
      asker_.Inform(settings_.Text(texts::kAppTitle), settings_.Text(texts::kDaq1OpenFailed));
      return;
    case RecordingSession::StartResult::Started:
    case RecordingSession::StartResult::NoPort:
      break;
  }
  chartPage_.ShowTitles(settings_.RecordZero());
  chartPage_.Grid().SetGridArchiveBusy(false);
  const QDateTime now = clock_.Now();
  chartPage_.HistoryRange().SetStart(now);
  // A type or range chosen in this run is not what this recording converts with: said again
  // here, where the start message would replace the notice given at the choice.
  const QString notInForce =
      NextStartNotice(ChoicesNotInForce(configurationPage_.Values(), record0, run), run.IsKorean);
  QString started = DateTimeText(now) + settings_.Text(texts::kRecordingStart);
  for (const QString& note : {notPublished, notInForce}) {
    if (!note.isEmpty()) {
      started += QStringLiteral(" - ") + note;
    }
  }
  status_.ShowStatus(started);
}

void WindowRecording::Stop() {
  ConfirmStop();
  chartPage_.Indicator().HideAll();
  chartPage_.HistoryRange().SetDrawEnabled(true);
  chartPage_.SetStartEnabled(true);
}

void WindowRecording::ConfirmStop() {
  // A port that vanished and is being retried still counts as a running recording.
  if (!session_.Running()) {
    session_.ReleaseLock();  // nothing can be written any more: the data folder is free
    return;
  }
  if (!asker_.ConfirmYesNo(settings_.Text(texts::kAppTitle),
                           settings_.Text(texts::kConfirmStopRecording))) {
    return;
  }
  OfferRelayOff();
  // The sampling timer off, no more samples or retries, the port closed, the lock freed.
  session_.Stop();
  const QDateTime now = clock_.Now();
  chartPage_.HistoryRange().SetEnd(now);
  status_.ShowStatus(DateTimeText(now) + settings_.Text(texts::kRecordingEnd));
}

void WindowRecording::OfferRelayOff() {
  if (session_.Engine().Relay() != RelayState::kOn || !PortOpen()) {
    return;
  }
  if (asker_.ConfirmYesNo(settings_.Text(texts::kAppTitle),
                          settings_.Text(texts::kConfirmRelayOff))) {
    session_.Engine().SetRelay(false);
  }
}

// ---- the acquisition port, window half ----

void WindowRecording::ClosePort() { session_.Port().CloseAcquisitionPort(); }

bool WindowRecording::PortOpen() const { return session_.Port().IsAcquisitionPortOpen(); }

// The window's after-open step, between "COMn was opened" and the alarm reset: the red pair
// of the link indicator becomes current.
void WindowRecording::onPortOpened() { chartPage_.Indicator().MakeCurrent(IndicatorPair::kRed); }

void WindowRecording::onLineAccepted() { chartPage_.Indicator().Flip(); }

void WindowRecording::MarkLogHeader() { session_.Engine().MarkLogHeaderOutdated(); }

// ---- the live grid ----

void WindowRecording::ArchiveGrid() {
  LiveGrid& grid = chartPage_.Grid();
  const QString path =
      GridArchivePath(BuildTimeStampedStem(MappedDataFolder(settings_.Run(), 0), clock_.Now()));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    status_.ShowStatus(path + settings_.Text(texts::kGridArchiveOpenFailed));
    return;  // the rows stay; the next row tries again
  }
  grid.SetGridArchiveBusy(true);
  const QByteArray bytes = grid.ArchiveBytes();
  const bool written = file.write(bytes) == bytes.size() && file.flush();
  file.close();
  if (!written) {
    // A full disk: the rows stay in the grid rather than being lost with a "saved" message.
    grid.SetGridArchiveBusy(false);
    status_.ShowStatus(path + settings_.Text(texts::kGridArchiveOpenFailed));
    return;
  }
  chartPage_.ResetGrid();
  status_.ShowStatus(path + settings_.Text(texts::kGridArchiveSaved));
  grid.SetGridArchiveBusy(false);
}

}  // namespace qelvo
