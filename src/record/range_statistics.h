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
//
// A collector is mergeable: the statistics of consecutive parts of a range, each collected
// on its own (the pixel columns of an overview), merge into exactly the statistics of the
// whole, as if every sample had been added to one collector. The sum of the readings is kept
// exactly and the times at the limits in whole milliseconds, so the order of merging never
// changes a digit of the mean or of a time.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "record/log_format.h"

namespace qelvo {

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

// The exact sum of doubles, kept as non-overlapping parts (Shewchuk's expansion), rounded
// once when read: the same value whatever the order of adding and merging.
class ExactSum {
 public:
  void Add(double value);
  void Add(const ExactSum& other);
  double Value() const;

 private:
  std::vector<double> parts_;  // ascending in magnitude, none overlapping
  double overflow_ = 0;        // the plain sum once a part overflowed
  bool overflowed_ = false;
};

// Collects one channel's statistics from samples given in time order, or from the
// collectors of consecutive parts (Merge).
class ChannelStatisticsCollector {
 public:
  explicit ChannelStatisticsCollector(ChannelLimits limits = {}) : limits_(limits) {}

  void Add(double time, double value);
  // Adds the samples `later` collected, which all follow the ones of this collector; the
  // limits are this collector's (both are to have the same).
  void Merge(const ChannelStatisticsCollector& later);
  // The statistics of the samples added so far.
  ChannelStatistics Result() const;
  std::int64_t Samples() const { return result_.samples; }
  const ChannelLimits& Limits() const { return limits_; }

 private:
  enum class Side : std::int8_t { kNone, kHigh, kLow };
  // A sample at an end of the samples collected: its time, its side of the limits and the
  // milliseconds to its neighbour inside (after the first, before the last; none when it is
  // the only sample).
  struct End {
    double time = 0;
    Side side = Side::kNone;
    double stepMs = 0;
  };
  Side SideOf(double value) const;
  void Count(Side side, double ms);
  // Joins the samples of a later part, whose ends and number are given, to these.
  void Join(const End& laterFirst, const End& laterLast, std::int64_t laterSamples);

  ChannelLimits limits_;
  ChannelStatistics result_;  // counts and extremes
  ExactSum sum_;
  double msAtHigh_ = 0;  // whole milliseconds, exact as doubles up to 2^53
  double msAtLow_ = 0;
  // The first sample waits for a neighbour before it, the last for one after it, before the
  // time they stand for is counted.
  End first_;
  End last_;
};

// The statistics of one chart series: x values (date-times, ascending) and y values.
ChannelStatistics ChannelStatisticsOf(std::span<const double> times, std::span<const double> values,
                                      ChannelLimits limits = {});

// A channel of stored records (1..6) and the limits its time at the limits counts against.
struct StatisticsChannel {
  int channel = 1;
  ChannelLimits limits;
};
using StatisticsChannels = std::vector<StatisticsChannel>;

// The limits of every channel, index n-1 for channel n.
using ChannelLimitsTable = std::array<ChannelLimits, kStoredChannelCount>;
// `channels` with their limits from `limits`.
StatisticsChannels StatisticsChannelsOf(std::span<const int> channels,
                                        const ChannelLimitsTable& limits);

// The statistics of a list of channels of stored records, fed block by block in file order.
// A channel an older two-channel record does not hold counts as a sample without a reading.
class RecordStatistics {
 public:
  // Channels 1 and 2 without limits unless told otherwise.
  RecordStatistics() : RecordStatistics(StatisticsChannels{{1, {}}, {2, {}}}) {}
  explicit RecordStatistics(const StatisticsChannels& channels);

  void Add(std::span<const LogRecord> records);
  // Adds the records `later` collected, which all follow these (over the same channels).
  void Merge(const RecordStatistics& later);

  std::int64_t Records() const { return records_; }
  // The time of the first and of the last record added (nothing before the first).
  std::optional<double> FirstTime() const { return first_; }
  std::optional<double> LastTime() const { return last_; }
  // The channels collected, in the order given.
  std::vector<int> Channels() const;
  bool Holds(int channel) const;
  // The statistics of a channel collected (empty for one not collected).
  ChannelStatistics Channel(int channel) const;

 private:
  struct Collected {
    int channel = 1;
    ChannelStatisticsCollector collector;
  };
  std::vector<Collected> channels_;
  std::int64_t records_ = 0;
  std::optional<double> first_;
  std::optional<double> last_;
};

}  // namespace qelvo
