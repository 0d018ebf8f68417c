// bench_report: the report (PDF) of a stored range of 10,000 records, as File -> Report and
// qelvo-cli report make it: the hour files read with their statistics, the lines thinned and
// the event log's alarms gathered (GatherReport), then the page painted and written as a
// PDF with its embedded font (WriteReportPdf). Hour files and event log are written by the
// log store into a temporary folder first. Prints the median of several runs of each step,
// for English and Korean texts (the Hangul font is embedded then).
// Run: build/release/bin/bench_report (offscreen unless QT_QPA_PLATFORM names a platform)
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "analysis/report/report_content.h"
#include "analysis/report/report_page.h"
#include "convert/readings.h"
#include "core/datetime.h"
#include "core/settings.h"
#include "median_time.h"
#include "record/alarm/event_log.h"
#include "record/log_store.h"

using namespace qelvo;

namespace {

const QDate kDay(2024, 1, 31);
constexpr int kRecords = 10'000;
constexpr int kRuns = 7;

// 10,000 one-second records from 10:00 over three hour files: channel 1 a slow wave across
// the high limit 100, channel 2 with a reading missing every 97th second; an alarm in the
// event log each time channel 1 passes the limit. Returns the range, minutes whole.
HistoryRange WriteRange(const QString& data) {
  LogHeader header;
  SetText(header.JobTitle, QStringLiteral("Kiln 3 firing"));
  SetText(header.ChannelTitle[1], QStringLiteral("core"));
  SetText(header.ChannelTitle[2], QStringLiteral("room"));
  const QDateTime start(kDay, QTime(10, 0));
  QString events;
  QFile file;
  for (int i = 0; i < kRecords; ++i) {
    const QDateTime at = start.addSecs(i);
    if (at.time().minute() == 0 && at.time().second() == 0) {
      file.close();
      file.setFileName(BuildLogFileStem(data, at).stem + QLatin1String(".TLG"));
      WriteLogHeader(file.fileName(), header);
      file.open(QIODevice::Append);
    }
    const double channel1 =
        90.0 + 20.0 * ((i / 600) % 2 == 0 ? (i % 600) / 600.0 : 1.0 - (i % 600) / 600.0);
    const LogRecord r =
        TwoChannelLogRecord(ToDateTimeValue(at), 100.0, channel1,
                            i % 97 == 0 ? InvalidReading : 25.0 + (i % 300) / 100.0, 24.5);
    const auto bytes = EncodeLogRecord(r);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (i % 600 == 300) {
      events += QStringLiteral("[0] %1 CH1 High Alarm(%2), Max is 100.000. \r\n")
                    .arg(at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                    .arg(channel1, 0, 'f', 3);
    }
  }
  file.close();
  AppendEventLog(data, start, events);
  const QDateTime end = start.addSecs(kRecords - 1);
  return {kDay, 10, 0, kDay, end.time().hour(), end.time().minute()};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  const HistoryRange range = WriteRange(dir.path());
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));

  for (const bool korean : {false, true}) {
    SettingsRecords records;
    ApplyDefaults(records);
    records[0].English = korean ? 0 : 1;
    HistoryEnd end = HistoryEnd::kNoFiles;
    ReportContent content;
    const double gather = bench::MedianMs(
        [&] {
          content = GatherReport(dir.path(), range, records[0], Preferences::Defaults(), end);
        },
        kRuns);
    const double write = bench::MedianMs([&] { WriteReportPdf(pdf, content); }, kRuns);
    const double whole = bench::MedianMs(
        [&] {
          WriteReportPdf(pdf,
                         GatherReport(dir.path(), range, records[0], Preferences::Defaults(), end));
        },
        kRuns);
    std::printf(
        "report of %lld records (%s, %lld alarm events, %lld bytes of PDF): gathered %.1f ms, "
        "painted and written %.1f ms, whole %.1f ms   (goal < 500 ms)\n",
        static_cast<long long>(content.records), korean ? "Korean" : "English",
        static_cast<long long>(content.alarmEventCount), static_cast<long long>(QFile(pdf).size()),
        gather, write, whole);
  }
  return 0;
}
