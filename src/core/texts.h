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

// ---- conversion ----

// ---- recording ----

// ---- alarms ----
// Alarm messages: the logger number, the date-time text, the value and the limit crossed.
inline constexpr TextPair kLowAlarm{"[%d] %s CH1 하한 알람(%.3f), 하한치: %.3f. ",
                                    "[%d] %s CH1 Low Alarm(%.3f), Min is %.3f. "};
inline constexpr TextPair kHighAlarm{"[%d] %s CH1 상한 알람(%.3f), 상한치: %.3f. ",
                                     "[%d] %s CH1 High Alarm(%.3f), Max is %.3f. "};
// Followed by the path of the event log that could not be written.
inline constexpr TextPair kEventLogOpenFailed{"파일 열기 실패 ", "Cannot open file "};
inline constexpr TextPair kHighLimitInvalid{"상한치가 올바르지 않습니다.", "Invalid data"};
inline constexpr TextPair kLowLimitInvalid{"하한치가 올바르지 않습니다.", "Invalid data"};
inline constexpr TextPair kHighNotAboveLow{"상한치는 하한치보다 커야합니다.",
                                           "High alarm must be greater than low alarm."};
inline constexpr TextPair kLowNotBelowHigh{"하한치는 상한치보다 작아야 합니다.",
                                           "Low alarm must be less than high alarm."};

// ---- history and export ----

}  // namespace texts
}  // namespace qelvo
