// MainWindow: Get Configure. configurationPort_ opens the chosen port, sends the request, frames
// and decodes the reply and runs the reply time-out; the window stores the reply into record 0,
// shows it on the Configuration page and shows the readout's messages.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/config_page.h"
#include "app/configuration_page.h"
#include "app/main_window.h"
#include "core/numbers.h"
#include "link/configuration_port.h"
#include "ui/asker.h"
#include "ui/widgets.h"

namespace qelvo {
void MainWindow::onGetConfigurationClicked() {
  CloseAcquisitionPort();
  CloseConfigurationPort();
  readoutPortIndex_ = configurationPage_->ChosenPortIndex();
  switch (configurationPort_->StartReadout(readoutPortIndex_)) {
    case ConfigurationPort::StartResult::NoPortChosen:
      ShowStatus(Text(texts::kSelectPort));
      return;
    case ConfigurationPort::StartResult::OpenFailed:
      LogException(configurationPort_, configurationPort_->LastError());
      ShowStatus(Text(configurationPort_->AccessDenied() ? texts::kPortAccessDenied
                                                         : texts::kPortOpenFailed)
                     .arg(configurationPort_->PortName()));
      return;
    case ConfigurationPort::StartResult::Opened:
      BeginReadout();
      ShowStatus(Text(texts::kPortIsOpened).arg(configurationPort_->PortName()));
      return;
  }
}

void MainWindow::BeginReadout() { configurationPage_->SetReadoutRunning(true); }

void MainWindow::EndReadout() { configurationPage_->SetReadoutRunning(false); }

void MainWindow::ApplyConfigurationReply(const ConfigurationReply& reply) {
  LoggerSettings& r = settings_[0];
  qelvo::ApplyConfigurationReply(reply, r);
  r.RecordIndex = 0;
  r.PortIndex = readoutPortIndex_;

  configurationPage_->ShowReply(r);
  ShowStatus(Text(texts::kReadoutOk));
  EndReadout();
}

void MainWindow::onReadoutEvent(ConfigurationPort::Event event, const QString& detail) {
  using Event = ConfigurationPort::Event;
  switch (event) {
    case Event::Stored:
      // The page already shows the reply; the logger stays chosen for this run.
      configurationPage_->KeepReadLogger();
      return;
    case Event::Rejected:
    case Event::Incomplete:
      ShowStatus(Text(texts::kIncorrectConfiguration));
      EndReadout();
      return;
    case Event::DecodeFailed:
      // A number that does not read: an error of the readout, logged, nothing stored.
      LogException(configurationPort_, detail);
      return;
    case Event::NoAnswer:
      asker_.Inform(this, Text(texts::kAppTitle), Text(texts::kNoAnswer));
      EndReadout();
      return;
  }
}

void MainWindow::onReadoutTimeout() { configurationPort_->TimerCTimer(); }

void MainWindow::CloseConfigurationPort() {
  if (configurationPort_->IsOpen()) {
    configurationPort_->Close();
  }
}

}  // namespace qelvo
