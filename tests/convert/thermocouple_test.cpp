/*
 * Checks the converters from CreateThermocouple against fixed numbers: the curves, their range
 * limits, the error codes and texts, and the joins between sub-ranges. A test makes a converter,
 * calls TempToEmf, EmfToTemp or EmfDifference and then reads Status and Message. Both belong to
 * the last call on that object, so they have to be read before the next one. Status 1 and 2 mean a
 * temperature below or above the range, 3 and 4 the same for an emf, and a refused call returns
 * 0.0. Since 0.0 is also a valid result, Status is what tells the two apart.
 */
#include "convert/thermocouple.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/settings.h"

namespace qelvo {
namespace {

// The letter's position is the type index, so 'K' gives 1 and 'B' gives 6, with 'V' holding place
// 0. The string must keep the order of the kType constants. A letter not in it ends up as index
// -1, for which the factory returns null, and the tests use the pointer unchecked.
std::unique_ptr<Thermocouple> Make(char letter) {
  const std::string letters = "VKRJSTB";
  return CreateThermocouple(static_cast<int>(letters.find(letter)));
}

// The neighbouring double is the smallest move past a limit, which tells an inclusive comparison
// from an exclusive one. From 0.0, Down gives a tiny negative number, not zero.
double Up(double x) { return std::nextafter(x, std::numeric_limits<double>::infinity()); }
double Down(double x) { return std::nextafter(x, -std::numeric_limits<double>::infinity()); }

TEST(Thermocouple, CreatesOneConverterPerTypeIndex) {
  EXPECT_EQ(CreateThermocouple(kTypeK)->Letter(), 'K');
  EXPECT_EQ(CreateThermocouple(kTypeR)->Letter(), 'R');
  EXPECT_EQ(CreateThermocouple(kTypeJ)->Letter(), 'J');
  EXPECT_EQ(CreateThermocouple(kTypeS)->Letter(), 'S');
  EXPECT_EQ(CreateThermocouple(kTypeT)->Letter(), 'T');
  EXPECT_EQ(CreateThermocouple(kTypeB)->Letter(), 'B');
  // The two named constants are type indexes without a converter, so code that passes a channel's
  // type on has to be ready for null.
  for (int index : {-1, int{kTypeMv}, int{kTypeMixed}, 8, 1000}) {
    EXPECT_EQ(CreateThermocouple(index), nullptr) << index;
  }
}

// Published values of the reference functions, to the table's four decimals.
TEST(Thermocouple, ReferenceFunctionsGiveThePublishedValues) {
  struct Case {
    char type;
    double t;
    double emf;
  };
  const Case cases[] = {
      {'K', 100, 4.0962}, {'J', 100, 5.2689}, {'T', 100, 4.2785}, {'R', 100, 0.6474},
      {'S', 100, 0.6459}, {'B', 500, 1.2418}, {'B', 25, -0.0025},
  };
  for (const Case& c : cases) {
    auto tc = Make(c.type);
    // Half a unit of the fourth decimal, the most that rounding can have moved the published
    // value.
    EXPECT_NEAR(tc->TempToEmf(c.t), c.emf, 0.00005) << c.type << " at " << c.t;
    EXPECT_EQ(tc->Status, 0);
    EXPECT_EQ(tc->Message, "");
  }
  auto k = Make('K');
  // The inverse is a separate approximation, not an exact solution of the forward function: 100
  // deg C gives 4.0962 mV, which comes back as 99.97.
  EXPECT_NEAR(k->EmfToTemp(4.0962, 0), 99.97, 0.005);
}

TEST(Thermocouple, ZeroDegreesIsExactlyZeroMillivolts) {
  for (char type : std::string("KRJSTB")) {
    // Compared exactly: 0.0 has to come out of a function that leaves no rounding residue there,
    // not merely a small one.
    EXPECT_EQ(Make(type)->TempToEmf(0.0), 0.0) << type;
  }
}

// The slope at 0 deg C is the first coefficient of the table in use there: a check of the
// transcription independent of the higher terms.
TEST(Thermocouple, SlopeAtZeroIsTheFirstCoefficient) {
  struct Case {
    char type;
    double side;  // -1 below 0 deg C, +1 above
    double c1;
  };
  const Case cases[] = {
      {'K', -1, 0.039450128025},   {'J', +1, 0.050381187815},    {'J', -1, 0.050381187815},
      {'T', -1, 0.038748106364},   {'T', +1, 0.038748106364},    {'R', +1, 0.00528961729765},
      {'S', +1, 0.00540313308631}, {'B', +1, -0.00024650818346},
  };
  for (const Case& c : cases) {
    // The emf at 0 is 0, so emf / h is the slope plus about h times the second coefficient, far
    // below the 1e-10 allowed. Type K has no +1 row because the exponential term adds to its slope
    // there.
    const double h = 1e-7 * c.side;
    EXPECT_NEAR(Make(c.type)->TempToEmf(h) / h, c.c1, 1e-10) << c.type << " side " << c.side;
  }
}

// Ranges are inclusive at both ends; one unit in the last place outside is refused and the
// message names the violated limit.
TEST(Thermocouple, TemperatureRangeLimits) {
  struct Case {
    char type;
    double low;
    double high;
    const char* lowText;
    const char* highText;
  };
  // R and S are limited at 1768.1, but their message gives the limit as 1768, so the expected text
  // is kept apart from the number.
  const Case cases[] = {
      {'K', -270, 1372, "-270", "1372"}, {'J', -210, 1200, "-210", "1200"},
      {'T', -270, 400, "-270", "400"},   {'R', -50, 1768.1, "-50", "1768"},
      {'S', -50, 1768.1, "-50", "1768"}, {'B', 0, 1820, "0", "1820"},
  };
  for (const Case& c : cases) {
    auto tc = Make(c.type);
    tc->TempToEmf(c.low);
    EXPECT_EQ(tc->Status, 0) << c.type;
    tc->TempToEmf(c.high);
    EXPECT_EQ(tc->Status, 0) << c.type;

    EXPECT_EQ(tc->TempToEmf(Down(c.low)), 0.0);
    EXPECT_EQ(tc->Status, 1) << c.type;
    EXPECT_EQ(tc->Message,
              std::string("Reference temperature is too low(>") + c.lowText + " degC)");
    EXPECT_EQ(tc->TempToEmf(Up(c.high)), 0.0);
    EXPECT_EQ(tc->Status, 2) << c.type;
    EXPECT_EQ(tc->Message,
              std::string("Reference temperature is too high(<") + c.highText + " degC)");
  }
}

TEST(Thermocouple, EmfRangeLimits) {
  struct Case {
    char type;
    double low;
    double high;
    const char* lowText;
    const char* highText;
  };
  // The message gives limits to three decimals, so B's 13.82 is expected as 13.820.
  const Case cases[] = {
      {'K', -5.891, 54.886, "-5.891", "54.886"}, {'J', -8.095, 69.553, "-8.095", "69.553"},
      {'T', -5.603, 20.872, "-5.603", "20.872"}, {'R', -0.226, 21.103, "-0.226", "21.103"},
      {'S', -0.235, 18.693, "-0.235", "18.693"}, {'B', 0.291, 13.82, "0.291", "13.820"},
  };
  for (const Case& c : cases) {
    auto tc = Make(c.type);
    tc->EmfToTemp(c.low, 0);
    EXPECT_EQ(tc->Status, 0) << c.type;
    tc->EmfToTemp(c.high, 0);
    EXPECT_EQ(tc->Status, 0) << c.type;

    EXPECT_EQ(tc->EmfToTemp(Down(c.low), 0), 0.0);
    EXPECT_EQ(tc->Status, 3) << c.type;
    EXPECT_EQ(tc->Message, std::string("Thermocouple Emf is too low(>") + c.lowText + " mV)");
    EXPECT_EQ(tc->EmfToTemp(Up(c.high), 0), 0.0);
    EXPECT_EQ(tc->Status, 4) << c.type;
    EXPECT_EQ(tc->Message, std::string("Thermocouple Emf is too high(<") + c.highText + " mV)");
  }
}

TEST(Thermocouple, RangeErrorExamples) {
  auto k = Make('K');
  EXPECT_EQ(k->TempToEmf(-300), 0.0);
  EXPECT_EQ(k->Status, 1);
  EXPECT_EQ(k->Message, "Reference temperature is too low(>-270 degC)");
  // 50 mV alone is within K's range; the sum with 10, 60 mV, is above 54.886.
  EXPECT_EQ(k->EmfToTemp(50, 10), 0.0);
  EXPECT_EQ(k->Status, 4);
  EXPECT_EQ(k->Message, "Thermocouple Emf is too high(<54.886 mV)");

  auto r = Make('R');
  r->TempToEmf(1800);
  EXPECT_EQ(r->Status, 2);
  EXPECT_EQ(r->Message, "Reference temperature is too high(<1768 degC)");

  auto b = Make('B');
  b->EmfToTemp(0.2, 0);
  EXPECT_EQ(b->Status, 3);
  EXPECT_EQ(b->Message, "Thermocouple Emf is too low(>0.291 mV)");
  // B's inverse starts at 0.291 mV although its forward function starts at 0 deg C, so low
  // temperatures give an emf that can't be converted back.
  for (double e : {0.0, 0.1, 0.29, -1.0}) {
    b->EmfToTemp(e, 0);
    EXPECT_EQ(b->Status, 3) << e;
  }
}

// Every ordered comparison with NaN is false, so a check that only asks whether x is below the
// limit would let it through to the polynomial. Minus infinity as the second emf makes the sum
// minus infinity, which is too low as well.
TEST(Thermocouple, NotANumberIsBelowTheRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (char type : std::string("KRJSTB")) {
    auto tc = Make(type);
    EXPECT_EQ(tc->TempToEmf(nan), 0.0);
    EXPECT_EQ(tc->Status, 1) << type;
    EXPECT_EQ(tc->EmfToTemp(nan, 0.0), 0.0);
    EXPECT_EQ(tc->Status, 3) << type;
    EXPECT_EQ(tc->EmfToTemp(1.0, -std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_EQ(tc->Status, 3) << type;
    EXPECT_EQ(tc->EmfDifference(nan, 1.0), 0.0);
    EXPECT_EQ(tc->Status, 1) << type;
  }
}

TEST(Thermocouple, TheEmfSumIsWhatIsChecked) {
  auto k = Make('K');
  // -6.0 mV alone is below K's limit of -5.891, but with 1.0 added it is -5.0 and valid.
  const double t = k->EmfToTemp(-6.0, 1.0);
  EXPECT_EQ(k->Status, 0);
  EXPECT_DOUBLE_EQ(t, k->EmfToTemp(-5.0, 0.0));
}

TEST(Thermocouple, SuccessClearsTheLastError) {
  auto j = Make('J');
  j->TempToEmf(5000);
  // Asserted first, so that the 0 below shows an error being cleared and not one that was never
  // set. An inverse call clears the forward error here, and the second half does the reverse.
  ASSERT_EQ(j->Status, 2);
  j->EmfToTemp(1.0, 0.0);
  EXPECT_EQ(j->Status, 0);
  EXPECT_EQ(j->Message, "");
  j->EmfToTemp(100.0, 0.0);
  ASSERT_EQ(j->Status, 4);
  j->TempToEmf(20);
  EXPECT_EQ(j->Status, 0);
  EXPECT_EQ(j->Message, "");
}

TEST(Thermocouple, EmfDifference) {
  auto t = Make('T');
  EXPECT_DOUBLE_EQ(t->EmfDifference(100, 4.0), t->TempToEmf(100) - 4.0);
  EXPECT_EQ(t->Status, 0);
  // T ends at 400 deg C, so the reference emf is refused; its status and message have to reach the
  // caller.
  EXPECT_EQ(t->EmfDifference(500, 4.0), 0.0);  // not -4.0
  EXPECT_EQ(t->Status, 2);
  EXPECT_EQ(t->Message, "Reference temperature is too high(<400 degC)");
}

// A value on a sub-range boundary is evaluated by the lower sub-range's function: it
// continues the values just below the boundary. Adjacent reference functions agree there
// within 1e-6 mV; adjacent inverse functions within 0.07 deg C.
TEST(Thermocouple, BoundariesBelongToTheLowerSubRange) {
  struct Case {
    char type;
    bool inverse;
    double boundary;
  };
  const Case cases[] = {
      {'K', false, 0.0},    {'J', false, 760.0},   {'T', false, 0.0},    {'R', false, 1064.18},
      {'R', false, 1664.5}, {'S', false, 1064.18}, {'S', false, 1664.5}, {'B', false, 630.615},
      {'K', true, 0.0},     {'K', true, 20.644},   {'J', true, 0.0},     {'J', true, 42.919},
      {'T', true, 0.0},     {'R', true, 1.923},    {'R', true, 13.228},  {'R', true, 19.739},
      {'S', true, 1.874},   {'S', true, 11.95},    {'S', true, 17.536},  {'B', true, 2.431},
  };
  for (const Case& c : cases) {
    auto tc = Make(c.type);
    auto eval = [&](double x) { return c.inverse ? tc->EmfToTemp(x, 0.0) : tc->TempToEmf(x); };
    const double at = eval(c.boundary);
    const double below = eval(Down(c.boundary));
    const double above = eval(Up(c.boundary));
    // Both points use the same function, so they differ by one tiny step and rounding. If the
    // boundary went to the upper function, the jump between the two would show wherever it exceeds
    // this.
    const double slopeStep = c.inverse ? 1e-9 : 1e-12;
    EXPECT_NEAR(at, below, slopeStep) << c.type << (c.inverse ? " inverse " : " ") << c.boundary;
    // One double further up the next function takes over, so the step between two approximations
    // is allowed here.
    EXPECT_NEAR(at, above, c.inverse ? 0.07 : 1e-6)
        << c.type << (c.inverse ? " inverse " : " ") << c.boundary;
  }
}

TEST(Thermocouple, TypeKExponentialTermOnlyAboveZero) {
  auto k = Make('K');
  EXPECT_EQ(k->TempToEmf(0.0), 0.0);
  // Just above zero the upper table with its exponential term continues from 0 mV.
  EXPECT_NEAR(k->TempToEmf(1e-9), 0.0, 1e-6);
  // To the table's three decimals, one degree each side of 0, so both of K's tables are covered.
  EXPECT_NEAR(k->TempToEmf(1.0), 0.039, 0.0005);
  EXPECT_NEAR(k->TempToEmf(-1.0), -0.039, 0.0005);
}

}  // namespace
}  // namespace qelvo
