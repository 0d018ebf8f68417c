// The overview's streamed reading of a range of hour files, thinned to pixel columns.
#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/history/history_fixture.h"
#include "analysis/history/history_loader.h"
#include "analysis/history/overview_loader.h"
#include "convert/readings.h"
#include "record/log_reader.h"
#include "record/range_statistics.h"

namespace qelvo {
namespace {

using testing::At;
using testing::HistoryFolder;
using testing::Titles;

const QDate kDay(2024, 1, 31);
const QDate kNextDay(2024, 2, 1);

// One hour file of `count` records `step` seconds apart from hour:00:30; channel 1 is
// value(i), channel 2 its negation (or the same absence of a reading), the high limit 100.
void WriteHour(const HistoryFolder& folder, const QDate& day, int hour, const std::string& job,
               int count, int step, const std::function<double(int)>& value) {
  const QString path = folder.HourFile(day, hour);
  WriteLogHeader(path,
                 Titles(QString::fromStdString(job), QStringLiteral("a"), QStringLiteral("b")));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  for (int i = 0; i < count; ++i) {
    const double t = At(day, hour, 0, 30) + i * step / 86400.0;
    const double v = value(i);
    const auto bytes =
        EncodeLogRecord(TwoChannelLogRecord(t, 100.0, v, IsNoReadingValue(v) ? v : -v, 24.5));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
}

std::unique_ptr<OverviewLoader> LoadAll(const HistoryFolder& folder, const HistoryRange& range,
                                        int columns) {
  auto loader = std::make_unique<OverviewLoader>(CollectHourFiles(folder.Path(), range),
                                                 RecordWindowOf(range), columns);
  while (loader->Step(1000)) {
  }
  return loader;
}

struct Readings {
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  int noReading = 0;
};

Readings ReadingsOf(const std::vector<SeriesPoint>& points, const RecordWindow& window) {
  Readings r;
  for (const SeriesPoint& p : points) {
    if (!window.Contains(p.time)) {
      continue;
    }
    if (IsNoReadingValue(p.value)) {
      ++r.noReading;
    } else {
      r.min = std::min(r.min, p.value);
      r.max = std::max(r.max, p.value);
    }
  }
  return r;
}

struct OverviewCase {
  const char* name;
  std::function<void(const HistoryFolder&)> write;
  HistoryRange range;
  int columns;
  std::int64_t records;  // in the range
  double min;            // channel 1's readings in the range
  double max;
  bool gaps;  // channel 1 has samples without a reading
  const char* titles;
};

// A saw of 0..59 each hour with one peak of 500 and one trough of -300.
double Saw(int i) { return i == 17 ? 500.0 : i == 41 ? -300.0 : i % 60; }

const OverviewCase kCases[] = {
    {"AcrossAnHourAndADay",
     [](const HistoryFolder& f) {
       WriteHour(f, kDay, 22, "before", 60, 60, Saw);
       WriteHour(f, kDay, 23, "late", 60, 60, Saw);
       WriteHour(f, kNextDay, 0, "midnight", 60, 60, Saw);
       WriteHour(f, kNextDay, 1, "early", 60, 60, Saw);
     },
     {kDay, 23, 0, kNextDay, 1, 59},
     16,
     180,
     -300,
     500,
     false,
     "late"},
    {"MinutesCutTheFirstAndLastHour",
     [](const HistoryFolder& f) {
       WriteHour(f, kDay, 10, "ten", 60, 60, [](int i) { return i; });
       WriteHour(f, kDay, 11, "eleven", 60, 60, [](int i) { return 100.0 + i; });
     },
     {kDay, 10, 30, kDay, 11, 9},
     7,
     40,  // 10:30:30 .. 10:59:30 and 11:00:30 .. 11:09:30
     30,
     109,
     false,
     "ten"},
    {"MissingHoursAreSkipped",
     [](const HistoryFolder& f) {
       WriteHour(f, kDay, 10, "ten", 60, 60, [](int i) { return i; });
       WriteHour(f, kDay, 13, "thirteen", 60, 60, [](int i) { return 1000.0 + i; });
       HistoryFolder::AppendBytes(f.HourFile(kDay, 12), QByteArray(100, 'x'));  // no header
     },
     {kDay, 11, 0, kDay, 14, 59},
     40,
     60,
     1000,
     1059,
     false,
     "thirteen"},
    {"NoReadingIsAGapAndNoExtreme",
     [](const HistoryFolder& f) {
       WriteHour(f, kDay, 10, "gaps", 3600, 1, [](int i) {
         if (i % 97 == 5) {
           return InvalidReading;
         }
         if (i == 1234) {
           return std::numeric_limits<double>::quiet_NaN();
         }
         return 20.0 + (i % 7);
       });
     },
     {kDay, 10, 0, kDay, 10, 59},
     50,
     3570,  // the last 30 samples are 11:00:00 and later
     20,
     26,
     true,
     "gaps"},
    {"NoFiles",
     [](const HistoryFolder&) {},
     {kDay, 10, 0, kDay, 10, 59},
     50,
     0,
     std::numeric_limits<double>::infinity(),
     -std::numeric_limits<double>::infinity(),
     false,
     ""},
};

class OverviewTable : public ::testing::TestWithParam<OverviewCase> {};

TEST_P(OverviewTable, KeepsEveryExtremeOfTheRange) {
  const OverviewCase& c = GetParam();
  HistoryFolder folder;
  c.write(folder);
  const auto loaded = LoadAll(folder, c.range, c.columns);
  const OverviewLoader& loader = *loaded;
  const RecordWindow window = RecordWindowOf(c.range);

  EXPECT_TRUE(loader.Finished());
  EXPECT_EQ(loader.Records(), c.records);
  EXPECT_EQ(loader.RecordsWithin(window.from, window.to), c.records);
  EXPECT_EQ(loader.BytesRead(), loader.TotalBytes());
  const OverviewPoints points = loader.Points();
  const Readings channel1 = ReadingsOf(points.Channel(1), window);
  EXPECT_EQ(channel1.min, c.min);
  EXPECT_EQ(channel1.max, c.max);
  const Readings channel2 = ReadingsOf(points.Channel(2), window);
  EXPECT_EQ(channel2.min, -c.max);
  EXPECT_EQ(channel2.max, -c.min);
  EXPECT_EQ(channel1.noReading > 0, c.gaps);
  // At most three points a column in the range and its first and last sample, one more on
  // either side.
  EXPECT_LE(points.Channel(1).size(), static_cast<std::size_t>(3 * c.columns + 4));
  EXPECT_TRUE(
      std::is_sorted(points.Channel(1).begin(), points.Channel(1).end(),
                     [](const SeriesPoint& a, const SeriesPoint& b) { return a.time < b.time; }));
  if (*c.titles == '\0') {
    EXPECT_FALSE(loader.Titles().has_value());
  } else {
    ASSERT_TRUE(loader.Titles().has_value());
    EXPECT_EQ(GetText(loader.Titles()->JobTitle), QString::fromLatin1(c.titles));
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, OverviewTable, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Each step reads no more than it is given; a cancelled load reads no file after that.
TEST(OverviewLoader, StepsAreBoundedAndCancelEndsTheLoad) {
  HistoryFolder folder;
  for (int hour = 10; hour <= 12; ++hour) {
    WriteHour(folder, kDay, hour, "kiln", 600, 6, [](int i) { return i; });
  }
  const HistoryRange range{kDay, 10, 0, kDay, 12, 59};
  OverviewLoader loader(CollectHourFiles(folder.Path(), range), RecordWindowOf(range), 100);
  ASSERT_TRUE(loader.Step(250));
  EXPECT_EQ(loader.Records(), 250);
  ASSERT_TRUE(loader.Step(500));  // across the first file's end
  EXPECT_EQ(loader.Records(), 750);
  const std::int64_t read = loader.BytesRead();
  EXPECT_LT(read, loader.TotalBytes());

  loader.Cancel();
  EXPECT_TRUE(loader.Cancelled());
  EXPECT_FALSE(loader.Step(1000));
  EXPECT_EQ(loader.Records(), 750);
  EXPECT_EQ(loader.BytesRead(), read);
}

// The count of any part of the range comes from the columns: every record of the part, and
// at most a column more on either side.
TEST(OverviewLoader, RecordsWithinAPartOfTheRange) {
  HistoryFolder folder;
  WriteHour(folder, kDay, 10, "kiln", 3600, 1, [](int i) { return i; });
  const HistoryRange range{kDay, 10, 0, kDay, 10, 59};
  const auto loaded = LoadAll(folder, range, 60);  // a column a minute
  const OverviewLoader& loader = *loaded;
  EXPECT_EQ(loader.RecordsWithin(At(kDay, 10, 20), At(kDay, 10, 29, 59, 999)), 600);
  const std::int64_t part = loader.RecordsWithin(At(kDay, 10, 20, 10), At(kDay, 10, 20, 20));
  EXPECT_GE(part, 11);
  EXPECT_LE(part, 60);
  EXPECT_EQ(loader.RecordsWithin(At(kDay, 11, 0), At(kDay, 12, 0)), 0);
}

// Takes every record of a range, as Draw Chart reads them but without its limit.
class StatisticsSink final : public HistorySink {
 public:
  explicit StatisticsSink(const std::array<ChannelLimits, 2>& limits)
      : statistics(StatisticsChannels{{1, limits[0]}, {2, limits[1]}}) {}
  void ShowTitles(const LogHeader& /*header*/) override {}
  void AddRecords(std::span<const LogRecord> records) override { statistics.Add(records); }
  bool Pause() override { return true; }

  RecordStatistics statistics;
};

void ExpectSameStatistics(const RecordStatistics& a, const RecordStatistics& b) {
  EXPECT_EQ(a.Records(), b.Records());
  for (const int channel : {1, 2}) {
    const ChannelStatistics x = a.Channel(channel);
    const ChannelStatistics y = b.Channel(channel);
    EXPECT_EQ(x.samples, y.samples);
    EXPECT_EQ(x.noReading, y.noReading);
    EXPECT_EQ(x.minimum, y.minimum);
    EXPECT_EQ(x.maximum, y.maximum);
    EXPECT_EQ(x.mean, y.mean);
    EXPECT_EQ(x.secondsAtHigh, y.secondsAtHigh);
    EXPECT_EQ(x.secondsAtLow, y.secondsAtLow);
  }
}

// Three hours of records three seconds apart (an hour's worth without a reading at 11:20),
// read over 97 columns with limits on both channels; the statistics of any part of them read
// straight from the files, as Draw Chart reads them but without its limit.
class ThreeHours : public ::testing::Test {
 protected:
  static constexpr int kColumns = 97;

  void SetUp() override {
    for (int hour = 10; hour <= 12; ++hour) {
      WriteHour(folder, kDay, hour, "kiln", 1200, 3, [hour](int i) {
        return hour == 11 && i / 100 == 4 ? InvalidReading : 20.0 + (i * 37 % 101) * 1.13;
      });
    }
    loader =
        std::make_unique<OverviewLoader>(CollectHourFiles(folder.Path(), range), window, kColumns,
                                         StatisticsChannels{{1, limits[0]}, {2, limits[1]}});
    while (loader->Step(500)) {
    }
  }

  RecordStatistics StatisticsOf(const RecordWindow& part) const {
    StatisticsSink sink(limits);
    HistoryLoader(part, sink, std::numeric_limits<int>::max())
        .LoadHistory(CollectHourFiles(folder.Path(), range));
    return sink.statistics;
  }

  HistoryFolder folder;
  const std::array<ChannelLimits, 2> limits{ChannelLimits{110.0, 30.5},
                                            ChannelLimits{-40.0, -100.0}};
  const HistoryRange range{kDay, 10, 0, kDay, 12, 59};
  const RecordWindow window = RecordWindowOf(range);
  std::unique_ptr<OverviewLoader> loader;
};

// The columns' statistics merge into exactly those of every record of the range, and of
// any run of whole columns into those of its records.
TEST_F(ThreeHours, ColumnStatisticsMergeIntoTheRecords) {
  ExpectSameStatistics(loader->StatisticsOfColumns(0, kColumns - 1), StatisticsOf(window));
  // The last hour's ten records from 13:00 on lie beyond the range.
  EXPECT_EQ(loader->StatisticsOfColumns(0, kColumns - 1).Records(), 3590);
  // Columns 10..40, each (to - from) / 97 wide: the records in their times.
  const double width = (window.to - window.from) / kColumns;
  const RecordStatistics part = loader->StatisticsOfColumns(10, 40);
  ASSERT_TRUE(part.FirstTime() && part.LastTime());
  EXPECT_GE(*part.FirstTime(), window.from + 10 * width);
  EXPECT_LT(*part.LastTime(), window.from + 41 * width);
  ExpectSameStatistics(part, StatisticsOf(RecordWindow{*part.FirstTime(), *part.LastTime()}));
  EXPECT_EQ(loader->Channels()[1].limits.high, -40.0);
}

// Six-channel records, an overview of channels 3 to 6 with limits of their own: each
// channel's band, none for the channels left out, and the statistics of channels 3 to 6 over
// any part exactly those of the records.
TEST(OverviewLoader, ChannelsThreeToSixOfSixChannelRecords) {
  HistoryFolder folder;
  for (int hour = 10; hour <= 11; ++hour) {
    const QString path = folder.HourFile(kDay, hour);
    WriteLogHeader(path, Titles(QStringLiteral("six"), QStringLiteral("a"), QStringLiteral("b")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    for (int i = 0; i < 1200; ++i) {
      LogRecord r;
      r.Time = At(kDay, hour, 0, 30) + i * 3 / 86400.0;
      r.HighAlarm = 100;
      for (int channel = 1; channel <= kStoredChannelCount; ++channel) {
        const bool valid = !(channel == 5 && i % 11 == 0);
        r.Channels[static_cast<std::size_t>(channel - 1)] =
            StoredReading{valid ? 10.0 * channel + (i * (channel + 30) % 97) / 10.0 : 0.0, valid,
                          ReadingUnit::kCelsius};
      }
      const auto bytes = EncodeLogRecord(r);
      file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
  }
  const HistoryRange range{kDay, 10, 0, kDay, 11, 59};
  const RecordWindow window = RecordWindowOf(range);
  const StatisticsChannels channels{{3, ChannelLimits{38.0, 32.0}},
                                    {4, ChannelLimits{45.0, {}}},
                                    {5, ChannelLimits{}},
                                    {6, ChannelLimits{{}, 61.0}}};
  OverviewLoader loader(CollectHourFiles(folder.Path(), range), window, 53, channels);
  while (loader.Step(700)) {
  }
  const OverviewPoints points = loader.Points();
  EXPECT_TRUE(points.Channel(1).empty());
  EXPECT_TRUE(points.Channel(2).empty());
  for (int channel = 3; channel <= 6; ++channel) {
    EXPECT_FALSE(points.Channel(channel).empty()) << channel;
    EXPECT_LE(points.Channel(channel).size(), 3U * 53 + 4) << channel;
  }
  const auto recordsOf = [&](const RecordWindow& part) {
    RecordStatistics statistics(channels);
    for (int hour = 10; hour <= 11; ++hour) {
      const std::optional<ParsedLogFile> file = ReadLogFile(folder.HourFile(kDay, hour));
      for (const LogRecord& r : file->records) {
        if (part.Contains(r.Time) && window.Contains(r.Time)) {
          statistics.Add(std::span(&r, 1));
        }
      }
    }
    return statistics;
  };
  for (const RecordWindow& part : {window, RecordWindow{At(kDay, 10, 13, 7), At(kDay, 11, 41, 2)},
                                   RecordWindow{At(kDay, 10, 30, 1), At(kDay, 10, 30, 40)}}) {
    const RecordStatistics got = loader.StatisticsWithin(part.from, part.to);
    const RecordStatistics want = recordsOf(part);
    EXPECT_EQ(got.Channels(), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(got.Records(), want.Records());
    for (int channel = 3; channel <= 6; ++channel) {
      const ChannelStatistics x = got.Channel(channel);
      const ChannelStatistics y = want.Channel(channel);
      EXPECT_EQ(x.samples, y.samples) << channel;
      EXPECT_EQ(x.noReading, y.noReading) << channel;
      EXPECT_EQ(x.minimum, y.minimum) << channel;
      EXPECT_EQ(x.maximum, y.maximum) << channel;
      EXPECT_EQ(x.mean, y.mean) << channel;
      EXPECT_EQ(x.secondsAtHigh, y.secondsAtHigh) << channel;
      EXPECT_EQ(x.secondsAtLow, y.secondsAtLow) << channel;
    }
  }
  const ChannelStatistics whole3 = loader.StatisticsWithin(window.from, window.to).Channel(3);
  EXPECT_GT(whole3.secondsAtHigh, 0);
  EXPECT_GT(whole3.secondsAtLow, 0);
  // Every 11th record of each hour without a reading, less hour 11's last (12:00:27, beyond).
  EXPECT_EQ(loader.StatisticsWithin(window.from, window.to).Channel(5).noReading, 2 * 110 - 1);
}

// Any part of the range, whatever columns its ends cut: exactly the statistics of its
// records, though only the cut columns are read again.
TEST_F(ThreeHours, StatisticsWithinAnyPartAreThoseOfItsRecords) {
  const double width = (window.to - window.from) / kColumns;
  const struct {
    const char* name;
    RecordWindow part;
  } cases[] = {
      {"the whole range", window},
      {"beyond both ends", {At(kDay, 9, 0), At(kDay, 14, 0)}},
      {"inside one column", {At(kDay, 11, 0, 4), At(kDay, 11, 0, 50)}},
      {"cut at both ends", {At(kDay, 10, 17, 3, 500), At(kDay, 12, 2)}},
      {"from before the range into a column", {At(kDay, 8, 0), At(kDay, 11, 33, 7)}},
      {"from a column into beyond the range", {At(kDay, 10, 33, 7), At(kDay, 15, 0)}},
      {"on the columns' bounds", {window.from + 10 * width, window.from + 40 * width}},
      {"across the hour without readings", {At(kDay, 11, 15), At(kDay, 11, 25)}},
      {"after the last record", {At(kDay, 12, 59, 59), At(kDay, 13, 30)}},
      {"ends reversed", {At(kDay, 11, 0), At(kDay, 10, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RecordWindow inRange{std::max(c.part.from, window.from), std::min(c.part.to, window.to)};
    ExpectSameStatistics(loader->StatisticsWithin(c.part.from, c.part.to),
                         inRange.from <= inRange.to ? StatisticsOf(inRange)
                                                    : RecordStatistics(StatisticsChannels{
                                                          {1, limits[0]}, {2, limits[1]}}));
  }
  EXPECT_GT(loader->StatisticsWithin(At(kDay, 11, 0, 4), At(kDay, 11, 0, 50)).Records(), 10);
}

// A window without ends (no range the controls give, but any a caller may) puts every
// record in the first column instead of no column at all.
TEST(OverviewLoader, AnEndlessWindowCountsEveryRecord) {
  HistoryFolder folder;
  WriteHour(folder, kDay, 10, "kiln", 60, 60, [](int i) { return i; });
  const HistoryRange range{kDay, 10, 0, kDay, 10, 59};
  const double endless = std::numeric_limits<double>::infinity();
  OverviewLoader loader(CollectHourFiles(folder.Path(), range), RecordWindow{-endless, endless},
                        10);
  while (loader.Step(7)) {
  }
  EXPECT_EQ(loader.Records(), 60);
  EXPECT_EQ(loader.RecordsWithin(-endless, endless), 60);
  EXPECT_EQ(ReadingsOf(loader.Points().Channel(1), RecordWindow{-endless, endless}).max, 59);
}

}  // namespace
}  // namespace qelvo
