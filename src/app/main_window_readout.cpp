// MainWindow: Get Configure. configurationPort_ opens the chosen port, sends the request, frames
// and decodes the reply and runs TimerC; the window stores the reply into record 0, shows it on the
// Configuration page and shows the readout's messages.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/config_page.h"
#include "app/main_window.h"
#include "core/numbers.h"
#include "link/configuration_port.h"
#include "ui/asker.h"
#include "ui/widgets.h"

namespace qelvo {
namespace {
// The serial number edit after a stored reply: the colour of an inactive window caption.
const QColor kInactiveCaption(191, 205, 219);
}  // namespace

int MainWindow::ChosenPortIndex() const {
  const QString text = portCombo_->currentText().trimmed();
  // The box's current item is not what it shows once other text has been typed over it.
  const int index = portCombo_->findText(text, Qt::MatchFixedString);
  if (index >= 0) {
    return index;
  }
  return text.isEmpty() && portCombo_->currentIndex() < 0 ? -1 : 0;
}

void MainWindow::onGetConfigurationClicked() {
  CloseAcquisitionPort();
  CloseConfigurationPort();
  readoutPortIndex_ = ChosenPortIndex();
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

void MainWindow::BeginReadout() { getConfigurationButton_->setEnabled(false); }

void MainWindow::EndReadout() { getConfigurationButton_->setEnabled(true); }

void MainWindow::ApplyConfigurationReply(const ConfigurationReply& reply) {
  LoggerSettings& r = settings_[0];
  qelvo::ApplyConfigurationReply(reply, r);
  r.RecordIndex = 0;
  r.PortIndex = readoutPortIndex_;

  modelLabel_->setText(GetText(r.ModelName));
  serialNumberEdit_->setText(GetText(r.SerialNumber));
  thermocoupleTypeGroup_->SetItemIndex(IsTypeIndex(r.TcType) ? r.TcType : -1);
  for (int n = 1; n < kChannelCount; ++n) {
    const int type = r.TcType < kTypeMixed ? r.TcType : r.ChannelType[n];
    channelTypeCombos_[n]->setCurrentIndex(IsChannelTypeIndex(type) ? type : -1);
    channelTypeCombos_[n]->setEnabled(r.TcType >= kTypeMixed);
    t1Edits_[n]->setText(QFormatC("%.5f", r.ConvT1[n]));
    t0Edits_[n]->setText(QFormatC("%.5f", r.ConvT0[n]));
  }
  correctionA1Edit_->setText(QFormatC("%f", r.CorrA1));
  correctionA0Edit_->setText(QFormatC("%f", r.CorrA0));
  supplyVoltageEdit_->setText(QFormatC("%f", r.SupplyVoltage));
  range0Label_->setText(QFormatC("%f", r.RangeMv[0]));
  for (int n = 1; n < kChannelCount; ++n) {
    rangeCombos_[n]->setCurrentIndex(RangeIndexOf(r.RangeMv[n]));
  }
  ShowStatus(Text(texts::kReadoutOk));
  EndReadout();
}

void MainWindow::onReadoutEvent(ConfigurationPort::Event event, const QString& detail) {
  using Event = ConfigurationPort::Event;
  switch (event) {
    case Event::Stored:
      // The page already shows the reply; the logger stays chosen for this run.
      getConfigurationButton_->setEnabled(false);
      portCombo_->setEnabled(false);
      {
        QPalette palette = serialNumberEdit_->palette();
        palette.setColor(QPalette::Base, kInactiveCaption);
        palette.setColor(QPalette::Disabled, QPalette::Base, kInactiveCaption);
        serialNumberEdit_->setPalette(palette);
      }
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
