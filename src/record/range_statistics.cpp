#include "record/range_statistics.h"

#include <algorithm>
#include <cmath>

#include "convert/readings.h"

namespace qelvo {
namespace {

constexpr double kSecondsPerDay = 86400.0;

// Seconds from one sample to the next, to the millisecond as times are stored; a step back
// in time or one that is no number counts as no time.
double StepSeconds(double from, double to) {
  const double seconds = std::round((to - from) * kSecondsPerDay * 1000.0) / 1000.0;
  return seconds > 0 && std::isfinite(seconds) ? seconds : 0.0;
}

}  // namespace

bool IsNoReadingValue(double value) { return value == InvalidReading || !std::isfinite(value); }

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

void ChannelStatisticsCollector::Count(ChannelStatistics& out, Side side, double seconds) {
  if (side == Side::kHigh) {
    out.secondsAtHigh += seconds;
  } else if (side == Side::kLow) {
    out.secondsAtLow += seconds;
  }
}

void ChannelStatisticsCollector::Add(double time, double value) {
  if (pendingTime_) {
    const double step = StepSeconds(*pendingTime_, time);
    Count(result_, pendingSide_, pendingHasBefore_ ? std::min(pendingStepBefore_, step) : step);
    pendingStepBefore_ = step;
    pendingHasBefore_ = true;
  }
  pendingTime_ = time;
  pendingSide_ = SideOf(value);

  ++result_.samples;
  if (IsNoReadingValue(value)) {
    ++result_.noReading;
    return;
  }
  sum_ += value;
  if (!result_.minimum || value < result_.minimum->value) {
    result_.minimum = ReadingAt{value, time};
  }
  if (!result_.maximum || value > result_.maximum->value) {
    result_.maximum = ReadingAt{value, time};
  }
}

ChannelStatistics ChannelStatisticsCollector::Result() const {
  ChannelStatistics out = result_;
  if (const std::int64_t readings = out.Readings(); readings > 0) {
    out.mean = sum_ / static_cast<double>(readings);
  }
  // The last sample has no neighbour after it: it stands for the step before it.
  if (pendingTime_ && pendingHasBefore_) {
    Count(out, pendingSide_, pendingStepBefore_);
  }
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

void RecordStatistics::Add(std::span<const LogRecord> records) {
  for (const LogRecord& record : records) {
    channel1_.Add(record.Time, record.Channel1);
    channel2_.Add(record.Time, record.Channel2);
    if (!first_) {
      first_ = record.Time;
    }
    last_ = record.Time;
  }
  records_ += static_cast<std::int64_t>(records.size());
}

ChannelStatistics RecordStatistics::Channel(int channel) const {
  return channel == 1 ? channel1_.Result() : channel2_.Result();
}

}  // namespace qelvo
