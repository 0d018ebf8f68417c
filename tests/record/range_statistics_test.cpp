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
  const std::vector<LogRecord> records{{At(0), 100, 20, -1, 24.5},
                                       {At(1), 100, 120, InvalidReading, 24.5},
                                       {At(2), 100, 40, -3, 24.5}};
  RecordStatistics whole(ChannelLimits{100.0, {}});
  whole.Add(records);
  RecordStatistics oneByOne(ChannelLimits{100.0, {}});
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

}  // namespace
}  // namespace qelvo
