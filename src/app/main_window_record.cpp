// MainWindow: recording. The handlers of Start and Stop and the window's view of the
// recording; WindowRecording (window_recording.h) carries them out around the recording
// session, shared with the headless recorder.
#include "app/chart_page.h"
#include "app/configuration_page.h"
#include "app/main_window.h"
#include "app/window_alarms.h"
#include "app/window_recording.h"
#include "core/guarded_connect.h"
#include "link/configuration_port.h"
#include "publish/recording_publisher.h"  // MQTT publishing
#include "ui/live_grid.h"

namespace qelvo {

void MainWindow::SetUpRecording() {
  recording_ = std::make_unique<WindowRecording>(*this, *chartPage_, *configurationPage_);
  // MQTT publishing: the logger's configuration after a readout (once record 0 holds it).
  ConnectGuarded(
      configurationPort_, &ConfigurationPort::replyReceived, this,
      [this] { PublishConfigurationOf(*this); }, Qt::QueuedConnection);
}

WindowAlarms& MainWindow::AlarmCheck() {
  if (alarms_ == nullptr) {
    alarms_ = new WindowAlarms(*this, *chartPage_, *configurationPage_);
  }
  return *alarms_;
}

RecordingSession& MainWindow::Session() { return recording_->Session(); }
RecordingEngine& MainWindow::Engine() { return recording_->Engine(); }
AcquisitionPort& MainWindow::Port() { return recording_->Port(); }
AcquisitionLink& MainWindow::Link() { return recording_->Link(); }
LiveGrid& MainWindow::GridRows() { return chartPage_->Grid(); }

bool MainWindow::HistoryMode() const { return chartPage_->Grid().HistoryMode(); }

void MainWindow::SetHistoryMode(bool on) { chartPage_->Grid().SetHistoryMode(on); }

void MainWindow::AppendGridRow(const QDateTime& time, double value1, double value2) {
  chartPage_->Grid().AppendGridRow(time, value1, value2);
}

void MainWindow::onStartClicked() { recording_->Start(); }

void MainWindow::onStopClicked() { recording_->Stop(); }

void MainWindow::ConfirmStopRecording() { recording_->ConfirmStop(); }

void MainWindow::onSamplingTimer() { recording_->Tick(); }

void MainWindow::CloseAcquisitionPort() {
  if (recording_) {
    recording_->ClosePort();
  }
}

bool MainWindow::IsAcquisitionPortOpen() const { return recording_->PortOpen(); }

void MainWindow::onAcquisitionPortOpened() { recording_->onPortOpened(); }

void MainWindow::onLineAccepted() { recording_->onLineAccepted(); }

void MainWindow::MarkLogHeader() { recording_->MarkLogHeader(); }

void MainWindow::ArchiveGrid() { recording_->ArchiveGrid(); }

}  // namespace qelvo
