/*
 * Turns typed titles and axis limits into the values the program keeps, and words the boxes that
 * ask for a limit together with the current range.
 */
#include "ui/chart_menu.h"

#include <cmath>
#include <limits>

#include "core/cp949.h"
#include "core/numbers.h"
#include "core/texts.h"

namespace qelvo {

QString StoredTitle(const QString& typed, std::size_t maxBytes) {
  qsizetype begin = 0;
  qsizetype end = typed.size();
  while (begin < end && typed.at(begin).unicode() <= 0x20) {
    ++begin;
  }
  while (end > begin && typed.at(end - 1).unicode() <= 0x20) {
    --end;
  }
  // The ends are trimmed before the cut, so leading blanks do not use up maxBytes.
  return FromCp949(ToCp949Limited(typed.mid(begin, end - begin), maxBytes));
}

QString AxisLimitText(double value) { return QString::fromStdString(FormatGeneral(value)); }

std::optional<double> ReadAxisLimit(const QString& typed) {
  const std::optional<double> v = ParseNumber(typed);
  // The range is tested before the cast, since converting a double beyond float's range is
  // undefined: 1e39 stops here. NaN passes this comparison and is caught by isfinite below.
  if (!v || std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max())) {
    return std::nullopt;
  }
  const auto single = static_cast<float>(*v);
  if (!std::isfinite(single)) {
    return std::nullopt;
  }
  return static_cast<double>(single);
}

InputBoxTexts YMaxBox(bool isKorean, double max, double min) {
  return {Pick(texts::kYMaxCaption, isKorean).arg(AxisLimitText(max), AxisLimitText(min)),
          Pick(texts::kYMaxPrompt, isKorean)};
}

InputBoxTexts YMinBox(bool isKorean, double max, double min) {
  return {Pick(texts::kYMinCaption, isKorean).arg(AxisLimitText(max), AxisLimitText(min)),
          Pick(texts::kYMinPrompt, isKorean)};
}

}  // namespace qelvo
