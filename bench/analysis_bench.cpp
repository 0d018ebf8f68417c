// Analysis costs on the 2-core target (goals: statistics of 10,000 records under 2 ms, CSV
// export of 10,000 records under 30 ms, written to a file): the records are one a second,
// with a no-reading every 97th sample of channel 2. Also the statistics of a week of hour
// files as qelvo-cli stats reads them, and its export as a CSV table and as a workbook
// (warm page cache).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "analysis/history/history_range.h"
#include "analysis/history/hour_file_statistics.h"
#include "convert/readings.h"
#include "core/datetime.h"
#include "record/column_decimation.h"
#include "record/log_store.h"
#include "record/range_statistics.h"
#include "record/record_csv.h"
#include "record/record_table.h"
#include "record/workbook/workbook_table.h"

namespace qelvo {
namespace {

// One a second from 2024-01-31 10:00.
std::vector<LogRecord> Records(int count) {
  const double start = ToDateTimeValue(QDateTime(QDate(2024, 1, 31), QTime(10, 0)));
  std::vector<LogRecord> records;
  records.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double value = std::trunc((200.0 + 50.0 * std::sin(i * 0.01)) * 10.0) / 10.0;
    records.push_back(TwoChannelLogRecord(start + i / 86400.0, 240.0, value,
                                          i % 97 == 0 ? InvalidReading : -value, 24.5 + i * 1e-5));
  }
  return records;
}

void BM_StatisticsOf10000Records(benchmark::State& bench) {
  const std::vector<LogRecord> records = Records(10000);
  for (auto _ : bench) {
    RecordStatistics statistics(
        StatisticsChannels{{1, ChannelLimits{240.0, 160.0}}, {2, ChannelLimits{-160.0, -240.0}}});
    statistics.Add(records);
    benchmark::DoNotOptimize(statistics.Channel(1));
    benchmark::DoNotOptimize(statistics.Channel(2));
  }
}
BENCHMARK(BM_StatisticsOf10000Records)->Unit(benchmark::kMillisecond);

// The chart's points to the file, as the window's export writes them.
void BM_CsvExportOf10000Records(benchmark::State& bench) {
  const std::vector<LogRecord> records = Records(10000);
  std::vector<double> times;
  std::vector<double> values1;
  std::vector<double> values2;
  for (const LogRecord& r : records) {
    times.push_back(r.Time);
    values1.push_back(r.PlotValue(1));
    values2.push_back(r.PlotValue(2));
  }
  const CsvChannelHead head{QStringLiteral("가마 3호"), QStringLiteral("실내"),
                            QStringLiteral("°C")};
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("export.csv"));
  for (auto _ : bench) {
    if (!WriteCsvFile(path, ChannelCsvBytes(head, times, values1, values2))) {
      bench.SkipWithError("cannot write the export");
      break;
    }
  }
}
BENCHMARK(BM_CsvExportOf10000Records)->Unit(benchmark::kMillisecond);

// A week at one second a sample (604,800) down to 1,600 pixel columns.
void BM_DecimateAWeekTo1600Columns(benchmark::State& bench) {
  const std::vector<LogRecord> records = Records(604800);
  for (auto _ : bench) {
    ColumnDecimator decimator(records.front().Time, records.back().Time, 1600);
    for (const LogRecord& r : records) {
      decimator.Add(r.Time, r.PlotValue(1));
    }
    benchmark::DoNotOptimize(decimator.Points());
  }
}
BENCHMARK(BM_DecimateAWeekTo1600Columns)->Unit(benchmark::kMillisecond);

// 168 hour files of 3,600 records each (38 MB), written whole.
void WriteWeek(const QString& data, const std::vector<LogRecord>& records) {
  const LogHeaderBytes header = EncodeLogHeader(LogHeader{});
  for (std::size_t hour = 0; hour < 168; ++hour) {
    const QDateTime start =
        QDateTime(QDate(2024, 1, 31), QTime(10, 0)).addSecs(static_cast<qint64>(hour) * 3600);
    QDir().mkpath(DayFolderPath(data, start.date()));
    QFile file(BuildLogFileStem(data, start).stem + QLatin1String(".TLG"));
    QByteArray bytes(header.data(), static_cast<qsizetype>(header.size()));
    for (std::size_t i = hour * 3600; i < (hour + 1) * 3600; ++i) {
      const LogRecordBytes b = EncodeLogRecord(records[i]);
      bytes.append(b.data(), static_cast<qsizetype>(b.size()));
    }
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
      std::abort();
    }
  }
}

void BM_StatisticsOfAWeekOfHourFiles(benchmark::State& bench) {
  QTemporaryDir dir;
  WriteWeek(dir.path(), Records(604800));
  const HistoryRange range{QDate(2024, 1, 31), 10, 0, QDate(2024, 2, 7), 9, 59};
  for (auto _ : bench) {
    const HourFileStatistics result = StatisticsOfHourFiles(dir.path(), range);
    if (result.statistics.Records() != 604800) {
      bench.SkipWithError("not every record was read");
      break;
    }
    benchmark::DoNotOptimize(result.statistics.Channel(1));
  }
}
BENCHMARK(BM_StatisticsOfAWeekOfHourFiles)->Unit(benchmark::kMillisecond);

// A week of hour files into a file as the window's export of an overview's range (and
// qelvo-cli dump --from --to) writes it, in the steps the window takes: the CSV table and
// the workbook.
template <typename Table, typename... Args>
void ExportAWeek(benchmark::State& bench, const char* name, Args... args) {
  QTemporaryDir dir;
  WriteWeek(dir.path(), Records(604800));
  const HistoryRange range{QDate(2024, 1, 31), 10, 0, QDate(2024, 2, 7), 9, 59};
  const HistoryFiles files = CollectHourFiles(dir.path(), range);
  const QString path = dir.filePath(QString::fromLatin1(name));
  for (auto _ : bench) {
    Table table(path, args...);
    RangeExport exporter(files.paths, files.titleIndex, RecordWindowOf(range), QStringLiteral("°C"),
                         table);
    while (exporter.Step(8192)) {
    }
    if (exporter.Rows() != 604800 || !table.Finish()) {
      bench.SkipWithError("the export was not written whole");
      break;
    }
  }
}

void BM_CsvExportOfAWeekOfHourFiles(benchmark::State& bench) {
  ExportAWeek<CsvFileTable>(bench, "week.csv", CsvLayout::kChannels);
}
BENCHMARK(BM_CsvExportOfAWeekOfHourFiles)->Unit(benchmark::kMillisecond);

void BM_WorkbookExportOfAWeekOfHourFiles(benchmark::State& bench) {
  ExportAWeek<WorkbookTable>(bench, "week.xlsx");
}
BENCHMARK(BM_WorkbookExportOfAWeekOfHourFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qelvo

BENCHMARK_MAIN();
