#pragma once
// ShownRange: what the chart shows, without a widget. Either the records themselves (a draw,
// a recording's samples) or an overview's thinned pixel columns, in part at full resolution
// (the records of the part loaded again), with what the columns know of their records.
//
// Whoever draws sets it (Draw Chart, the live chart, an overview and its zoom and Fit All);
// the statistics panel, the cursor and the exports read it. It alone says which points are
// samples and which are thinned columns, and what the records of a part of the view come to:
// no reader finds that out again from the chart's points.

#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "record/column_decimation.h"
#include "record/log_format.h"
#include "record/range_statistics.h"
#include "record/record_window.h"

namespace qelvo {

// The statistics of a part of the shown range of channels 1 to 6 (index n-1).
struct SourcedStatistics {
  std::array<ChannelStatistics, kStoredChannelCount> channels;
  // False when the records were counted against other limits than the ones asked for.
  bool limitTimesKnown = true;
};

// What an overview's pixel columns know of their records (its loader).
class ThinnedColumns {
 public:
  virtual ~ThinnedColumns() = default;
  // The channels counted, with the limits their time at the limits counts against.
  virtual const StatisticsChannels& Channels() const = 0;
  // The exact statistics of the records in [from, to] of the range.
  virtual RecordStatistics StatisticsWithin(double from, double to) const = 0;
  // The statistics of the records of the column that holds `time`.
  virtual RecordStatistics StatisticsOfColumnAt(double time) const = 0;
};

// An overview as drawn: the range (its hour files, as RangeExport reads them, and times),
// how many records it holds, the thinned points of the high limit and channels 1 to 6 (empty
// for one not loaded) and its columns.
struct ShownOverview {
  QStringList paths;
  int titleIndex = -1;
  RecordWindow window;
  std::int64_t records = 0;
  std::vector<SeriesPoint> highLimit;
  std::array<std::vector<SeriesPoint>, kStoredChannelCount> channels;
  std::shared_ptr<const ThinnedColumns> columns;
};

class ShownRange {
 public:
  // Nothing shown (an emptied chart).
  void Clear();
  // The records drawn, with the titles of their range.
  void ShowRecords(std::vector<LogRecord> records, std::optional<LogHeader> titles = {});
  // One more record of the live chart.
  void AddRecord(const LogRecord& record);
  // An overview, thinned throughout.
  void ShowOverview(ShownOverview overview, std::optional<LogHeader> titles = {});
  // The part of an overview shown at full resolution with its records (none: thinned again).
  void ShowPart(const std::optional<RecordWindow>& part, std::vector<LogRecord> records);

  bool Empty() const { return !overview_ && records_.empty(); }
  // An overview is shown: not every point is a sample.
  bool Thinned() const { return overview_.has_value(); }
  const std::optional<ShownOverview>& Overview() const { return overview_; }
  const std::optional<RecordWindow>& Part() const { return part_; }
  // The records shown as samples: all of them, or an overview's part.
  const std::vector<LogRecord>& Records() const { return records_; }
  // The titles of the range drawn (none for the live chart).
  const std::optional<LogHeader>& Titles() const { return titles_; }

  // The points the chart draws of a series (0 the high limit, n channel n): the records', or
  // an overview's thinned points with its part's records in place of their own.
  void SeriesPoints(int series, std::vector<double>& times, std::vector<double>& values) const;

  // The statistics of the records shown within [from, to] (date-time values), with `limits`
  // (index n-1). Of an overview: the columns' channels, from the records of its part where
  // the view lies within it, else from the columns (whose limits may be others).
  SourcedStatistics StatisticsWithin(double from, double to,
                                     const ChannelLimitsTable& limits) const;
  // The statistics of channel 1..6 in the thinned column at `time`; nothing where the points
  // there are samples (outside an overview's range, inside its part, or no overview).
  std::optional<ChannelStatistics> ColumnAt(int channel, double time) const;
  // The time of the point nearest to `time` (of the first channel with points).
  std::optional<double> NearestTime(double time) const;
  // Channel 1..6 at its point nearest to `time`: its value (nothing without a reading) and the
  // unit its record states (nothing for a thinned point or an older record).
  struct Reading {
    std::optional<double> value;
    std::optional<ReadingUnit> unit;
  };
  Reading ReadingAt(int channel, double time) const;

 private:
  // True where the points within [from, to] are samples.
  bool RecordsShownWithin(double from, double to) const;

  std::vector<LogRecord> records_;
  std::optional<LogHeader> titles_;
  std::optional<ShownOverview> overview_;
  std::optional<RecordWindow> part_;
};

}  // namespace qelvo
