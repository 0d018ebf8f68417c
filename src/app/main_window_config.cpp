// MainWindow: behaviour of the Configuration page and the save that reads it at exit.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/config_page.h"
#include "app/error_log.h"
#include "app/history_range_box.h"
#include "app/main_window.h"
#include "core/guarded_connect.h"
#include "link/configuration_port.h"
#include "ui/asker.h"
#include "ui/widgets.h"

namespace qelvo {

void MainWindow::ConnectHandlers() {
  // Every handler may throw (a conversion, a full disk, memory): see ConnectGuarded.
  ConnectGuarded(startupTimer_, &QTimer::timeout, this, &MainWindow::onStartupTimer);

  ConnectGuarded(exitAction_, &QAction::triggered, this, &MainWindow::onExitTriggered);
  ConnectGuarded(saveTextAction_, &QAction::triggered, this, &MainWindow::onSaveTextTriggered);
  ConnectGuarded(savePictureAction_, &QAction::triggered, this,
                 &MainWindow::onSavePictureTriggered);
  ConnectGuarded(axisMaxAction_, &QAction::triggered, this, &MainWindow::onAxisMaxTriggered);
  ConnectGuarded(axisMinAction_, &QAction::triggered, this, &MainWindow::onAxisMinTriggered);
  ConnectGuarded(chartTitleAction_, &QAction::triggered, this, &MainWindow::onChartTitleTriggered);
  ConnectGuarded(axisTitleAction_, &QAction::triggered, this, &MainWindow::onAxisTitleTriggered);

  ConnectGuarded(okButton_, &QPushButton::clicked, this, &MainWindow::onOkClicked);
  ConnectGuarded(thermocoupleTypeGroup_, &RadioGroup::ItemClicked, this,
                 &MainWindow::onThermocoupleTypeClicked);
  ConnectGuarded(intervalBox_, &StepSpinBox::Stepped, this, &MainWindow::onIntervalStepped);
  ConnectGuarded(getConfigurationButton_, &QPushButton::clicked, this,
                 &MainWindow::onGetConfigurationClicked);
  ConnectGuarded(configurationPort_, &ConfigurationPort::replyReceived, this,
                 &MainWindow::ApplyConfigurationReply);
  ConnectGuarded(configurationPort_, &ConfigurationPort::readoutEvent, this,
                 &MainWindow::onReadoutEvent);
  ConnectGuarded(
      configurationPort_, &ConfigurationPort::portMapWarning, this, [this](const QString& warning) {
        AppendErrorLog(paths_.ErrorLog, clock_.Now(), QStringLiteral("PortMap"), warning);
      });

  ConnectGuarded(startButton_, &QPushButton::clicked, this, &MainWindow::onStartClicked);
  ConnectGuarded(stopButton_, &QPushButton::clicked, this, &MainWindow::onStopClicked);
  ConnectGuarded(jobTitleEdit_, &QLineEdit::textChanged, this, &MainWindow::onJobTitleEdited);
  ConnectGuarded(channelTitle1Edit_, &QLineEdit::textChanged, this,
                 [this] { onChannelTitleEdited(1); });
  ConnectGuarded(channelTitle2Edit_, &QLineEdit::textChanged, this,
                 [this] { onChannelTitleEdited(2); });

  for (int n = 1; n < kChannelCount; ++n) {
    ConnectGuarded(highLimitEdits_[n], &QLineEdit::textChanged, this,
                   [this, n] { onHighLimitEdited(n); });
  }
  ConnectGuarded(lowLimitEdits_[1], &QLineEdit::textChanged, this, [this] { onLowLimitEdited(1); });
  ConnectGuarded(relayInterlockCheck_, &QCheckBox::clicked, this,
                 &MainWindow::onRelayInterlockClicked);

  historyRangeBox_->OnDrawClicked(this, &MainWindow::onDrawClicked);
}

void MainWindow::ApplyTypeCombos(int tcType) {
  const TypeComboState state = TypeCombosFor(tcType);
  for (int n = 1; n < kChannelCount; ++n) {
    if (state.Selection) {
      channelTypeCombos_[n]->setCurrentIndex(*state.Selection);
    }
    channelTypeCombos_[n]->setEnabled(state.Enabled);
  }
}

void MainWindow::onThermocoupleTypeClicked() {
  settings_[0].TcType = thermocoupleTypeGroup_->ItemIndex();
  ApplyTypeCombos(settings_[0].TcType);
}

void MainWindow::onIntervalStepped() { settings_[0].SampleIntervalMin = intervalBox_->value(); }

bool MainWindow::SaveSettings() {
  ConfigPageValues page;
  page.PortIndex = ChosenPortIndex();
  page.TcType = thermocoupleTypeGroup_->ItemIndex();
  for (int n = 1; n < kChannelCount; ++n) {
    page.ChannelType[n] = channelTypeCombos_[n]->currentIndex();
    page.RangeIndex[n] = rangeCombos_[n]->currentIndex();
    page.T1Text[n] = t1Edits_[n]->text();
    page.T0Text[n] = t0Edits_[n]->text();
    page.HighText[n] = highLimitEdits_[n]->text();
    page.LowText[n] = lowLimitEdits_[n]->text();
  }
  page.Smoothing = smoothingCheck_->isChecked();
  page.English = englishCheck_->isChecked();
  page.SampleIntervalMin = intervalBox_->value();
  page.SupplyText = supplyVoltageEdit_->text();
  page.A1Text = correctionA1Edit_->text();
  page.A0Text = correctionA0Edit_->text();
  page.RelayDelayMin = relayDelayBox_->value();

  if (!ReadPageIntoRecord(page, settings_[0]).Ok) {
    asker_.Beep();
    asker_.Inform(this, Text(texts::kAppTitle), Text(texts::kInvalidData));
    return false;
  }
  if (!SaveSettingsFile(paths_.SettingsFile, settings_)) {
    asker_.Critical(this, Text(texts::kAppTitle), Text(texts::kSettingsSaveFailed));
    return false;
  }
  return true;
}

}  // namespace qelvo
