#pragma once
// What the report of a stored range shows, gathered without a window: the titles of the
// range's first hour file, the logger's model and serial number, the statistics of every
// channel the range holds over every record of the range (no record limit: channels 1 and 2
// of older two-channel records, 1 to 6 once a record holds six), each with its limits and
// whether it is alarmed, the line of every shown channel thinned to the page's columns, and
// the alarm events the event logs hold for the range.

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/history/history_loader.h"
#include "analysis/history/history_range.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "record/audit_trail.h"
#include "record/column_decimation.h"
#include "record/range_statistics.h"
#include "record/seal_verify.h"

namespace qelvo {

// One entry of a day's event log as the report reads it back, with the time its text starts
// with (the alarm check's own AlarmEvent is what the entry was written from).
struct EventLogEntry {
  double time = 0;  // date-time value
  QString text;
  // The entry's whole length in bytes when it was longer than kEventLogEntryLimit and `text`
  // holds only its start (the page says so); 0 for a whole entry.
  std::int64_t cutFrom = 0;

  bool operator==(const EventLogEntry&) const = default;
};

// One channel's row of the statistics.
struct ReportChannel {
  int channel = 1;
  QString title;
  ChannelLimits limits;  // of the settings' first record
  ChannelStatistics statistics;
  bool alarmed = false;  // its time at a limit is an alarm's (the preferences)
};

// One shown channel's line in the chart, with its legend's title.
struct ReportSeries {
  int channel = 1;
  QString title;                    // the channel's title of the hour file
  std::vector<SeriesPoint> points;  // thinned to the chart's columns
};

// The range's hour files as their seal ledgers vouch for them, and the digest of the records the
// report was made from (the exports' too).
using ReportSource = RangeSource;

// The audit trail's entries whose time lies in the range's minutes (AuditLineWithin), read in
// blocks, and whether the chain of the whole trail holds.
struct ReportAudit {
  std::vector<AuditEntry> entries;  // the first kReportAuditEntriesKept, in file order
  std::int64_t count = 0;           // all of the range
  AuditTrailCheck check;            // of the whole trail (its lines not kept)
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
  std::vector<ReportChannel> statistics;   // every channel the range holds
  std::vector<ReportSeries> series;        // every shown channel, in channel order
  std::vector<SeriesPoint> highLimit;      // channel 1's high limit as recorded
  std::vector<EventLogEntry> alarmEvents;  // the first kReportAlarmEventsKept
  std::int64_t alarmEventCount = 0;        // all of the range
  ReportSource source;
  ReportAudit audit;
};

// At most this many alarm events are kept; a page shows fewer.
inline constexpr int kReportAlarmEventsKept = 200;
// At most this many audit entries are kept; a page shows fewer.
inline constexpr int kReportAuditEntriesKept = 200;
// The chart's columns that the lines are thinned to (a page is about 500 points wide).
inline constexpr int kReportChartColumns = 1000;
// An alarm's entry is about a hundred bytes. Of a longer line only this many bytes are kept
// (the start of its last whole character), the rest is passed over unread into memory.
inline constexpr std::size_t kEventLogEntryLimit = 4096;

// The entries of an event log's CP949 bytes whose time lies in `window`, in file order:
// lines "[n] yyyy-mm-dd hh:mm:ss ..." ending in CR LF (the date alone at midnight); other
// lines are left out. Each is counted in `count`; `events` keeps the first
// kReportAlarmEventsKept. The bytes come in pieces of any size, as a file is read: whatever
// the file holds, no more than the first kEventLogEntryLimit bytes of a line (and one more)
// are held at a time.
class AlarmEventCollector {
 public:
  AlarmEventCollector(const RecordWindow& window, std::vector<EventLogEntry>& events,
                      std::int64_t& count);
  void Add(std::string_view bytes);
  // The last line, when the bytes end without its LF.
  void Finish();

 private:
  void EndLine();

  RecordWindow window_;
  std::vector<EventLogEntry>& events_;
  std::int64_t& count_;
  std::string line_;            // the current line's first kEventLogEntryLimit + 1 bytes
  std::int64_t lineBytes_ = 0;  // the current line's length so far
  char lastByte_ = 0;           // and its last byte
};

// All of one event log's bytes, as AlarmEventCollector takes them.
void CollectAlarmEvents(std::string_view logBytes, const RecordWindow& window,
                        std::vector<EventLogEntry>& events, std::int64_t& count);

// The alarm events of the range from the event logs of its day folders, read in blocks as
// AlarmEventCollector takes them; `count` is all of them.
std::vector<EventLogEntry> ReadAlarmEvents(const QString& dataFolder, const HistoryRange& range,
                                           std::int64_t& count);

// The source part of a report of the range: its hour files verified against the seal ledgers and
// the digest of the records `paths` hold in the window.
ReportSource CheckReportSource(const QString& dataFolder, const HistoryRange& range,
                               const QStringList& paths);

// The audit entries of the range from the trail of `dataFolder` (ScanAuditTrail: the memory
// of kReportAuditEntriesKept entries, however long the trail).
ReportAudit ReadReportAudit(const QString& dataFolder, const HistoryRange& range);

// Everything the page shows, from the hour files and event logs in `dataFolder`, with the
// model, serial number, limits and language of `record0` and the shown and alarmed channels
// of `preferences`. `end` says how reading ended.
ReportContent GatherReport(const QString& dataFolder, const HistoryRange& range,
                           const LoggerSettings& record0, const Preferences& preferences,
                           HistoryEnd& end);

}  // namespace qelvo
