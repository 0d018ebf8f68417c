/*
 * Gathers the content of a report in one pass over the stored files, without holding the records
 * in memory. GatherReport takes names and limits from the settings, then lets HistoryLoader feed
 * the hour files to a ReportSink, which reduces them to statistics and three thinned lines as they
 * arrive. Fill copies those results out, so it has to come after the load. The event logs are read
 * separately, day by day, and filtered by the same time window.
 */
#include "ui/report/report_content.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <limits>
#include <optional>

#include "core/cp949.h"
#include "core/datetime.h"
#include "record/alarm/event_log.h"

namespace qelvo {
namespace {

// The records of the range into the statistics and the thinned lines.
class ReportSink final : public HistorySink {
 public:
  ReportSink(const RecordWindow& window, const std::array<ChannelLimits, 2>& limits)
      : statistics_(limits[0], limits[1]),
        channel1_(window.from, window.to, kReportChartColumns),
        channel2_(window.from, window.to, kReportChartColumns),
        highLimit_(window.from, window.to, kReportChartColumns) {}

  void ShowTitles(const LogHeader& header) override { header_ = header; }
  void AddRecords(std::span<const LogRecord> records) override {
    statistics_.Add(records);
    for (const LogRecord& r : records) {
      channel1_.Add(r.Time, r.PlotValue(1));
      channel2_.Add(r.Time, r.PlotValue(2));
      // The limit comes from each record, not from the settings, so a limit changed during the
      // range shows as a step in the line.
      highLimit_.Add(r.Time, r.HighAlarm);
    }
  }
  bool Pause() override { return true; }

  void Fill(ReportContent& content) const {
    content.jobTitle = GetText(header_.JobTitle);
    content.chartTitle = GetText(header_.ChartTitle);
    content.valueAxisTitle = GetText(header_.YAxisTitle);
    // The header's titles are indexed by channel number, the report's arrays from 0: channel 1
    // goes into element 0.
    content.channelTitles = {GetText(header_.ChannelTitle[1]).trimmed(),
                             GetText(header_.ChannelTitle[2]).trimmed()};
    content.records = statistics_.Records();
    content.statistics = {statistics_.Channel(1), statistics_.Channel(2)};
    content.channels = {channel1_.Points(), channel2_.Points()};
    content.highLimit = highLimit_.Points();
  }

 private:
  LogHeader header_;
  RecordStatistics statistics_;
  ColumnDecimator channel1_;
  ColumnDecimator channel2_;
  ColumnDecimator highLimit_;
};

// The time an event log line starts with: "[n] " and a date-time text.
std::optional<double> EventTimeOf(const QString& line) {
  // The time group is optional, so a line with the date alone matches and counts as midnight. The
  // digits are checked only for their shape here; an hour of 25 matches, but gives an invalid
  // QTime below and the line is left out.
  static const QRegularExpression pattern(
      QStringLiteral("^\\[\\d+\\] (\\d{4}-\\d{2}-\\d{2})(?: (\\d{2}:\\d{2}:\\d{2}))?"));
  const QRegularExpressionMatch m = pattern.match(line);
  if (!m.hasMatch()) {
    return std::nullopt;
  }
  const QDate date = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
  const QTime time = m.captured(2).isEmpty()
                         ? QTime(0, 0)
                         : QTime::fromString(m.captured(2), QStringLiteral("hh:mm:ss"));
  if (!date.isValid() || !time.isValid()) {
    return std::nullopt;
  }
  return ToDateTimeValue(QDateTime(date, time));
}

}  // namespace

void CollectAlarmEvents(std::string_view logBytes, const RecordWindow& window,
                        std::vector<EventLogEntry>& events, std::int64_t& count) {
  const QStringList lines = FromCp949(logBytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  for (const QString& line : lines) {
    const std::optional<double> time = EventTimeOf(line);
    if (!time || !window.Contains(*time)) {
      continue;
    }
    // Counting goes on after the list is full: 250 matching lines give a count of 250 and 200 kept
    // entries. The count is added to, not reset, so one total can run over several logs.
    ++count;
    if (events.size() < static_cast<std::size_t>(kReportAlarmEventsKept)) {
      events.push_back({*time, line.trimmed()});
    }
  }
}

std::vector<EventLogEntry> ReadAlarmEvents(const QString& dataFolder, const HistoryRange& range,
                                           std::int64_t& count) {
  std::vector<EventLogEntry> events;
  // Zeroed once here, as CollectAlarmEvents adds to it for each day.
  count = 0;
  const RecordWindow window = RecordWindowOf(range);
  // Whole days are visited, and the window then cuts the first and last to the range's minutes. An
  // invalid start date ends the loop at once, and a day without a log is skipped.
  for (QDate day = range.startDate; day.isValid() && day <= range.endDate; day = day.addDays(1)) {
    // Only a regular file: a FIFO or a device in its place would block or never end.
    const QString path = EventLogPath(dataFolder, QDateTime(day, QTime(0, 0)));
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
      continue;
    }
    const QByteArray bytes = file.readAll();
    CollectAlarmEvents(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                       window, events, count);
  }
  return events;
}

ReportContent GatherReport(const QString& dataFolder, const HistoryRange& range,
                           const LoggerSettings& record0, HistoryEnd& end) {
  ReportContent content;
  content.korean = record0.English == 0;
  content.modelName = GetText(record0.ModelName).trimmed();
  content.serialNumber = GetText(record0.SerialNumber).trimmed();
  content.window = RecordWindowOf(range);
  content.limits = {ChannelLimits{record0.HighAlarm[1], record0.LowAlarm[1]},
                    ChannelLimits{record0.HighAlarm[2], record0.LowAlarm[2]}};
  ReportSink sink(content.window, content.limits);
  // The largest int lifts the loader's record limit, so the statistics cover the whole range.
  HistoryLoader loader(content.window, sink, std::numeric_limits<int>::max());
  end = loader.LoadHistory(CollectHourFiles(dataFolder, range)).end;
  // The content is filled however the load ended, so it may cover only part of the range; `end` is
  // what tells the caller.
  sink.Fill(content);
  content.alarmEvents = ReadAlarmEvents(dataFolder, range, content.alarmEventCount);
  return content;
}

}  // namespace qelvo
