#pragma once
// The statistics of channels 1 and 2 over a range of the stored hour files, read as Draw
// Chart reads them (the same files, both minutes included whole) but without its record
// limit: the records are streamed through the statistics, never held. For qelvo-cli stats
// and every other command that reports on a range of files.

#include <QString>

#include "record/log_format.h"
#include "record/range_statistics.h"
#include "ui/history/history_loader.h"
#include "ui/history/history_range.h"

namespace qelvo::cli {

struct HourFileStatistics {
  RecordWindow window;                    // the times the range takes
  HistoryEnd end = HistoryEnd::kNoFiles;  // kNoFiles, kFirstFileError or kEndOfFiles
  QString titleFile;                      // the file whose header gives the titles
  LogHeader titles;                       // its header (empty titles without one)
  RecordStatistics statistics;
};

HourFileStatistics StatisticsOfHourFiles(const QString& dataFolder, const HistoryRange& range);

}  // namespace qelvo::cli
