// The temperatures at the ends of each type's inverse range agree with the converters: an emf
// just beyond the emf of either end is out of range, one just inside is converted.
#include <gtest/gtest.h>

#include "convert/thermocouple.h"
#include "record/alarm/alarm_monitor.h"

namespace qelvo {
namespace {

constexpr double kStepMv = 0.003;

TEST(InverseRange, EndsMatchTheConvertersRanges) {
  for (int type = 1; type <= 6; ++type) {
    SCOPED_TRACE(type);
    const std::optional<InverseRange> range = InverseRangeOfType(type);
    ASSERT_TRUE(range.has_value());
    const auto tc = CreateThermocouple(type);
    const double top = tc->TempToEmf(range->highest);
    ASSERT_EQ(tc->Status, kTcOk);
    tc->EmfToTemp(top, kStepMv);
    EXPECT_EQ(tc->Status, kTcEmfTooHigh);
    tc->EmfToTemp(top, -kStepMv);
    EXPECT_EQ(tc->Status, kTcOk);
    const double bottom = tc->TempToEmf(range->lowest);
    ASSERT_EQ(tc->Status, kTcOk);
    tc->EmfToTemp(bottom, -kStepMv);
    EXPECT_EQ(tc->Status, kTcEmfTooLow);
    tc->EmfToTemp(bottom, kStepMv);
    EXPECT_EQ(tc->Status, kTcOk);
  }
}

TEST(InverseRange, NoneForAVoltageChannelOrAnUnknownType) {
  EXPECT_FALSE(InverseRangeOfType(0).has_value());
  EXPECT_FALSE(InverseRangeOfType(7).has_value());
  EXPECT_FALSE(InverseRangeOfType(-1).has_value());
}

}  // namespace
}  // namespace qelvo
