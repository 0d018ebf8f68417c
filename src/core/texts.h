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

// ---- history and export ----
inline constexpr TextPair kHistoryLoading{"데이타를 로드하고 있습니다....", "Data is loading..."};
inline constexpr TextPair kHistoryNoData{"해당하는 내용이 없습니다.", "There are no data"};
inline constexpr TextPair kHistoryLoadError{"파일을 로드하는데 에러가 발생하였습니다.",
                                            "There are some errors"};
inline constexpr TextPair kHistoryTooMany{"There are so many data", "There are so many data"};
// %1: the number of records loaded.
inline constexpr TextPair kHistoryTotal{"%1개 데이타를 로드하였습니다.", "Total data is %1"};
// A draw or an export asked for while a draw is still loading.
inline constexpr TextPair kHistoryBusy{"차트를 그리는 중입니다. 끝난 뒤에 다시 하십시오.",
                                       "A chart is being drawn; try again when it is done"};
// %1: the path of the saved file.
inline constexpr TextPair kExportSaved{"차트가 저장 되었습니다. :%1",
                                       "The Chart is saved as %1 file"};
// %1: the file that could not be written (named in Korean only).
inline constexpr TextPair kExportError{"%1파일을 저장하는데 에러가 발생하였습니다.",
                                       "There are some errors"};

}  // namespace texts
}  // namespace qelvo
