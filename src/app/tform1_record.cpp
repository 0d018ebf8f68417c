// TForm1: recording. Start and Stop, the acquisition port's window half (the link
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

#include "core/guarded_connect.h"
#include "app/error_log.h"
#include "app/tform1.h"
#include "app/window_alarms.h"
#include "core/datetime.h"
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
  explicit WindowRecordingHost(TForm1& form) : form_(form) {}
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
  TForm1& form_;
};

struct RecordingParts {
  RecordingParts(TForm1& form, const LoggerSettings& record0)
      : session(form.SystemTime(), record0,
                MakeRunLineConverter(
                    record0,
                    [&form] {
                      // What start-up derived: the type name and the count scale.
                      return StartupConversion{
                          form.Globals.CurrentTypeName[0] == QStringLiteral("mV"),
                          form.Globals.CountScale[0]};
                    },
                    [&form] { return Inputs(form); })),
        host(form) {}

  static SampleInputs Inputs(const TForm1& form) {
    return {form.ChbTref->isChecked(), form.EdTref->text().toStdString(),
            form.ChbSmth1->isChecked()};
  }

  RecordingSession session;
  WindowRecordingHost host;
  LiveGrid* grid = nullptr;
  std::optional<SampleView> view;
};

namespace {
void DeleteRecordingParts(RecordingParts* parts) { delete parts; }
}  // namespace

void TForm1::SetUpRecording() {
  recording_ = {new RecordingParts(*this, Settings[0]), &DeleteRecordingParts};
  RecordingParts& r = *recording_;
  r.grid = new LiveGrid(*Grid, *SG1, this);
  r.grid->SetArchiver([this] { ArchiveGrid(); });
  SG1->setItemDelegate(new GridCellDelegate(*r.grid, SG1));
  r.view.emplace(*Chart1, *r.grid);
  r.session.SetHost(&r.host);
  r.session.AddListener(&*r.view);
  r.session.SetPortMapPath(paths_.PortMap);
  // The session's sampling timer is the window's Timer1.
  Timer1 = &r.session.SamplingTimer();
  Chart1->setSelectionRectMode(QCP::srmZoom);
  ConnectGuarded(Chart1, &QCustomPlot::mouseDoubleClick, this, [this] { Chart1->UndoZoom(); });
  ConnectGuarded(SG1, &QTableView::clicked, this, &TForm1::SG1Click);
  ConnectGuarded(&r.session, &RecordingSession::portOpened, this, &TForm1::ComPort1AfterOpen);
  ConnectGuarded(&r.session, &RecordingSession::lineAccepted, this, &TForm1::ComPort1RxFlag);
  ConnectGuarded(&r.session, &RecordingSession::portMapWarning, this, [this](const QString& warning) {
    AppendErrorLog(paths_.ErrorLog, clock_.Now(), QStringLiteral("PortMap"), warning);
  });
  // MQTT publishing: the logger's configuration after a readout (once record 0 holds it).
  ConnectGuarded(
      ComPort3, &qelvo::ComPort3::replyReceived, this, [this] { PublishConfigurationOf(*this); },
      Qt::QueuedConnection);
}

RecordingSession& TForm1::Session() { return recording_->session; }
RecordingEngine& TForm1::Engine() { return recording_->session.Engine(); }
ComPort1& TForm1::AcquisitionPort() { return recording_->session.Port(); }
AcquisitionLink& TForm1::Link() { return recording_->session.Link(); }
LiveGrid& TForm1::GridRows() { return *recording_->grid; }

bool TForm1::HistoryMode() const { return recording_->grid->HistoryMode(); }

void TForm1::SetHistoryMode(bool on) {
  recording_->grid->SetHistoryMode(on);
  BtnDraw->setProperty("Tag", on ? 1 : 0);
}

void TForm1::AppendGridRow(const QDateTime& time, double value1, double value2) {
  recording_->grid->AppendGridRow(time, value1, value2);
}

// ---- Start and Stop ----

void TForm1::BtnStartClick() {
  EndHistoryDraw();  // a draw paused for events ends there and reads no more
  ImgRed1->show();
  BtnStart->setEnabled(false);
  BtnDraw->setEnabled(false);
  CloseAcquisitionPort();
  Chart1->ClearAllSeries();
  ResetGrid();
  Chart1->UndoZoom();
  SetHistoryMode(false);
  RecordingSession& session = recording_->session;
  session.SetDataFolder(MappedDataFolder(Globals, 0));
  session.SetKorean(Globals.IsKorean);
  AlarmCheck().AttachTo(session.Engine(), &session.Link());  // the alarm check of every sample
  // MQTT publishing, when publish.conf beside the port map names a broker.
  AttachPublisher(*this, session.Engine(), paths_.PortMap, clock_, Settings[0], recording_->host,
                  Globals.IsKorean);
  // The data folder's lock, SampleCount 0, the hour's log file and header, no line ready,
  // then the port with its after-open steps (status, link indicator, alarm reset, relay off,
  // countdown, Timer1).
  switch (session.Start(Settings[0].PortIndex, RecordingSession::StartOrder::LogFileFirst)) {
    case RecordingSession::StartResult::FolderBusy:
    case RecordingSession::StartResult::FolderUnusable:
      // Another recorder writes there: nothing of ours was written, nothing started.
      ImgRed1->hide();
      BtnStart->setEnabled(true);
      BtnDraw->setEnabled(true);
      ShowStatus(session.StartProblem());
      asker_.Inform(this, Text(texts::kAppTitle), session.StartProblem());
      return;
    case RecordingSession::StartResult::PortFailed:
      AppendErrorLog(paths_.ErrorLog, clock_.Now(), QStringLiteral("ComPort1"),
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
  recording_->grid->SetGridArchiveBusy(false);
  const QDateTime now = clock_.Now();
  DateTimePicker1->setDateTime(now);
  UDStart->setValue(now.time().hour());
  UDSMin->setValue(now.time().minute());
  ShowStatus(DateTimeText(now) + Text(texts::kRecordingStart));
}

void TForm1::BtnStopClick() {
  ConfirmStopRecording();
  for (QLabel* image : {ImgRed1, ImgRed2, ImgGreen1, ImgGreen2}) {
    image->hide();
  }
  BtnDraw->setEnabled(true);
  BtnStart->setEnabled(true);
}

void TForm1::ConfirmStopRecording() {
  RecordingSession& session = recording_->session;
  // A port that vanished and is being retried still counts as a running recording.
  if (!session.Running()) {
    session.ReleaseLock();  // nothing can be written any more: the data folder is free
    return;
  }
  if (!asker_.ConfirmYesNo(this, Text(texts::kAppTitle), Text(texts::kConfirmStopRecording))) {
    return;
  }
  session.Stop();  // Timer1 off, no more samples or retries, the port closed, the lock freed
  const QDateTime now = clock_.Now();
  DateTimePicker2->setDateTime(now);
  UDEnd->setValue(now.time().hour());
  UDEMin->setValue(now.time().minute());
  ShowStatus(DateTimeText(now) + Text(texts::kRecordingEnd));
}

void TForm1::Timer1Timer() { recording_->session.Tick(); }

// ---- the acquisition port, window half ----

void TForm1::CloseAcquisitionPort() {
  if (recording_) {
    recording_->session.Port().CloseAcquisitionPort();
  }
}

bool TForm1::IsAcquisitionPortOpen() const {
  return recording_->session.Port().IsAcquisitionPortOpen();
}

// The window's after-open step, between "COMn was opened" and the alarm reset: the red pair
// of the link indicator becomes current.
void TForm1::ComPort1AfterOpen() { SetLinkIndicatorPair(ImgRed1, ImgRed2); }

void TForm1::SetLinkIndicatorPair(QLabel* first, QLabel* second) {
  LinkIndicator[0]->hide();
  LinkIndicator[1]->hide();
  LinkIndicator = {first, second};
  first->setProperty("Tag", 0);
}

void TForm1::ComPort1RxFlag() {
  QLabel* first = LinkIndicator[0];
  QLabel* second = LinkIndicator[1];
  if (first->property("Tag").toInt() == 0) {
    first->setProperty("Tag", 1);
    first->show();
    second->hide();
  } else {
    first->setProperty("Tag", 0);
    first->hide();
    second->show();
  }
}

// ---- the live grid ----

void TForm1::SG1Click() {
  QPalette palette = SG1->palette();
  palette.setColor(QPalette::Text, Qt::black);
  SG1->setPalette(palette);
}

void TForm1::ArchiveGrid() {
  LiveGrid& grid = *recording_->grid;
  const QString path =
      GridArchivePath(BuildTimeStampedStem(MappedDataFolder(Globals, 0), clock_.Now()));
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
