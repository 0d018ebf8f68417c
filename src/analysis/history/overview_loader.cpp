/*
 * Feeds each record streamed from the hour files into three things kept in step: a thinned
 * high-limit line, one decimator per loaded channel and one statistics object per pixel column.
 * Step does this a portion at a time and also notes which columns each file touched. The queries
 * then work from the per-column statistics. Only a query whose ends cut a column opens files
 * again, and the noted spans tell it which ones to skip. Because every series uses the same window
 * and column count, a column number means the same thing throughout.
 */
#include "analysis/history/overview_loader.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace qelvo {

// Declaration order matters here: columns_ is raised to at least 1 before highLimit_ is built from
// it. The statistics come last because each column's object is made from the finished channels_.
OverviewLoader::OverviewLoader(const HistoryFiles& files, const RecordWindow& window, int columns,
                               const StatisticsChannels& channels)
    : files_(files),
      window_(window),
      columns_(std::max(columns, 1)),
      stream_(files.paths),
      fileColumns_(static_cast<std::size_t>(files.paths.size())),
      highLimit_(window.from, window.to, columns_) {
  for (const StatisticsChannel& c : channels) {
    // The first entry of a repeated channel wins, with its limits. A list of 1, 7, 1 leaves just
    // channel 1, so channels_[i] and decimators_[i] stay paired.
    const bool known =
        std::any_of(channels_.begin(), channels_.end(),
                    [&c](const StatisticsChannel& k) { return k.channel == c.channel; });
    if (c.channel >= 1 && c.channel <= kStoredChannelCount && !known) {
      channels_.push_back(c);
      decimators_.emplace_back(window.from, window.to, columns_);
    }
  }
  columnStatistics_.assign(static_cast<std::size_t>(columns_), RecordStatistics(channels_));
}

// Frees the batch buffer but leaves the points, titles and statistics gathered so far in place.
void OverviewLoader::Cancel() {
  cancelled_ = true;
  batch_.clear();
  batch_.shrink_to_fit();
}

bool OverviewLoader::Step(std::size_t records) {
  if (cancelled_) {
    return false;
  }
  if (!titlesRead_) {
    titles_ = TitlesOfHourFiles(files_.paths, files_.titleIndex);
    titlesRead_ = true;
  }
  // A request for 0 records counts as 1, so a call that is not cancelled still tries to read.
  std::size_t left = std::max<std::size_t>(records, 1);
  while (left > 0) {
    batch_.clear();
    // Next gets what is left of the portion, and its result is taken off below. The whole batch is
    // booked to one file, the one FileIndex names after the call.
    const std::size_t got = stream_.Next(batch_, left);
    if (got == 0) {
      return false;
    }
    left -= got;
    ColumnSpan& span = fileColumns_[static_cast<std::size_t>(stream_.FileIndex())];
    for (const LogRecord& r : batch_) {
      // Every series shares the window's columns: the record's column is worked out once.
      const bool inside = window_.Contains(r.Time);
      // -1 stands for a record outside the window. The decimators still receive it, but it must
      // not index columnStatistics_ or widen the file's span.
      const int column = inside ? ColumnOf(r.Time) : -1;
      highLimit_.Add(r.Time, r.HighAlarm, column);
      for (std::size_t i = 0; i < channels_.size(); ++i) {
        decimators_[i].Add(r.Time, r.PlotValue(channels_[i].channel), column);
      }
      if (inside) {
        ++records_;
        columnStatistics_[static_cast<std::size_t>(column)].Add(std::span(&r, 1));
        span.first = std::min(span.first, column);
        span.last = std::max(span.last, column);
      }
    }
  }
  return !Finished();
}

int OverviewLoader::ColumnOf(double time) const {
  return PixelColumnOf(time, window_.from, window_.to, columns_);
}

ColumnTimes OverviewLoader::TimesOfColumn(int column) const {
  return TimesOfPixelColumn(column, window_.from, window_.to, columns_);
}

std::int64_t OverviewLoader::RecordsWithin(double from, double to) const {
  from = std::max(from, window_.from);
  to = std::min(to, window_.to);
  // Written as a negation so that a NaN bound, which no comparison accepts, also gives 0.
  if (!(from <= to)) {
    return 0;
  }
  std::int64_t count = 0;
  for (int c = ColumnOf(from), last = ColumnOf(to); c <= last; ++c) {
    count += columnStatistics_[static_cast<std::size_t>(c)].Records();
  }
  return count;
}

// An empty run, such as 5..4, gives statistics without records. StatisticsWithin relies on this
// when its two end columns are neighbours.
RecordStatistics OverviewLoader::StatisticsOfColumns(int first, int last) const {
  RecordStatistics statistics(channels_);
  for (int c = std::max(first, 0), end = std::min(last, columns_ - 1); c <= end; ++c) {
    statistics.Merge(columnStatistics_[static_cast<std::size_t>(c)]);
  }
  return statistics;
}

// With a part running from inside column 2 to inside column 5, columns 2 and 5 are read again and
// columns 3..4 come from memory.
RecordStatistics OverviewLoader::StatisticsWithin(double from, double to) const {
  from = std::max(from, window_.from);
  to = std::min(to, window_.to);
  if (!(from <= to)) {
    return RecordStatistics(channels_);
  }
  // A column is whole where the part reaches beyond the window's end: a boundary inside the
  // window may cut a column, whichever way its times round.
  const int first = ColumnOf(from);
  const int last = ColumnOf(to);
  const bool firstWhole = from <= window_.from;
  const bool lastWhole = window_.to <= to;
  if (first == last) {
    return firstWhole && lastWhole ? StatisticsOfColumns(first, first)
                                   : ReadColumnPart(first, from, to);
  }
  // In time order: the time at a limit counts across the joins.
  RecordStatistics statistics =
      firstWhole ? StatisticsOfColumns(first, first) : ReadColumnPart(first, from, to);
  statistics.Merge(StatisticsOfColumns(first + 1, last - 1));
  statistics.Merge(lastWhole ? StatisticsOfColumns(last, last) : ReadColumnPart(last, from, to));
  return statistics;
}

RecordStatistics OverviewLoader::ReadColumnPart(int column, double from, double to) const {
  RecordStatistics statistics(channels_);
  const RecordWindow part{from, to};
  std::vector<LogRecord> batch;
  for (std::size_t i = 0; i < fileColumns_.size(); ++i) {
    // A file without records in the window keeps its initial span, whose first is above every
    // column, so it is skipped here too.
    if (fileColumns_[i].first > column || column > fileColumns_[i].last) {
      continue;
    }
    LogFileReader reader;
    if (!reader.Open(files_.paths[static_cast<qsizetype>(i)])) {
      continue;  // gone since: its records are not counted
    }
    while (true) {
      batch.clear();
      if (reader.NextRecords(batch, 8192) == 0) {
        break;
      }
      for (const LogRecord& r : batch) {
        // Callers pass the whole part, not the column's own times, so the column test is what
        // confines the result. It also keeps a record at a rounded column edge from being counted
        // in two merged pieces.
        if (part.Contains(r.Time) && window_.Contains(r.Time) && ColumnOf(r.Time) == column) {
          statistics.Add(std::span(&r, 1));
        }
      }
    }
  }
  return statistics;
}

OverviewPoints OverviewLoader::Points() const {
  OverviewPoints points;
  points.highLimit = highLimit_.Points();
  for (std::size_t i = 0; i < channels_.size(); ++i) {
    // Results are placed by channel number, not by position in channels_: channel 3 goes to index
    // 2, and a channel not loaded keeps its empty list.
    points.channels[static_cast<std::size_t>(channels_[i].channel - 1)] = decimators_[i].Points();
  }
  return points;
}

}  // namespace qelvo
