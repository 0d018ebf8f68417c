/*
 * Computes statistics over stored hour files by giving HistoryLoader a sink that folds each batch
 * into the result. StatisticsOfHourFiles prepares the result and the file list, and the loader
 * then drives StatisticsSink, which writes into that same result.
 */
#include "analysis/history/hour_file_statistics.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace qelvo {
namespace {

class StatisticsSink : public HistorySink {
 public:
  explicit StatisticsSink(HourFileStatistics& out) : out_(out) {}
  void ShowTitles(const LogHeader& header) override { out_.titles = header; }
  void AddRecords(std::span<const LogRecord> records) override {
    out_.statistics.Add(records);
    // Once one record has set the flag it stays set, and later batches are not searched.
    out_.sixChannels = out_.sixChannels || std::ranges::any_of(records, &LogRecord::HasSixChannels);
  }
  bool Pause() override { return true; }

 private:
  HourFileStatistics& out_;
};

std::vector<int> AllChannels() {
  std::vector<int> channels(kStoredChannelCount);
  std::iota(channels.begin(), channels.end(), 1);
  return channels;
}

}  // namespace

std::vector<int> HourFileStatistics::HeldChannels() const {
  return sixChannels ? AllChannels() : std::vector<int>{1, 2};
}

HourFileStatistics StatisticsOfHourFiles(const QString& dataFolder, const HistoryRange& range,
                                         const ChannelLimitsTable& limits) {
  HourFileStatistics out;
  // This must be in place before loading, as the sink adds to it. All channels are set up because
  // only the records show which are held.
  out.statistics = RecordStatistics(StatisticsChannelsOf(AllChannels(), limits));
  out.window = RecordWindowOf(range);
  const HistoryFiles files = CollectHourFiles(dataFolder, range);
  // For an empty list the index is -1, and value() then gives an empty string.
  out.titleFile = files.paths.value(files.titleIndex);
  StatisticsSink sink(out);
  HistoryLoader loader(out.window, sink, std::numeric_limits<int>::max());
  out.end = loader.LoadHistory(files).end;
  return out;
}

}  // namespace qelvo
