#include "core/datetime.h"

#include <cmath>

namespace qelvo {
namespace {

constexpr std::int64_t kMsPerDayInt = 86'400'000;
constexpr std::int64_t kDaysFrom1899To1970 = 25569;
// Days since 1899-12-30 of 0001-01-01 and of the day after 9999-12-31.
constexpr double kFirstDay = -693'593.0;
constexpr double kEndDay = 2'958'466.0;

// Days since 1970-01-01 -> proleptic Gregorian year, month, day (exact integer arithmetic
// over eras of 400 years).
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  // Moves day 0 to 0000-03-01, so that a leap day falls at the end of a counted year. For
  // 1970-01-01, 719468 gives era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306 and monthIndex
  // 10, hence day 1, month 1 and year 369 + 1600 + 1 = 1970.
  days += 719'468;
  // Integer division truncates toward zero; the offset makes it round down for negative days.
  const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146'097);
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;  // March is 0
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  // January and February close the counted year that began the March before, so they need one year
  // more.
  year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2));
}

// Whole days since 1899-12-30 and the rounded milliseconds of the day; false for no time.
bool SplitValue(double value, std::int64_t& days, std::int64_t& msOfDay) {
  // Also false for NaN: every comparison with it fails.
  if (!(value >= kFirstDay && value < kEndDay)) {
    return false;
  }
  // floor and llround without the library's calls (a table of millions of rows asks this
  // for every row): the truncation of a value below 2^63 is exact, and so is the part of a
  // day left after it, ms >= 0, rounded with its halves upwards as llround rounds them.
  double wholeDays = static_cast<double>(static_cast<std::int64_t>(value));
  if (wholeDays > value) {
    wholeDays -= 1.0;
  }
  days = static_cast<std::int64_t>(wholeDays);
  const double ms = (value - wholeDays) * kMsPerDay;
  msOfDay = static_cast<std::int64_t>(ms);
  if (ms - static_cast<double>(msOfDay) >= 0.5) {
    msOfDay += 1;
  }
  if (msOfDay >= kMsPerDayInt) {  // a hair below midnight rounds to the next day
    msOfDay -= kMsPerDayInt;
    days += 1;
  }
  return days < static_cast<std::int64_t>(kEndDay);
}

// Pads with zeros on the left. The width must not exceed the four-character buffer, and higher
// digits of a longer value are dropped.
void AppendDigits(std::string& out, int value, int width) {
  char digits[4];
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(digits, static_cast<std::size_t>(width));
}

void AppendDate(std::string& out, const CalendarTime& t) {
  AppendDigits(out, t.year, 4);
  out += '-';
  AppendDigits(out, t.month, 2);
  out += '-';
  AppendDigits(out, t.day, 2);
}

void AppendTime(std::string& out, const CalendarTime& t) {
  AppendHourMinute(out, t);
  out += ':';
  AppendDigits(out, t.second, 2);
}

}  // namespace

double ToDateTimeValue(const QDateTime& local) {
  const QDateTime t = local.toLocalTime();
  const double days = static_cast<double>(t.date().toJulianDay() - kDateTimeEpochJulianDay);
  return days + t.time().msecsSinceStartOfDay() / kMsPerDay;
}

QDateTime FromDateTimeValue(double value) {
  if (!std::isfinite(value)) {
    return {};
  }
  double wholeDays = std::floor(value);
  auto ms = static_cast<qint64>(std::llround((value - wholeDays) * kMsPerDay));
  // 86400000 is not a valid time of day for QTime, so it becomes midnight of the next day.
  if (ms >= static_cast<qint64>(kMsPerDay)) {
    ms -= static_cast<qint64>(kMsPerDay);
    wholeDays += 1;
  }
  const QDate date = QDate::fromJulianDay(kDateTimeEpochJulianDay + static_cast<qint64>(wholeDays));
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

std::optional<CalendarTime> CalendarTimeOf(double value) {
  std::int64_t days = 0;
  std::int64_t ms = 0;
  if (!SplitValue(value, days, ms)) {
    return std::nullopt;
  }
  CalendarTime t;
  CivilFromDays(days - kDaysFrom1899To1970, t.year, t.month, t.day);
  const auto msOfDay = static_cast<int>(ms);
  t.millisecond = msOfDay % 1000;
  const int seconds = msOfDay / 1000;
  t.second = seconds % 60;
  t.minute = seconds / 60 % 60;
  t.hour = seconds / 3600;
  return t;
}

std::optional<std::int64_t> WallClockMsSince1970(double value) {
  std::int64_t days = 0;
  std::int64_t ms = 0;
  if (!SplitValue(value, days, ms)) {
    return std::nullopt;
  }
  // 25569.5 gives (25569 - 25569) * 86400000 + 43200000, noon on 1970-01-01.
  return (days - kDaysFrom1899To1970) * kMsPerDayInt + ms;
}

double DateTimeValueOfWallClockMs(std::int64_t msSince1970) {
  const std::int64_t wall = msSince1970 + kDaysFrom1899To1970 * kMsPerDayInt;
  std::int64_t days = wall / kMsPerDayInt;
  std::int64_t ms = wall % kMsPerDayInt;
  // A negative remainder borrows a day: a wall of -1 becomes day -1 and 86399999 ms.
  if (ms < 0) {
    ms += kMsPerDayInt;
    days -= 1;
  }
  // The same arithmetic as ToDateTimeValue, so both give the same double for one wall clock.
  return static_cast<double>(days) + static_cast<double>(ms) / kMsPerDay;
}

void AppendDateTimeText(std::string& out, const CalendarTime& t) {
  AppendDate(out, t);
  // Milliseconds count in this test though they are not printed: half a second past midnight still
  // gets " 00:00:00".
  if (t.MsOfDay() != 0) {
    out += ' ';
    AppendTime(out, t);
  }
}

void AppendIsoDateTime(std::string& out, const CalendarTime& t) {
  AppendDate(out, t);
  out += 'T';
  AppendTime(out, t);
  out += '.';
  AppendDigits(out, t.millisecond, 3);
}

void AppendHourMinute(std::string& out, const CalendarTime& t) {
  AppendDigits(out, t.hour, 2);
  out += ':';
  AppendDigits(out, t.minute, 2);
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

QString DateTimeText(double value) {
  const std::optional<CalendarTime> t = CalendarTimeOf(value);
  if (!t) {
    return {};
  }
  std::string text;
  AppendDateTimeText(text, *t);
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace qelvo
