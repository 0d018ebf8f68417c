// The exact number paths: reading decimal text as strtod does, and "%.*f" output as printf
// writes it, compared with the C library over many values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "core/number_text.h"

namespace qelvo {
namespace {

// The longest result here is the lowest double with nine decimals: a sign, 309 digits, the point
// and nine more digits make 320 characters, so 512 bytes leave room for the NUL.
std::string Printf(double value, int decimals) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

std::string Fixed(double value, int decimals) {
  // Were the string overwritten instead, substr(1) would take the first character off the number
  // and the comparison would fail.
  std::string out = "x";  // appends, never replaces
  AppendFixed(out, value, decimals);
  return out.substr(1);
}

TEST(NumberText, FixedMatchesPrintfOnEdgeValues) {
  // At zero decimals 0.5 is a tie as well and prints "0", the even neighbour. -0.0000004 rounds to
  // zero at six decimals but keeps its sign, "-0.000000".
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           0.5,
                           1.0 / 128,  // 0.0078125: a tie at six decimals, to even
                           3.0 / 128,  // 0.0234375: a tie, to even upwards
                           -5.0 / 128,
                           0.0000005,
                           -0.0000004,
                           999999.9999995,
                           4.09623,
                           1e-7,
                           -1e-300,
                           5e-324,
                           std::ldexp(1.0, 52) + 0.5,
                           std::ldexp(1.0, 53),
                           1e22,
                           -1.7976931348623157e308,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (const double value : values) {
    for (const int decimals : {0, 1, 3, 6, 9}) {
      // Comparing texts tells -0.0 from 0.0 and lets NaN match NaN, which comparing doubles would
      // not.
      EXPECT_EQ(Fixed(value, decimals), Printf(value, decimals)) << value << " " << decimals;
    }
  }
}

TEST(NumberText, FixedMatchesPrintfOnRandomValues) {
  // The fixed seed repeats the same values on each run, so a reported mismatch can be reproduced.
  std::mt19937_64 random(20261215);
  std::uniform_int_distribution<int> exponent(-70, 60);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> ties(-1 << 20, 1 << 20);
  for (int i = 0; i < 200000; ++i) {
    const double value = std::ldexp(unit(random), exponent(random));
    // ASSERT stops at the first mismatch; a systematic error would otherwise print a message for
    // thousands of values.
    ASSERT_EQ(Fixed(value, 6), Printf(value, 6)) << value;
    // Multiples of 2^-7 .. 2^-9 fall on ties at six decimals and around them.
    const double dyadic = std::ldexp(static_cast<double>(ties(random)), -7 - i % 3);
    ASSERT_EQ(Fixed(dyadic, 6), Printf(dyadic, 6)) << dyadic;
    // Two decimals tie at odd multiples of 1/8: 0.125 goes down to "0.12", 0.375 up to "0.38".
    ASSERT_EQ(Fixed(dyadic, 2), Printf(dyadic, 2)) << dyadic;
  }
}

TEST(NumberText, ParseMatchesStrtod) {
  const char* texts[] = {"0",
                         "-0",
                         "0.1",
                         "123.456",
                         "-273.15",
                         "1e22",
                         "1e23",
                         "9007199254740993",
                         "123456789012345",
                         "1234567890123456",
                         ".5",
                         "5.",
                         "1e-22",
                         "1.5e-23",
                         "0.000000000000000000000000001",
                         "2.2250738585072014e-308",
                         "4.9e-324",
                         "1.7976931348623157e308",
                         "100000000000000000000000",
                         "0.1e+2"};
  // 9007199254740993 is 2^53 + 1, halfway between two doubles, and must go to the even one,
  // ...992. 1e22 is the last power of ten that a double holds exactly, 1e23 the first that needs
  // rounding.
  for (const char* text : texts) {
    const std::optional<double> value = ParseNumber(std::string_view(text));
    ASSERT_TRUE(value) << text;
    const double expected = std::strtod(text, nullptr);
    // -0 and 0 compare equal, so the sign needs its own check.
    EXPECT_EQ(std::signbit(*value), std::signbit(expected)) << text;
    EXPECT_EQ(*value, expected) << text;
  }
  std::mt19937_64 random(15122026);
  // At most 15 digits stay below 2^53, so the digits alone are exact as a double and rounding
  // comes from the scaling.
  std::uniform_int_distribution<long long> digits(0, 999999999999999LL);
  std::uniform_int_distribution<int> point(0, 17);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 200000; ++i) {
    std::string text = std::to_string(digits(random));
    const auto at = static_cast<std::size_t>(point(random));
    // "12345" becomes "12.345" at 2 and ".12345" at 0; a position at or past the end leaves an
    // integer.
    if (at < text.size()) {
      text.insert(at, ".");
    }
    // The exponent follows the point, which therefore cannot land inside it.
    if (i % 4 == 0) {
      text += "e" + std::to_string(exponent(random));
    }
    if (i % 2 == 0) {
      text.insert(0, "-");
    }
    const std::optional<double> value = ParseNumber(std::string_view(text));
    ASSERT_TRUE(value) << text;
    ASSERT_EQ(*value, std::strtod(text.c_str(), nullptr)) << text;
  }
}

}  // namespace
}  // namespace qelvo
