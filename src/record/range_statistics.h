#pragma once
// Statistics of a range of samples, per channel: the lowest and highest reading with their
// times, the mean, how many samples there were and how many had no reading, and how long
// the channel was at or past its high and low limits. Fed sample by sample in time order
// (a range of any length is streamed through it), or from a chart series at once.
//
// A sample has no reading when its value is the marker InvalidReading or not a number.
// Time at a limit: each sample stands for the time to its nearer neighbour (the one before
// or the one after), so a recording interrupted for hours adds no hours, and a sample with
// no neighbour stands for no time. A sample counts at the high limit when its value is at or
// above it, and at the low limit when at or below it, as the alarm check counts.

#include <cstdint>
#include <optional>
#include <span>

#include "record/log_format.h"

namespace qelvo {

// True for a value that is no reading: the marker InvalidReading, NaN or an infinity.
bool IsNoReadingValue(double value);

// The limits of one channel; a missing limit is never reached.
struct ChannelLimits {
  std::optional<double> high;
  std::optional<double> low;
};

// A reading and the date-time value (days since 1899-12-30) of its sample.
struct ReadingAt {
  double value = 0;
  double time = 0;

  bool operator==(const ReadingAt&) const = default;
};

struct ChannelStatistics {
  std::int64_t samples = 0;          // every sample of the range, with or without a reading
  std::int64_t noReading = 0;        // the samples among them without a reading
  std::optional<ReadingAt> minimum;  // the lowest reading; the first of equal ones
  std::optional<ReadingAt> maximum;  // the highest reading; the first of equal ones
  std::optional<double> mean;        // of the readings
  double secondsAtHigh = 0;          // time at or above the high limit
  double secondsAtLow = 0;           // time at or below the low limit

  std::int64_t Readings() const { return samples - noReading; }
};

// Collects one channel's statistics from samples given in time order.
class ChannelStatisticsCollector {
 public:
  explicit ChannelStatisticsCollector(ChannelLimits limits = {}) : limits_(limits) {}

  void Add(double time, double value);
  // The statistics of the samples added so far.
  ChannelStatistics Result() const;

 private:
  enum class Side : std::int8_t { kNone, kHigh, kLow };
  Side SideOf(double value) const;
  static void Count(ChannelStatistics& out, Side side, double seconds);

  ChannelLimits limits_;
  ChannelStatistics result_;
  double sum_ = 0;
  // The latest sample, whose time is not counted yet: it waits for its next neighbour.
  std::optional<double> pendingTime_;
  Side pendingSide_ = Side::kNone;
  double pendingStepBefore_ = 0;  // seconds from the sample before it; none for the first
  bool pendingHasBefore_ = false;
};

// The statistics of one chart series: x values (date-times, ascending) and y values.
ChannelStatistics ChannelStatisticsOf(std::span<const double> times, std::span<const double> values,
                                      ChannelLimits limits = {});

// The statistics of channels 1 and 2 of stored records, fed block by block in file order.
class RecordStatistics {
 public:
  explicit RecordStatistics(ChannelLimits limits1 = {}, ChannelLimits limits2 = {})
      : channel1_(limits1), channel2_(limits2) {}

  void Add(std::span<const LogRecord> records);

  std::int64_t Records() const { return records_; }
  // The time of the first and of the last record added (nothing before the first).
  std::optional<double> FirstTime() const { return first_; }
  std::optional<double> LastTime() const { return last_; }
  // Channel 1 or 2.
  ChannelStatistics Channel(int channel) const;

 private:
  ChannelStatisticsCollector channel1_;
  ChannelStatisticsCollector channel2_;
  std::int64_t records_ = 0;
  std::optional<double> first_;
  std::optional<double> last_;
};

}  // namespace qelvo
