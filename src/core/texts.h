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

// ---- link ----
// "%1" stands for the port name ("COM3"); fill it with QString::arg.
inline constexpr TextPair kSelectPort{"COM 포트를 선택하세요.", "Select your communication port."};
inline constexpr TextPair kPortOpenFailed{"%1을(를) 여는데 실패하였습니다.", "Can not open%1"};
inline constexpr TextPair kPortIsOpened{"%1을(를) 열었습니다.", "%1 is opened"};
inline constexpr TextPair kIncorrectConfiguration{"Configuration 정보가 올바르지 않습니다.",
                                                  "Incorrect configuration information"};
inline constexpr TextPair kReadoutOk{"OK", "OK"};
inline constexpr TextPair kNoAnswer{"응답이 없습니다. 포트를 확인하십시오.",
                                    "Failed!!! Check COM Port"};
inline constexpr TextPair kDaq1OpenFailed{"DAQ1 Port 열기 실패", "Failed in DAQ1 Port Open"};
inline constexpr TextPair kPortWasOpened{"%1 열었습니다.", "%1 was opened"};

// ---- conversion ----
inline constexpr TextPair kTrefNotANumber{"Tref 값이 올바르지 않습니다.", "Tref is not a number"};

// ---- recording ----

// ---- alarms ----

// ---- history and export ----

}  // namespace texts
}  // namespace qelvo
