#pragma once
// The language table: every caption and message with its Korean and English form.
// The form shown is chosen when the text is shown, from the runtime language flag.
// Texts are UTF-8 here; files that store them get CP949.
//
// Add a text as one constant in the section of the subsystem that shows it. A text that
// exists in one language only carries the same string in both forms.

#include <QString>

namespace qelvo {

struct TextPair {
  const char* korean;
  const char* english;
};

inline QString Pick(const TextPair& text, bool isKorean) {
  return QString::fromUtf8(isKorean ? text.korean : text.english);
}

namespace texts {

// ---- settings and shell ----
inline constexpr TextPair kInvalidData{"값이 올바르지 않습니다.", "Invalid data"};
// The settings file is there but cannot be read (not a regular file, no permission): the
// path and the reason follow.
// "%1" is the settings file's path, "%2" its length in bytes.
inline constexpr TextPair kSettingsFileShort{
    "설정 파일 %1의 크기가 1920바이트가 아니라 %2바이트입니다: 없는 항목은 0으로 읽습니다",
    "the settings file %1 is %2 bytes, not 1920: missing fields read as zero"};
inline constexpr TextPair kSettingsFileUnreadable{"설정 파일을 읽을 수 없어 기본값을 씁니다: ",
                                                  "The settings file cannot be read; the "
                                                  "defaults apply: "};
inline constexpr TextPair kSettingsSaveFailed{"설정을 저장하지 못했습니다.",
                                              "Failed to save the settings"};
// The per-channel choices (preferences.conf) could not be written; the reason follows.
inline constexpr TextPair kPreferencesSaveFailed{"채널 선택을 저장하지 못했습니다: ",
                                                 "Failed to save the channel choices: "};
// The Configuration page: a thermocouple type or an input range other than the one this run
// converts with was chosen; the conversion changes only when the program starts again.
inline constexpr TextPair kTypeAtNextStart{"새 형식은 다음 시작부터 적용됩니다",
                                           "The new type takes effect at the next start"};
inline constexpr TextPair kRangeAtNextStart{"새 측정 범위는 다음 시작부터 적용됩니다",
                                            "The new range takes effect at the next start"};
inline constexpr TextPair kTypeAndRangeAtNextStart{
    "새 형식과 측정 범위는 다음 시작부터 적용됩니다",
    "The new type and range take effect at the next start"};
// The Configuration page's per-channel choices (preferences.conf): the column captions and
// what each box does.
inline constexpr TextPair kCapShowChannel{"표시", "Show"};
inline constexpr TextPair kCapAlarmChannel{"알람", "Alarm"};
inline constexpr TextPair kCapRelayChannel{"릴레이", "Relay"};
inline constexpr TextPair kShowChannelTip{
    "이 채널을 표와 차트에 표시합니다 (바로 적용)",
    "Shows this channel in the grid and the chart (takes effect at once)"};
inline constexpr TextPair kAlarmChannelTip{
    "이 채널을 자신의 상한치와 하한치로 검사합니다 (바로 적용)",
    "Checks this channel against its own high and low limit (takes effect at once)"};
inline constexpr TextPair kRelayChannelTip{
    "이 채널의 알람이 D/O 릴레이를 켭니다 (바로 적용). 알람을 켠 채널만 선택할 수 있습니다",
    "This channel's alarm switches the D/O relay on (takes effect at once). Only a channel "
    "with its alarm on can drive the relay"};
// Beside the restart note: what on the page takes effect at once and what at the next start.
inline constexpr TextPair kCapAtOnceNote{
    "알람 한계치, 채널 제목, 표시/알람/릴레이는 바로 적용됩니다. 형식과 측정 범위는 다음 "
    "시작부터 적용됩니다.",
    "Alarm limits, channel titles and Show/Alarm/Relay take effect at once; the type and the "
    "ranges at the next start."};

// Process entry and shutdown.
inline constexpr TextPair kAppTitle{"Qelvo", "Qelvo"};
inline constexpr TextPair kAlreadyRunning{"Qelvo is already running", "Qelvo is already running"};
inline constexpr TextPair kWindowCaption{"QELVO 9.1.3", "QELVO 9.1.3"};
inline constexpr TextPair kExitQuestion{"프로그램 종료?", "Program Terminating... "};
inline constexpr TextPair kExitCaption{"종료 확인", "Exit Confirmation"};
inline constexpr TextPair kUnexpectedError{"예상하지 못한 오류로 프로그램을 끝냅니다.\n",
                                           "Qelvo stops after an unexpected error.\n"};

// The forty captions that the Korean interface replaces, in the order they are applied;
// the English form is the window's design caption.
inline constexpr TextPair kCapTimeAxis{"기록시각", "Date Time"};
inline constexpr TextPair kCapRestartNote{
    "프로그램을 다시 시작하면 적용됩니다.         ",
    " To apply this values, you must restart this program.                                     "};
inline constexpr TextPair kCapModel{"모델명 :", "Model : "};
inline constexpr TextPair kCapSerialNumber{"일련번호 :", "Serial Number : "};
inline constexpr TextPair kCapCommPort{"통신 포트 ", "Communication Port"};
inline constexpr TextPair kCapTcType{"열전대 타입", "Thermocouple type"};
inline constexpr TextPair kCapVoltageCorrection{"보정 계수", "Voltage Correction Parameter"};
inline constexpr TextPair kCapSupplyVoltage{"인가 전압", "Supply Voltage"};
inline constexpr TextPair kCapSamplingInterval{"측정 주기(분) ", "Sampling Interval"};
inline constexpr TextPair kCapChannelTitle{"채널 제목 ", "Channel Title"};
inline constexpr TextPair kCapSmoothing{"노이즈 억제 ", "Data Smoothing"};
inline constexpr TextPair kCapEnglish{"영어 버전 ", "English "};
inline constexpr TextPair kCapRangeParameters{"채널 측정 범위 ", "Range Parameters"};
inline constexpr TextPair kCapConversionParameter{"조정/변환 계수 ", "Conversion Parameter"};
inline constexpr TextPair kCapDoRelay{"D/O 릴레이", "D/O Relay"};
inline constexpr TextPair kCapInterlock{"알람 D/O 연동 ", "Interlock D/O Relay"};
inline constexpr TextPair kCapGetConfigure{"프로그램 초기화 ", "Get Configure"};
inline constexpr TextPair kCapColdJunction{"기준냉점 온도", "Cold Junction Temperature"};
inline constexpr TextPair kCapOk{"저장", "OK"};
inline constexpr TextPair kCapFileMenu{"파일", "File"};
inline constexpr TextPair kCapExit{"종료", "Exit"};
inline constexpr TextPair kCapSaveTxt{"텍스트 파일로  저장", "Save To TXT"};
inline constexpr TextPair kCapSaveJpg{"그림 저장(JPG)", "Save To JPG"};
inline constexpr TextPair kCapSaveCsv{"CSV 파일로 저장…", "Save To CSV…"};
inline constexpr TextPair kCapSaveWorkbook{"통합 문서로 내보내기(.xlsx)…",
                                           "Export Workbook (.xlsx)…"};
inline constexpr TextPair kCapSaveReport{"보고서…", "Report…"};
inline constexpr TextPair kCapPrintReport{"인쇄…", "Print…"};
inline constexpr TextPair kCapPrintPreview{"인쇄 미리 보기…", "Print Preview…"};
inline constexpr TextPair kCapAlarmSet{"알람설정", "Alarm Set"};
inline constexpr TextPair kCapStartDate{"시작 날짜 : ", "Start Date : "};
inline constexpr TextPair kCapEndDate{"종료 날짜 : ", "End Date : "};
inline constexpr TextPair kCapHour{"시간 :  ", "Time : "};
inline constexpr TextPair kCapStart{"시작", "Start"};
inline constexpr TextPair kCapStop{"멈춤", "Stop"};
inline constexpr TextPair kCapDrawChart{"차트 그리기", "Draw Chart"};
inline constexpr TextPair kCapRelayTime{"시간(분) : ", "Time(min) : "};
inline constexpr TextPair kCapChartMenu{"차트", "Chart"};
inline constexpr TextPair kCapYMax{"Y축 최대값", "Y-Axis Max"};
inline constexpr TextPair kCapYMin{"Y축 최소값", "Y-Axis Min"};
// The Chart menu's view items (the stored axis range stays as it is).
inline constexpr TextPair kCapZoomIn{"확대", "Zoom In"};
inline constexpr TextPair kCapZoomOut{"축소", "Zoom Out"};
inline constexpr TextPair kCapFitAll{"전체 보기", "Fit All"};
inline constexpr TextPair kCapFitValues{"값 범위 맞춤", "Fit Values"};
inline constexpr TextPair kCapResetView{"저장된 범위로", "Reset"};
inline constexpr TextPair kCapStatistics{"통계 보기", "Statistics"};
// The chart cursor's read-out: a value that is missing, and a difference to the second cursor.
inline constexpr TextPair kNoReadingText{"측정값 없음", "no reading"};
inline constexpr TextPair kCursorDifference{"차이 %1", "difference %1"};
// One channel of the statistics panel: title, lowest value and time, highest value and time,
// mean, samples, samples without a reading, time at/above the high and at/below the low limit.
inline constexpr TextPair kStatisticsLine{
    "%1: 최저 %2 (%3)  최고 %4 (%5)  평균 %6  샘플 %7 (측정값 없음 %8)  상한 이상 %9  하한 이하 "
    "%10",
    "%1: min %2 (%3)  max %4 (%5)  mean %6  samples %7 (no reading %8)  above high %9  below "
    "low %10"};
// The chart's mouse gestures, each the gesture and what it does: the chart's tool tip and
// Help > Keyboard and Mouse list them.
inline constexpr TextPair kGesturePointer{"포인터", "Pointer"};
inline constexpr TextPair kGesturePointerDoes{"가장 가까운 샘플의 시각과 채널 1, 2의 값을 읽습니다",
                                              "reads the time and the values of channels 1 and 2 "
                                              "at the nearest sample"};
inline constexpr TextPair kGestureWheel{"휠", "Wheel"};
inline constexpr TextPair kGestureWheelDoes{"포인터를 중심으로 시간 축을 확대/축소합니다",
                                            "zooms the time axis in or out around the pointer"};
inline constexpr TextPair kGestureShiftWheel{"Shift+휠", "Shift+Wheel"};
inline constexpr TextPair kGestureShiftWheelDoes{"포인터를 중심으로 값 축을 확대/축소합니다",
                                                 "zooms the value axis in or out around the "
                                                 "pointer"};
inline constexpr TextPair kGestureDrag{"끌기", "Drag"};
inline constexpr TextPair kGestureDragDoes{"끌어서 그린 사각형을 확대합니다",
                                           "zooms into the rectangle dragged"};
inline constexpr TextPair kGesturePan{"가운데 버튼 끌기, Ctrl+끌기", "Middle-drag, Ctrl+Drag"};
inline constexpr TextPair kGesturePanDoes{"두 축을 함께 옮깁니다", "moves both axes (pans)"};
inline constexpr TextPair kGestureClick{"클릭", "Click"};
inline constexpr TextPair kGestureClickDoes{
    "두 번째 커서를 놓습니다. 읽은 값에 두 커서 사이의 차이가 더해집니다",
    "sets a second cursor; the read-out adds the differences to it"};
inline constexpr TextPair kGestureDoubleClick{"더블 클릭", "Double-click"};
inline constexpr TextPair kGestureDoubleClickDoes{"전체 시간 범위와 저장된 값 범위로 돌아갑니다",
                                                  "back to the whole time range and the stored "
                                                  "value range"};
// After the gestures: what a zoom or pan does to a recording's view.
inline constexpr TextPair kGestureHoldNote{
    "확대하거나 옮기면 기록 중에도 화면이 그대로 있습니다. 더블 클릭이나 전체 보기로 다시 "
    "최신 샘플을 따라갑니다.",
    "A zoom or pan holds the view while recording; a double-click or Fit All follows the "
    "newest samples again."};
inline constexpr TextPair kCapChartTitle{"차트 제목", "Chart Title"};
inline constexpr TextPair kCapYAxisTitle{"Y축 제목", "Y-Axis Title"};
inline constexpr TextPair kCapChartPage{"차트보기", "Chart"};
inline constexpr TextPair kCapConfigPage{"설정", "Configuration"};

// Design captions that stay the same in both languages.
inline constexpr TextPair kCapJobTitleDesign{"작업제목", "작업제목"};
inline constexpr TextPair kCapChartTitleDesign{"Data Chart", "Data Chart"};
inline constexpr TextPair kCapValueAxisDesign{"temperature(C)", "temperature(C)"};
inline constexpr TextPair kCapGridTime{"     Time  ", "     Time  "};
inline constexpr TextPair kCapDrawHint{"Draw chart!!!", "Draw chart!!!"};
inline constexpr TextPair kCapNoPort{"No Use", "No Use"};
inline constexpr TextPair kCapVapp{"Vapp = ", "Vapp = "};
inline constexpr TextPair kCapVolt{"V", "V"};
inline constexpr TextPair kCapT1{"T1", "T1"};
inline constexpr TextPair kCapT0{"T0", "T0"};
inline constexpr TextPair kCapType{"Type", "Type"};
inline constexpr TextPair kCapHigh{"High", "High"};
inline constexpr TextPair kCapLow{"Low", "Low"};
inline constexpr TextPair kCapA1{"A1", "A1"};
inline constexpr TextPair kCapA0{"A0", "A0"};
inline constexpr TextPair kCapCorrectionNote{"Conversion : Y = A0 + A1 * X",
                                             "Conversion : Y = A0 + A1 * X"};
inline constexpr TextPair kCapUse{"Use", "Use"};
inline constexpr TextPair kCapTref{"Tref = ", "Tref = "};
inline constexpr TextPair kCapDegC{"deg C", "deg C"};

// Why a file could not be written (after the file's path and ": ").
inline constexpr TextPair kNoSpaceLeft{"장치에 남은 공간이 없습니다",
                                       "no space left on the device"};
inline constexpr TextPair kFileSizeLimit{"파일 크기 제한에 걸렸습니다", "file-size limit reached"};
inline constexpr TextPair kDiskQuotaExceeded{"디스크 할당량을 넘었습니다", "disk quota exceeded"};
inline constexpr TextPair kInputOutputError{"입출력 오류", "input/output error"};
inline constexpr TextPair kPermissionDenied{"권한이 없습니다", "permission denied"};

// ---- help ----
inline constexpr TextPair kCapHelpMenu{"도움말", "Help"};
inline constexpr TextPair kCapKeysAndMouse{"단축키와 마우스", "Keyboard and Mouse"};
inline constexpr TextPair kCapAbout{"Qelvo 정보", "About Qelvo"};
// The headings of Help > Keyboard and Mouse beside the menus' own titles.
inline constexpr TextPair kHelpPages{"페이지", "Pages"};
inline constexpr TextPair kHelpChartMouse{"차트의 마우스", "Chart (mouse)"};
inline constexpr TextPair kHelpRevealConfiguration{"설정 페이지를 보입니다",
                                                   "shows the Configuration page"};
inline constexpr TextPair kHelpHideConfiguration{"설정 페이지를 감춥니다",
                                                 "hides the Configuration page"};
// Help > About Qelvo: %1 the version, a path or Qt's version.
inline constexpr TextPair kAboutProgram{"Qelvo %1 - 열전대 데이터 로거 기록 프로그램",
                                        "Qelvo %1 - recorder of a thermocouple data logger"};
inline constexpr TextPair kAboutSettingsFile{"설정 파일: %1", "Settings file: %1"};
inline constexpr TextPair kAboutDataFolder{"데이타 폴더: %1", "Data folder: %1"};
inline constexpr TextPair kAboutPortMap{"포트 지정 파일: %1", "Port map: %1"};
inline constexpr TextPair kAboutErrorLog{"오류 기록 파일: %1", "Error log: %1"};
inline constexpr TextPair kAboutQt{"Qt %1", "Qt %1"};

// ---- link ----
// "%1" stands for the port name ("COM3"); fill it with QString::arg.
inline constexpr TextPair kSelectPort{"COM 포트를 선택하세요.", "Select your communication port."};
inline constexpr TextPair kPortOpenFailed{"%1을(를) 여는데 실패하였습니다.", "Can not open %1"};
inline constexpr TextPair kPortIsOpened{"%1을(를) 열었습니다.", "%1 is opened"};
inline constexpr TextPair kIncorrectConfiguration{"Configuration 정보가 올바르지 않습니다.",
                                                  "Incorrect configuration information"};
inline constexpr TextPair kReadoutOk{"OK", "OK"};
inline constexpr TextPair kNoAnswer{"응답이 없습니다. 포트를 확인하십시오.",
                                    "Failed!!! Check COM Port"};
inline constexpr TextPair kDaq1OpenFailed{"DAQ1 Port 열기 실패", "Failed in DAQ1 Port Open"};
inline constexpr TextPair kPortWasOpened{"%1 열었습니다.", "%1 was opened"};
// The port exists but this user may not use it; the fix is the dialout group.
inline constexpr TextPair kPortAccessDenied{
    "%1을(를) 열 권한이 없습니다. 사용자를 dialout 그룹에 넣고(sudo usermod -aG dialout "
    "$USER) 다시 로그인하십시오.",
    "No permission to open %1. Add your user to the dialout group (sudo usermod -aG "
    "dialout $USER), then log out and in again."};
// Another program (a terminal program, another recorder) holds the port.
inline constexpr TextPair kPortInUse{"%1 포트를 다른 프로그램이 사용하고 있습니다",
                                     "%1 is in use by another program"};

// ---- conversion ----
inline constexpr TextPair kTrefNotANumber{"Tref 값이 올바르지 않습니다.", "Tref is not a number"};
// The Configuration page's tool tip of a field that holds a value no logger can have.
inline constexpr TextPair kSupplyVoltageImpossible{
    "불가능한 인가 전압: 이런 값을 가진 로거는 없으므로 이 값에 따르는 측정값은 모두 무효입니다. "
    "프로그램 초기화로 로거의 값을 읽으십시오.",
    "Impossible supply voltage: no logger has it, so every reading that depends on it is no "
    "reading. Get Configure reads the logger's own."};
inline constexpr TextPair kInputRangeImpossible{
    "불가능한 측정 범위: 이런 값을 가진 로거는 없으므로 이 채널은 측정값이 없습니다. "
    "프로그램 초기화로 로거의 값을 읽으십시오.",
    "Impossible input range: no logger has it, so this channel has no reading. Get Configure "
    "reads the logger's own."};

// ---- recording ----
// Start and Stop: the date-time text comes first.
inline constexpr TextPair kRecordingStart{" 기록이 시작되었습니다.", ", Recording Start. "};
inline constexpr TextPair kRecordingEnd{" 기록이 종료되었습니다.", ", Recording End. "};
// The status bar while recording: elapsed time, samples written, time of the last sample.
inline constexpr TextPair kRecordingProgress{"기록 %1 · 기록된 샘플 %2 · 마지막 %3",
                                             "recording %1 · %2 samples written · last %3"};
inline constexpr TextPair kConfirmStopRecording{"기록을 중지하시겠습니까?", "Recording Stop?"};
// The path follows.
inline constexpr TextPair kCannotWriteLogFile{"로그 파일을 쓸 수 없습니다 ",
                                              "Cannot write log file "};
// The writes succeed again: the number of records not written meanwhile follows.
inline constexpr TextPair kLogFileWrittenAgain{"다시 씁니다. 그동안 쓰지 못한 기록: ",
                                               "written again; records not written meanwhile: "};
inline constexpr TextPair kDaq1PortLost{"DAQ1 Port 연결이 끊어졌습니다.", "DAQ1 Port closed"};
inline constexpr TextPair kDaq1PortReconnected{"DAQ1 Port 다시 연결되었습니다.",
                                               "DAQ1 Port reconnected"};
// A logger that stopped sending: the seconds follow the first text, then the unit.
inline constexpr TextPair kNoDataFromLogger{"로거에서 데이터가 들어오지 않습니다: ",
                                            "no data from the logger for "};
inline constexpr TextPair kSecondsUnit{"초", " s"};
// Lines arrive from the logger but their fields do not decode: no readings.
inline constexpr TextPair kLoggerLinesUnreadable{"로거에서 들어오는 줄을 읽을 수 없습니다",
                                                 "the logger's lines cannot be read"};
// Another recorder holds the data folder: the folder follows, then who holds it.
inline constexpr TextPair kDataFolderBusy{
    "다른 기록 프로그램이 이 데이터 폴더에 기록하고 있습니다: ",
    "Another recorder is writing into the data folder "};
inline constexpr TextPair kDataFolderBusyHolder{" (프로세스 ", " (process "};
// The lock file of the data folder: a stale one taken over at Start, one deleted while
// recording and made again (the path follows), and one that another recorder holds now (the
// busy message follows).
inline constexpr TextPair kStaleLockTakenOver{
    "끝난 기록 프로그램이 남긴 잠금 파일을 넘겨받았습니다: ",
    "Took over the lock file left by a recorder that is no longer running: "};
// A lock that no recorder holds although the process it names runs (its id given to another
// program since, often another user's): "%1" is that process id, the path follows.
inline constexpr TextPair kUnheldLockTakenOver{
    "어떤 기록 프로그램도 잡고 있지 않은 잠금 파일을 넘겨받았습니다(적힌 프로세스 %1은(는) "
    "실행 중이지만 잠금을 잡고 있지 않습니다): ",
    "Took over the lock file that no recorder holds (process %1 named in it is running but "
    "does not hold it): "};
inline constexpr TextPair kLockFileRecreated{"지워진 잠금 파일을 다시 만들었습니다: ",
                                             "The deleted lock file was made again: "};
inline constexpr TextPair kDataFolderTakenOver{"기록을 멈춥니다. ", "Recording stopped. "};
// A folder stands where the data folder's lock file belongs (it is never removed): %1 the
// lock file's path.
inline constexpr TextPair kLockFileIsFolder{
    "잠금 파일 %1을(를) 만들 수 없습니다: 같은 이름의 폴더가 있습니다",
    "Cannot make the lock file %1: a folder of that name is in its place"};
// The data folder cannot hold log files: the folder follows, then the reason.
inline constexpr TextPair kDataFolderUnusable{"데이터 폴더를 쓸 수 없습니다: ",
                                              "Cannot write into the data folder "};
// The end of a headless recording that lost records: "N of M records not written".
inline constexpr TextPair kRecordsOf{"/", " of "};
inline constexpr TextPair kRecordsNotWritten{"개 기록을 쓰지 못했습니다", " records not written"};
// Marks a printed sample whose record did not reach the log file.
inline constexpr TextPair kRecordNotWrittenMark{"기록 안 됨", "not written"};
// A problem reported before has gone away (the headless recorder's standard error).
inline constexpr TextPair kProblemResolved{"해결됨: ", "resolved: "};
// Standard output was closed: samples are still recorded, no longer printed.
inline constexpr TextPair kOutputClosed{
    "표준 출력이 닫혀 더 이상 출력하지 않고 기록은 계속합니다",
    "standard output is closed: recording goes on without printing"};
// The grid archive: the path comes first.
inline constexpr TextPair kGridArchiveSaved{"파일로 저장되었습니다.", " is saved !!!!"};
inline constexpr TextPair kGridArchiveOpenFailed{"파일을 여는데 에러가 발생하였습니다.",
                                                 " failed to open !!!!"};
// The Chart menu. "%1, %2" are the current maximum and minimum; the blanks are part of them.
inline constexpr TextPair kChartTitleCaption{"차트 제목 변경", "Chart Title"};
inline constexpr TextPair kChartTitlePrompt{"차트 제목을 입력하세요.", "Enter Chart Title"};
inline constexpr TextPair kYAxisTitleCaption{"Y축 제목 변경", "Y-Axis Title"};
inline constexpr TextPair kYAxisTitlePrompt{"Y축 제목을 입력하세요.", "Enter Y-Axis Title"};
inline constexpr TextPair kYMaxCaption{"Y축 최대/최소(%1, %2)  ", "Y-Range(%1, %2)  "};
inline constexpr TextPair kYMaxPrompt{"Y축 최대값을  입력하세요.  ", "Enter Y-Max "};
inline constexpr TextPair kYMinCaption{"Y축 최대/최소 (%1, %2)  ", "Y-Range (%1, %2)  "};
inline constexpr TextPair kYMinPrompt{"Y축 최소값을 입력하세요.   ", "Enter Y-Min "};
// A typed axis limit that is not a number (or too big); "%1" is the answer.
inline constexpr TextPair kAxisLimitNotANumber{
    "'%1'은(는) 올바른 축 한계값이 아닙니다. 축 범위는 그대로입니다.",
    "'%1' is not a valid axis limit; the axis range is unchanged."};
inline constexpr TextPair kYMaxBelowMin{"Y축 최소치보다 작은 수치입니다!",
                                        "The value is lower than minimum value!"};
inline constexpr TextPair kYMinAboveMax{"Y축 최대값보다 큰 수치입니다!",
                                        "The value is greater than maximum value!"};

// ---- alarms ----
// Alarm messages: the logger number, the date-time text, the value and the limit crossed.
// An alarm of a channel: the logger number, the date-time text, the channel number, the value
// and the limit crossed.
inline constexpr TextPair kLowAlarm{"[%d] %s CH%d 하한 알람(%.3f), 하한치: %.3f. ",
                                    "[%d] %s CH%d Low Alarm(%.3f), Min is %.3f. "};
inline constexpr TextPair kHighAlarm{"[%d] %s CH%d 상한 알람(%.3f), 상한치: %.3f. ",
                                     "[%d] %s CH%d High Alarm(%.3f), Max is %.3f. "};
// The first sample of a channel back inside its limits (or without a reading) after an alarm;
// the date-time text comes first, %1 is the channel number.
inline constexpr TextPair kAlarmCleared{"CH%1 알람 해제", "CH%1 alarm cleared"};
// Beside the link indicator: the logger's D/O relay as it was last commanded.
inline constexpr TextPair kRelayOnLabel{"릴레이 켜짐", "Relay on"};
inline constexpr TextPair kRelayOffLabel{"릴레이 꺼짐", "Relay off"};
inline constexpr TextPair kRelayLabelTip{
    "로거의 D/O 릴레이: 마지막으로 보낸 명령대로입니다(켜기 D1, 끄기 D0).",
    "The logger's D/O relay as it was last commanded (on: D1, off: D0)."};
// Stop or exit while an alarm holds the relay on: nothing checks the alarm afterwards.
inline constexpr TextPair kConfirmRelayOff{
    "알람으로 켜진 D/O 릴레이가 켜져 있습니다. 이후에는 알람을 감시하지 않습니다.\n"
    "릴레이를 끄시겠습니까?",
    "The D/O relay is on, switched on by an alarm. Nothing watches the alarm after this.\n"
    "Switch the relay off?"};
// Followed by the path of the event log that could not be opened, or written (then ": " and
// the reason).
inline constexpr TextPair kEventLogOpenFailed{"파일 열기 실패 ", "Cannot open file "};
inline constexpr TextPair kEventLogWriteFailed{"파일 쓰기 실패 ", "Cannot write file "};
// The event log is written again: the number of entries lost meanwhile follows.
inline constexpr TextPair kEventLogWrittenAgain{"다시 씁니다. 그동안 쓰지 못한 항목: ",
                                                "written again; entries not written meanwhile: "};
inline constexpr TextPair kHighLimitInvalid{"상한치가 올바르지 않습니다.", "Invalid data"};
inline constexpr TextPair kLowLimitInvalid{"하한치가 올바르지 않습니다.", "Invalid data"};
inline constexpr TextPair kHighNotAboveLow{"상한치는 하한치보다 커야합니다.",
                                           "High alarm must be greater than low alarm."};
inline constexpr TextPair kLowNotBelowHigh{"하한치는 상한치보다 작아야 합니다.",
                                           "Low alarm must be less than high alarm."};

// ---- history and export ----
inline constexpr TextPair kHistoryLoading{"데이타를 로드하고 있습니다....", "Data is loading..."};
inline constexpr TextPair kHistoryNoData{"해당하는 내용이 없습니다.", "There are no data"};
inline constexpr TextPair kHistoryLoadError{"파일을 로드하는데 에러가 발생하였습니다.",
                                            "There are some errors"};
inline constexpr TextPair kHistoryTooMany{"There are so many data", "There are so many data"};
// %1: the number of records loaded.
inline constexpr TextPair kHistoryTotal{"%1개 데이타를 로드하였습니다.", "Total data is %1"};
// After the total of a draw stopped at the record limit: loaded and all records of the range.
inline constexpr TextPair kHistoryTruncated{" (전체 %2개 중 %1개)", " (%1 of %2 records)"};
// A draw or an export asked for while a draw is still loading.
inline constexpr TextPair kHistoryBusy{"차트를 그리는 중입니다. 끝난 뒤에 다시 하십시오.",
                                       "A chart is being drawn; try again when it is done"};
// %1: the path of the saved file.
inline constexpr TextPair kExportSaved{"차트가 저장 되었습니다. :%1",
                                       "The Chart is saved as %1 file"};
// %1: the file that could not be written (named in Korean only).
inline constexpr TextPair kExportError{"%1파일을 저장하는데 에러가 발생하였습니다.",
                                       "There are some errors"};

// The report of the drawn range: %1 is the path of the PDF.
inline constexpr TextPair kReportSaved{"보고서가 저장되었습니다. :%1", "The report is saved as %1"};
inline constexpr TextPair kReportPrinted{"보고서를 인쇄하였습니다.",
                                         "The report was sent to the printer"};
// Printed to a file (the print box's "Print to File"): %1 is the file.
inline constexpr TextPair kReportPrintedToFile{"보고서를 %1 파일로 인쇄하였습니다.",
                                               "The report was printed to %1"};
// %1: the printer, or the file printed to.
inline constexpr TextPair kReportPrintFailed{"보고서를 인쇄하지 못했습니다: %1",
                                             "The report could not be printed: %1"};

// The overview: any range thinned to the chart's pixel columns (Chart menu), the progress
// of its reading and its end; %1 is the number of records of the range.
inline constexpr TextPair kCapOverview{"전체 기간 보기", "Overview"};
inline constexpr TextPair kOverviewReading{"전체 기간을 읽고 있습니다...",
                                           "Reading the whole range..."};
inline constexpr TextPair kCapCancel{"취소", "Cancel"};
inline constexpr TextPair kOverviewTotal{"전체 기간 %1개 데이타를 그렸습니다.",
                                         "Overview of %1 records"};
inline constexpr TextPair kOverviewCancelled{"전체 기간 보기를 취소하였습니다.",
                                             "The overview was cancelled"};
// While the overview shows thinned points (the lowest and highest reading per pixel column):
// the text export is refused, as it would write those points as records (the CSV table and
// the workbook write every record of the range); the cursor reads a column as its range of
// readings (%1 lowest, %2 highest, with the unit).
inline constexpr TextPair kOverviewExportRefused{
    "전체 기간 보기는 줄인 점만 그립니다. 데이타는 CSV 파일로 저장이나 통합 문서로 내보내기로 "
    "저장하십시오.",
    "The overview shows thinned points: Save To CSV or Export Workbook writes its records"};
inline constexpr TextPair kCursorColumnRange{"%1 ~ %2 (한 칸의 최저~최고)",
                                             "%1 – %2 (lowest–highest of the column)"};
// The save boxes of the CSV table and the report: caption and file type.
inline constexpr TextPair kSaveCsvCaption{"CSV 파일로 저장", "Save To CSV"};
inline constexpr TextPair kCsvFileType{"CSV 파일 (*.csv *.CSV)", "CSV files (*.csv *.CSV)"};
inline constexpr TextPair kSaveWorkbookCaption{"통합 문서로 내보내기", "Export Workbook"};
inline constexpr TextPair kWorkbookFileType{"Excel 통합 문서 (*.xlsx *.XLSX)",
                                            "Excel workbooks (*.xlsx *.XLSX)"};
inline constexpr TextPair kSaveReportCaption{"보고서 저장", "Save Report"};
// An export of an overview's range, written in steps: the progress box's label (%1 the
// file's name), its end by Cancel, and a second export asked for meanwhile.
inline constexpr TextPair kExportWriting{"%1 파일을 쓰고 있습니다...", "Writing %1..."};
inline constexpr TextPair kExportCancelled{"내보내기를 취소하였습니다. 파일은 쓰지 않았습니다.",
                                           "The export was cancelled; no file was written"};
inline constexpr TextPair kExportBusy{"파일을 내보내는 중입니다. 끝난 뒤에 다시 하십시오.",
                                      "An export is being written; try again when it is done"};
// A workbook's sheet holds at most 1,048,575 records; %1 is the number the export has.
inline constexpr TextPair kWorkbookTooLarge{
    "%1개 데이타는 한 시트(최대 1,048,575개)에 들어가지 않습니다. 기간을 줄이거나 CSV로 "
    "저장하십시오.",
    "%1 records do not fit one sheet (at most 1,048,575): choose a shorter range or save to CSV"};
inline constexpr TextPair kPdfFileType{"PDF 파일 (*.pdf *.PDF)", "PDF files (*.pdf *.PDF)"};

// ---- report (one page of a stored range) ----
inline constexpr TextPair kReportHeading{"측정 보고서", "Measurement Report"};
inline constexpr TextPair kReportLogger{"로거", "Logger"};
inline constexpr TextPair kReportSerialNumber{"일련번호", "Serial number"};
inline constexpr TextPair kReportRange{"기간", "Range"};
inline constexpr TextPair kReportRecords{"데이타 수", "Records"};
inline constexpr TextPair kReportStatistics{"통계", "Statistics"};
inline constexpr TextPair kReportChannel{"채널", "Channel"};
inline constexpr TextPair kReportMinimum{"최소", "Minimum"};
inline constexpr TextPair kReportMaximum{"최대", "Maximum"};
inline constexpr TextPair kReportMean{"평균", "Mean"};
inline constexpr TextPair kReportSamples{"샘플", "Samples"};
inline constexpr TextPair kReportNoReading{"측정값 없음", "No reading"};
inline constexpr TextPair kReportAboveHigh{"상한 이상", "Above high"};
inline constexpr TextPair kReportBelowLow{"하한 이하", "Below low"};
// Beside a channel without its alarm, whose time at a limit is no alarm's.
inline constexpr TextPair kReportNotAlarmed{"(알람 사용 안 함)", "(not alarmed)"};
inline constexpr TextPair kReportHighLimit{"상한", "High limit"};
inline constexpr TextPair kReportAlarmEvents{"알람 기록", "Alarm events"};
inline constexpr TextPair kReportNoAlarmEvents{"기간 중 알람 없음", "No alarm in the range"};
// %1: how many alarm events of the range the page has no room for.
inline constexpr TextPair kReportMoreAlarmEvents{"... 외 %1건", "... and %1 more"};
// After an event log entry too long to keep whole: %1 its length in bytes, %2 where it was
// cut.
inline constexpr TextPair kReportEntryCut{" (%1바이트 항목, %2바이트 이후 생략)",
                                          " (entry of %1 bytes, cut after %2)"};
inline constexpr TextPair kReportNoData{"기간 중 데이타 없음", "No data in the range"};
inline constexpr TextPair kReportCreated{"작성", "Created"};

// ---- the audit trail ----
// %1 the trail's path, %2 why it could not be written.
inline constexpr TextPair kAuditTrailWriteFailed{"감사 추적 기록 실패 %1: %2",
                                                 "Cannot write the audit trail %1: %2"};
inline constexpr TextPair kCapAuditTrail{"감사 추적…", "Audit trail…"};
inline constexpr TextPair kAuditTrailTitle{"감사 추적", "Audit trail"};
inline constexpr TextPair kAuditColumnTime{"시각", "Time"};
inline constexpr TextPair kAuditColumnUser{"사용자", "User"};
inline constexpr TextPair kAuditColumnHost{"호스트", "Host"};
inline constexpr TextPair kAuditColumnEvent{"이벤트", "Event"};
inline constexpr TextPair kAuditColumnDetails{"내용", "Details"};
// %1 the number of lines of the trail.
inline constexpr TextPair kAuditChainIntact{"체인 정상: %1줄", "Chain intact: %1 lines"};
// %1 the first broken line, %2 why.
inline constexpr TextPair kAuditChainBroken{"체인 손상: %1번째 줄 (%2)",
                                            "Chain broken at line %1 (%2)"};
// Why a line breaks the chain.
inline constexpr TextPair kAuditLineNoDigest{"다이제스트 없음", "it carries no digest"};
inline constexpr TextPair kAuditLineNotChained{
    "앞 줄과 다이제스트가 맞지 않음: 줄이 삭제, 이동 또는 변경됨",
    "its digest does not follow from the line before: a line removed, moved or changed"};
inline constexpr TextPair kAuditLineUnreadable{"읽을 수 없는 줄", "it cannot be read"};
inline constexpr TextPair kAuditLineNoEnd{"줄 끝 없음", "it has no line end"};
inline constexpr TextPair kAuditNoTrail{"감사 추적 없음: ", "No audit trail: "};
inline constexpr TextPair kAuditUnreadable{"감사 추적을 읽을 수 없음: ",
                                           "Cannot read the audit trail: "};
// The events by their names in the file.
inline constexpr TextPair kAuditEventSetting{"설정 변경", "Setting changed"};
inline constexpr TextPair kAuditEventStart{"기록 시작", "Recording started"};
inline constexpr TextPair kAuditEventStop{"기록 정지", "Recording stopped"};
inline constexpr TextPair kAuditEventReadout{"설정 읽기", "Configuration read"};
inline constexpr TextPair kAuditEventExport{"내보내기", "Export written"};
inline constexpr TextPair kAuditEventReport{"보고서", "Report written"};
inline constexpr TextPair kAuditEventClock{"시계 변경", "Clock changed"};
// ---- fleet (View > Fleet, qelvo --fleet: every logger publishing on the broker) ----
inline constexpr TextPair kCapViewMenu{"보기", "View"};
inline constexpr TextPair kCapFleet{"로거 현황", "Fleet"};
inline constexpr TextPair kFleetCaption{"Qelvo - 로거 현황", "Qelvo - Fleet"};
// The table's column headers; %1 in the channel's is its number.
inline constexpr TextPair kFleetSerial{"일련번호", "Serial"};
inline constexpr TextPair kFleetModel{"모델", "Model"};
inline constexpr TextPair kFleetHost{"PC", "Host"};
inline constexpr TextPair kFleetStatus{"상태", "Status"};
inline constexpr TextPair kFleetLink{"연결", "Link"};
inline constexpr TextPair kFleetChannel{"CH%1", "CH%1"};
inline constexpr TextPair kFleetAlarm{"알람", "Alarm"};
inline constexpr TextPair kFleetLastSample{"마지막 샘플", "Last sample"};
inline constexpr TextPair kFleetAge{"경과", "Age"};
// A recorder's state as its retained status says it.
inline constexpr TextPair kFleetRecording{"기록 중", "recording"};
inline constexpr TextPair kFleetStopped{"정지", "stopped"};
inline constexpr TextPair kFleetOffline{"오프라인", "offline"};
inline constexpr TextPair kFleetUnknown{"알 수 없음", "unknown"};
// The logger's line while recording.
inline constexpr TextPair kFleetLinkOk{"정상", "ok"};
inline constexpr TextPair kFleetLinkSilent{"응답 없음", "silent"};
inline constexpr TextPair kFleetLinkUnreadable{"해독 불가", "unreadable"};
inline constexpr TextPair kFleetLinkLost{"포트 끊김", "lost"};
// The alarm column: no alarm, or each alarmed channel (%1 its number), joined by ", ".
inline constexpr TextPair kFleetAlarmNormal{"정상", "normal"};
inline constexpr TextPair kFleetAlarmHigh{"CH%1 상한", "CH%1 high"};
inline constexpr TextPair kFleetAlarmLow{"CH%1 하한", "CH%1 low"};
// A channel without a valid reading, as the grid shows it.
inline constexpr TextPair kFleetNoReading{"*", "*"};
// The age of the last sample.
inline constexpr TextPair kFleetAgeSeconds{"%1초", "%1 s"};
inline constexpr TextPair kFleetAgeMinutes{"%1분 %2초", "%1 min %2 s"};
inline constexpr TextPair kFleetAgeHours{"%1시간 %2분", "%1 h %2 min"};
inline constexpr TextPair kFleetAgeDays{"%1일 %2시간", "%1 d %2 h"};
// The line below the table: %1 the broker's address, %2 the reason.
inline constexpr TextPair kFleetConnected{"%1에 연결됨", "Connected to %1"};
inline constexpr TextPair kFleetConnecting{"%1에 연결하는 중", "Connecting to %1"};
inline constexpr TextPair kFleetNotConnected{"%1에 연결되지 않음: %2", "Not connected to %1: %2"};
inline constexpr TextPair kFleetNoBroker{
    "브로커가 없습니다: publish.conf에 url=을 쓰거나 qelvo --fleet mqtt://호스트 로 시작하십시오",
    "No broker: name one with url= in publish.conf, or start qelvo --fleet mqtt://HOST"};
// A logger's live chart: %1 its model and serial.
inline constexpr TextPair kFleetChartCaption{"%1 실시간 차트", "%1 live chart"};

// The archive of the loggers on the broker (qelvo-cli archive) and the window on a data folder
// read-only (qelvo --data DIR).
// %1 the archive folder, %2 the topics.
inline constexpr TextPair kArchiveStarted{"%2 토픽을 %1 폴더에 보관합니다", "archiving %2 into %1"};
// %1 the serial number, %2 the logger's folder.
inline constexpr TextPair kArchiveNewLogger{"로거 %1: %2", "logger %1: %2"};
// %1 the topic, %2 why its serial names no folder.
inline constexpr TextPair kArchiveUnsafeSerial{"%1 무시: 폴더 이름으로 쓸 수 없습니다 (%2)",
                                               "%1 ignored: no folder name (%2)"};
// %1 the topic, %2 what is wrong with it.
inline constexpr TextPair kArchiveMalformed{"%1 무시: %2", "%1 ignored: %2"};
// %1 the topic: after the first few malformed payloads of a logger.
inline constexpr TextPair kArchiveMoreMalformed{
    "%1: 잘못된 메시지가 더 있습니다 (끝날 때 개수를 알립니다)",
    "%1: more malformed messages (counted, told at the end)"};
// %1 the hour file or seal file, %2 the reason.
inline constexpr TextPair kArchiveWriteFailed{"%1 파일에 쓰지 못했습니다: %2",
                                              "%1 not written: %2"};
// %1 samples stored, %2 duplicates dropped, %3 malformed or refused messages.
inline constexpr TextPair kArchiveSummary{
    "보관 종료: 샘플 %1개 저장, 중복 %2개 무시, 잘못된 메시지 %3개",
    "archive ended: %1 samples stored, %2 duplicates dropped, %3 messages refused"};
// %1 the folder; another archive holds it.
inline constexpr TextPair kArchiveFolderBusy{"보관 폴더 %1을(를) 다른 프로그램이 사용 중입니다",
                                             "the archive folder %1 is in use by another program"};
// The window's title and status line on a data folder opened read-only.
// %1 what --data named: not a folder.
inline constexpr TextPair kReadOnlyDataMissing{"데이타 폴더가 아닙니다: %1",
                                               "not a data folder: %1"};
inline constexpr TextPair kReadOnlyDataTitle{"읽기 전용: %1", "read-only: %1"};
inline constexpr TextPair kReadOnlyDataStatus{
    "데이타 폴더 %1을(를) 읽기 전용으로 열었습니다: 기록하지 않고 설정을 저장하지 않습니다",
    "data folder %1 opened read-only: no recording, the settings are not saved"};

// ---- qelvo-cli record: standard error in the recording's language ----
// %1 the settings file.
inline constexpr TextPair kNoSettingsFileDefaults{"설정 파일 %1이(가) 없어 기본값을 씁니다",
                                                  "no settings file %1: the defaults apply"};
// %1 the hour file the recording writes.
inline constexpr TextPair kLogFileIs{"로그 파일 %1", "log file %1"};
inline constexpr TextPair kNoPortCom0{"포트 없음 (COM0)", "no port (COM0)"};
inline constexpr TextPair kCannotWatchSignals{"신호를 감시할 수 없습니다",
                                              "cannot watch for signals"};
// Why a port was lost while recording.
inline constexpr TextPair kDeviceGone{"장치를 더 이상 쓸 수 없습니다",
                                      "the device is no longer available"};
inline constexpr TextPair kDeviceUnreadable{"장치를 읽을 수 없습니다", "the device cannot be read"};
// %1 the password file of publish.conf.
inline constexpr TextPair kPasswordFileNotFound{"암호 파일 %1이(가) 없습니다",
                                                "password file %1 not found"};
inline constexpr TextPair kPasswordFileRefused{
    "암호 파일 %1 거부: 이 사용자의 파일이어야 하고 다른 누구도 읽을 수 없어야 합니다 (chmod "
    "600)",
    "password file %1 refused: it must belong to this user and be readable by nobody else "
    "(chmod 600)"};
inline constexpr TextPair kPasswordFileUnreadable{"암호 파일 %1을(를) 읽을 수 없습니다",
                                                  "cannot read the password file %1"};

// ---- MQTT store and forward: the acknowledged-sample cursor ----
// %1 the cursor file and what is wrong with it.
inline constexpr TextPair kPublishCursorDamaged{
    "MQTT 커서 파일을 쓸 수 없어 새로 시작합니다 (이전 녹화의 미전달 샘플은 다시 보내지 않습니다): "
    "%1",
    "MQTT cursor unusable, started anew (undelivered samples of earlier recordings are not sent "
    "again): %1"};
// %1 the file and the reason.
inline constexpr TextPair kPublishCursorUnwritable{"MQTT 커서 파일을 저장할 수 없습니다: %1",
                                                   "cannot save the MQTT cursor: %1"};
// %1 the seconds waited.
inline constexpr TextPair kPublishUndelivered{
    "MQTT로 %1초 안에 모두 전달하지 못했습니다: 나머지 샘플은 다음 시작 때 시간별 파일에서 "
    "보냅니다",
    "not everything was delivered over MQTT within %1 s: the remaining samples follow from the "
    "hour files at the next start"};
// ---- seals: the ledger beside the hour files and qelvo-cli verify ----
// The ledger's path follows, then the reason.
inline constexpr TextPair kCannotWriteSealLedger{"봉인 장부를 쓸 수 없습니다 ",
                                                 "Cannot write seal ledger "};
// The state of an hour file, as qelvo-cli verify prints it.
inline constexpr TextPair kSealIntact{"온전함", "intact"};
inline constexpr TextPair kSealOpen{"열림", "open"};
inline constexpr TextPair kSealAltered{"변경됨", "altered"};
inline constexpr TextPair kSealMissing{"없음", "missing"};
inline constexpr TextPair kSealUnsealed{"봉인없음", "unsealed"};
// What follows the state: "%1" and "%2" are counts, times or record numbers.
inline constexpr TextPair kSealRecordsDetail{"기록 %1개", "%1 records"};
inline constexpr TextPair kSealOpenDetail{"봉인된 기록 %1개, 마지막 봉인 뒤의 기록 %2개",
                                          "%1 records sealed, %2 after the last seal"};
inline constexpr TextPair kSealDiffersDetail{"처음 다른 기록은 %1번부터 %2번 사이에 있습니다",
                                             "the first record that differs is one of records %1 "
                                             "to %2"};
inline constexpr TextPair kSealRecordDiffersDetail{"%1번 기록이 다릅니다", "record %1 differs"};
inline constexpr TextPair kSealRecordsMissingDetail{"봉인된 기록 %1개 중 %2개가 없습니다",
                                                    "%2 of the %1 records sealed are missing"};
inline constexpr TextPair kSealHeaderDetail{"머리글이 봉인된 것과 다릅니다",
                                            "the header is not the one sealed"};
inline constexpr TextPair kSealLedgerBrokenDetail{
    "%1의 봉인에서 체인이 끊어집니다 (장부 항목이 지워졌거나 바뀌었습니다)",
    "the chain breaks at its seal of %1 (a ledger entry removed or rewritten)"};
inline constexpr TextPair kSealNotInLedgerDetail{"브로커가 받은 %1의 봉인이 장부에 없습니다",
                                                 "the broker's seal of %1 is not in the ledger"};
inline constexpr TextPair kSealMissingDetail{"장부에 봉인된 기록 %1개",
                                             "%1 records sealed in the ledger"};
inline constexpr TextPair kSealChainHolds{"체인: 유지됨 (봉인 %1개)", "chain: holds (%1 seals)"};
inline constexpr TextPair kSealChainBroken{"체인: 끊어짐", "chain: broken"};
// A place where the chain breaks: "%1" the line, "%2" the ledger, "%3" the hour file there.
inline constexpr TextPair kSealChainBreakAt{"  %2의 %1번째 줄 (%3)", "  at line %1 of %2 (%3)"};
inline constexpr TextPair kSealNoLedger{"체인: 봉인 장부가 없습니다", "chain: no seal ledger"};
inline constexpr TextPair kSealPublishedCompared{"브로커의 봉인 %1개와 비교했습니다",
                                                 "compared with %1 seals of the broker"};
inline constexpr TextPair kSealNoDataFolder{"데이터 폴더가 없습니다: ", "no data folder "};
inline constexpr TextPair kSealNoFiles{"범위에 시간 파일이 없습니다: ",
                                       "no hour file in the range in "};
// "%1" the file.
inline constexpr TextPair kSealAgainstUnreadable{"%1을(를) 읽을 수 없습니다", "cannot read %1"};
// The report's source, below its statistics: the range's hour files verified against their seals
// and the digest of the records the report was made from.
inline constexpr TextPair kReportSource{"원본 확인", "Source"};
// "%1" the hour files of the range, "%2" those intact.
inline constexpr TextPair kReportSourceFiles{"시간 파일 %1개 중 %2개 온전함",
                                             "%2 of %1 hour files intact"};
inline constexpr TextPair kReportSourceAllIntact{"시간 파일 %1개 모두 온전함",
                                                 "all %1 hour files intact"};
// "%1" open files, "%2" the records after their last seals.
inline constexpr TextPair kReportSourceOpen{", %1개 열림 (마지막 봉인 뒤의 기록 %2개)",
                                            ", %1 open (%2 records after the last seal)"};
inline constexpr TextPair kReportSourceUnsealed{", %1개 봉인 없음", ", %1 unsealed"};
// The files altered or missing follow.
inline constexpr TextPair kReportSourceAltered{"변경되었거나 없는 파일: ", "ALTERED or missing: "};
inline constexpr TextPair kReportSourceChainBroken{"봉인 체인이 끊어졌습니다",
                                                   "the chain of seals is broken"};
// "%1" the records, then the 64 hex digits.
inline constexpr TextPair kReportRecordsSha256{"기록 %1개의 SHA-256: ",
                                               "SHA-256 of the %1 records: "};
// qelvo-cli verify's line on the data folder's audit trail: "%1" its lines.
inline constexpr TextPair kVerifyAuditHolds{"감사 추적: 체인 유지됨 (%1줄)",
                                            "audit trail: chain holds (%1 lines)"};
// "%1" the first broken line, "%2" why (kAuditLineNoDigest ...).
inline constexpr TextPair kVerifyAuditBroken{"감사 추적: %1번째 줄에서 체인이 끊어짐 (%2)",
                                             "audit trail: chain broken at line %1 (%2)"};
inline constexpr TextPair kVerifyAuditNone{"감사 추적: 없음", "audit trail: none"};
// "%1" the trail, "%2" why.
inline constexpr TextPair kVerifyAuditUnreadable{"감사 추적: %1을(를) 읽을 수 없음: %2",
                                                 "audit trail: cannot read %1: %2"};
// The report's audit entries of the range, below its source (kAuditTrailTitle heads them; the
// chain's line is AuditChainText's; kReportMoreAlarmEvents counts those without room).
// The report's line for a trail whose chain holds: without its count of lines, which the next
// report's own entry changes.
inline constexpr TextPair kReportAuditChainIntact{"체인 정상", "Chain intact"};
inline constexpr TextPair kReportNoAuditEntries{"기간 중 감사 기록 없음",
                                                "No audit entry in the range"};
// "%1" a count of lines, "%2" the file.
inline constexpr TextPair kSealAgainstBadLines{"%2의 %1줄은 봉인이 아닙니다",
                                               "%1 lines of %2 are not seals"};

}  // namespace texts
}  // namespace qelvo
