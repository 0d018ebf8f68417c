#pragma once
// TForm1: the main window. Chart page (job title, chart, live grid, history range, Start
// and Stop, link indicator) and Configuration page (record 0 of the settings), menus,
// the status line, start-up, shutdown and the language of the captions.
//
// The window is split by area: tform1.cpp (construction, menus, status line, close),
// tform1_pages.cpp (the two pages' controls), tform1_startup.cpp, tform1_config.cpp
// (page behaviour and the save), tform1_readout.cpp (Get Configure),
// tform1_language.cpp, and tform1_record.cpp, tform1_alarm.cpp, tform1_history.cpp.

#include <QByteArray>
#include <QMainWindow>

#include <array>
#include <memory>

#include "app/app_paths.h"
#include "core/clock.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/texts.h"
#include "link/protocol.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTimer;

namespace qelvo {

class AcquisitionLink;
class Asker;
class WindowAlarms;
struct LimitEditResult;
class ComPort3;
class ComPort1;
class GridModel;
class LiveGrid;
class RecordingEngine;
class RecordingSession;
struct RecordingParts;
class LineChart;
class RadioGroup;
class StepSpinBox;

// Controls of one kind for channels 1..6; entry 0 is unused.
template <typename T>
using ChannelControls = std::array<T*, kChannelCount>;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  TForm1(const AppPaths& paths, const Clock& clock, Asker& asker, QWidget* parent = nullptr);
  ~TForm1() override;

  // ---- state the window owns ----
  SettingsRecords Settings{};
  RuntimeGlobals Globals;
  const AppPaths& Paths() const { return paths_; }
  const Clock& SystemTime() const { return clock_; }
  Asker& Ask() { return asker_; }
  bool FirstRun() const { return firstRun_; }

  // ---- menus ----
  QMenu* MMFile = nullptr;
  QAction* MMSaveTXT = nullptr;
  QAction* MMSaveToJPG1 = nullptr;
  QAction* MMExit = nullptr;
  QMenu* MMChart = nullptr;
  QAction* YMax1 = nullptr;
  QAction* YMin1 = nullptr;
  QAction* ChartTitle1 = nullptr;
  QAction* YAxisTitle1 = nullptr;

  // ---- status bar ----
  QStatusBar* SBar = nullptr;
  QLabel* StatusLine = nullptr;  // the single 850-pixel panel

  // ---- pages ----
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;  // Chart
  QWidget* TabSheet2 = nullptr;  // Configuration

  // ---- Chart page ----
  QLineEdit* Edit1 = nullptr;
  LineChart* Chart1 = nullptr;
  QTableView* SG1 = nullptr;
  GridModel* Grid = nullptr;  // the model of SG1
  QGroupBox* GBHistory = nullptr;
  QLabel* LblSDate = nullptr;
  QLabel* LblEDate = nullptr;
  QLabel* LblStart = nullptr;
  QLabel* LblEnd = nullptr;
  QDateTimeEdit* DateTimePicker1 = nullptr;
  QDateTimeEdit* DateTimePicker2 = nullptr;
  StepSpinBox* UDStart = nullptr;
  StepSpinBox* UDSMin = nullptr;
  StepSpinBox* UDEnd = nullptr;
  StepSpinBox* UDEMin = nullptr;
  QPushButton* BtnDraw = nullptr;
  QPushButton* BtnStart = nullptr;
  QPushButton* BtnStop = nullptr;
  QLabel* ImgRed1 = nullptr;
  QLabel* ImgRed2 = nullptr;
  QLabel* ImgGreen1 = nullptr;
  QLabel* ImgGreen2 = nullptr;
  // The pair of images that the link indicator alternates (red or green).
  std::array<QLabel*, 2> LinkIndicator{};

  // ---- Configuration page ----
  QLabel* LblM1 = nullptr;
  QLabel* LblModel1 = nullptr;
  QLabel* LblSN1 = nullptr;
  QLineEdit* EdSNum1 = nullptr;
  QCheckBox* ChbEnglish = nullptr;
  QGroupBox* GBCPort1 = nullptr;
  QComboBox* CBPort1 = nullptr;
  QPushButton* BtnGet1 = nullptr;
  QGroupBox* GBSVol1 = nullptr;
  QLineEdit* EdVs1 = nullptr;
  RadioGroup* RgTC1 = nullptr;
  QGroupBox* GBRP1 = nullptr;
  QLabel* LblRA0 = nullptr;
  QGroupBox* GBCP1 = nullptr;
  QGroupBox* GBAlarm = nullptr;
  QGroupBox* GBVCP1 = nullptr;
  QLineEdit* EdP1A1 = nullptr;
  QLineEdit* EdP1A0 = nullptr;
  QGroupBox* GBChTitle = nullptr;
  QLineEdit* Ed1 = nullptr;
  QLineEdit* Ed2 = nullptr;
  QGroupBox* GBDO1 = nullptr;
  QCheckBox* ChbRelay1 = nullptr;
  QLabel* LblTime = nullptr;
  StepSpinBox* UDDOTime = nullptr;
  QGroupBox* GBCJT = nullptr;
  QCheckBox* ChbTref = nullptr;
  QLineEdit* EdTref = nullptr;
  QGroupBox* GBSInterval1 = nullptr;
  StepSpinBox* UDInt1 = nullptr;
  QCheckBox* ChbSmth1 = nullptr;
  QLabel* LblMsg1 = nullptr;
  QPushButton* OKBtn1 = nullptr;

  // Control tables, by channel 1..6.
  ChannelControls<QComboBox> RangeCombos{};
  ChannelControls<QLineEdit> T1Edits{};
  ChannelControls<QLineEdit> T0Edits{};
  ChannelControls<QComboBox> TypeCombos{};
  ChannelControls<QLineEdit> HighLimitEdits{};
  ChannelControls<QLineEdit> LowLimitEdits{};

  // ---- timers ----
  QTimer* TimerS = nullptr;  // 100 ms, one shot: start-up
  QTimer* Timer1 = nullptr;  // 1000 ms: sampling (the recording session's timer)
  // TimerC, the configuration reply time-out, belongs to ComPort3.

  // ---- ports ----
  qelvo::ComPort3* ComPort3 = nullptr;  // configuration readout (Get Configure)
  int ReadoutPortIndex = 0;             // the port item chosen when the readout began

  // ---- shell operations ----
  void ShowStatus(const QString& text);
  QString StatusText() const;
  void LogException(QObject* sender, const QString& message);
  void InitialiseFromSettings();
  bool SaveSettings();  // false when nothing was written
  void ReleaseResources();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void FormKeyUp(int key, Qt::KeyboardModifiers modifiers);
  void RevealConfigurationPage();
  void HideConfigurationPage();
  bool ConfigurationPageVisible() const;
  void ApplyKoreanCaptions();
  // Qt's own texts (the buttons of message boxes, the input box) in Korean, from the Qt
  // translations installed on the system; English stays when they are missing.
  bool InstallQtKoreanTexts();
  void ApplyChartTitles();
  void ResetGrid();
  QString Text(const TextPair& text) const;  // in the language of this run

  // Configuration page <-> record 0.
  void ShowRecordOnPage(const LoggerSettings& record);
  void ApplyTypeCombos(int tcType);

  // The port item that the port box's text names: typed text that names no item is item 0,
  // no port. An empty box that was never set to an item (a damaged stored index) is -1.
  int ChosenPortIndex() const;

  // Get Configure.
  void BeginReadout();
  void EndReadout();
  void ApplyConfigurationReply(const ConfigurationReply& reply);

  // ---- recording (tform1_record.cpp, tform1_chart_menu.cpp) ----
  // The recording session (data folder lock, port, sampling timer Timer1, Stop) with its
  // engine (countdown, samples, log file), the acquisition port ComPort1 and the engine's view
  // of it, the rows of the live grid (RowAlarmMarks, archive). Listeners of the recording (the
  // alarm check, publishers) are added with Session().AddListener.
  RecordingSession& Session();
  RecordingEngine& Engine();
  ComPort1& AcquisitionPort();
  AcquisitionLink& Link();
  LiveGrid& GridRows();
  // HistoryMode, kept in the Tag of BtnDraw as well.
  bool HistoryMode() const;
  void SetHistoryMode(bool on);
  void AppendGridRow(const QDateTime& time, double value1, double value2);
  void ArchiveGrid();
  void ConfirmStopRecording();
  bool IsAcquisitionPortOpen() const;
  // The window's after-open step: the red pair of the link indicator becomes current.
  void ComPort1AfterOpen();
  // Hides both images of the current link indicator pair, makes (first, second) current
  // and sets the first image's phase to 0.
  void SetLinkIndicatorPair(QLabel* first, QLabel* second);
  // Hides all four images of the link indicator: no recording runs.
  void HideLinkIndicator();
  // A title was edited: the next sample rewrites the log header when a log file exists.
  void MarkLogHeader();

  // The alarm check of channel 1 with the window's side of it (created on first use).
  WindowAlarms& AlarmCheck();

  // ---- history viewer (tform1_history.cpp) ----
  bool HistoryDrawRunning() const { return historyDrawRunning_; }
  // Ends a running draw at its next pause; it reads no file after that (Start, closing).
  void EndHistoryDraw();

  // Release steps that other areas fill in.
  void CloseAcquisitionPort();
  void CloseConfigurationPort();
  void CloseHistoryFile();

 public slots:
  void TimerSTimer();
  void MMExitClick();
  void OKBtn1Click();
  void RgTC1Click();
  void UDInt1Click();
  void BtnGet1Click();
  void TimerCTimer();
  void ComPort3ReadoutEvent(int event, const QString& detail);

  // Recording.
  void BtnStartClick();
  void BtnStopClick();
  void Timer1Timer();
  void ComPort1RxFlag();  // a line was accepted: the link indicator flips
  void SG1Click();
  void Edit1Change();
  void Ed1Change();
  void ChartTitle1Click();
  void YAxisTitle1Click();
  void YMax1Click();
  void YMin1Click();
  // Alarms.
  void EdHighA1Change();
  void EdLowA1Change();
  void ChbRelay1Click();
  // History and export.
  void BtnDrawClick();
  void UDStartClick();
  void DateTimePicker1Change();
  void MMSaveTXTClick();
  void MMSaveToJPG1Click();

 signals:
  // The close was allowed and the pause after it has passed: the application ends.
  void Terminated();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void BuildMenus();
  void BuildStatusBar();
  void BuildChartPage();
  void BuildConfigurationPage();
  void ConnectHandlers();
  QLineEdit* NewEdit(const QString& text, QWidget* parent);
  void ApplyLimitEdit(QLineEdit* edit, const LimitEditResult& result, double& limit);
  void SetUpRecording();

  AppPaths paths_;
  const Clock& clock_;
  Asker& asker_;
  bool firstRun_ = false;
  bool released_ = false;
  WindowAlarms* alarms_ = nullptr;  // a child object
  // History draw and text export in progress (both let the event loop run).
  bool historyDrawRunning_ = false;
  bool historyDrawEnd_ = false;
  bool textExportRunning_ = false;
  // Owned; deleted by a function of tform1_record.cpp, where the type is complete.
  std::unique_ptr<RecordingParts, void (*)(RecordingParts*)> recording_{nullptr, nullptr};
};

}  // namespace qelvo
