// bench_history: how long the history viewer and the exports take, on files written by
// the log store in a temporary folder. Prints the median of several runs of each step.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "analysis/history/chart_text.h"
#include "analysis/history/history_loader.h"
#include "analysis/history/jpeg_writer.h"
#include "core/datetime.h"
#include "median_time.h"
#include "record/log_format.h"
#include "record/log_store.h"

namespace {

using qelvo::LogRecord;

// WriteFiles dates the files and the returned range with this one day, so the range stays matched
// to the records.
const QDate kDay(2024, 1, 31);

// The median of nine runs of `step`, in milliseconds.
[[maybe_unused]] double TimeMs(const std::function<void()>& step) {
  // The step is called again and again, so a run must not change the work of the next: the load
  // builds a fresh sink and loader, and the exports write to the same path.
  return qelvo::bench::MedianMs(step, 9);
}

// 10000 six-channel records over three hour files (3400 in each of 10 and 11, 3200 in 12),
// one a second.
qelvo::HistoryRange WriteFiles(const QString& data) {
  qelvo::LogHeader header;
  qelvo::SetText(header.JobTitle, QStringLiteral("bench"));
  // n runs on across the three files while s starts again each hour, so the value patterns do not
  // restart at a file boundary.
  int n = 0;
  for (int hour = 10; hour <= 12; ++hour) {
    const QString path =
        qelvo::BuildLogFileStem(data, QDateTime(kDay, QTime(hour, 0))).stem + QLatin1String(".TLG");
    qelvo::WriteLogHeader(path, header);
    // The header is written first and the file then opened for appending, so the records follow
    // it.
    QFile file(path);
    file.open(QIODevice::Append);
    const int count = hour < 12 ? 3400 : 3200;
    for (int s = 0; s < count; ++s, ++n) {
      LogRecord r;
      // Each count must stay at 3600 or below for s / 60 to be a valid minute: the last record of
      // a full file, s = 3399, falls at 56:39.
      r.Time = qelvo::ToDateTimeValue(QDateTime(kDay, QTime(hour, s / 60, s % 60)));
      r.HighAlarm = 100.0;
      r.Reference = 24.5;
      for (int channel = 1; channel <= qelvo::kStoredChannelCount; ++channel) {
        // For n = 10 channel 1 gets 20 + 10 = 30, channel 2 gets -5 + 3 = -2 and channel 3 gets 30
        // + 10 % 9 = 31.
        const double value = channel == 1   ? 20.0 + n % 50
                             : channel == 2 ? -5.0 + n % 7
                                            : 10.0 * channel + n % (channel * 3);
        r.Channels[static_cast<std::size_t>(channel - 1)] =
            qelvo::StoredReading{value, true, qelvo::ReadingUnit::kCelsius};
      }
      const auto bytes = qelvo::EncodeLogRecord(r);
      file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
  }
  // The last record is at 12:53:19, so an end of 12:59 takes in all 10000.
  return {kDay, 10, 0, kDay, 12, 59};
}

class Collect : public qelvo::HistorySink {
 public:
  void ShowTitles(const qelvo::LogHeader&) override {}
  void AddRecords(std::span<const LogRecord> r) override {
    // The records are copied, since the span is only a view of the loader's batch.
    records.insert(records.end(), r.begin(), r.end());
  }
  bool Pause() override { return true; }
  std::vector<LogRecord> records;
};

[[maybe_unused]] void Print(const char* what, double ms, const char* goal) {
  std::printf("%-44s %8.2f ms   (goal %s)\n", what, ms, goal);
}

}  // namespace

#ifdef QELVO_BENCH_WINDOW
int RunWindowBench(int argc, char** argv, const QString& data, const qelvo::HistoryRange& range);
#endif

int main(int argc, char** argv) {
  QTemporaryDir dir;
  const QString data = dir.path() + QStringLiteral("/Qelvo");
  const qelvo::HistoryRange range = WriteFiles(data);

#ifdef QELVO_BENCH_WINDOW
  // This returns before the QCoreApplication below is made, because RunWindowBench creates a
  // QApplication and a process may hold only one application object.
  return RunWindowBench(argc, argv, data, range);
#else
  QCoreApplication app(argc, argv);
  std::vector<LogRecord> loaded;
  Print("load 10000 records from 3 files (no window)", TimeMs([&] {
          Collect sink;
          qelvo::HistoryLoader loader(qelvo::RecordWindowOf(range), sink);
          loader.LoadHistory(qelvo::CollectHourFiles(data, range));
          // Every run replaces loaded, so the exports below work on the records of the last run.
          loaded = std::move(sink.records);
        }),
        "-");
  qelvo::ChartText text;
  text.title = QStringLiteral("bench");
  for (const LogRecord& r : loaded) {
    text.times.push_back(r.Time);
    text.values1.push_back(r.PlotValue(1));
    text.values2.push_back(r.PlotValue(2));
  }
  const QString path = dir.filePath(QStringLiteral("C100000_K.TXT"));
  // Formatting alone, without the file; the line printed next is the whole it belongs to.
  Print("  of which formatting", TimeMs([&] { (void)qelvo::ChartTextBytes(text); }), "-");
  Print("text export of 10000 points", TimeMs([&] { qelvo::WriteChartText(text, path); }),
        "< 50 ms");
  std::vector<std::uint8_t> pixels(1024 * 768 * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // A changing pattern (0, 2, 4, 7, 9, ...) rather than one flat colour, which would give the
    // encoder much less to do.
    pixels[i] = static_cast<std::uint8_t>(i * 7 / 3);
  }
  const qelvo::RgbImage image{pixels, 1024, 768, 1024 * 3};
  Print("JPEG of a 1024 x 768 picture, quality 90",
        TimeMs([&] { qelvo::SaveJpeg(image, dir.filePath(QStringLiteral("C100000_K.JPG"))); }),
        "< 50 ms");
  return 0;
#endif
}
