// MainWindow: the start-up step run by the first tick of startupTimer_.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include "app/config_page.h"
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

  ShowRecordOnPage(r);
  ApplyChartTitles();
  relayDelayBox_->setValue(r.RelayDelayMin);
  englishCheck_->setChecked(!globals_.IsKorean);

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

void MainWindow::ShowRecordOnPage(const LoggerSettings& record) {
  const ConfigPageValues v = PageValuesFromRecord(record);
  modelLabel_->setText(v.ModelName);
  serialNumberEdit_->setText(v.SerialNumber);
  portCombo_->setCurrentIndex(PortIndexOrNone(v.PortIndex) == v.PortIndex ? v.PortIndex : -1);
  thermocoupleTypeGroup_->SetItemIndex(v.TcType);
  for (int n = 1; n < kChannelCount; ++n) {
    channelTypeCombos_[n]->setCurrentIndex(v.ChannelType[n]);
    channelTypeCombos_[n]->setEnabled(v.TypeCombosEnabled);
  }
  correctionA1Edit_->setText(v.A1Text);
  correctionA0Edit_->setText(v.A0Text);
  supplyVoltageEdit_->setText(v.SupplyText);
  intervalBox_->setValue(v.SampleIntervalMin);
  for (int n = 1; n < kChannelCount; ++n) {
    rangeCombos_[n]->setCurrentIndex(v.RangeIndex[n]);
    t1Edits_[n]->setText(v.T1Text[n]);
    t0Edits_[n]->setText(v.T0Text[n]);
  }
  smoothingCheck_->setChecked(v.Smoothing);
  for (int n = 1; n < kChannelCount; ++n) {
    highLimitEdits_[n]->setText(v.HighText[n]);
    lowLimitEdits_[n]->setText(v.LowText[n]);
  }
  channelTitle1Edit_->setText(v.Title1);
  channelTitle2Edit_->setText(v.Title2);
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
  gridModel_->ResetGrid(channelTitle1Edit_->text(), channelTitle2Edit_->text());
}

}  // namespace qelvo
