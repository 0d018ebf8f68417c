#include "record/range_statistics.h"

#include <algorithm>
#include <cmath>

#include "convert/readings.h"

namespace qelvo {
namespace {

constexpr double kMillisecondsPerDay = 86'400'000.0;

// Whole milliseconds from one sample to the next, as times are stored; a step back in time
// or one that is no number counts as no time.
double StepMs(double from, double to) {
  const double ms = std::round((to - from) * kMillisecondsPerDay);
  return ms > 0 && std::isfinite(ms) ? ms : 0.0;
}

}  // namespace

void ExactSum::Add(double value) {
  if (overflowed_) {
    overflow_ += value;
    return;
  }
  // Each part in turn takes in the value; what does not fit stays behind as a smaller part.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    double part = parts_[i];
    if (std::abs(value) < std::abs(part)) {
      std::swap(value, part);
    }
    const double high = value + part;
    const double low = part - (high - value);
    if (low != 0) {
      parts_[kept++] = low;
    }
    value = high;
  }
  if (!std::isfinite(value)) {
    overflowed_ = true;
    overflow_ = value;
    parts_.clear();
    return;
  }
  parts_.resize(kept);
  parts_.push_back(value);
}

void ExactSum::Add(const ExactSum& other) {
  if (other.overflowed_) {
    Add(other.overflow_);
    return;
  }
  for (const double part : other.parts_) {
    Add(part);
  }
}

double ExactSum::Value() const {
  if (overflowed_) {
    return overflow_;
  }
  // From the largest part down until the rest no longer changes the sum, then rounded half
  // to even as one addition of the exact sum would be.
  std::size_t n = parts_.size();
  if (n == 0) {
    return 0.0;
  }
  double high = parts_[--n];
  double low = 0;
  while (n > 0) {
    const double x = high;
    const double y = parts_[--n];
    high = x + y;
    low = y - (high - x);
    if (low != 0) {
      break;
    }
  }
  if (n > 0 && ((low < 0 && parts_[n - 1] < 0) || (low > 0 && parts_[n - 1] > 0))) {
    const double twice = low * 2;
    const double rounded = high + twice;
    if (twice == rounded - high) {
      high = rounded;
    }
  }
  return high;
}

ChannelStatisticsCollector::Side ChannelStatisticsCollector::SideOf(double value) const {
  if (IsNoReadingValue(value)) {
    return Side::kNone;
  }
  if (limits_.high && value >= *limits_.high) {
    return Side::kHigh;
  }
  if (limits_.low && value <= *limits_.low) {
    return Side::kLow;
  }
  return Side::kNone;
}

void ChannelStatisticsCollector::Count(Side side, double ms) {
  if (side == Side::kHigh) {
    msAtHigh_ += ms;
  } else if (side == Side::kLow) {
    msAtLow_ += ms;
  }
}

void ChannelStatisticsCollector::Join(const End& laterFirst, const End& laterLast,
                                      std::int64_t laterSamples) {
  if (laterSamples == 0) {
    return;
  }
  if (result_.samples == 0) {
    first_ = laterFirst;
    last_ = laterLast;
    return;
  }
  // The step between the two parts counts only for a sample at a limit on either side of it:
  // between samples inside the limits (most of any range) it is not worked out.
  const bool stepCounts = last_.side != Side::kNone || laterFirst.side != Side::kNone ||
                          (result_.samples == 1 && first_.side != Side::kNone);
  const double step = stepCounts ? StepMs(last_.time, laterFirst.time) : 0.0;
  // The last sample here has its neighbour after it now: it stands for the nearer one.
  if (result_.samples >= 2) {
    Count(last_.side, std::min(last_.stepMs, step));
  } else {
    first_.stepMs = step;
  }
  // And the first sample there its neighbour before it.
  if (laterSamples >= 2) {
    Count(laterFirst.side, std::min(step, laterFirst.stepMs));
    last_ = laterLast;
  } else {
    last_ = End{laterFirst.time, laterFirst.side, step};
  }
}

void ChannelStatisticsCollector::Add(double time, double value) {
  const End sample{time, SideOf(value), 0};
  if (sample.side == Side::kNone && last_.side == Side::kNone && result_.samples >= 2) {
    // Inside the limits after a sample inside them: nothing to count, the sample is the last
    // (what Join makes of it, without its steps).
    last_ = sample;
  } else {
    Join(sample, sample, 1);
  }
  ++result_.samples;
  if (IsNoReadingValue(value)) {
    ++result_.noReading;
    return;
  }
  sum_.Add(value);
  if (!result_.minimum || value < result_.minimum->value) {
    result_.minimum = ReadingAt{value, time};
  }
  if (!result_.maximum || value > result_.maximum->value) {
    result_.maximum = ReadingAt{value, time};
  }
}

void ChannelStatisticsCollector::Merge(const ChannelStatisticsCollector& later) {
  Join(later.first_, later.last_, later.result_.samples);
  msAtHigh_ += later.msAtHigh_;
  msAtLow_ += later.msAtLow_;
  result_.samples += later.result_.samples;
  result_.noReading += later.result_.noReading;
  sum_.Add(later.sum_);
  // Equal extremes: the earlier one stays.
  const std::optional<ReadingAt>& minimum = later.result_.minimum;
  if (minimum && (!result_.minimum || minimum->value < result_.minimum->value)) {
    result_.minimum = minimum;
  }
  const std::optional<ReadingAt>& maximum = later.result_.maximum;
  if (maximum && (!result_.maximum || maximum->value > result_.maximum->value)) {
    result_.maximum = maximum;
  }
}

ChannelStatistics ChannelStatisticsCollector::Result() const {
  ChannelStatistics out = result_;
  if (const std::int64_t readings = out.Readings(); readings > 0) {
    out.mean = sum_.Value() / static_cast<double>(readings);
  }
  // The first sample has no neighbour before it and the last none after it: each stands
  // for the step to its one neighbour (a lone sample for no time).
  double msAtHigh = msAtHigh_;
  double msAtLow = msAtLow_;
  if (out.samples >= 2) {
    for (const End& end : {first_, last_}) {
      if (end.side == Side::kHigh) {
        msAtHigh += end.stepMs;
      } else if (end.side == Side::kLow) {
        msAtLow += end.stepMs;
      }
    }
  }
  out.secondsAtHigh = msAtHigh / 1000.0;
  out.secondsAtLow = msAtLow / 1000.0;
  return out;
}

ChannelStatistics ChannelStatisticsOf(std::span<const double> times, std::span<const double> values,
                                      ChannelLimits limits) {
  ChannelStatisticsCollector collector(limits);
  for (std::size_t i = 0, n = std::min(times.size(), values.size()); i < n; ++i) {
    collector.Add(times[i], values[i]);
  }
  return collector.Result();
}

StatisticsChannels StatisticsChannelsOf(std::span<const int> channels,
                                        const ChannelLimitsTable& limits) {
  StatisticsChannels out;
  for (const int channel : channels) {
    if (channel >= 1 && channel <= kStoredChannelCount) {
      out.push_back({channel, limits[static_cast<std::size_t>(channel - 1)]});
    }
  }
  return out;
}

RecordStatistics::RecordStatistics(const StatisticsChannels& channels) {
  channels_.reserve(channels.size());
  for (const StatisticsChannel& c : channels) {
    channels_.push_back({c.channel, ChannelStatisticsCollector(c.limits)});
  }
}

void RecordStatistics::Add(std::span<const LogRecord> records) {
  for (const LogRecord& record : records) {
    for (Collected& c : channels_) {
      c.collector.Add(record.Time, record.PlotValue(c.channel));
    }
    if (!first_) {
      first_ = record.Time;
    }
    last_ = record.Time;
  }
  records_ += static_cast<std::int64_t>(records.size());
}

void RecordStatistics::Merge(const RecordStatistics& later) {
  for (Collected& c : channels_) {
    for (const Collected& l : later.channels_) {
      if (l.channel == c.channel) {
        c.collector.Merge(l.collector);
        break;
      }
    }
  }
  if (!first_) {
    first_ = later.first_;
  }
  if (later.last_) {
    last_ = later.last_;
  }
  records_ += later.records_;
}

std::vector<int> RecordStatistics::Channels() const {
  std::vector<int> out;
  out.reserve(channels_.size());
  for (const Collected& c : channels_) {
    out.push_back(c.channel);
  }
  return out;
}

bool RecordStatistics::Holds(int channel) const {
  return std::any_of(channels_.begin(), channels_.end(),
                     [channel](const Collected& c) { return c.channel == channel; });
}

ChannelStatistics RecordStatistics::Channel(int channel) const {
  for (const Collected& c : channels_) {
    if (c.channel == channel) {
      return c.collector.Result();
    }
  }
  return {};
}

}  // namespace qelvo
