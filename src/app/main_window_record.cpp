// MainWindow: recording. Start and Stop, the acquisition port's window half (the link
// indicator) and the live grid's archive. The recording itself (data folder lock, port and
// its after-open steps, sampling timer, engine, reconnect, Stop) is the recording session's,
// shared with the headless recorder.
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <optional>

#include "app/chart_page.h"
#include "app/configuration_page.h"
#include "app/error_log.h"
#include "app/history_range_box.h"
#include "app/link_indicator.h"
#include "app/main_window.h"
#include "app/window_alarms.h"
#include "core/datetime.h"
#include "core/guarded_connect.h"
#include "link/acquisition_port.h"
#include "link/configuration_port.h"
#include "publish/recording_publisher.h"  // MQTT publishing
#include "record/line_conversion.h"
#include "record/log_store.h"
#include "record/recording_engine.h"
#include "record/recording_session.h"
#include "ui/asker.h"
#include "ui/grid_format.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"
#include "ui/sample_view.h"
#include "ui/widgets.h"

namespace qelvo {

// The status line and the error log of the window, for the engine.
class WindowRecordingHost final : public RecordingHost {
 public:
  explicit WindowRecordingHost(MainWindow& form) : form_(form) {}
  void ShowStatus(const QString& text) override { form_.ShowStatus(text); }
  void ClearStatus(const QString& text) override {
    if (form_.StatusText() == text) {
      form_.ShowStatus(QString());
    }
  }
  void LogError(const QString& source, const QString& message) override {
    AppendErrorLog(form_.Paths().ErrorLog, form_.SystemTime().Now(), source, message);
  }

 private:
  MainWindow& form_;
};

struct RecordingParts {
  RecordingParts(MainWindow& form, const LoggerSettings& record0)
      : session(form.SystemTime(), record0,
                MakeRunLineConverter(
                    record0,
                    [&form] {
                      // What start-up derived: the type name and the count scale.
                      return StartupConversion{
                          form.Globals().CurrentTypeName[0] == QStringLiteral("mV"),
                          form.Globals().CountScale[0]};
                    },
                    [&form] { return Inputs(form); })),
        host(form) {}

  static SampleInputs Inputs(const MainWindow& form) {
    const ConfigurationPage& page = *form.configurationPage_;
    return {page.ColdJunctionUsed(), page.ColdJunctionText().toStdString(), page.Smoothing()};
  }

  RecordingSession session;
  WindowRecordingHost host;
  std::optional<SampleView> view;
};

namespace {
void DeleteRecordingParts(RecordingParts* parts) { delete parts; }
}  // namespace

void MainWindow::SetUpRecording() {
  recording_ = {new RecordingParts(*this, settings_[0]), &DeleteRecordingParts};
  RecordingParts& r = *recording_;
  chartPage_->Grid().SetArchiver([this] { ArchiveGrid(); });
  r.view.emplace(chartPage_->Chart(), chartPage_->Grid());
  r.session.SetHost(&r.host);
  r.session.AddListener(&*r.view);
  r.session.SetPortMapPath(paths_.PortMap);
  ConnectGuarded(&r.session, &RecordingSession::portOpened, this,
                 &MainWindow::onAcquisitionPortOpened);
  ConnectGuarded(&r.session, &RecordingSession::lineAccepted, this, &MainWindow::onLineAccepted);
  ConnectGuarded(
      &r.session, &RecordingSession::portMapWarning, this, [this](const QString& warning) {
        AppendErrorLog(paths_.ErrorLog, clock_.Now(), QStringLiteral("PortMap"), warning);
      });
  // MQTT publishing: the logger's configuration after a readout (once record 0 holds it).
  ConnectGuarded(
      configurationPort_, &ConfigurationPort::replyReceived, this,
      [this] { PublishConfigurationOf(*this); }, Qt::QueuedConnection);
}

RecordingSession& MainWindow::Session() { return recording_->session; }
RecordingEngine& MainWindow::Engine() { return recording_->session.Engine(); }
AcquisitionPort& MainWindow::Port() { return recording_->session.Port(); }
AcquisitionLink& MainWindow::Link() { return recording_->session.Link(); }
LiveGrid& MainWindow::GridRows() { return chartPage_->Grid(); }

bool MainWindow::HistoryMode() const { return chartPage_->Grid().HistoryMode(); }

void MainWindow::SetHistoryMode(bool on) { chartPage_->Grid().SetHistoryMode(on); }

void MainWindow::AppendGridRow(const QDateTime& time, double value1, double value2) {
  chartPage_->Grid().AppendGridRow(time, value1, value2);
}

// ---- Start and Stop ----

void MainWindow::onStartClicked() {
  EndHistoryDraw();  // a draw paused for events ends there and reads no more
  chartPage_->Indicator().SetRedLitVisible(true);
  chartPage_->SetStartEnabled(false);
  chartPage_->HistoryRange().SetDrawEnabled(false);
  CloseAcquisitionPort();
  chartPage_->Chart().ClearAllSeries();
  ResetGrid();
  chartPage_->Chart().UndoZoom();
  SetHistoryMode(false);
  RecordingSession& session = recording_->session;
  session.SetDataFolder(MappedDataFolder(globals_, 0));
  session.SetKorean(globals_.IsKorean);
  AlarmCheck().AttachTo(session.Engine(), &session.Link());  // the alarm check of every sample
  // MQTT publishing, when publish.conf beside the port map names a broker.
  AttachPublisher(*this, session.Engine(), paths_.PortMap, clock_, settings_[0], recording_->host,
                  globals_.IsKorean);
  // The data folder's lock, SampleCount 0, the hour's log file and header, no line ready,
  // then the port with its after-open steps (status, link indicator, alarm reset, relay off,
  // countdown, the sampling timer).
  switch (session.Start(settings_[0].PortIndex, RecordingSession::StartOrder::LogFileFirst)) {
    case RecordingSession::StartResult::FolderBusy:
    case RecordingSession::StartResult::FolderUnusable:
      // Another recorder writes there: nothing of ours was written, nothing started.
      chartPage_->Indicator().SetRedLitVisible(false);
      chartPage_->SetStartEnabled(true);
      chartPage_->HistoryRange().SetDrawEnabled(true);
      ShowStatus(session.StartProblem());
      asker_.Inform(this, Text(texts::kAppTitle), session.StartProblem());
      return;
    case RecordingSession::StartResult::PortFailed:
      AppendErrorLog(paths_.ErrorLog, clock_.Now(),
                     QStringLiteral("ComPort1"),  // the name the error log has always used
                     session.StartProblem());
      if (session.Port().AccessDenied()) {
        ShowStatus(Text(texts::kPortAccessDenied).arg(session.Port().PortName()));
      }
      asker_.Inform(this, Text(texts::kAppTitle), Text(texts::kDaq1OpenFailed));
      break;
    case RecordingSession::StartResult::Started:
    case RecordingSession::StartResult::NoPort:
      break;
  }
  ApplyChartTitles();
  chartPage_->Grid().SetGridArchiveBusy(false);
  const QDateTime now = clock_.Now();
  chartPage_->HistoryRange().SetStart(now);
  ShowStatus(DateTimeText(now) + Text(texts::kRecordingStart));
}

void MainWindow::onStopClicked() {
  ConfirmStopRecording();
  chartPage_->Indicator().HideAll();
  chartPage_->HistoryRange().SetDrawEnabled(true);
  chartPage_->SetStartEnabled(true);
}

void MainWindow::ConfirmStopRecording() {
  RecordingSession& session = recording_->session;
  // A port that vanished and is being retried still counts as a running recording.
  if (!session.Running()) {
    session.ReleaseLock();  // nothing can be written any more: the data folder is free
    return;
  }
  if (!asker_.ConfirmYesNo(this, Text(texts::kAppTitle), Text(texts::kConfirmStopRecording))) {
    return;
  }
  // The sampling timer off, no more samples or retries, the port closed, the lock freed.
  session.Stop();
  const QDateTime now = clock_.Now();
  chartPage_->HistoryRange().SetEnd(now);
  ShowStatus(DateTimeText(now) + Text(texts::kRecordingEnd));
}

void MainWindow::onSamplingTimer() { recording_->session.Tick(); }

// ---- the acquisition port, window half ----

void MainWindow::CloseAcquisitionPort() {
  if (recording_) {
    recording_->session.Port().CloseAcquisitionPort();
  }
}

bool MainWindow::IsAcquisitionPortOpen() const {
  return recording_->session.Port().IsAcquisitionPortOpen();
}

// The window's after-open step, between "COMn was opened" and the alarm reset: the red pair
// of the link indicator becomes current.
void MainWindow::onAcquisitionPortOpened() {
  chartPage_->Indicator().MakeCurrent(LinkIndicator::Pair::Red);
}

void MainWindow::onLineAccepted() { chartPage_->Indicator().Flip(); }

// ---- the live grid ----

void MainWindow::ArchiveGrid() {
  LiveGrid& grid = chartPage_->Grid();
  const QString path =
      GridArchivePath(BuildTimeStampedStem(MappedDataFolder(globals_, 0), clock_.Now()));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    ShowStatus(path + Text(texts::kGridArchiveOpenFailed));
    return;  // the rows stay; the next row tries again
  }
  grid.SetGridArchiveBusy(true);
  const QByteArray bytes = grid.ArchiveBytes();
  const bool written = file.write(bytes) == bytes.size() && file.flush();
  file.close();
  if (!written) {
    // A full disk: the rows stay in the grid rather than being lost with a "saved" message.
    grid.SetGridArchiveBusy(false);
    ShowStatus(path + Text(texts::kGridArchiveOpenFailed));
    return;
  }
  ResetGrid();
  ShowStatus(path + Text(texts::kGridArchiveSaved));
  grid.SetGridArchiveBusy(false);
}

}  // namespace qelvo
