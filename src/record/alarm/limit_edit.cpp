/*
 * Turns one change of a limit edit into a LimitEditResult and touches no state itself, so the
 * caller has to apply it. An accepted number comes back in store, a refused text as the stored
 * limit in putBack with a status message. Empty text gives an empty result.
 */
#include "record/alarm/limit_edit.h"

#include "core/numbers.h"
#include "core/texts.h"

namespace qelvo {

QString LimitText(double value) { return QString::fromStdString(FormatGeneral(value)); }

LimitEditResult HighLimitEdited(const QString& text, int channel, double storedLow,
                                double storedHigh, bool isKorean) {
  LimitEditResult out;
  if (text.isEmpty()) {
    return out;
  }
  out.clearStatus = true;
  const std::optional<double> typed = ParseNumber(text);
  if (!typed) {
    out.status = Pick(texts::kHighLimitInvalid, isKorean);
    out.putBack = LimitText(storedHigh);
    return out;
  }
  // Strict, so equal limits are refused: with storedLow 20, a typed 20 is put back and 20.5 is
  // stored.
  if (*typed > storedLow) {
    out.store = *typed;
    if (channel == 1) {
      out.seriesTitle = LimitText(*typed);
    }
    return out;
  }
  out.putBack = LimitText(storedHigh);
  out.status = Pick(texts::kHighNotAboveLow, isKorean);
  return out;
}

LimitEditResult LowLimitEdited(const QString& text, double storedLow, double storedHigh,
                               bool isKorean) {
  LimitEditResult out;
  if (text.isEmpty()) {
    return out;
  }
  const std::optional<double> typed = ParseNumber(text);
  if (!typed) {
    out.status = Pick(texts::kLowLimitInvalid, isKorean);
    out.putBack = LimitText(storedLow);
    return out;
  }
  // Set only once the text has parsed, unlike in HighLimitEdited.
  out.clearStatus = true;
  if (*typed < storedHigh) {
    out.store = *typed;
    return out;
  }
  out.putBack = LimitText(storedLow);
  out.status = Pick(texts::kLowNotBelowHigh, isKorean);
  return out;
}

}  // namespace qelvo
