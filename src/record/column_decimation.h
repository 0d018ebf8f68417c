#pragma once
// Thinning a long series down to what a chart of N pixel columns can show: per column the
// lowest and the highest reading, so every peak stays visible, and the first sample without
// a reading, so a gap stays a gap. The earliest and the latest sample of the time range are
// kept too, so the points span the times the samples span: a chart fitted to the points
// (Fit All) shows every sample, not only those from the first column's first extreme to the
// last column's last one. The points kept come column by column, at most three per column
// and the range's two ends, plus the nearest point on either side of the time range so the
// line runs on to the chart's edges. Samples are given one by one (a range of any length is
// streamed through it) or as a whole series, normally in ascending time order; a sample that
// goes back in time (a clock set back, a damaged file) joins its own column's extremes, so
// the bound holds for any input.

#include <cstdint>
#include <span>
#include <vector>

namespace qelvo {

struct SeriesPoint {
  double time = 0;  // date-time value
  double value = 0;

  bool operator==(const SeriesPoint&) const = default;
};

// Which of `columns` equal columns over [from, to] holds a time: a time before the range (or a
// position that is no number, as in an endless range) is the first column, one after it the
// last; an empty range is all the first column.
int PixelColumnOf(double time, double from, double to, int columns);
// The times a column covers: [start, end] of its equal share of [from, to].
struct ColumnTimes {
  double from = 0;
  double to = 0;
};
ColumnTimes TimesOfPixelColumn(int column, double from, double to, int columns);

class ColumnDecimator {
 public:
  // Columns cover [from, to] in equal widths; fewer than one column counts as one.
  ColumnDecimator(double from, double to, int columns);

  void Add(double time, double value);
  // The same, for a caller that already knows the time's column: `column` is
  // PixelColumnOf(time, from, to, columns) of this decimator's range whenever time lies within
  // it (and anything otherwise). Several series of one record share the one division.
  void Add(double time, double value, int column);
  // The points kept so far: column by column, and within a column in the order given.
  std::vector<SeriesPoint> Points() const;

 private:
  struct Kept {
    std::int64_t order = 0;  // position in the input
    SeriesPoint point;
    bool set = false;
  };
  struct Column {
    Kept minimum;
    Kept maximum;
    Kept noReading;
  };

  double from_;
  double to_;
  int columns_;
  std::int64_t added_ = 0;
  std::vector<Column> kept_;  // one per column
  Kept earliest_;             // the earliest sample in the range (the first of equal times)
  Kept latest_;               // the latest (the last of equal times)
  Kept before_;               // the latest point before the range
  Kept after_;                // the earliest point after it
};

// The points of a series (times ascending) that a chart of `columns` pixel columns over
// [from, to] needs.
std::vector<SeriesPoint> DecimateToColumns(std::span<const double> times,
                                           std::span<const double> values, double from, double to,
                                           int columns);

}  // namespace qelvo
