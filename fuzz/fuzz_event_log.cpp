// The event log's line and its end: an alarm message for any value and limit (infinities,
// NaN, 1e308 included) is one line of bounded length that ends in CR LF and survives CP949,
// and whatever torn end a file has, the part kept before the next entry ends with a whole
// entry and never reaches past the file.
#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/cp949.h"
#include "record/alarm/alarm_monitor.h"
#include "record/alarm/event_log.h"

namespace {

double DoubleAt(const std::uint8_t* data, std::size_t size, std::size_t at) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    bits = (bits << 8) | (at + i < size ? data[at + i] : 0);
  }
  double d = 0;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const double value = DoubleAt(data, size, 0);
  const double limit = DoubleAt(data, size, 8);
  const std::uint8_t flags = size > 16 ? data[16] : 0;
  static const QDateTime when(QDate(2024, 1, 31), QTime(14, 3, 22));
  const int channel = 1 + (flags >> 2) % 6;
  const QString line =
      qelvo::AlarmMessage((flags & 1) != 0, when, channel, value, limit, (flags & 2) != 0) +
      QStringLiteral("\r\n");
  // "%.3f" of the largest double has 309 digits before the point; two of them and the text.
  if (line.size() > 800 || line.indexOf(QLatin1Char('\n')) != line.size() - 1) std::abort();
  if (qelvo::FromCp949(qelvo::ToCp949(line)) != line) std::abort();

  const QByteArrayView tail(reinterpret_cast<const char*>(data) + (size > 17 ? 17 : size),
                            static_cast<qsizetype>(size > 17 ? size - 17 : 0));
  for (const bool wholeFile : {true, false}) {
    const qsizetype kept = qelvo::EventLogKeptTail(tail, wholeFile);
    if (kept < 0 || kept > tail.size()) std::abort();
    if (kept > 0 && kept < tail.size() && tail[kept - 1] != '\n') std::abort();
    if (kept < tail.size() && tail.sliced(kept).contains('\n')) std::abort();
    if (wholeFile && kept > 0 && tail[kept - 1] != '\n') std::abort();
  }
  return 0;
}
