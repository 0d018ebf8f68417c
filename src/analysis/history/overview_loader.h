#pragma once
// The whole range at once: every record of a range of stored hour files, read in steps and
// thinned to a chart's pixel columns as it streams past (per column the lowest and highest
// reading of each series and its first sample without a reading; see ColumnDecimator).
// No more than one step's records are held at a time, so a week of one-second samples
// costs the memory of its columns, not of its records.
//
// The caller drives the reading (Step, from the event loop or a worker) and may end it at
// any step (Cancel); after that no file is read. The loader thins the channels it is given
// (the ones shown) and nothing else. Besides the points it keeps the statistics of those
// channels per column (record/range_statistics.h), which tell how many
// records any part of the range holds (RecordsWithin) and merge into the exact statistics of
// any run of whole columns (StatisticsOfColumns), without reading the records again; the
// statistics of any part (StatisticsWithin) read again only the records of a column the
// part cuts, from the files that hold that column.

#include <QString>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "analysis/history/history_range.h"
#include "record/column_decimation.h"
#include "record/hour_file_stream.h"
#include "record/log_format.h"
#include "record/log_reader.h"
#include "record/range_statistics.h"

namespace qelvo {

// The thinned points of the chart's series: the high limit and channels 1 to 6 (index n-1
// for channel n; empty for a channel not loaded).
struct OverviewPoints {
  std::vector<SeriesPoint> highLimit;
  std::array<std::vector<SeriesPoint>, kStoredChannelCount> channels;

  const std::vector<SeriesPoint>& Channel(int channel) const {
    return channels[static_cast<std::size_t>(channel - 1)];
  }
};

class OverviewLoader {
 public:
  // The records of `window` in `files` (as CollectHourFiles lists them) over `columns` pixel
  // columns, thinning `channels` (1..6; others are left out); the columns' statistics count
  // the time at each channel's limits.
  OverviewLoader(const HistoryFiles& files, const RecordWindow& window, int columns,
                 const StatisticsChannels& channels = {{1, {}}, {2, {}}});

  // Reads up to `records` more records; false once every file is read or the load was
  // cancelled.
  bool Step(std::size_t records);
  void Cancel();
  bool Cancelled() const { return cancelled_; }
  bool Finished() const { return stream_.Finished(); }

  // The titles of the range (TitlesOfHourFiles: the header of the first file of the range
  // proper, or of the next one that has a whole header); known from the first step on.
  const std::optional<LogHeader>& Titles() const { return titles_; }

  // Progress: bytes of the files read so far and in all.
  std::int64_t BytesRead() const { return stream_.BytesRead(); }
  std::int64_t TotalBytes() const { return stream_.TotalBytes(); }

  // Records read whose time lies in the window.
  std::int64_t Records() const { return records_; }
  // Records in the window read so far whose column overlaps [from, to]: at least every
  // record of [from, to], at most a column more on each side.
  std::int64_t RecordsWithin(double from, double to) const;

  const HistoryFiles& Files() const { return files_; }
  const RecordWindow& Window() const { return window_; }
  int Columns() const { return columns_; }
  OverviewPoints Points() const;

  // The column of a time in the window (a time before it: the first, after it: the last).
  int ColumnOf(double time) const;
  // The times a column covers.
  ColumnTimes TimesOfColumn(int column) const;
  // The statistics of the records of columns first..last (clamped to the columns), with
  // the limits given at construction.
  RecordStatistics StatisticsOfColumns(int first, int last) const;
  // The exact statistics of the records read whose time lies in [from, to] and in the
  // window: whole columns from their statistics, the records of a column the part cuts read
  // again from its files. With the limits given at construction.
  RecordStatistics StatisticsWithin(double from, double to) const;
  // The channels loaded, with the limits their statistics count against.
  const StatisticsChannels& Channels() const { return channels_; }

 private:
  // The statistics of the records of `column` in [from, to], read again.
  RecordStatistics ReadColumnPart(int column, double from, double to) const;

  HistoryFiles files_;
  RecordWindow window_;
  int columns_;
  HourFileStream stream_;
  std::vector<LogRecord> batch_;
  bool cancelled_ = false;
  bool titlesRead_ = false;
  std::optional<LogHeader> titles_;
  std::int64_t records_ = 0;
  StatisticsChannels channels_;
  std::vector<RecordStatistics> columnStatistics_;
  // Per file, the first and last column of its records in the window (first > last: none).
  struct ColumnSpan {
    int first = std::numeric_limits<int>::max();
    int last = -1;
  };
  std::vector<ColumnSpan> fileColumns_;
  ColumnDecimator highLimit_;
  std::vector<ColumnDecimator> decimators_;  // one per entry of channels_
};

}  // namespace qelvo
