#pragma once
// The median of a benchmark's runs: one slow run (a page fault, the machine's other load)
// moves it less than a mean.

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace qelvo::bench {

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median wall time of `runs` calls of `step`, in milliseconds.
inline double MedianMs(const std::function<void()>& step, int runs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    step();
    ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  return Median(std::move(ms));
}

}  // namespace qelvo::bench
