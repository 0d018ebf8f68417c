#pragma once
// MainWindow: the main window. It owns the two pages (ChartPage, ConfigurationPage) in a tab
// widget, the menus, the status line and the state of a run (the settings records, what
// start-up derived, the configuration port), and carries out what the user does on the
// pages: start-up, history and exports, the titles, the alarm limits, the save at exit and
// the language of the captions. Three child parts do the rest: WindowRecording (Start, Stop
// and the recording session), WindowReadout (Get Configure) and WindowChartMenu.
//
// The window's behaviour is split by area: main_window.cpp (construction, menus, status
// line, close), main_window_chart_page.cpp (the pages in their tabs), main_window_startup.cpp,
// main_window_config.cpp (connections, the Configuration page's handlers and the save),
// main_window_language.cpp, main_window_alarm.cpp, main_window_history.cpp,
// main_window_titles.cpp, and the handlers forwarded to the parts: main_window_record.cpp,
// main_window_readout.cpp.
//
// Every control has an object name (tests find them with findChild).

#include <QByteArray>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

#include "app/app_paths.h"
#include "core/clock.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/texts.h"
#include "link/configuration_port.h"
#include "link/protocol.h"

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QTimer;

namespace qelvo {

class AcquisitionLink;
class Asker;
class WindowAlarms;
class AcquisitionPort;
class ChartPage;
class ConfigurationPage;
class LiveGrid;
class RecordingEngine;
class RecordingSession;
class WindowChartMenu;
class WindowHistory;
class WindowReadout;
class WindowRecording;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow(const AppPaths& paths, const Clock& clock, Asker& asker, QWidget* parent = nullptr);
  ~MainWindow() override;

  // ---- state the window owns ----
  // The two records of the settings file and what start-up derived from them.
  SettingsRecords& Settings() { return settings_; }
  RuntimeGlobals& Globals() { return globals_; }
  const AppPaths& Paths() const { return paths_; }
  const Clock& SystemTime() const { return clock_; }
  Asker& Ask() { return asker_; }
  bool FirstRun() const { return firstRun_; }

  // ---- shell operations ----
  void ShowStatus(const QString& text);
  QString StatusText() const;
  void LogException(QObject* sender, const QString& message);
  void InitialiseFromSettings();
  bool SaveSettings();  // false when nothing was written
  void ReleaseResources();
  void ConfirmClose(bool& canClose);
  void ScheduleTermination();
  void HandleKeyRelease(int key, Qt::KeyboardModifiers modifiers);
  void RevealConfigurationPage();
  void HideConfigurationPage();
  bool ConfigurationPageVisible() const;
  void ApplyKoreanCaptions();
  // Qt's own texts (the buttons of message boxes, the input box) in Korean, from the Qt
  // translations installed on the system; English stays when they are missing.
  bool InstallQtKoreanTexts();
  void ResetGrid();
  QString Text(const TextPair& text) const;  // in the language of this run

  // ---- recording (main_window_record.cpp: forwarded to WindowRecording) ----
  // The recording session (data folder lock, port, sampling timer, Stop) with its engine
  // (countdown, samples, log file), the acquisition port and the engine's view
  // of it, the rows of the live grid (RowAlarmMarks, archive). Listeners of the recording (the
  // alarm check, publishers) are added with Session().AddListener.
  RecordingSession& Session();
  RecordingEngine& Engine();
  AcquisitionPort& Port();
  AcquisitionLink& Link();
  LiveGrid& GridRows();
  // HistoryMode: the chart and the grid show stored history.
  bool HistoryMode() const;
  void SetHistoryMode(bool on);
  void AppendGridRow(const QDateTime& time, double value1, double value2);
  void ArchiveGrid();
  void ConfirmStopRecording();
  bool IsAcquisitionPortOpen() const;
  // The window's after-open step: the red pair of the link indicator becomes current.
  void onAcquisitionPortOpened();
  // A title was edited: the next sample rewrites the log header when a log file exists.
  void MarkLogHeader();

  // The alarm check of channel 1 with the window's side of it (created on first use).
  WindowAlarms& AlarmCheck();

  // ---- history viewer and exports (forwarded to WindowHistory) ----
  bool HistoryDrawRunning() const;
  // Ends a running draw at its next pause; it reads no file after that (Start, closing).
  void EndHistoryDraw();

  // Release steps that other areas fill in.
  void CloseAcquisitionPort();
  void CloseConfigurationPort();
  void CloseHistoryFile();

 public slots:
  void onStartupTimer();
  void onExitTriggered();
  void onOkClicked();
  void onThermocoupleTypeClicked();
  void onIntervalStepped();
  void onGetConfigurationClicked();
  void onReadoutTimeout();

  // Recording.
  void onStartClicked();
  void onStopClicked();
  void onSamplingTimer();
  void onLineAccepted();  // a line was accepted: the link indicator flips
  void onDrawClicked();   // the history viewer

 signals:
  // The close was allowed and the pause after it has passed: the application ends.
  void Terminated();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void InitialiseWindow();
  void BuildMenus();
  void BuildStatusBar();
  void BuildChartPage();
  void BuildConfigurationPage();
  void ConnectHandlers();
  void SetUpRecording();

  AppPaths paths_;
  const Clock& clock_;
  Asker& asker_;
  bool firstRun_ = false;
  bool released_ = false;
  WindowAlarms* alarms_ = nullptr;    // a child object
  WindowHistory* history_ = nullptr;  // Draw Chart and the exports; a child object
  // Start, Stop and the recording session (window_recording.h).
  std::unique_ptr<WindowRecording> recording_;

  // ---- state the window owns ----
  SettingsRecords settings_{};
  RuntimeGlobals globals_;

  // ---- menus ----
  QMenu* fileMenu_ = nullptr;
  QAction* saveTextAction_ = nullptr;
  QAction* savePictureAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  WindowChartMenu* chartMenu_ = nullptr;  // the Chart menu; a child object

  // ---- status bar ----
  QLabel* statusLine_ = nullptr;  // the single 850-pixel panel

  // ---- pages ----
  QTabWidget* pages_ = nullptr;

  // ---- Chart page ----
  ChartPage* chartPage_ = nullptr;

  // ---- Configuration page ----
  ConfigurationPage* configurationPage_ = nullptr;

  // ---- timers ----
  QTimer* startupTimer_ = nullptr;  // 100 ms, one shot: start-up
  // The configuration reply time-out belongs to configurationPort_.

  // ---- ports ----
  ConfigurationPort* configurationPort_ = nullptr;  // configuration readout (Get Configure)
  WindowReadout* readout_ = nullptr;                // Get Configure; a child object
};

}  // namespace qelvo
