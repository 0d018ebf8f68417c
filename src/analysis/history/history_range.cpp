/*
 * Turns a range of dates, hours and minutes into the time limits for records and the list of hour
 * files to read. CollectHourFiles numbers the hours of the calendar in one running count, so a
 * range across midnight needs only integer comparisons. It goes day by day through ListHourFiles,
 * which relies on HourOfFileName to tell hour files from others.
 */
#include "analysis/history/history_range.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "core/datetime.h"
#include "record/log_store.h"

namespace qelvo {
namespace {

// The same arithmetic as ToDateTimeValue, from the wall-clock date and time directly, so
// that a record stamped at exactly this moment compares equal.
double DateTimeValueOf(const QDate& date, int hour, int minute, int second, int ms) {
  const double days = static_cast<double>(date.toJulianDay() - kDateTimeEpochJulianDay);
  // The time of day stays a whole number until the one division; its largest value, 86399999 at
  // 23:59:59.999, fits an int.
  const int msOfDay = ((hour * 60 + minute) * 60 + second) * 1000 + ms;
  return days + msOfDay / kMsPerDay;
}

// Hours counted from the Julian day 0: one number per hour of the calendar.
qint64 HourSlot(const QDate& date, int hour) { return date.toJulianDay() * 24 + hour; }
QDate DateOfSlot(qint64 slot) { return QDate::fromJulianDay(slot / 24); }

struct HourFile {
  QString path;
  int hour;
};

// The hour files of one day folder, in name order.
std::vector<HourFile> ListHourFiles(const QString& dataFolder, const QDate& day) {
  std::vector<HourFile> files;
  const QDir folder(DayFolderPath(dataFolder, day));
  if (!folder.exists()) {
    return files;
  }
  QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    // Names that differ only in letter case are ordered by the exact comparison, so the load order
    // does not depend on how the folder lists them.
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  for (const QString& name : names) {
    if (!name.endsWith(QLatin1String(".tlg"), Qt::CaseInsensitive)) {
      continue;
    }
    // Only the part before the first point counts, so "07.old.tlg" is a file of hour 7, next to
    // "7.tlg" and "07.tlg".
    if (const auto hour = HourOfFileName(name)) {
      files.push_back({folder.filePath(name), *hour});
    }
  }
  return files;
}

}  // namespace

RecordWindow RecordWindowOf(const HistoryRange& range) {
  // An end of 10:05 puts the upper limit at 10:05:59.999.
  return {DateTimeValueOf(range.startDate, range.startHour, range.startMinute, 0, 0),
          DateTimeValueOf(range.endDate, range.endHour, range.endMinute, 59, 999)};
}

std::optional<int> HourOfFileName(const QString& fileName) {
  const qsizetype point = fileName.indexOf(QLatin1Char('.'));
  const QStringView digits = QStringView(fileName).left(point < 0 ? fileName.size() : point);
  if (digits.isEmpty()) {
    return std::nullopt;
  }
  int hour = 0;
  for (const QChar c : digits) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
      return std::nullopt;
    }
    hour = hour * 10 + (c.unicode() - '0');
    // Checking after each digit stops "240" at 24 and keeps a long run of digits from overflowing;
    // leading zeros do no harm, "007" is 7.
    if (hour > 23) {
      return std::nullopt;
    }
  }
  return hour;
}

HistoryFiles CollectHourFiles(const QString& dataFolder, const HistoryRange& range) {
  HistoryFiles result;
  if (!range.startDate.isValid() || !range.endDate.isValid()) {
    return result;
  }
  const qint64 first = HourSlot(range.startDate, range.startHour);
  const qint64 last = HourSlot(range.endDate, range.endHour);
  // A range that ends before it starts gives no files, and titleIndex stays -1.
  if (last < first) {
    return result;
  }
  // The file of the hour before the start holds the start hour's first sample.
  const qint64 previous = first - 1;
  // With a start at hour 0 of Julian day J, previous is J * 24 - 1, which divides back to day J -
  // 1 and hour 23.
  for (const HourFile& file : ListHourFiles(dataFolder, DateOfSlot(previous))) {
    if (file.hour == previous % 24) {
      result.paths << file.path;
    }
  }
  const qsizetype previousCount = result.paths.size();
  for (QDate day = range.startDate; day <= range.endDate; day = day.addDays(1)) {
    for (const HourFile& file : ListHourFiles(dataFolder, day)) {
      const qint64 slot = HourSlot(day, file.hour);
      // From 22:00 to 01:00 the next day this takes hours 22 and 23 of the first folder, then 0
      // and 1 of the second.
      if (first <= slot && slot <= last) {
        result.paths << file.path;
      }
    }
  }
  if (!result.paths.isEmpty()) {
    // previousCount is also the index of the first file of the range proper: with one earlier file
    // and three in range it is 1. With the earlier file alone, the sizes are equal and the index
    // is 0.
    result.titleIndex = result.paths.size() > previousCount ? static_cast<int>(previousCount) : 0;
  }
  return result;
}

}  // namespace qelvo
