#pragma once
// The statistics of channels 1 to 6 over a range of the stored hour files, read as Draw
// Chart reads them (the same files, both minutes included whole) but without its record
// limit: the records are streamed through the statistics, never held. For qelvo-cli stats
// and every other command that reports on a range of files.

#include <QString>

#include <vector>

#include "analysis/history/history_loader.h"
#include "analysis/history/history_range.h"
#include "record/log_format.h"
#include "record/range_statistics.h"

namespace qelvo {

struct HourFileStatistics {
  RecordWindow window;                    // the times the range takes
  HistoryEnd end = HistoryEnd::kNoFiles;  // kNoFiles, kFirstFileError or kEndOfFiles
  QString titleFile;                      // the file whose header gives the titles
  LogHeader titles;                       // its header (empty titles without one)
  RecordStatistics statistics;            // channels 1 to 6
  bool sixChannels = false;               // a record of the range holds channels 3 to 6

  // The channels the range holds: 1 to 6 with a six-channel record, else 1 and 2.
  std::vector<int> HeldChannels() const;
};

// Each channel's time at its limits counts against `limits` (none by default).
HourFileStatistics StatisticsOfHourFiles(const QString& dataFolder, const HistoryRange& range,
                                         const ChannelLimitsTable& limits = {});

}  // namespace qelvo
