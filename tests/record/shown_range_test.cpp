// The shown range: the points a chart draws of it, the statistics of a view, the reading
// nearest to a time with its record's unit, and what each drawer's setting replaces.
#include <gtest/gtest.h>

#include <vector>

#include "convert/readings.h"
#include "record/log_format.h"
#include "record/range_statistics.h"
#include "record/shown_range.h"

namespace qelvo {
namespace {

constexpr double kMinute = 1.0 / 1440.0;
constexpr double kStart = 45000.0;

// Six channels at 10 * n + i (channel 5 without a reading at i == 2), channel 4 in mV.
LogRecord SixChannelRecord(int i) {
  LogRecord r;
  r.Time = kStart + i * kMinute;
  r.HighAlarm = 150;
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    r.Channels[static_cast<std::size_t>(n - 1)] =
        StoredReading{10.0 * n + i, !(n == 5 && i == 2),
                      n == 4 ? ReadingUnit::kMillivolts : ReadingUnit::kCelsius};
  }
  return r;
}

std::vector<LogRecord> Records(int count) {
  std::vector<LogRecord> records;
  for (int i = 0; i < count; ++i) {
    records.push_back(SixChannelRecord(i));
  }
  return records;
}

TEST(ShownRange, RecordsAreThePointsTheStatisticsAndTheReadings) {
  ShownRange shown;
  EXPECT_TRUE(shown.Empty());
  shown.ShowRecords(Records(5));
  EXPECT_FALSE(shown.Thinned());
  std::vector<double> times;
  std::vector<double> values;
  shown.SeriesPoints(5, times, values);
  EXPECT_EQ(values, (std::vector<double>{50, 51, InvalidReading, 53, 54}));
  shown.SeriesPoints(0, times, values);
  EXPECT_EQ(values, (std::vector<double>(5, 150)));

  // The view of minutes 1 to 3, channel 4 against its limits: what RecordStatistics gives
  // for those records.
  ChannelLimitsTable limits;
  limits[3] = ChannelLimits{42.5, 41.5};
  const SourcedStatistics view =
      shown.StatisticsWithin(kStart + kMinute, kStart + 3 * kMinute, limits);
  const std::vector<LogRecord> all = Records(5);
  RecordStatistics expected(StatisticsChannelsOf(std::vector<int>{4, 5}, limits));
  expected.Add(std::span(all).subspan(1, 3));
  for (const int channel : {4, 5}) {
    const ChannelStatistics& got = view.channels[static_cast<std::size_t>(channel - 1)];
    const ChannelStatistics want = expected.Channel(channel);
    EXPECT_EQ(got.samples, 3);
    EXPECT_EQ(got.noReading, want.noReading);
    EXPECT_EQ(got.mean, want.mean);
    EXPECT_EQ(got.secondsAtHigh, want.secondsAtHigh);
    EXPECT_EQ(got.secondsAtLow, want.secondsAtLow);
  }
  EXPECT_TRUE(view.limitTimesKnown);

  // Nearest to 2 min 20 s: the record of minute 2; channel 5 has no reading there.
  const double near = kStart + 2.33 * kMinute;
  EXPECT_EQ(shown.NearestTime(near), kStart + 2 * kMinute);
  EXPECT_EQ(shown.ReadingAt(4, near).value, 42.0);
  EXPECT_EQ(shown.ReadingAt(4, near).unit, ReadingUnit::kMillivolts);
  EXPECT_FALSE(shown.ReadingAt(5, near).value.has_value());
  EXPECT_FALSE(shown.ColumnAt(4, near).has_value());  // every point is a sample
}

TEST(ShownRange, AnOlderRecordStatesNoUnitAndHoldsNoChannelsPastTwo) {
  ShownRange shown;
  shown.AddRecord(TwoChannelLogRecord(kStart, 100, 21.5, -3, 24.5));
  EXPECT_EQ(shown.ReadingAt(1, kStart).value, 21.5);
  EXPECT_FALSE(shown.ReadingAt(1, kStart).unit.has_value());
  EXPECT_FALSE(shown.ReadingAt(4, kStart).value.has_value());
  const SourcedStatistics statistics = shown.StatisticsWithin(kStart, kStart, {});
  EXPECT_EQ(statistics.channels[3].samples, 1);
  EXPECT_EQ(statistics.channels[3].noReading, 1);
}

// An overview's series: its thinned points, the part's records in place of those the part
// covers; a part given up shows the thinned points again. A live record after an overview
// begins a range of records; an emptied one shows nothing.
TEST(ShownRange, AnOverviewsPartTakesThePlaceOfItsThinnedPoints) {
  ShownOverview overview;
  overview.window = {kStart, kStart + 10 * kMinute};
  overview.records = 11;
  for (int i = 0; i <= 10; i += 2) {
    overview.channels[0].push_back({kStart + i * kMinute, -1.0 * i});
  }
  ShownRange shown;
  shown.ShowOverview(overview);
  EXPECT_TRUE(shown.Thinned());
  std::vector<double> times;
  std::vector<double> values;
  shown.SeriesPoints(1, times, values);
  EXPECT_EQ(values, (std::vector<double>{0, -2, -4, -6, -8, -10}));

  std::vector<LogRecord> part;
  for (int i = 3; i <= 5; ++i) {
    part.push_back(SixChannelRecord(i));
  }
  shown.ShowPart(RecordWindow{kStart + 3 * kMinute, kStart + 5 * kMinute}, part);
  shown.SeriesPoints(1, times, values);
  EXPECT_EQ(values, (std::vector<double>{0, -2, 13, 14, 15, -6, -8, -10}));
  shown.SeriesPoints(2, times, values);  // a channel the overview did not thin: the part's
  EXPECT_EQ(values, (std::vector<double>{23, 24, 25}));
  EXPECT_EQ(shown.ReadingAt(1, kStart + 4 * kMinute).unit, ReadingUnit::kCelsius);
  EXPECT_FALSE(shown.ReadingAt(1, kStart + 8 * kMinute).unit.has_value());

  shown.ShowPart(std::nullopt, {});
  shown.SeriesPoints(1, times, values);
  EXPECT_EQ(values, (std::vector<double>{0, -2, -4, -6, -8, -10}));
  EXPECT_TRUE(shown.Records().empty());

  shown.AddRecord(SixChannelRecord(0));
  EXPECT_FALSE(shown.Thinned());
  EXPECT_EQ(shown.Records().size(), 1U);
  shown.Clear();
  EXPECT_TRUE(shown.Empty());
}

}  // namespace
}  // namespace qelvo
