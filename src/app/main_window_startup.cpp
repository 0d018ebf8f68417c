// MainWindow: the start-up step run by the first tick of startupTimer_, and the Korean
// captions with Qt's own Korean texts, set once at start-up in a Korean run.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include "app/chart_page.h"
#include "app/configuration_page.h"
#include "app/configuration_values.h"
#include "app/history_range_box.h"
#include "app/link_indicator.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "app/recording_status_label.h"
#include "app/window_chart_menu.h"
#include "app/window_file_menu.h"
#include "app/window_help_menu.h"
#include "app/window_view_menu.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

namespace qelvo {

void MainWindow::onStartupTimer() {
  startupTimer_->stop();
  InitialiseFromSettings();
}

void MainWindow::InitialiseFromSettings() {
  pages_->ShowChartPage();
  QString settingsProblem;
  QString settingsNotice;
  firstRun_ = !settings_.Load(paths_.SettingsFile, &settingsProblem, &settingsNotice);
  QStringList preferencesWarnings;
  settings_.LoadPreferences(PreferencesFilePath(paths_.SettingsFile), &preferencesWarnings);
  const LoggerSettings& r = settings_.RecordZero();

  configurationPage_->ShowValues(PageValuesFromRecord(r));
  configurationPage_->ShowChoices(settings_.UserPreferences());
  chartPage_->ShowTitles(r);
  configurationPage_->Relay().ShowRelayDelay(r.RelayDelayMin);
  configurationPage_->ShowEnglish(!settings_.Korean());

  settings_.DeriveRunState();
  // A folder that cannot be created is not reported: the log writes report it.
  EnsureDataFolder(settings_.Run());

  if (settings_.Korean()) {
    InstallQtKoreanTexts();
    ApplyKoreanCaptions();
  }

  // The link indicator: all four lamps lie on one spot, all hidden until a recording starts;
  // the red pair is current.
  chartPage_->Indicator().Reset();

  // A settings file that is there but cannot be read: the defaults apply, and the reason is
  // said (after the captions, which replace the status line).
  if (!settingsProblem.isEmpty()) {
    const QString message = Text(texts::kSettingsFileUnreadable) + settingsProblem;
    ShowStatus(message);
    LogException(this, message);
  }
  // A file shorter than its records (cut by a crash) is used as it is, and said once.
  if (!settingsNotice.isEmpty()) {
    ShowStatus(settingsNotice);
    LogException(this, settingsNotice);
  }
  // Lines of the preferences file that could not be taken: the defaults hold for them.
  for (const QString& warning : preferencesWarnings) {
    ShowStatus(warning);
    LogException(this, warning);
  }

  // A data folder opened read-only: said in the status line and the window's title.
  if (settings_.ReadOnly()) {
    const QString folder = settings_.Run().ReadOnlyDataFolder;
    ShowStatus(Text(texts::kReadOnlyDataStatus).arg(folder));
    setWindowTitle(Pick(texts::kWindowCaption, false) + QStringLiteral(" - ") +
                   Text(texts::kReadOnlyDataTitle).arg(folder));
  }

  if (firstRun_) {
    RevealConfigurationPage();
    return;
  }

  const QDateTime now = clock_.Now();
  chartPage_->HistoryRange().ShowDayOf(now);
  chartPage_->Chart().SetLeftAutomatic(false);
  // The stored pair as one: one limit at a time is checked against the design range.
  if (!chartPage_->Chart().SetLeftRange(r.YAxisMin, r.YAxisMax)) {
    // A damaged pair: what each limit allows on its own, as before.
    chartPage_->Chart().SetLeftMin(r.YAxisMin);
    chartPage_->Chart().SetLeftMax(r.YAxisMax);
  }
  ResetGrid();
  settings_.MarkStartupDone();
}

void MainWindow::ResetGrid() { chartPage_->ResetGrid(settings_.UserPreferences()); }

bool MainWindow::InstallQtKoreanTexts() {
  // A child of the window: removed from the application when the window goes.
  auto* translator = new QTranslator(this);
  if (!translator->load(QStringLiteral("qtbase_ko"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

void MainWindow::ApplyKoreanCaptions() {
  fileMenu_->ApplyKoreanCaptions();
  recordingStatus_->SetKorean(true);
  chartMenu_->ApplyKoreanCaptions();
  viewMenu_->ApplyKoreanCaptions();
  helpMenu_->ApplyKoreanCaptions();
  pages_->ApplyKoreanCaptions();
}

}  // namespace qelvo
