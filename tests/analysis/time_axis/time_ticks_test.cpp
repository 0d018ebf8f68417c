// The time axis's ticks: a table of ranges with the labels they get, and over ranges from
// a millisecond to decades: labels present, distinct, inside the range and fitting the axis.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <cctype>
#include <cmath>
#include <set>

#include "analysis/time_axis/time_ticks.h"

using namespace qelvo;

namespace {

// The chart's key of a wall-clock time "yyyy-MM-dd hh:mm:ss.zzz".
double Key(const char* wallClock) {
  // The pattern includes the milliseconds, so a constant written without its ".000" does not parse
  // and is reported below.
  const QDateTime t = QDateTime::fromString(QString::fromLatin1(wallClock),
                                            QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
  EXPECT_TRUE(t.isValid()) << wallClock;
  // Only the date and time fields are kept and read again as UTC, so keys do not shift with the
  // machine's zone offset. Dividing by 1000.0 keeps the fraction: 09.123 ends in .123 seconds.
  return static_cast<double>(QDateTime(t.date(), t.time(), QTimeZone::utc()).toMSecsSinceEpoch()) /
         1000.0;
}

// Keeps the order of the ticks, so a comparison with a table row checks order and count as well as
// text.
std::vector<std::string> Labels(const TimeTicks& choice) {
  std::vector<std::string> labels;
  for (const TimeTick& tick : choice.ticks) {
    labels.push_back(tick.label.toStdString());
  }
  return labels;
}

constexpr TimeLabelRoom kRoom{600, 7};

// One row of the table. The name becomes part of the test's name, so names must still differ once
// everything but letters and digits has turned into underscores.
struct Case {
  const char* name;
  const char* from;
  const char* to;
  // Decides how dense the labels may be: the same four days get 5 labels on 600 pixels and 9 on
  // 1200.
  double axisPixels;
  const char* format;
  // The complete expected list. An end of the range that falls on a step is labelled too
  // (14:03:10), otherwise the first label is a later round time (from 01:17:13 it is 03:00).
  std::vector<std::string> labels;
};

// The rows hold for characters 7 pixels wide. With a gap of 2 characters per label, the 9 half-day
// labels over four days take (5 * 7 + 4 * 13) * 7 = 609 pixels, too many for 600 but not for 1200.
const Case kCases[] = {
    {"under a minute: seconds",
     "2024-01-31 14:03:10.000",
     "2024-01-31 14:03:50.000",
     600,
     "hh:mm",
     {"14:03:10", "14:03:20", "14:03:30", "14:03:40", "14:03:50"}},
    {"under a second: milliseconds",
     "2024-01-31 14:00:00.000",
     "2024-01-31 14:00:00.500",
     600,
     "hh:mm",
     {"14:00:00.000", "14:00:00.200", "14:00:00.400"}},
    {"minutes: the chart's hh:mm",
     "2024-01-31 14:00:00.000",
     "2024-01-31 14:13:00.000",
     600,
     "hh:mm",
     {"14:00", "14:02", "14:04", "14:06", "14:08", "14:10", "14:12"}},
    {"hours of a day: hh:mm",
     "2024-01-31 01:17:13.000",
     "2024-01-31 21:17:13.000",
     600,
     "hh:mm",
     {"03:00", "06:00", "09:00", "12:00", "15:00", "18:00", "21:00"}},
    {"live over midnight: hh:mm, the date at midnight",
     "2024-01-31 22:00:00.000",
     "2024-02-01 02:00:00.000",
     600,
     "hh:mm",
     {"22:00", "22:30", "23:00", "23:30", "02-01", "00:30", "01:00", "01:30", "02:00"}},
    {"four days: the dates",
     "2024-01-29 00:00:00.000",
     "2024-02-02 00:00:00.000",
     600,
     "hh:mm",
     {"01-29", "01-30", "01-31", "02-01", "02-02"}},
    {"four days, wide: date and time, the date alone at midnight",
     "2024-01-29 00:00:00.000",
     "2024-02-02 00:00:00.000",
     1200,
     "hh:mm",
     {"01-29", "01-29 12:00", "01-30", "01-30 12:00", "01-31", "01-31 12:00", "02-01",
      "02-01 12:00", "02-02"}},
    {"across the new year: the year",
     "2023-12-30 00:00:00.000",
     "2024-01-03 00:00:00.000",
     600,
     "hh:mm",
     {"2023-12-30", "2023-12-31", "2024-01-01", "2024-01-02", "2024-01-03"}},
    {"months: on the first",
     "2024-01-15 00:00:00.000",
     "2024-12-15 00:00:00.000",
     600,
     "hh:mm",
     {"2024-03", "2024-05", "2024-07", "2024-09", "2024-11"}},
    {"a date format of the chart gives way to the time",
     "2024-01-31 12:00:00.000",
     "2024-01-31 18:00:00.000",
     600,
     "yyyy-MM-dd",
     {"12:00", "13:00", "14:00", "15:00", "16:00", "17:00", "18:00"}},
    {"a 24-hour format is kept",
     "2024-01-31 12:00:00.000",
     "2024-01-31 13:00:00.000",
     300,
     "HH:mm",
     {"12:00", "12:15", "12:30", "12:45", "13:00"}},
};

class TimeTicksTable : public testing::TestWithParam<Case> {};

TEST_P(TimeTicksTable, LabelsAsExpected) {
  const Case& c = GetParam();
  const TimeTicks choice =
      ChooseTimeTicks(Key(c.from), Key(c.to), {c.axisPixels, 7}, QString::fromLatin1(c.format));
  EXPECT_EQ(Labels(choice), c.labels);
}

// GoogleTest accepts only letters, digits and underscores here, so "under a minute: seconds"
// becomes "under_a_minute__seconds".
INSTANTIATE_TEST_SUITE_P(Ranges, TimeTicksTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& table) {
                           std::string name;
                           for (const char ch : std::string(table.param.name)) {
                             // The cast matters because std::isalnum is undefined for a negative
                             // char.
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

// Every span from a millisecond to fifty years, at three axis lengths, starting at odd
// moments: at least one label, never two alike, every tick inside the range, and when there
// are several, the labels fit the axis side by side.
TEST(TimeTicks, LabelsPresentDistinctAndFitting) {
  const double starts[] = {Key("2024-01-31 14:03:09.123"), Key("2023-12-31 23:59:58.000"),
                           Key("2026-03-29 01:17:13.000")};
  for (const double start : starts) {
    // Growing by a factor gives each order of magnitude equal weight: about ninety spans reach
    // fifty years.
    for (double span = 0.001; span < 50 * 365.25 * 86400; span *= 1.37) {
      for (const double pixels : {200.0, 600.0, 1500.0}) {
        const TimeTicks choice = ChooseTimeTicks(start, start + span, {pixels, 7});
        const std::string where =
            "span " + std::to_string(span) + " s on " + std::to_string(pixels) + " px";
        // Has to stop the test rather than go on, because ticks[0] is read further down.
        ASSERT_FALSE(choice.ticks.empty()) << where;
        std::set<QString> distinct;
        std::size_t chars = 0;
        for (const TimeTick& tick : choice.ticks) {
          EXPECT_FALSE(tick.label.isEmpty()) << where;
          // Half a millisecond of tolerance absorbs rounding: doubles near 1.7e9 seconds are about
          // 2.4e-7 apart.
          EXPECT_GE(tick.key, start - 0.0005) << where;
          EXPECT_LE(tick.key, start + span + 0.0005) << where;
          distinct.insert(tick.label);
          // Two characters of gap are charged per label, so five "hh:mm" labels cost 35
          // characters, or 245 pixels.
          chars += static_cast<std::size_t>(tick.label.size()) + 2;
        }
        EXPECT_EQ(distinct.size(), choice.ticks.size())
            << where << ": " << choice.ticks[0].label.toStdString();
        // A lone label is exempt, since one must be there even on an axis too short for it.
        if (choice.ticks.size() > 1) {
          EXPECT_LE(static_cast<double>(chars) * 7, pixels) << where;
        }
      }
    }
  }
}

// A label font said to be a hair wide over a decade: a bounded number of ticks, not
// millions.
TEST(TimeTicks, TinyCharactersStillFewTicks) {
  const double start = Key("2024-01-31 14:03:09.123");
  // A seven-character label with its gap would take 9e-6 pixels, so width alone would admit over
  // 66 million labels; the limit has to come from elsewhere.
  const TimeTicks choice = ChooseTimeTicks(start, start + 10 * 365.25 * 86400, {600, 1e-6});
  EXPECT_FALSE(choice.ticks.empty());
  EXPECT_LE(choice.ticks.size(), 100u);
}

// Covers a start that is not a number, an infinite end, and a finite start whose milliseconds are
// far beyond a 64-bit integer.
TEST(TimeTicks, NoTicksForKeysThatAreNoTime) {
  EXPECT_TRUE(ChooseTimeTicks(std::nan(""), 5, kRoom).ticks.empty());
  EXPECT_TRUE(ChooseTimeTicks(0, HUGE_VAL, kRoom).ticks.empty());
  EXPECT_TRUE(ChooseTimeTicks(-1e300, 0, kRoom).ticks.empty());
}

}  // namespace
