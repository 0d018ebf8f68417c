#pragma once
// Loading stored history: the titles of the range's first hour file, then every record of
// the range, file by file in load order, at most 10000 records per draw. Records go to a
// sink in batches (the chart and the grid take them in bulk); before every 1500th record
// read from a file the sink may let the event loop run, and may end the draw there.

#include <span>
#include <vector>

#include "analysis/history/history_range.h"
#include "record/log_format.h"
#include "record/log_reader.h"

namespace qelvo {

inline constexpr int kHistoryRecordLimit = 10000;
inline constexpr int kHistoryRecordsPerPause = 1500;

class HistorySink {
 public:
  virtual ~HistorySink() = default;
  // The titles stored in the first file of the range.
  virtual void ShowTitles(const LogHeader& header) = 0;
  // Loaded records, in file order.
  virtual void AddRecords(std::span<const LogRecord> records) = 0;
  // Runs before every 1500th record read from a file, after the records loaded so far
  // were handed over. False ends the draw at once; no file is read after that.
  virtual bool Pause() = 0;
};

enum class HistoryEnd {
  kNoFiles,         // no hour file in the range
  kFirstFileError,  // the file that gives the titles cannot be opened
  kEndOfFiles,      // every file read to its end
  kRecordLimit,     // the limit was reached; the rest is not read
  kCancelled,       // the sink ended the draw
};

struct HistoryLoadResult {
  HistoryEnd end = HistoryEnd::kNoFiles;
  int loaded = 0;
};

class HistoryLoader {
 public:
  HistoryLoader(const RecordWindow& window, HistorySink& sink, int limit = kHistoryRecordLimit)
      : window_(window), sink_(sink), limit_(limit) {}

  // The titles, then the records of every file of the list. A file that has vanished or
  // cannot be opened is skipped, and so is a file shorter than its header.
  HistoryLoadResult LoadHistory(const HistoryFiles& files);

  // The records of one open file: kEndOfFiles at its end, kRecordLimit or kCancelled.
  HistoryEnd LoadHistoryFile(LogFileReader& reader);

  int Loaded() const { return loaded_; }

 private:
  bool ShowTitles(const HistoryFiles& files);
  void Flush();

  RecordWindow window_;
  HistorySink& sink_;
  int limit_;
  int loaded_ = 0;
  std::vector<LogRecord> batch_;
};

}  // namespace qelvo
