// The exact number paths: reading decimal text as strtod does, and "%.*f" output as printf
// writes it, compared with the C library over many values.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/figures.h"
#include "core/number_text.h"

namespace qelvo {
namespace {

// The C library's text, taken as the reference. The longest finite value used here is
// -1.7976931348623157e308 with nine decimals: a sign, 309 digits, a point and nine more digits
// make 320 characters, well within the buffer.
std::string Printf(double value, int decimals) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

std::string Fixed(double value, int decimals) {
  // If AppendFixed replaced the string instead of appending, substr(1) would cut off the first
  // character of the number and the comparison with Printf would fail.
  std::string out = "x";  // appends, never replaces
  AppendFixed(out, value, decimals);
  return out.substr(1);
}

TEST(NumberText, FixedMatchesPrintfOnEdgeValues) {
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
    // The number of decimals decides which values are ties: 0.5 is one at zero decimals and goes
    // to the even 0, while 1.0 / 128 is one only at six.
    for (const int decimals : {0, 1, 3, 6, 9}) {
      EXPECT_EQ(Fixed(value, decimals), Printf(value, decimals)) << value << " " << decimals;
    }
  }
}

TEST(NumberText, FixedMatchesPrintfOnRandomValues) {
  // A fixed seed repeats the same sequence of draws in each run, so a failure can be met again.
  std::mt19937_64 random(20261215);
  // The exponents reach from values far too small to show at six decimals up to nearly 2^60, where
  // a double no longer has a fraction.
  std::uniform_int_distribution<int> exponent(-70, 60);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> ties(-1 << 20, 1 << 20);
  for (int i = 0; i < 200000; ++i) {
    const double value = std::ldexp(unit(random), exponent(random));
    ASSERT_EQ(Fixed(value, 6), Printf(value, 6)) << value;
    // Multiples of 2^-7 .. 2^-9 fall on ties at six decimals and around them.
    const double dyadic = std::ldexp(static_cast<double>(ties(random)), -7 - i % 3);
    // With a shift of 7, the integer 1 gives 0.0078125, whose seventh and last decimal is a 5:
    // exactly half way, so the result depends on the tie rule and not on the size of the
    // remainder.
    ASSERT_EQ(Fixed(dyadic, 6), Printf(dyadic, 6)) << dyadic;
    // At two decimals other values are ties: 16 / 128 is 0.125, half way between 0.12 and 0.13,
    // and goes to the even 0.12.
    ASSERT_EQ(Fixed(dyadic, 2), Printf(dyadic, 2)) << dyadic;
  }
}

TEST(NumberText, ParseMatchesStrtod) {
  // Several texts sit where simple arithmetic stops being exact. 1e22 is the last power of ten a
  // double holds exactly, and 1e23 is the first that it does not. 9007199254740993 is 2^53 + 1,
  // half way between two doubles, and goes to the even 9007199254740992. The values near 1e-308
  // and 1e-324 are the smallest normal and the smallest subnormal double.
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
  for (const char* text : texts) {
    const std::optional<double> value = ParseNumber(std::string_view(text));
    ASSERT_TRUE(value) << text;
    // strtod takes its decimal point from the locale, so the comparison relies on the "C" locale
    // in which a program starts.
    const double expected = std::strtod(text, nullptr);
    // -0.0 and 0.0 compare equal, so the sign of "-0" needs a check of its own.
    EXPECT_EQ(std::signbit(*value), std::signbit(expected)) << text;
    EXPECT_EQ(*value, expected) << text;
  }
  std::mt19937_64 random(15122026);
  // At most 15 digits, below 2^53, so the digits read as an integer fit a double exactly; the
  // rounding then comes from the point and the exponent alone.
  std::uniform_int_distribution<long long> digits(0, 999999999999999LL);
  std::uniform_int_distribution<int> point(0, 17);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 200000; ++i) {
    std::string text = std::to_string(digits(random));
    const auto at = static_cast<std::size_t>(point(random));
    // A place at or past the end leaves the text an integer. For "123", place 0 gives ".123",
    // place 1 gives "1.23", and 3 or more leaves "123".
    if (at < text.size()) {
      text.insert(at, ".");
    }
    if (i % 4 == 0) {
      text += "e" + std::to_string(exponent(random));
    }
    // The sign goes in last: put in before the point, it would shift every place by one, and a
    // text such as "-.123" could not arise.
    if (i % 2 == 0) {
      text.insert(0, "-");
    }
    const std::optional<double> value = ParseNumber(std::string_view(text));
    ASSERT_TRUE(value) << text;
    ASSERT_EQ(*value, std::strtod(text.c_str(), nullptr)) << text;
  }
}

// Words in a text read one after another, each as ParseNumber reads it on its own: edge forms,
// every separator, words too long for the quick path, garbage after digits, words near the
// text's end (where fewer than 16 bytes are left), and many random words.
TEST(NumberText, WordsReadAsParseNumberReadsThem) {
  // Words that are no numbers belong here too, since both readers have to refuse them alike. No
  // word may be empty or hold a separator, or the walk below would fall out of step with this
  // list.
  std::vector<std::string> words{"0",
                                 "-0",
                                 "+5",
                                 "5.",
                                 ".5",
                                 "-.5",
                                 "1e5",
                                 "1E-3",
                                 "-",
                                 "+",
                                 ".",
                                 "--1",
                                 "1.2.3",
                                 "12a",
                                 "a12",
                                 "0x10",
                                 "inf",
                                 "nan",
                                 "12345678.12345678",
                                 "123456789.1",
                                 "1.123456789",
                                 "123456789012345",
                                 "1234567890123456",
                                 "0000000000000001",
                                 "99999999.9999999",
                                 "-12345678.1234567",
                                 "\x80"  // NOLINT(bugprone-suspicious-missing-comma): "\x805"
                                 "5",
                                 "5\x80",
                                 "1,5",
                                 "7\x01"};
  std::mt19937_64 random(20270103);
  std::uniform_int_distribution<int> digitCount(0, 10);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> sign(0, 3);
  for (int i = 0; i < 100000; ++i) {
    // The second draw happens only when the first gives no minus, so about a quarter of the words
    // get a minus, three sixteenths a plus and the rest no sign.
    std::string word = sign(random) == 0 ? "-" : sign(random) == 0 ? "+" : "";
    // The count may be zero, so words such as "-", "." and "+.5" turn up among the random ones as
    // well.
    for (int n = digitCount(random); n > 0; --n) word += static_cast<char>('0' + digit(random));
    if (digitCount(random) > 2) {
      word += '.';
      for (int n = digitCount(random); n > 0; --n) word += static_cast<char>('0' + digit(random));
    }
    // An empty word would leave two separators side by side, which the walk skips as one gap; "0"
    // takes its place so that the list and the text still match word for word.
    words.push_back(word.empty() ? "0" : word);
  }
  const char separators[] = {' ', '\t', '\n', '\v', '\f', '\r'};
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    text += words[i];
    // The separators take turns, and sizeof gives their number because each is one byte.
    text += separators[i % sizeof separators];
  }
  text += "42.5";  // the last word ends the text
  words.push_back("42.5");
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  for (const std::string& word : words) {
    const char* next = nullptr;
    const std::optional<double> value = ParseNumberWord(at, end, &next);
    // next has to reach the end of the word even when no number is read: for "12a" it must stand
    // after the a, not after the 12. The next round starts from it, so a wrong end would upset
    // each word that follows.
    ASSERT_EQ(std::string(at, next), word);
    const std::optional<double> expected = ParseNumber(std::string_view(word));
    ASSERT_EQ(value.has_value(), expected.has_value()) << word;
    if (value) {
      // The bits are compared because == would take -0.0 for 0.0.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(*expected))
          << word;
    }
    at = next;
    while (at < end && (*at == ' ' || (*at >= '\t' && *at <= '\r'))) ++at;
  }
  // The walk has to use up the whole text, the last word included, which has no separator after
  // it.
  EXPECT_EQ(at, end);
}

// to_chars without a precision writes the shortest text that reads back as the same double. It
// adds no NUL, so the returned end pointer bounds the string.
std::string LibraryShortest(double value) {
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// What WriteShortest returns bounds the string, so no NUL is needed in the buffer.
std::string Shortest(double value) {
  char buffer[kShortestTextMax];
  return std::string(buffer, WriteShortest(buffer, value));
}

// Every tenth below 10^5, as the double nearest to it and as the conversion's product k * 0.1,
// the doubles on either side of them, and values around the quick path's bounds: the same
// text as the library's, from WriteShortest and from one ShortestWriter for all (whose kept
// texts are met again, under the same slots as other values).
TEST(NumberText, ShortestIsTheLibrarysText) {
  std::vector<double> values{0.0,
                             -0.0,
                             1e5,
                             -1e5,
                             99999.9,
                             99999.95,
                             100000.1,
                             1e15,
                             1e16,
                             1e300,
                             5e-324,
                             -0.0001112,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
  for (int k = -1000000; k <= 1000000; ++k) {
    const double nearest = k / 10.0;
    // The product carries the error of 0.1 along with it: for k = 3 it is 0.30000000000000004,
    // while 3 / 10.0 is the double nearest to 0.3. Both kinds have to be tried, as their shortest
    // texts differ.
    const double product = std::trunc(k) * 0.1 + 0.0;
    values.push_back(nearest);
    // All these values are below 1e9, so this is the next double upwards. It lies beside a tenth
    // without being one: after 0.3 comes 0.30000000000000004, which must not be written as 0.3.
    values.push_back(std::nextafter(nearest, 1e9));
    if (product != nearest) {
      values.push_back(product);
    }
  }
  std::mt19937_64 random(20270102);
  std::uniform_int_distribution<std::uint64_t> bits;
  for (int i = 0; i < 200000; ++i) {
    // Random bits reach all exponents alike, and can also give subnormals, infinities and NaNs,
    // which a distribution over a range of values would hardly produce.
    values.push_back(std::bit_cast<double>(bits(random)));
  }
  // One writer serves every check below; a new one for each value would have no earlier texts to
  // meet.
  ShortestWriter writer;
  const auto check = [&](double value) {
    const std::string expected = LibraryShortest(value);
    // An ASSERT in a lambda returns from the lambda only, so a failure ends the check of this
    // value and the loop goes on to the next.
    ASSERT_EQ(Shortest(value), expected) << expected;
    char buffer[kShortestTextMax];
    ASSERT_EQ(std::string(buffer, writer.Write(buffer, value)), expected) << expected;
  };
  for (const double value : values) {
    check(value);
  }
  // Values whose bits are those of an empty slot (zero; all ones, a NaN) once slots exist.
  for (const std::uint64_t empty : {std::uint64_t{0}, ~std::uint64_t{0}}) {
    check(std::bit_cast<double>(empty));
  }
  // Again in the order of a column of readings, where kept texts come back.
  for (int k = 6000; k < 7000; k += 7) {
    for (const double value : {std::trunc(k) * 0.1, k / 10.0, std::trunc(k + 512) * 0.1}) {
      // The second call asks for the same bits straight after the first, so a text kept by the
      // first call must come back unchanged.
      check(value);
      check(value);
    }
  }
}

struct FigureCase {
  double value;
  Figure figure;
  const char* text;
};

// Stored doubles and the text each figure gives them.
TEST(NumberText, FiguresAtTheirResolution) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Halves go away from zero here, unlike the ties to even of AppendFixed: 24.5625 gives 24.563,
  // and 32.625 gives 32.63. A value that rounds to zero loses its minus, so -0.04 reads 0.0 while
  // -0.05 reads -0.1. At 1e15 a channel value changes to exponent form, and a limit writes its
  // exponent as 1E20, with a capital and no plus.
  for (const FigureCase& c : {
           FigureCase{61.300000000000004, Figure::kChannelValue, "61.3"},
           FigureCase{613 * 0.1, Figure::kChannelValue, "61.3"},
           FigureCase{568 * 0.1, Figure::kChannelValue, "56.8"},
           FigureCase{650.3000000000001, Figure::kChannelValue, "650.3"},
           FigureCase{20, Figure::kChannelValue, "20.0"},
           FigureCase{0, Figure::kChannelValue, "0.0"},
           FigureCase{-0.0, Figure::kChannelValue, "0.0"},
           FigureCase{-0.04, Figure::kChannelValue, "0.0"},
           FigureCase{-0.05, Figure::kChannelValue, "-0.1"},
           FigureCase{-3, Figure::kChannelValue, "-3.0"},
           FigureCase{-25.3 * 1.0, Figure::kChannelValue, "-25.3"},
           FigureCase{-2531 * 0.1, Figure::kChannelValue, "-253.1"},
           FigureCase{0.25, Figure::kChannelValue, "0.3"},  // a half, away from zero
           FigureCase{-0.25, Figure::kChannelValue, "-0.3"},
           FigureCase{1372.0, Figure::kChannelValue, "1372.0"},
           FigureCase{999999999999999.9, Figure::kChannelValue, "999999999999999.9"},
           FigureCase{1e15, Figure::kChannelValue, "1e+15"},
           FigureCase{1e300, Figure::kChannelValue, "1e+300"},
           FigureCase{nan, Figure::kChannelValue, "nan"},
           FigureCase{-inf, Figure::kChannelValue, "-inf"},
           FigureCase{24.56042492395964, Figure::kReferenceValue, "24.560"},
           FigureCase{25, Figure::kReferenceValue, "25.000"},
           FigureCase{24.5625, Figure::kReferenceValue, "24.563"},
           FigureCase{-0.0001112, Figure::kReferenceValue, "0.000"},
           FigureCase{0.0005, Figure::kReferenceValue, "0.001"},
           FigureCase{39.0625, Figure::kReferenceValue, "39.063"},
           FigureCase{32.625, Figure::kChannelMean, "32.63"},
           FigureCase{2.3333333333333335, Figure::kChannelMean, "2.33"},
           FigureCase{20, Figure::kChannelMean, "20.00"},
           FigureCase{-0.004, Figure::kChannelMean, "0.00"},
           FigureCase{150, Figure::kLimit, "150"},
           FigureCase{99.5, Figure::kLimit, "99.5"},
           FigureCase{-100, Figure::kLimit, "-100"},
           FigureCase{0.1, Figure::kLimit, "0.1"},
           FigureCase{-0.0, Figure::kLimit, "0"},
           FigureCase{1234.56789, Figure::kLimit, "1234.56789"},
           FigureCase{1e20, Figure::kLimit, "1E20"},
       }) {
    // FigureText and AppendFigure have to agree, so each case goes through both.
    EXPECT_EQ(FigureText(c.value, c.figure), c.text) << c.value;
    std::string appended = "x";  // appends, never replaces
    AppendFigure(appended, c.value, c.figure);
    EXPECT_EQ(appended, std::string("x") + c.text);
  }
}

// Every stored tenth reads as the tenth it stands for, whichever double the conversion left.
TEST(NumberText, EveryStoredTenthReadsAsItsTenth) {
  for (int k = -3000; k <= 20000; ++k) {
    const std::string expected = Printf(k / 10.0, 1);
    // For k = 613 the product is 61.300000000000004 and the quotient is 61.3; both have to read
    // "61.3".
    for (const double stored : {std::trunc(k) * 0.1 + 0.0, k / 10.0}) {
      ASSERT_EQ(FigureText(stored, Figure::kChannelValue), expected == "-0.0" ? "0.0" : expected)
          << k;
    }
  }
}

}  // namespace
}  // namespace qelvo
