#include "record/column_decimation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "record/range_statistics.h"

namespace qelvo {

int PixelColumnOf(double time, double from, double to, int columns) {
  columns = std::max(columns, 1);
  const double width = to - from;
  if (!(width > 0)) {
    return 0;
  }
  // An infinite range makes the position no number: the first column then.
  const double position = std::floor((time - from) / width * columns);
  return position >= 0 ? static_cast<int>(std::min(position, static_cast<double>(columns - 1))) : 0;
}

ColumnTimes TimesOfPixelColumn(int column, double from, double to, int columns) {
  const double width = (to - from) / std::max(columns, 1);
  return {from + column * width, from + (column + 1) * width};
}

ColumnDecimator::ColumnDecimator(double from, double to, int columns)
    : from_(from), to_(to), columns_(std::max(columns, 1)) {}

void ColumnDecimator::Add(double time, double value) {
  const Kept kept{added_++, SeriesPoint{time, value}, true};
  if (time < from_) {
    before_ = kept;
    return;
  }
  if (!(time <= to_)) {  // after the range, or a time that is no number
    if (!after_.set && time > to_) {
      after_ = kept;
    }
    return;
  }
  const int column = PixelColumnOf(time, from_, to_, columns_);
  if (column != current_) {
    CloseColumn();
    current_ = column;
  }
  if (IsNoReadingValue(value)) {
    if (!column_.noReading.set) {
      column_.noReading = kept;
    }
    return;
  }
  if (!column_.minimum.set || value < column_.minimum.point.value) {
    column_.minimum = kept;
  }
  if (!column_.maximum.set || value > column_.maximum.point.value) {
    column_.maximum = kept;
  }
}

void ColumnDecimator::CloseColumn() {
  std::array<Kept, 3> kept{column_.minimum, column_.maximum, column_.noReading};
  std::sort(kept.begin(), kept.end(),
            [](const Kept& a, const Kept& b) { return a.order < b.order; });
  std::int64_t last = -1;
  for (const Kept& k : kept) {
    if (k.set && k.order != last) {
      points_.push_back(k.point);
      last = k.order;
    }
  }
  column_ = Column{};
}

std::vector<SeriesPoint> ColumnDecimator::Points() const {
  ColumnDecimator open = *this;
  open.CloseColumn();
  std::vector<SeriesPoint> out;
  out.reserve(open.points_.size() + 2);
  if (before_.set) {
    out.push_back(before_.point);
  }
  out.insert(out.end(), open.points_.begin(), open.points_.end());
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
