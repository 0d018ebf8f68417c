#pragma once
// The decisions of the Chart menu and of the title edits, apart from their dialogs: how a
// typed title is stored, how a typed axis limit is read, and the texts of the boxes.

#include <QString>

#include <cstddef>
#include <optional>

namespace qelvo {

inline constexpr std::size_t kTitleBytes = 80;         // job, chart and axis titles
inline constexpr std::size_t kChannelTitleBytes = 20;  // channel titles

// The text as stored and shown: blanks and control characters removed at both ends, cut to
// at most maxBytes of CP949, never inside a two-byte character.
QString StoredTitle(const QString& typed, std::size_t maxBytes);

// An axis limit as the boxes show it: general format, 15 significant digits, no trailing
// zeros ("120", "0", "99.9000015258789").
QString AxisLimitText(double value);

// A typed axis limit: a decimal number rounded to single precision. Nothing when the text
// is not a number or does not fit a single-precision value.
std::optional<double> ReadAxisLimit(const QString& typed);

// The boxes of "Y-Axis Max" and "Y-Axis Min" (caption with the current range, prompt).
struct InputBoxTexts {
  QString caption;
  QString prompt;
};
InputBoxTexts YMaxBox(bool isKorean, double max, double min);
InputBoxTexts YMinBox(bool isKorean, double max, double min);

}  // namespace qelvo
