// MainWindow: the start-up step run by the first tick of startupTimer_.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include "app/config_page.h"
#include "app/configuration_page.h"
#include "app/history_range_box.h"
#include "app/link_indicator.h"
#include "app/main_window.h"
#include "core/numbers.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

namespace qelvo {

void MainWindow::onStartupTimer() {
  startupTimer_->stop();
  InitialiseFromSettings();
}

void MainWindow::InitialiseFromSettings() {
  pages_->setCurrentIndex(0);
  firstRun_ = !LoadSettings(paths_.SettingsFile, settings_);
  const LoggerSettings& r = settings_[0];
  globals_.IsKorean = r.English == 0;

  configurationPage_->ShowValues(PageValuesFromRecord(r));
  ApplyChartTitles();
  configurationPage_->ShowRelayDelay(r.RelayDelayMin);
  configurationPage_->ShowEnglish(!globals_.IsKorean);

  DeriveRuntimeGlobals(settings_, globals_);
  // A folder that cannot be created is not reported: the log writes report it.
  EnsureDataFolder(globals_);

  if (globals_.IsKorean) {
    InstallQtKoreanTexts();
    ApplyKoreanCaptions();
  }

  // The link indicator: all four lamps lie on one spot, all hidden until a recording starts;
  // the red pair is current.
  linkIndicator_->Reset();

  if (firstRun_) {
    RevealConfigurationPage();
    return;
  }

  const QDateTime now = clock_.Now();
  historyRangeBox_->ShowDayOf(now);
  chart_->SetLeftAutomatic(false);
  // The stored pair as one: one limit at a time is checked against the design range.
  if (!chart_->SetLeftRange(r.YAxisMin, r.YAxisMax)) {
    // A damaged pair: what each limit allows on its own, as before.
    chart_->SetLeftMin(r.YAxisMin);
    chart_->SetLeftMax(r.YAxisMax);
  }
  ResetGrid();
  globals_.StartupDone = true;
}

void MainWindow::ApplyChartTitles() {
  const LoggerSettings& r = settings_[0];
  jobTitleEdit_->setText(GetText(r.JobTitle));
  chart_->SetTitle(GetText(r.ChartTitle));
  chart_->SetLeftTitle(GetText(r.YAxisTitle));
  chart_->SetSeriesTitle(1, GetText(r.ChannelTitle[1]));
  chart_->SetSeriesTitle(2, GetText(r.ChannelTitle[2]));
  chart_->SetBottomLabelFormat(QStringLiteral("hh:mm"));
  chart_->SetSeriesTitle(0, QString::fromStdString(FormatGeneral(r.HighAlarm[1])));
}

void MainWindow::ResetGrid() {
  gridModel_->ResetGrid(configurationPage_->ChannelTitle(1), configurationPage_->ChannelTitle(2));
}

}  // namespace qelvo
