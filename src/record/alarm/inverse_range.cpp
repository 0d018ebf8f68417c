#include "record/alarm/alarm_monitor.h"

#include <array>

namespace qelvo {

std::optional<InverseRange> InverseRangeOfType(int typeIndex) {
  // The ends of the ITS-90 inverse functions' temperature sub-ranges, by type index.
  static constexpr std::array<InverseRange, 6> kRanges{{
      {-200.0, 1372.0},  // K: -5.891 to 54.886 mV
      {-50.0, 1768.1},   // R: -0.226 to 21.103 mV
      {-210.0, 1200.0},  // J: -8.095 to 69.553 mV
      {-50.0, 1768.1},   // S: -0.235 to 18.693 mV
      {-200.0, 400.0},   // T: -5.603 to 20.872 mV
      {250.0, 1820.0},   // B: 0.291 to 13.820 mV
  }};
  if (typeIndex < 1 || typeIndex > 6) {
    return std::nullopt;
  }
  return kRanges[static_cast<std::size_t>(typeIndex - 1)];
}

}  // namespace qelvo
