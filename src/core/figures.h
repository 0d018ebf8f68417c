#pragma once
// What resolution a figure has where a user or a program reads it, decided here for every
// writer (the CSV table of the channels, qelvo-cli stats, the MQTT payloads, the report, the
// window's read-outs). The stored doubles keep binary noise (the conversion keeps channels 1
// and 2 to tenths as k * 0.1, so 613 tenths is stored as 61.300000000000004); a figure is
// written rounded to its resolution, with exactly that many decimals: "61.3".
//
// - a reading of channel 1 or 2, and the lowest and highest of a range: 0.1, the tenths the
//   conversion keeps;
// - the reference junction: 0.001, finer than its sensor's accuracy;
// - the mean of channel readings: 0.01, one digit more than a reading, since a mean of
//   tenths is known better than one reading, but its further digits say nothing;
// - an alarm limit: as typed, the general form of up to 15 significant digits ("150",
//   "99.5"), as the limit edits show it.
//
// Halves round away from zero (32.625 -> "32.63"), as Qt's and spreadsheets' rounding does;
// a value that rounds to zero is "0.0", never "-0.0". Beyond 10^15, where a double has no
// tenths, and for NaN and infinities (which callers write as null or an empty cell), the
// shortest text that reads back is written.

#include <cstddef>
#include <string>

namespace qelvo {

enum class Figure {
  kChannelValue,
  kReferenceValue,
  kChannelMean,
  kLimit,
};

// The decimals of a figure: 1, 3, 2; -1 for a limit (as typed).
constexpr int FigureDecimals(Figure figure) {
  switch (figure) {
    case Figure::kChannelValue:
      return 1;
    case Figure::kReferenceValue:
      return 3;
    case Figure::kChannelMean:
      return 2;
    case Figure::kLimit:
      return -1;
  }
  return -1;
}

// The text of a figure written at `at`, which has room for kFigureTextMax characters;
// returns its end.
inline constexpr std::size_t kFigureTextMax = 32;
char* WriteFigure(char* at, double value, Figure figure);
void AppendFigure(std::string& out, double value, Figure figure);
std::string FigureText(double value, Figure figure);

}  // namespace qelvo
