#pragma once
// Which stored hour files and which of their records a history draw takes.
//
// Hour files are taken at full hours: an hour file is in range when the moment its hour
// begins lies within [start date at start hour, end date at end hour]. The minutes only
// filter the records inside the files. Because the store writes each hour's first sample
// at the end of the previous hour's file, the hour file just before the start hour is
// read as well; its records are filtered like all the others.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

#include "record/record_window.h"

namespace qelvo {

// The six range controls below the chart.
struct HistoryRange {
  QDate startDate;
  int startHour = 0;    // 0..23
  int startMinute = 0;  // 0..59
  QDate endDate;
  int endHour = 0;
  int endMinute = 0;
};

// The times of the range: both minutes whole.
RecordWindow RecordWindowOf(const HistoryRange& range);

// The hour of a stored file name: the decimal number before the first "." (only digits,
// 0 to 23). "07.TLG" -> 7; "notes.tlg", "24.TLG", ".tlg", "-1.TLG" -> none.
std::optional<int> HourOfFileName(const QString& fileName);

// The files of one draw, in the order they are loaded.
struct HistoryFiles {
  QStringList paths;
  // The file whose header gives the titles: the first file of the range proper, or the
  // file of the previous hour when the range itself has none. -1 when paths is empty.
  int titleIndex = -1;
};

// Lists the day folders under dataFolder for the hour files of the range: ordinary files
// named "*.tlg" in any letter case, in name order, each with an hour number 0 to 23.
// A file without an hour number is left out. Missing folders are simply empty.
HistoryFiles CollectHourFiles(const QString& dataFolder, const HistoryRange& range);

}  // namespace qelvo
