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
inline constexpr TextPair kTrefNotANumber{"Tref 값이 올바르지 않습니다.", "Tref is not a number"};

// ---- recording ----

// ---- alarms ----

// ---- history and export ----

}  // namespace texts
}  // namespace qelvo
