// Any text as the name of a file in a day folder: an hour comes out only for a name whose
// part before the first "." is a decimal number 0 to 23, and it is that number.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "analysis/history/history_range.h"

namespace {

void Check(const QString& name) {
  const std::optional<int> hour = qelvo::HourOfFileName(name);
  const qsizetype point = name.indexOf(QLatin1Char('.'));
  const QString before = point < 0 ? name : name.left(point);
  bool digitsOnly = !before.isEmpty();
  for (const QChar c : before) {
    digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  }
  // toLongLong fails only for digit runs too long for 64 bits, which are no hours either.
  bool isNumber = false;
  const qlonglong value = digitsOnly ? before.toLongLong(&isNumber) : -1;
  const bool expected = digitsOnly && isNumber && value <= 23;
  if (hour.has_value() != expected) std::abort();
  if (hour && (*hour < 0 || *hour > 23 || *hour != value)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const auto length = static_cast<qsizetype>(size);
  Check(QString::fromUtf8(bytes, length));
  Check(QString::fromLatin1(bytes, length));
  return 0;
}
