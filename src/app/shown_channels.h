#pragma once
// The channels the user chose to show (Preferences::Channels[n].Shown), as the chart, its
// cursor and its statistics take them.

#include <vector>

#include "core/preferences.h"

namespace qelvo {

inline std::vector<int> ShownChannelsOf(const Preferences& preferences) {
  std::vector<int> shown;
  for (int channel = kFirstMeasuringChannel; channel <= kLastMeasuringChannel; ++channel) {
    if (preferences.Channels[static_cast<std::size_t>(channel)].Shown) {
      shown.push_back(channel);
    }
  }
  return shown;
}

}  // namespace qelvo
