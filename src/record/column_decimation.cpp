/*
 * Reduces a stream of samples to the few points a chart can show. DecimateToColumns feeds a
 * ColumnDecimator one sample at a time; Add only updates fixed slots, so memory depends on the
 * column count and not on the series length. Points reads the slots without changing them. Each
 * kept sample carries its input position, which Points uses for ordering and for dropping repeats.
 */
#include "record/column_decimation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "record/range_statistics.h"

namespace qelvo {

int PixelColumnOf(double time, double from, double to, int columns) {
  columns = std::max(columns, 1);
  const double width = to - from;
  // Written as a negation so that a width that is NaN is caught along with zero and reversed
  // ranges.
  if (!(width > 0)) {
    return 0;
  }
  // An infinite range makes the position no number: the first column then.
  const double position = std::floor((time - from) / width * columns);
  // NaN fails the comparison and never reaches the cast. A time equal to `to` is clamped into the
  // last column: over 0 to 10 in 5 columns, 10 gives 5, then 4.
  return position >= 0 ? static_cast<int>(std::min(position, static_cast<double>(columns - 1))) : 0;
}

ColumnTimes TimesOfPixelColumn(int column, double from, double to, int columns) {
  const double width = (to - from) / std::max(columns, 1);
  return {from + column * width, from + (column + 1) * width};
}

ColumnDecimator::ColumnDecimator(double from, double to, int columns)
    : from_(from),
      to_(to),
      columns_(std::max(columns, 1)),
      kept_(static_cast<std::size_t>(columns_)) {}

void ColumnDecimator::Add(double time, double value) { Add(time, value, -1); }

void ColumnDecimator::Add(double time, double value, int column) {
  const Kept kept{added_++, SeriesPoint{time, value}, true};
  if (time < from_) {
    if (!before_.set || time >= before_.point.time) {
      before_ = kept;
    }
    return;
  }
  if (!(time <= to_)) {  // after the range, or a time that is no number
    if (time > to_ && (!after_.set || time < after_.point.time)) {
      after_ = kept;
    }
    return;
  }
  if (!earliest_.set || time < earliest_.point.time) {
    earliest_ = kept;
  }
  if (!latest_.set || time >= latest_.point.time) {
    latest_ = kept;
  }
  // An in-range column is taken as given, so a wrong one files the sample under another column.
  if (column < 0 || column >= columns_) {
    column = PixelColumnOf(time, from_, to_, columns_);
  }
  Column& slot = kept_[static_cast<std::size_t>(column)];
  // Returns before the comparisons below, so a missing reading never becomes an extreme.
  if (IsNoReadingValue(value)) {
    if (!slot.noReading.set) {
      slot.noReading = kept;
    }
    return;
  }
  if (!slot.minimum.set || value < slot.minimum.point.value) {
    slot.minimum = kept;
  }
  if (!slot.maximum.set || value > slot.maximum.point.value) {
    slot.maximum = kept;
  }
}

std::vector<SeriesPoint> ColumnDecimator::Points() const {
  std::vector<SeriesPoint> out;
  if (before_.set) {
    out.push_back(before_.point);
  }
  const auto columnOf = [this](const Kept& k) {
    return k.set ? PixelColumnOf(k.point.time, from_, to_, columns_) : -1;
  };
  const int earliestColumn = columnOf(earliest_);
  const int latestColumn = columnOf(latest_);
  for (int c = 0; c < columns_; ++c) {
    const Column& column = kept_[static_cast<std::size_t>(c)];
    // One sample may fill several slots. Readings 5, 9, 5 given first to a lone column have orders
    // 0, 1, 2: minimum 0, maximum 1, earliest 0, latest 2. Sorting brings the two 0s together and
    // `last` drops one, leaving three points.
    std::array<Kept, 5> kept{column.minimum, column.maximum, column.noReading,
                             c == earliestColumn ? earliest_ : Kept{},
                             c == latestColumn ? latest_ : Kept{}};
    std::sort(kept.begin(), kept.end(),
              [](const Kept& a, const Kept& b) { return a.order < b.order; });
    std::int64_t last = -1;
    for (const Kept& k : kept) {
      if (k.set && k.order != last) {
        out.push_back(k.point);
        last = k.order;
      }
    }
  }
  if (after_.set) {
    out.push_back(after_.point);
  }
  return out;
}

std::vector<SeriesPoint> DecimateToColumns(std::span<const double> times,
                                           std::span<const double> values, double from, double to,
                                           int columns) {
  ColumnDecimator decimator(from, to, columns);
  for (std::size_t i = 0, n = std::min(times.size(), values.size()); i < n; ++i) {
    decimator.Add(times[i], values[i]);
  }
  return decimator.Points();
}

}  // namespace qelvo
