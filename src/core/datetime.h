#pragma once
// Date-times as the system stores them: a double counting days since 1899-12-30 00:00
// local time, the time of day as the fraction (the log files hold these doubles).

#include <QDateTime>
#include <QString>

namespace qelvo {

inline constexpr double kMsPerDay = 86'400'000.0;

// Local date-time -> days since 1899-12-30, to the millisecond.
double ToDateTimeValue(const QDateTime& local);

// Days since 1899-12-30 -> local date-time, rounded to the nearest millisecond.
QDateTime FromDateTimeValue(double value);

// "yyyy-mm-dd hh:mm:ss", or the date alone when the time is exactly midnight.
QString DateTimeText(double value);
QString DateTimeText(const QDateTime& local);

}  // namespace qelvo
