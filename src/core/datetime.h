#pragma once
// Date-times as the system stores them: a double counting days since 1899-12-30 00:00
// local time, the time of day as the fraction (the log files hold these doubles).
//
// A stored value is a wall-clock reading: turning it back into a date and a time of day is
// arithmetic and needs no time zone. CalendarTimeOf and the Append* writers below do that
// for every reader of stored values (grid, chart, dump, text export); they are defined for
// every double and answer "no time" for NaN, infinities and values outside the years
// 1 to 9999.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace qelvo {

inline constexpr double kMsPerDay = 86'400'000.0;
// The Julian day number of 1899-12-30, the day a stored date-time counts from. A constant, not
// a QDate computed when the program starts, so that static initialisers elsewhere may use it.
inline constexpr qint64 kDateTimeEpochJulianDay = 2'415'019;

// Local date-time -> days since 1899-12-30, to the millisecond.
double ToDateTimeValue(const QDateTime& local);

// Days since 1899-12-30 -> local date-time, rounded to the nearest millisecond.
QDateTime FromDateTimeValue(double value);

// "yyyy-mm-dd hh:mm:ss", or the date alone when the time is exactly midnight; empty for a
// value that is no time.
QString DateTimeText(double value);
QString DateTimeText(const QDateTime& local);

// The wall-clock fields of a stored value, rounded to the nearest millisecond.
struct CalendarTime {
  int year = 1;  // 1 to 9999
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  int MsOfDay() const { return ((hour * 60 + minute) * 60 + second) * 1000 + millisecond; }
  bool operator==(const CalendarTime&) const = default;
};

// The calendar fields of a value; nothing ("no time") for NaN, infinities and values whose
// date, after rounding to the millisecond, is outside the years 1 to 9999.
std::optional<CalendarTime> CalendarTimeOf(double value);

// The wall clock as milliseconds since 1970-01-01 00:00 (the same fields read as UTC),
// nothing when the value is no time; and back. The chart's time axis counts in these.
std::optional<std::int64_t> WallClockMsSince1970(double value);
double DateTimeValueOfWallClockMs(std::int64_t msSince1970);

// Text writers appending to a byte buffer (no allocation beyond the buffer's growth):
// "yyyy-mm-dd hh:mm:ss", the date alone at midnight.
void AppendDateTimeText(std::string& out, const CalendarTime& t);
// ISO 8601 to the millisecond: "yyyy-mm-ddThh:mm:ss.zzz".
void AppendIsoDateTime(std::string& out, const CalendarTime& t);
// "hh:mm".
void AppendHourMinute(std::string& out, const CalendarTime& t);

}  // namespace qelvo
