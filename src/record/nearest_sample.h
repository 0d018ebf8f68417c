#pragma once
// The sample nearest to a time, for a cursor that reads values off a chart.

#include <cstddef>
#include <optional>
#include <span>

namespace qelvo {

// The index of the time nearest to `time` among `times` (ascending date-time values); the
// earlier one when two are equally near. Nothing for no times or a time that is no number.
std::optional<std::size_t> NearestSampleIndex(std::span<const double> times, double time);

}  // namespace qelvo
