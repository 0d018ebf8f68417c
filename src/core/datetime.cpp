#include "core/datetime.h"

#include <cmath>

namespace qelvo {
namespace {
const qint64 kEpochJulianDay = QDate(1899, 12, 30).toJulianDay();
}

double ToDateTimeValue(const QDateTime& local) {
  const QDateTime t = local.toLocalTime();
  const double days = static_cast<double>(t.date().toJulianDay() - kEpochJulianDay);
  return days + t.time().msecsSinceStartOfDay() / kMsPerDay;
}

QDateTime FromDateTimeValue(double value) {
  if (!std::isfinite(value)) {
    return {};
  }
  double wholeDays = std::floor(value);
  auto ms = static_cast<qint64>(std::llround((value - wholeDays) * kMsPerDay));
  if (ms >= static_cast<qint64>(kMsPerDay)) {
    ms -= static_cast<qint64>(kMsPerDay);
    wholeDays += 1;
  }
  const QDate date = QDate::fromJulianDay(kEpochJulianDay + static_cast<qint64>(wholeDays));
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QString DateTimeText(const QDateTime& local) {
  if (!local.isValid()) {
    return {};
  }
  if (local.time().msecsSinceStartOfDay() == 0) {
    return local.toString(QStringLiteral("yyyy-MM-dd"));
  }
  return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString DateTimeText(double value) { return DateTimeText(FromDateTimeValue(value)); }

}  // namespace qelvo
