// MainWindow: behaviour of the Configuration page and the save that reads it at exit.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/chart_page.h"
#include "app/config_page.h"
#include "app/configuration_page.h"
#include "app/error_log.h"
#include "app/history_range_box.h"
#include "app/main_window.h"
#include "app/window_alarm_limits.h"
#include "app/window_chart_menu.h"
#include "app/window_history.h"
#include "app/window_readout.h"
#include "app/window_title_edits.h"
#include "core/guarded_connect.h"
#include "link/configuration_port.h"
#include "ui/asker.h"
#include "ui/widgets.h"

namespace qelvo {

// Wires controls to their handlers. The pages, the menu actions, the chart menu and the
// configuration port must already exist, because their pointers are dereferenced here.
void MainWindow::ConnectHandlers() {
  // Every handler may throw (a conversion, a full disk, memory): see ConnectGuarded.
  ConnectGuarded(startupTimer_, &QTimer::timeout, this, &MainWindow::onStartupTimer);

  ConnectGuarded(exitAction_, &QAction::triggered, this, &MainWindow::onExitTriggered);
  // Created before the two export connections below, which take it as their receiver.
  history_ = new WindowHistory(*this, *chartPage_, *savePictureAction_);
  ConnectGuarded(saveTextAction_, &QAction::triggered, history_, &WindowHistory::SaveText);
  ConnectGuarded(savePictureAction_, &QAction::triggered, history_, &WindowHistory::SavePicture);
  chartMenu_->Connect(*chartPage_);

  configurationPage_->OnOkClicked(this, &MainWindow::onOkClicked);
  configurationPage_->OnThermocoupleTypeClicked(this, &MainWindow::onThermocoupleTypeClicked);
  configurationPage_->OnIntervalStepped(this, &MainWindow::onIntervalStepped);
  configurationPage_->OnGetConfigurationClicked(this, &MainWindow::onGetConfigurationClicked);
  // Can follow the click connection above: onGetConfigurationClicked reads readout_ only when it
  // runs, so this must be set before the first click is delivered.
  readout_ = new WindowReadout(*this, *configurationPage_, *configurationPort_);

  // Both slots forward to recording_, which SetUpRecording must have created before either button
  // is clicked.
  chartPage_->OnStartClicked(this, &MainWindow::onStartClicked);
  chartPage_->OnStopClicked(this, &MainWindow::onStopClicked);
  new WindowTitleEdits(*this, *chartPage_, *configurationPage_);  // a child object

  new WindowAlarmLimits(*this, *chartPage_, *configurationPage_);  // a child object

  chartPage_->HistoryRange().OnDrawClicked(this, &MainWindow::onDrawClicked);
}

// Stores the choice in record 0 first, then passes that stored value to the type combos, so page
// and record agree.
void MainWindow::onThermocoupleTypeClicked() {
  settings_[0].TcType = configurationPage_->ThermocoupleType();
  configurationPage_->ApplyTypeCombos(settings_[0].TcType);
}

// Changes the record in memory only; the settings file gets the new interval when SaveSettings
// runs.
void MainWindow::onIntervalStepped() {
  settings_[0].SampleIntervalMin = configurationPage_->SampleIntervalMinutes();
}

// Takes the page's values into record 0, then writes settings_ as a whole to the file.
bool MainWindow::SaveSettings() {
  const ConfigPageValues page = configurationPage_->Values();

  // Checked before the file is touched: a page that is not Ok leaves the stored file as it was.
  if (!ReadPageIntoRecord(page, settings_[0]).Ok) {
    asker_.Beep();
    asker_.Inform(this, Text(texts::kAppTitle), Text(texts::kInvalidData));
    return false;
  }
  // When this fails, record 0 already holds the page's values; another call reads the page afresh
  // and tries the write again.
  if (!SaveSettingsFile(paths_.SettingsFile, settings_)) {
    asker_.Critical(this, Text(texts::kAppTitle), Text(texts::kSettingsSaveFailed));
    return false;
  }
  return true;
}

}  // namespace qelvo
