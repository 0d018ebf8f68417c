#pragma once
// What the report of a stored range shows, gathered without a window: the titles of the
// range's first hour file, the logger's model and serial number, the statistics of
// channels 1 and 2 over every record of the range (no record limit), the channels' lines
// thinned to the page's columns, and the alarm events the event logs hold for the range.

#include <QString>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "record/column_decimation.h"
#include "record/range_statistics.h"
#include "ui/history/history_loader.h"
#include "ui/history/history_range.h"

namespace qelvo {

// One entry of a day's event log as the report reads it back, with the time its text starts
// with (the alarm check's own AlarmEvent is what the entry was written from).
struct EventLogEntry {
  double time = 0;  // date-time value
  QString text;

  bool operator==(const EventLogEntry&) const = default;
};

struct ReportContent {
  bool korean = false;
  QString jobTitle;
  QString chartTitle;
  QString valueAxisTitle;
  QString modelName;
  QString serialNumber;
  RecordWindow window;  // the range, both minutes whole
  std::int64_t records = 0;
  std::array<QString, 2> channelTitles;
  std::array<ChannelLimits, 2> limits;
  std::array<ChannelStatistics, 2> statistics;
  std::array<std::vector<SeriesPoint>, 2> channels;  // thinned to the chart's columns
  std::vector<SeriesPoint> highLimit;                // channel 1's high limit as recorded
  std::vector<EventLogEntry> alarmEvents;            // the first kReportAlarmEventsKept
  std::int64_t alarmEventCount = 0;                  // all of the range
};

// At most this many alarm events are kept; a page shows fewer.
inline constexpr int kReportAlarmEventsKept = 200;
// The chart's columns that the lines are thinned to (a page is about 500 points wide).
inline constexpr int kReportChartColumns = 1000;

// The entries of one event log's CP949 bytes whose time lies in `window`, in file order:
// lines "[n] yyyy-mm-dd hh:mm:ss ..." (the date alone at midnight); other lines are left
// out. Each is counted in `count`; `events` keeps the first kReportAlarmEventsKept.
void CollectAlarmEvents(std::string_view logBytes, const RecordWindow& window,
                        std::vector<EventLogEntry>& events, std::int64_t& count);

// The alarm events of the range from the event logs of its day folders, as
// CollectAlarmEvents takes them; `count` is all of them.
std::vector<EventLogEntry> ReadAlarmEvents(const QString& dataFolder, const HistoryRange& range,
                                           std::int64_t& count);

// Everything the page shows, from the hour files and event logs in `dataFolder`, with the
// model, serial number, limits and language of `record0`. `end` says how reading ended.
ReportContent GatherReport(const QString& dataFolder, const HistoryRange& range,
                           const LoggerSettings& record0, HistoryEnd& end);

}  // namespace qelvo
