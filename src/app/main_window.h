#pragma once
// MainWindow: the main window. It owns the two pages (ChartPage, ConfigurationPage) in
// PageTabs, the menus, the status line and the state of a run (the settings store, the
// status sink, the configuration port). It creates the parts and wires them, and carries out
// start-up, the save at exit, closing and the language of the captions.
// What the user does on the pages is carried out by its parts, each handed only what it
// uses and reporting by signals connected here: WindowRecording (Start, Stop and the
// recording session), WindowHistory (Draw Chart and the exports), WindowReadout (Get
// Configure), WindowFileMenu, WindowChartMenu, WindowHelpMenu, WindowTitleEdits,
// WindowAlarmLimits and WindowAlarms (the alarm check's window side).
//
// main_window.cpp builds the window and closes it; main_window_startup.cpp holds start-up
// and the Korean captions. Every control has an object name (tests find them by it).

#include <QMainWindow>

#include <memory>

#include "app/dialog_asker.h"
#include "app/settings_store.h"
#include "app/status_sink.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/texts.h"

class QLabel;
class QTimer;

namespace qelvo {

class Asker;
class ChartPage;
class ConfigurationPage;
class ConfigurationPort;
class LiveGrid;
class PageTabs;
class WindowAlarms;
class WindowAudit;
class WindowChartMenu;
class WindowFileMenu;
class WindowHelpMenu;
class WindowViewMenu;
class RecordingStatusLabel;
class WindowExports;
class WindowHistory;
class WindowOverview;
class WindowReadout;
class WindowRecording;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow(const AppPaths& paths, const Clock& clock, Asker& asker, QWidget* parent = nullptr);
  ~MainWindow() override;

  // ---- the state of this run ----
  // The two records of the settings file and what start-up derived from them.
  SettingsStore& Store() { return settings_; }
  const SettingsRecords& Settings() const { return settings_.Records(); }
  const RunState& Run() const { return settings_.Run(); }
  const AppPaths& Paths() const { return paths_; }
  bool FirstRun() const { return firstRun_; }

  // Reads `folder` as the data folder, read-only: Draw Chart and Overview of its hour files,
  // no recording (Start disabled), the settings and preferences not saved at exit. Before the
  // start-up step.
  void OpenDataFolderReadOnly(const QString& folder);

  // ---- the shell ----
  void ShowStatus(const QString& text);
  QString StatusText() const;
  // Writes a line to the error log naming `sender`, as for an exception in its handler.
  void LogException(QObject* sender, const QString& message);
  // The close was allowed: resources are released and the application ends after a pause.
  bool Closing() const { return released_; }
  void RevealConfigurationPage();
  bool ConfigurationPageVisible() const;
  // Empties the live grid under the channel titles of the Configuration page.
  void ResetGrid();

  // ---- the parts ----
  WindowRecording& Recording() { return *recording_; }
  WindowHistory& History() { return *history_; }
  WindowExports& Exports() { return *exports_; }
  WindowOverview& Overview() { return *overview_; }
  WindowReadout& Readout() { return *readout_; }
  // The audit trail's window side (File -> Audit trail...).
  WindowAudit& Audit() { return *audit_; }
  // The alarm check of the alarmed channels with the window's side of it (made with the
  // handlers).
  WindowAlarms& AlarmCheck();
  // The live grid's rows, their alarm marks, history mode and the archive.
  LiveGrid& GridRows();
  // View > Fleet: every logger on the broker.
  WindowViewMenu& ViewMenu() { return *viewMenu_; }

 public slots:
  void onStartupTimer();  // start-up, 100 ms after the window was built

 signals:
  // The close was allowed and the pause after it has passed: the application ends.
  void Terminated();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildPages();
  void BuildStatusBar();
  void ConnectHandlers();
  void InitialiseFromSettings();
  void ApplyKoreanCaptions();
  // Qt's own texts (the buttons of message boxes, the input box) in Korean, from the Qt
  // translations installed on the system; English stays when they are missing.
  bool InstallQtKoreanTexts();
  void onThermocoupleTypeClicked();
  void onChannelTypeChosen();
  // A type chosen on the page that this run does not convert with yet: the status line says
  // it takes effect at the next start (and that notice goes when the choice is back).
  void ShowNextStartNotice();
  void onIntervalStepped();
  QString Text(const TextPair& text) const { return settings_.Text(text); }
  bool SaveSettings();  // false when nothing was written
  void ReleaseResources();

  AppPaths paths_;
  const Clock& clock_;
  DialogAsker asker_;
  StatusSink status_;
  SettingsStore settings_;
  bool firstRun_ = false;
  bool released_ = false;
  QString nextStartNotice_;  // the notice ShowNextStartNotice put on the status line

  QLabel* statusLine_ = nullptr;                     // the single 850-pixel panel
  RecordingStatusLabel* recordingStatus_ = nullptr;  // beside it while recording
  PageTabs* pages_ = nullptr;
  ChartPage* chartPage_ = nullptr;
  ConfigurationPage* configurationPage_ = nullptr;
  QTimer* startupTimer_ = nullptr;                  // 100 ms, one shot
  ConfigurationPort* configurationPort_ = nullptr;  // the readout's port and reply time-out

  WindowFileMenu* fileMenu_ = nullptr;
  WindowChartMenu* chartMenu_ = nullptr;
  WindowHelpMenu* helpMenu_ = nullptr;
  WindowViewMenu* viewMenu_ = nullptr;
  // Owned here, not as a child: it goes before the pages and the status line it reports to.
  std::unique_ptr<WindowRecording> recording_;
  WindowHistory* history_ = nullptr;
  WindowExports* exports_ = nullptr;
  WindowOverview* overview_ = nullptr;
  WindowReadout* readout_ = nullptr;
  WindowAlarms* alarms_ = nullptr;
  WindowAudit* audit_ = nullptr;
};

}  // namespace qelvo
