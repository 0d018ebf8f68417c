/*
 * Finds the sample nearest a time by binary search, so the times must be in ascending order.
 */
#include "record/nearest_sample.h"

#include <algorithm>
#include <cmath>

namespace qelvo {

std::optional<std::size_t> NearestSampleIndex(std::span<const double> times, double time) {
  if (times.empty() || std::isnan(time)) {
    return std::nullopt;
  }
  const auto after = std::lower_bound(times.begin(), times.end(), time);
  if (after == times.begin()) {
    return 0;
  }
  const auto index = static_cast<std::size_t>(after - times.begin());
  // The end check comes first, as *after must not be read there. With times 1 and 3, time 2 ties
  // (1 <= 1) and gives index 0.
  if (after == times.end() || time - times[index - 1] <= *after - time) {
    return index - 1;
  }
  return index;
}

}  // namespace qelvo
