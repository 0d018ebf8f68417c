/*
 * Streams the records of a range's hour files through a sink that adds them to the statistics in
 * the returned structure, with the loader's limit set to the largest int.
 */
#include "cli/hour_file_statistics.h"

#include <limits>

namespace qelvo::cli {
namespace {

class StatisticsSink : public HistorySink {
 public:
  explicit StatisticsSink(HourFileStatistics& out) : out_(out) {}
  void ShowTitles(const LogHeader& header) override { out_.titles = header; }
  void AddRecords(std::span<const LogRecord> records) override { out_.statistics.Add(records); }
  bool Pause() override { return true; }

 private:
  HourFileStatistics& out_;
};

}  // namespace

HourFileStatistics StatisticsOfHourFiles(const QString& dataFolder, const HistoryRange& range) {
  HourFileStatistics out;
  out.window = RecordWindowOf(range);
  const HistoryFiles files = CollectHourFiles(dataFolder, range);
  // With no files collected, value() yields an empty name where plain indexing would be out of
  // range.
  out.titleFile = files.paths.value(files.titleIndex);
  StatisticsSink sink(out);
  HistoryLoader loader(out.window, sink, std::numeric_limits<int>::max());
  out.end = loader.LoadHistory(files).end;
  return out;
}

}  // namespace qelvo::cli
