/*
 * Builds the content of a report by passing the range's records once through a sink that collects
 * statistics and thinned lines together, then adding what comes from other sources: alarm events,
 * the seal check and the audit trail. GatherReport sets the order: load, fill from the sink, then
 * complete the channel rows with limits and alarm choices. Event logs are parsed from raw blocks
 * by a collector that carries an unfinished line from one block to the next. Both the events and
 * the audit entries are counted in full while only the first ones are kept, so the page can say
 * how many more there are.
 */
#include "analysis/report/report_content.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <optional>

#include "core/cp949.h"
#include "core/datetime.h"
#include "record/alarm/event_log.h"
#include "record/seal_verify.h"

namespace qelvo {
namespace {

// An event log is read in blocks of this size.
constexpr std::size_t kEventLogBlockBytes = 64 * 1024;

// The records of the range into the statistics and the thinned lines of the shown channels.
class ReportSink final : public HistorySink {
 public:
  // Makes one decimator per shown channel, in the same order, so lines_[i] belongs to shown_[i].
  ReportSink(const RecordWindow& window, const StatisticsChannels& channels,
             const std::vector<int>& shown)
      : statistics_(channels),
        shown_(shown),
        highLimit_(window.from, window.to, kReportChartColumns) {
    lines_.reserve(shown_.size());
    for (std::size_t i = 0; i < shown_.size(); ++i) {
      lines_.emplace_back(window.from, window.to, kReportChartColumns);
    }
  }

  void ShowTitles(const LogHeader& header) override { header_ = header; }
  void AddRecords(std::span<const LogRecord> records) override {
    statistics_.Add(records);
    // Once one record with six channels has been seen the flag stays set, and later batches are no
    // longer searched.
    sixChannels_ = sixChannels_ || std::ranges::any_of(records, &LogRecord::HasSixChannels);
    for (const LogRecord& r : records) {
      for (std::size_t i = 0; i < shown_.size(); ++i) {
        lines_[i].Add(r.Time, r.PlotValue(shown_[i]));
      }
      highLimit_.Add(r.Time, r.HighAlarm);
    }
  }
  bool Pause() override { return true; }

  // Fills all but the limits and alarmed of the channels' statistics.
  void Fill(ReportContent& content) const {
    content.jobTitle = GetText(header_.JobTitle);
    content.chartTitle = GetText(header_.ChartTitle);
    content.valueAxisTitle = GetText(header_.YAxisTitle);
    content.records = statistics_.Records();
    for (const int channel : statistics_.Channels()) {
      // Leaving the loop drops this channel and all after it, which is right only while the
      // channels are listed in ascending order, as GatherReport lists them. The chart's series
      // below are not subject to this test.
      if (channel > 2 && !sixChannels_) {
        break;
      }
      ReportChannel row;
      row.channel = channel;
      row.title = TitleOf(channel);
      row.statistics = statistics_.Channel(channel);
      content.statistics.push_back(row);
    }
    for (std::size_t i = 0; i < shown_.size(); ++i) {
      content.series.push_back({shown_[i], TitleOf(shown_[i]), lines_[i].Points()});
    }
    content.highLimit = highLimit_.Points();
  }

 private:
  // ChannelTitle is indexed by the channel number itself, not by number minus one.
  QString TitleOf(int channel) const {
    return GetText(header_.ChannelTitle[static_cast<std::size_t>(channel)]).trimmed();
  }

  LogHeader header_;
  RecordStatistics statistics_;
  bool sixChannels_ = false;  // a record holds channels 3 to 6
  std::vector<int> shown_;
  std::vector<ColumnDecimator> lines_;  // of shown_, in its order
  ColumnDecimator highLimit_;
};

// The time an event log line starts with: "[n] " and a date-time text, the time of day
// left out at midnight. Its digits and marks are ASCII, which CP949 keeps as they are.
std::optional<double> EventTimeOf(std::string_view line) {
  std::size_t at = 0;
  // Steps over one expected character; on a mismatch the position stays where it is.
  const auto mark = [&](char c) {
    if (at < line.size() && line[at] == c) {
      ++at;
      return true;
    }
    return false;
  };
  // Reads exactly n digits. The value and the position change only when all n are there, so a
  // failed attempt consumes nothing.
  const auto digits = [&](std::size_t n, int& value) {
    if (line.size() - at < n) {
      return false;
    }
    int v = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const char c = line[at + k];
      if (c < '0' || c > '9') {
        return false;
      }
      v = v * 10 + (c - '0');
    }
    value = v;
    at += n;
    return true;
  };
  if (!mark('[')) {
    return std::nullopt;
  }
  const std::size_t numberStart = at;
  // The entry number may have any length and its value is not used; the check below only asks for
  // at least one digit.
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
    ++at;
  }
  int year = 0;
  int month = 0;
  int day = 0;
  if (at == numberStart || !mark(']') || !mark(' ') || !digits(4, year) || !mark('-') ||
      !digits(2, month) || !mark('-') || !digits(2, day)) {
    return std::nullopt;
  }
  int hour = 0;
  int minute = 0;
  int second = 0;
  if (!(mark(' ') && digits(2, hour) && mark(':') && digits(2, minute) && mark(':') &&
        digits(2, second))) {
    // A time that breaks off halfway may already have set some fields: after "2024-03-05 12:3x"
    // the hour is 12. Clearing all three makes such a line count as midnight.
    hour = minute = second = 0;  // the date alone
  }
  const QDate date(year, month, day);
  const QTime time(hour, minute, second);
  // Digits in the right places can still be no date or time, such as 2024-02-30 or 25:00:00; such
  // a line has no time and is left out.
  if (!date.isValid() || !time.isValid()) {
    return std::nullopt;
  }
  // A wall-clock reading, as the records store theirs: arithmetic, no time zone (a million
  // entries a file are read in no time).
  return static_cast<double>(date.toJulianDay() - kDateTimeEpochJulianDay) +
         static_cast<double>(time.msecsSinceStartOfDay()) / kMsPerDay;
}

}  // namespace

// Keeps references to the caller's list and count, which must outlive the collector. It adds to
// both without clearing them, so the collectors of several days can share them.
AlarmEventCollector::AlarmEventCollector(const RecordWindow& window,
                                         std::vector<EventLogEntry>& events, std::int64_t& count)
    : window_(window), events_(events), count_(count) {
  line_.reserve(kEventLogEntryLimit + 1);
}

void AlarmEventCollector::Add(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    // Without an LF, find gives npos and the part is all that remains of the piece.
    const std::string_view part = bytes.substr(0, lf);
    // One byte past the limit is kept to see whether the last character there is whole.
    if (line_.size() <= kEventLogEntryLimit) {
      // With 4090 bytes held and 100 more arriving, 7 are appended to reach 4097, while lineBytes_
      // still grows by the full 100.
      line_.append(part.substr(0, kEventLogEntryLimit + 1 - line_.size()));
    }
    // When a piece begins with the LF the part is empty, and lastByte_ must keep the CR that ended
    // the piece before.
    if (!part.empty()) {
      lineBytes_ += static_cast<std::int64_t>(part.size());
      lastByte_ = part.back();
    }
    if (lf == std::string_view::npos) {
      return;
    }
    EndLine();
    bytes.remove_prefix(lf + 1);
  }
}

// Needed after the last piece, or a final line without LF is lost. After bytes that end in LF,
// lineBytes_ is 0 and nothing is added.
void AlarmEventCollector::Finish() {
  if (lineBytes_ > 0) {
    EndLine();
  }
}

void AlarmEventCollector::EndLine() {
  // The entry without its CR LF; of a long one only the start is here.
  const std::int64_t length = lineBytes_ - (lastByte_ == '\r' ? 1 : 0);
  // The smaller size drops the CR of a short line and stays within the buffer for a long one. A
  // line of 4097 bytes whose last is CR has length 4096 and counts as whole.
  std::string_view kept(line_.data(), std::min(line_.size(), static_cast<std::size_t>(length)));
  const bool cut = length > static_cast<std::int64_t>(kEventLogEntryLimit);
  const std::optional<double> time = EventTimeOf(kept);
  if (time && window_.Contains(*time)) {
    // Counted before the limit is tested: 250 matching entries give a count of 250 and a list of
    // 200.
    ++count_;
    if (events_.size() < static_cast<std::size_t>(kReportAlarmEventsKept)) {
      if (cut) {
        kept = CutCp949(kept, kEventLogEntryLimit);
      }
      events_.push_back({*time, FromCp949(kept).trimmed(), cut ? length : 0});
    }
  }
  line_.clear();
  lineBytes_ = 0;
  lastByte_ = 0;
}

void CollectAlarmEvents(std::string_view logBytes, const RecordWindow& window,
                        std::vector<EventLogEntry>& events, std::int64_t& count) {
  AlarmEventCollector collector(window, events, count);
  collector.Add(logBytes);
  collector.Finish();
}

std::vector<EventLogEntry> ReadAlarmEvents(const QString& dataFolder, const HistoryRange& range,
                                           std::int64_t& count) {
  std::vector<EventLogEntry> events;
  // The collectors only add to the count, so it has to start from zero here.
  count = 0;
  const RecordWindow window = RecordWindowOf(range);
  std::vector<char> block(kEventLogBlockBytes);
  // Both end days are included whole; the window's test of each entry then applies the hours and
  // minutes. An invalid start date gives no days at all.
  for (QDate day = range.startDate; day.isValid() && day <= range.endDate; day = day.addDays(1)) {
    // Only a regular file: a FIFO or a device in its place would block or never end.
    const QString path = EventLogPath(dataFolder, QDateTime(day, QTime(0, 0)));
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
      continue;
    }
    // A new collector for each day keeps an unfinished last line from being joined to the first
    // line of the next day's log.
    AlarmEventCollector collector(window, events, count);
    for (;;) {
      const qint64 got = file.read(block.data(), static_cast<qint64>(block.size()));
      // 0 is the end of the file and -1 a read error; either ends this day, and the entries
      // already collected stay.
      if (got <= 0) {
        break;
      }
      collector.Add(std::string_view(block.data(), static_cast<std::size_t>(got)));
    }
    collector.Finish();
  }
  return events;
}

ReportContent GatherReport(const QString& dataFolder, const HistoryRange& range,
                           const LoggerSettings& record0, const Preferences& preferences,
                           HistoryEnd& end) {
  ReportContent content;
  content.korean = record0.English == 0;
  content.modelName = GetText(record0.ModelName).trimmed();
  content.serialNumber = GetText(record0.SerialNumber).trimmed();
  content.window = RecordWindowOf(range);
  StatisticsChannels channels;
  // Filled in ascending order without gaps, so channel n sits at index n - 1. The lookup of limits
  // below and the sink's early exit at channel 3 both depend on this.
  for (int channel = 1; channel <= kStoredChannelCount; ++channel) {
    const auto n = static_cast<std::size_t>(channel);
    channels.push_back({channel, ChannelLimits{record0.HighAlarm[n], record0.LowAlarm[n]}});
  }
  ReportSink sink(content.window, channels, ShownChannelsOf(preferences));
  // The largest int as the limit means that the record count does not cut the range short.
  HistoryLoader loader(content.window, sink, std::numeric_limits<int>::max());
  const HistoryFiles files = CollectHourFiles(dataFolder, range);
  end = loader.LoadHistory(files).end;
  // Copies the sink's state as it is now, so it has to follow the load.
  sink.Fill(content);
  for (ReportChannel& row : content.statistics) {
    row.limits = channels[static_cast<std::size_t>(row.channel - 1)].limits;
    row.alarmed = preferences.Choice(row.channel, ChannelChoice::Alarmed);
  }
  content.alarmEvents = ReadAlarmEvents(dataFolder, range, content.alarmEventCount);
  // Takes the same list of paths the loader was given, so that the digest and the statistics refer
  // to the same files.
  content.source = CheckReportSource(dataFolder, range, files.paths);
  content.audit = ReadReportAudit(dataFolder, range);
  return content;
}

ReportAudit ReadReportAudit(const QString& dataFolder, const HistoryRange& range) {
  // Gives a zero-padded text to the minute, such as "2024-03-05 08:07", the form in which the
  // range's two ends are handed to AuditLineWithin.
  const auto minute = [](const QDate& day, int hour, int minuteOfHour) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) +
           QString::asprintf(" %02d:%02d", hour, minuteOfHour);
  };
  const QString from = minute(range.startDate, range.startHour, range.startMinute);
  const QString to = minute(range.endDate, range.endHour, range.endMinute);
  ReportAudit audit;
  audit.check = ScanAuditTrail(dataFolder, [&](const AuditLine& line) {
    if (!AuditLineWithin(line, from, to)) {
      // Leaves the line out of the count and the list, but the scan goes on, since the check it
      // returns concerns the whole trail.
      return;
    }
    ++audit.count;
    if (audit.entries.size() < static_cast<std::size_t>(kReportAuditEntriesKept)) {
      audit.entries.push_back(line.entry);
    }
  });
  return audit;
}

// Turns the range into its record window, the same conversion that GatherReport and
// ReadAlarmEvents use, so all three judge times by the same bounds.
ReportSource CheckReportSource(const QString& dataFolder, const HistoryRange& range,
                               const QStringList& paths) {
  return CheckRangeSource(dataFolder, RecordWindowOf(range), paths);
}

}  // namespace qelvo
