// Decimation of a series to pixel columns, and the sample nearest to a cursor's time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "convert/readings.h"
#include "record/column_decimation.h"
#include "record/nearest_sample.h"

namespace qelvo {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct DecimationCase {
  std::string name;
  std::vector<double> times;
  std::vector<double> values;
  double from = 0;
  double to = 0;
  int columns = 0;
  std::vector<SeriesPoint> expected;
};

void PrintTo(const DecimationCase& c, std::ostream* os) { *os << c.name; }

class DecimationTable : public ::testing::TestWithParam<DecimationCase> {};

TEST_P(DecimationTable, KeepsExtremesGapsAndEdges) {
  const DecimationCase& c = GetParam();
  EXPECT_EQ(DecimateToColumns(c.times, c.values, c.from, c.to, c.columns), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecimationTable,
    ::testing::Values(
        DecimationCase{"Empty", {}, {}, 0, 10, 5, {}},
        // Two columns of five samples each: per column the low and the high, in time order,
        // and the range's first and last sample, so the points span the samples' times.
        DecimationCase{"LowAndHighPerColumnInOrder",
                       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                       {5, 9, 1, 5, 5, 3, 3, 3, 8, 3},
                       0,
                       10,
                       2,
                       {{0, 5}, {1, 9}, {2, 1}, {5, 3}, {8, 8}, {9, 3}}},
        // A one-sample spike among a thousand flat ones survives in its column.
        DecimationCase{"OneColumnKeepsASpike",
                       {0, 1, 2, 3, 4},
                       {20, 20, 900, 20, 20},
                       0,
                       4,
                       1,
                       {{0, 20}, {2, 900}, {4, 20}}},
        DecimationCase{"NoReadingStaysAGap",
                       {0, 1, 2, 3},
                       {20, InvalidReading, kNaN, 30},
                       0,
                       4,
                       1,
                       {{0, 20}, {1, InvalidReading}, {3, 30}}},
        // The nearest points outside the range keep the line running to the edges; the
        // range's end belongs to the last column.
        DecimationCase{"NeighboursOutsideAndTheEnd",
                       {-5, -1, 0, 10, 11, 20},
                       {1, 2, 3, 4, 5, 6},
                       0,
                       10,
                       4,
                       {{-1, 2}, {0, 3}, {10, 4}, {11, 5}}},
        // Of equal times the first is the earliest sample and the last the latest.
        DecimationCase{
            "AnEmptyRangeIsOneColumn", {1, 1, 1}, {4, 2, 8}, 1, 1, 100, {{1, 4}, {1, 2}, {1, 8}}},
        // The same hour read twice (or a clock set back): each column still keeps one low
        // and one high, never a second pair for its second visit; the range's ends are the
        // earliest and the latest time, not the first and the last sample given.
        DecimationCase{"TimeGoingBackJoinsItsColumn",
                       {0, 1, 5, 6, 0, 1, 5, 6},
                       {3, 4, 7, 8, 2, 9, 7, 1},
                       0,
                       10,
                       2,
                       {{0, 3}, {0, 2}, {1, 9}, {6, 8}, {6, 1}}},
        // The first and the last sample are kept where neither is an extreme of its column
        // nor a gap: the points then reach as far as the samples do.
        DecimationCase{"TheRangesFirstAndLastSampleAreKept",
                       {0, 1, 2, 3, 4, 5},
                       {5, 9, 1, 1, 9, 5},
                       0,
                       6,
                       1,
                       {{0, 5}, {1, 9}, {2, 1}, {5, 5}}},
        // Out of order around the range: the latest before it, the earliest after it.
        DecimationCase{"NeighboursAreTheNearestInTime",
                       {-1, -5, 5, 20, 11},
                       {1, 2, 3, 4, 5},
                       0,
                       10,
                       1,
                       {{-1, 1}, {5, 3}, {11, 5}}}),
    [](const auto& table) { return table.param.name; });

// A long series comes down to at most three points per column and the range's two ends,
// whatever its length.
TEST(ColumnDecimator, AWeekOfSecondsFitsTheColumns) {
  constexpr int kColumns = 800;
  constexpr int kSamples = 604800;
  ColumnDecimator decimator(0, kSamples, kColumns);
  for (int i = 0; i < kSamples; ++i) {
    decimator.Add(i, i == 300000 ? 1000.0 : std::sin(i * 0.001));
  }
  const std::vector<SeriesPoint> points = decimator.Points();
  EXPECT_LE(points.size(), 2u * kColumns + 2);
  EXPECT_EQ(points.front().time, 0);
  EXPECT_EQ(points.back().time, kSamples - 1);
  EXPECT_GE(points.size(), 1u * kColumns);
  EXPECT_NE(std::find(points.begin(), points.end(), SeriesPoint{300000, 1000.0}), points.end());
}

struct NearestCase {
  double time;
  std::optional<std::size_t> index;
};

TEST(NearestSampleIndex, TakesTheNearerAndTheEarlierOfTwoEqual) {
  const std::vector<double> times{1, 2, 4};
  for (const NearestCase& c : {NearestCase{-10, 0}, NearestCase{1, 0}, NearestCase{1.5, 0},
                               NearestCase{1.6, 1}, NearestCase{3, 1}, NearestCase{3.1, 2},
                               NearestCase{4, 2}, NearestCase{99, 2}, NearestCase{kNaN, {}}}) {
    EXPECT_EQ(NearestSampleIndex(times, c.time), c.index) << c.time;
  }
  EXPECT_EQ(NearestSampleIndex({}, 1.0), std::nullopt);
}

}  // namespace
}  // namespace qelvo
