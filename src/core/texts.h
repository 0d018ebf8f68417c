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
inline constexpr TextPair kSettingsSaveFailed{"설정을 저장하지 못했습니다.",
                                              "Failed to save the settings"};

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

// Get Configure.
inline constexpr TextPair kSelectPort{"COM 포트를 선택하세요.", "Select your communication port."};
inline constexpr TextPair kPortOpenFailedSuffix{"을(를) 여는데 실패하였습니다.", ""};
inline constexpr TextPair kPortOpenFailedPrefix{"", "Can not open"};
inline constexpr TextPair kPortOpenedSuffix{"을(를) 열었습니다.", " is opened"};
inline constexpr TextPair kIncorrectConfiguration{"Configuration 정보가 올바르지 않습니다.",
                                                  "Incorrect configuration information"};
inline constexpr TextPair kConfigurationStored{"OK", "OK"};
inline constexpr TextPair kNoAnswer{"응답이 없습니다. 포트를 확인하십시오.",
                                    "Failed!!! Check COM Port"};

// ---- link ----

// ---- conversion ----

// ---- recording ----

// ---- alarms ----

// ---- history and export ----

}  // namespace texts
}  // namespace qelvo
