// Statistics of a range per channel: extremes with their times, mean, counts, and the time
// at the limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "convert/readings.h"
#include "core/datetime.h"
#include "record/range_statistics.h"

namespace qelvo {
namespace {

// Channels 1 and 2 with their limits.
StatisticsChannels OneAndTwo(ChannelLimits limits1, ChannelLimits limits2 = {}) {
  return {{1, limits1}, {2, limits2}};
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Seconds after 2024-01-31 14:00 as a date-time value.
double At(double seconds) {
  return ToDateTimeValue(QDateTime(QDate(2024, 1, 31), QTime(14, 0))) + seconds / 86400.0;
}

std::vector<double> Times(const std::vector<double>& seconds) {
  std::vector<double> out;
  for (const double s : seconds) {
    out.push_back(At(s));
  }
  return out;
}

struct StatisticsCase {
  std::string name;
  std::vector<double> seconds;  // sample times after 14:00
  std::vector<double> values;
  ChannelLimits limits;
  std::int64_t noReading = 0;
  std::optional<ReadingAt> minimum;  // times in seconds after 14:00
  std::optional<ReadingAt> maximum;
  std::optional<double> mean;
  double secondsAtHigh = 0;
  double secondsAtLow = 0;
};

void PrintTo(const StatisticsCase& c, std::ostream* os) { *os << c.name; }

class ChannelStatisticsTable : public ::testing::TestWithParam<StatisticsCase> {};

TEST_P(ChannelStatisticsTable, Computes) {
  const StatisticsCase& c = GetParam();
  const ChannelStatistics s = ChannelStatisticsOf(Times(c.seconds), c.values, c.limits);
  EXPECT_EQ(s.samples, static_cast<std::int64_t>(c.seconds.size()));
  EXPECT_EQ(s.noReading, c.noReading);
  const auto at = [](const std::optional<ReadingAt>& r) {
    return r ? std::optional<ReadingAt>(ReadingAt{r->value, At(r->time)}) : std::nullopt;
  };
  EXPECT_EQ(s.minimum, at(c.minimum));
  EXPECT_EQ(s.maximum, at(c.maximum));
  ASSERT_EQ(s.mean.has_value(), c.mean.has_value());
  if (c.mean) {
    EXPECT_DOUBLE_EQ(*s.mean, *c.mean);
  }
  EXPECT_DOUBLE_EQ(s.secondsAtHigh, c.secondsAtHigh);
  EXPECT_DOUBLE_EQ(s.secondsAtLow, c.secondsAtLow);
}

const ChannelLimits kLimits{150.0, 10.0};

INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelStatisticsTable,
    ::testing::Values(
        StatisticsCase{"Empty", {}, {}, kLimits, 0, {}, {}, {}, 0, 0},
        StatisticsCase{"FirstOfEqualExtremes",
                       {0, 1, 2, 3, 4},
                       {20, 30, 20, 30, 25},
                       {},
                       0,
                       ReadingAt{20, 0},
                       ReadingAt{30, 1},
                       25.0},
        StatisticsCase{"NoReadingIsCountedNotAveraged",
                       {0, 1, 2, 3, 4},
                       {InvalidReading, 40, kNaN, -5, std::numeric_limits<double>::infinity()},
                       {},
                       3,
                       ReadingAt{-5, 3},
                       ReadingAt{40, 1},
                       17.5},
        StatisticsCase{
            "OnlyNoReadings", {0, 1}, {InvalidReading, InvalidReading}, kLimits, 2, {}, {}, {}},
        // Each sample stands for one interval; the limit itself counts, as for the alarm.
        StatisticsCase{"AtTheLimitsOneSecondApart",
                       {0, 1, 2, 3, 4, 5},
                       {10, 149.9, 150, 160, 10.1, 5},
                       kLimits,
                       0,
                       ReadingAt{5, 5},
                       ReadingAt{160, 3},
                       (10 + 149.9 + 150 + 160 + 10.1 + 5) / 6.0,
                       2,
                       2},
        // Stopped for an hour between two runs at 200: the pause adds no time.
        StatisticsCase{"AnInterruptionAddsNoTime",
                       {0, 10, 20, 3620, 3630},
                       {200, 200, 200, 200, 200},
                       kLimits,
                       0,
                       ReadingAt{200, 0},
                       ReadingAt{200, 0},
                       200.0,
                       50},
        StatisticsCase{"NoReadingBetweenCountsForNeitherLimit",
                       {0, 60, 120},
                       {200, InvalidReading, 0},
                       kLimits,
                       1,
                       ReadingAt{0, 120},
                       ReadingAt{200, 0},
                       100.0,
                       60,
                       60},
        StatisticsCase{"ALoneSampleStandsForNoTime",
                       {0},
                       {500},
                       kLimits,
                       0,
                       ReadingAt{500, 0},
                       ReadingAt{500, 0},
                       500.0}),
    [](const auto& table) { return table.param.name; });

// Stored records give channels 1 and 2 and the range's first and last time, the same fed
// in one block or record by record.
TEST(RecordStatistics, ChannelsOneAndTwoInBlocks) {
  const std::vector<LogRecord> records{TwoChannelLogRecord(At(0), 100, 20, -1, 24.5),
                                       TwoChannelLogRecord(At(1), 100, 120, InvalidReading, 24.5),
                                       TwoChannelLogRecord(At(2), 100, 40, -3, 24.5)};
  RecordStatistics whole(OneAndTwo(ChannelLimits{100.0, {}}));
  whole.Add(records);
  RecordStatistics oneByOne(OneAndTwo(ChannelLimits{100.0, {}}));
  for (const LogRecord& r : records) {
    oneByOne.Add(std::span(&r, 1));
  }
  for (const RecordStatistics* s : {&whole, &oneByOne}) {
    EXPECT_EQ(s->Records(), 3);
    EXPECT_EQ(s->FirstTime(), At(0));
    EXPECT_EQ(s->LastTime(), At(2));
    const ChannelStatistics one = s->Channel(1);
    EXPECT_EQ(one.maximum, (ReadingAt{120, At(1)}));
    EXPECT_DOUBLE_EQ(*one.mean, 60.0);
    EXPECT_DOUBLE_EQ(one.secondsAtHigh, 1.0);
    const ChannelStatistics two = s->Channel(2);
    EXPECT_EQ(two.noReading, 1);
    EXPECT_EQ(two.minimum, (ReadingAt{-3, At(2)}));
    EXPECT_DOUBLE_EQ(*two.mean, -2.0);
  }
  EXPECT_FALSE(RecordStatistics().FirstTime());
}

// Collected in consecutive parts and merged, a range gives exactly the statistics of the
// whole, every digit of the mean and of the times included, wherever the parts are cut
// (empty parts, parts of one sample, of no readings only).
struct MergeCase {
  std::string name;
  std::vector<double> seconds;
  std::vector<double> values;
  std::vector<std::size_t> cuts;  // where the parts begin after the first
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class ChannelStatisticsMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(ChannelStatisticsMerge, PartsMergeIntoTheWhole) {
  const MergeCase& c = GetParam();
  const std::vector<double> times = Times(c.seconds);
  ChannelStatisticsCollector whole(kLimits);
  for (std::size_t i = 0; i < times.size(); ++i) {
    whole.Add(times[i], c.values[i]);
  }
  ChannelStatisticsCollector merged(kLimits);
  std::vector<std::size_t> bounds{0};
  bounds.insert(bounds.end(), c.cuts.begin(), c.cuts.end());
  bounds.push_back(times.size());
  for (std::size_t p = 0; p + 1 < bounds.size(); ++p) {
    ChannelStatisticsCollector part(kLimits);
    for (std::size_t i = bounds[p]; i < bounds[p + 1]; ++i) {
      part.Add(times[i], c.values[i]);
    }
    merged.Merge(part);
  }
  const ChannelStatistics a = whole.Result();
  const ChannelStatistics b = merged.Result();
  EXPECT_EQ(b.samples, a.samples);
  EXPECT_EQ(b.noReading, a.noReading);
  EXPECT_EQ(b.minimum, a.minimum);
  EXPECT_EQ(b.maximum, a.maximum);
  EXPECT_EQ(b.mean, a.mean);  // exactly
  EXPECT_EQ(b.secondsAtHigh, a.secondsAtHigh);
  EXPECT_EQ(b.secondsAtLow, a.secondsAtLow);
}

// Readings whose plain running sum depends on where it is cut: the small ones vanish beside
// 1e15 when added to it one by one, not when summed apart first.
std::vector<double> Awkward() {
  std::vector<double> v{1e15};
  for (int i = 1; i < 59; ++i) {
    v.push_back(0.1 + i / 7.0);
  }
  v.push_back(-1e15);
  return v;
}
std::vector<double> Seconds(int n, double step) {
  std::vector<double> s;
  for (int i = 0; i < n; ++i) {
    s.push_back(i * step + (i % 4 == 3 ? 0.25 : 0));  // uneven steps
  }
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelStatisticsMerge,
    ::testing::Values(
        MergeCase{"EmptyParts", {0, 1, 2}, {200, 20, 5}, {0, 0, 1, 1, 3}},
        MergeCase{"OneSampleParts", {0, 1, 2, 3, 4}, {200, 200, 5, 160, 0}, {1, 2, 3, 4}},
        MergeCase{"NoReadingOnly", {0, 1, 2}, {InvalidReading, kNaN, InvalidReading}, {1}},
        MergeCase{"NoReadingPartBetweenLimits",
                  {0, 60, 120, 180},
                  {200, InvalidReading, InvalidReading, 0},
                  {1, 3}},
        // The pause falls on a cut: the samples each side stand for their other step.
        MergeCase{"InterruptionAtACut", {0, 10, 20, 3620, 3630}, {200, 200, 200, 5, 5}, {3}},
        MergeCase{"EqualExtremesKeepTheFirst", {0, 1, 2, 3}, {30, 20, 30, 20}, {2}},
        MergeCase{"ALoneSample", {0}, {500}, {0, 1}},
        MergeCase{"AwkwardSums", Seconds(60, 1.5), Awkward(), {7, 8, 30, 31, 59}}),
    [](const auto& table) { return table.param.name; });

// Records merged block by block give the statistics and ends of the whole.
TEST(RecordStatistics, MergedBlocksEqualTheWhole) {
  const std::vector<LogRecord> records{TwoChannelLogRecord(At(0), 100, 20, -1, 24.5),
                                       TwoChannelLogRecord(At(1), 100, 120, InvalidReading, 24.5),
                                       TwoChannelLogRecord(At(2), 100, 40, -3, 24.5)};
  RecordStatistics whole(OneAndTwo(ChannelLimits{100.0, {}}));
  whole.Add(records);
  RecordStatistics merged(OneAndTwo(ChannelLimits{100.0, {}}));
  merged.Merge(RecordStatistics(OneAndTwo(ChannelLimits{100.0, {}})));
  for (const LogRecord& r : records) {
    RecordStatistics one(OneAndTwo(ChannelLimits{100.0, {}}));
    one.Add(std::span(&r, 1));
    merged.Merge(one);
  }
  EXPECT_EQ(merged.Records(), 3);
  EXPECT_EQ(merged.FirstTime(), At(0));
  EXPECT_EQ(merged.LastTime(), At(2));
  EXPECT_EQ(merged.Channel(1).secondsAtHigh, whole.Channel(1).secondsAtHigh);
  EXPECT_EQ(merged.Channel(2).mean, whole.Channel(2).mean);
}

// Channels 1 and 2 with the same readings and limits of their own: each channel's times at
// its limits are counted against its own limits, whole or merged from blocks.
TEST(RecordStatistics, EachChannelIsJudgedByItsOwnLimits) {
  std::vector<LogRecord> records;
  double second = 0;
  for (const double value : {10, 50, 90, 50, 10}) {
    records.push_back(TwoChannelLogRecord(At(second++), 100, value, value, 24.5));
  }
  const ChannelLimits limits1{80.0, 20.0};
  const ChannelLimits limits2{40.0, 5.0};
  RecordStatistics whole(OneAndTwo(limits1, limits2));
  whole.Add(records);
  RecordStatistics merged(OneAndTwo(limits1, limits2));
  for (const LogRecord& r : records) {
    RecordStatistics one(OneAndTwo(limits1, limits2));
    one.Add(std::span(&r, 1));
    merged.Merge(one);
  }
  for (const RecordStatistics* s : {&whole, &merged}) {
    EXPECT_EQ(s->Channel(1).secondsAtHigh, 1.0);  // 90
    EXPECT_EQ(s->Channel(1).secondsAtLow, 2.0);   // 10 twice
    EXPECT_EQ(s->Channel(2).secondsAtHigh, 3.0);  // 50, 90, 50
    EXPECT_EQ(s->Channel(2).secondsAtLow, 0.0);
  }
}

// The sum is exact, rounded once: a plain running sum loses the 1 beside 1e16 and gives
// 0.1 + 0.2 + 0.3 differently in the other order.
TEST(ExactSum, KeepsEveryDigitInAnyOrder) {
  ExactSum lost;
  for (const double v : {1e16, 1.0, -1e16}) {
    lost.Add(v);
  }
  EXPECT_EQ(lost.Value(), 1.0);
  ExactSum up;
  ExactSum down;
  for (const double v : {0.1, 0.2, 0.3}) {
    up.Add(v);
  }
  for (const double v : {0.3, 0.2, 0.1}) {
    down.Add(v);
  }
  EXPECT_EQ(up.Value(), down.Value());
  EXPECT_EQ(up.Value(), 0.6);
  EXPECT_EQ(ExactSum().Value(), 0.0);
}

}  // namespace
}  // namespace qelvo
