/*
 * Checks the text layer by comparing exact results: Korean text to and from CP949 bytes, day
 * numbers to and from dates, numbers to and from text, and stored Windows folders to local paths.
 * Dates are doubles that count days from 1899-12-30, with the time of day as the fraction. One set
 * of tests goes through QDateTime, another through CalendarTime, which is worked out once from the
 * double and then handed to the text writers. The tests are independent of each other; the one
 * thing they could share is the process-wide C locale, which the test that changes it puts back.
 */
#include <QTimeZone>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>

#include "core/cp949.h"
#include "core/datetime.h"
#include "core/folders.h"
#include "core/numbers.h"

namespace qelvo {
namespace {

TEST(Cp949, RoundTripsHangulAndAscii) {
  const QString text = QStringLiteral("온도 차트(Type-K) 심부온도");
  const std::string bytes = ToCp949(text);
  // The first two syllables take two bytes each, so four bytes pin the encoding itself; a round
  // trip alone would also pass with a different but reversible one.
  EXPECT_EQ(bytes.substr(0, 4), "\xBF\xC2\xB5\xB5");
  EXPECT_EQ(FromCp949(bytes), text);
}

TEST(Cp949, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    QString text;
  };
  // The literals are split after \xFF and \xE8 because a hex escape runs on through any hex digit,
  // and A or B would be swallowed. The text with a NUL needs its explicit length, or it would end
  // at "a". An unmapped but well-formed pair gives one replacement character, while A1 FF, which
  // is no pair, gives two.
  const Case cases[] = {
      {"A\xFF"
       "B",
       QStringLiteral("A\uFFFDB")},
      {"\xBF", QStringLiteral("\uFFFD")},  // a lead byte cut off at the end
      {"ok\x80", QStringLiteral("ok\uFFFD")},
      {std::string("a\0b", 3), QString::fromUtf8("a\0b", 3)},
      // A well-formed pair that maps to nothing, which the converter takes along with its
      // error: at the end it left a count of -1 bytes (a read past the text), and before a
      // character the character was lost.
      {"\xA2\xE8", QStringLiteral("\uFFFD")},
      {"\xA2\xE8"
       "A",
       QStringLiteral("\uFFFDA")},
      {"\xA2\xE8\xA2\xE8\xFF"
       "B",
       QStringLiteral("\uFFFD\uFFFD\uFFFDB")},
      {"\xA1\xFF"
       "A",
       QStringLiteral("\uFFFD\uFFFDA")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromCp949(c.bytes), c.text);
  }
}

TEST(Cp949, UnencodableCharactersBecomeQuestionMarks) {
  // The emoji is two UTF-16 units but must yield a single question mark.
  EXPECT_EQ(ToCp949(QStringLiteral("a€b😀c")),
            "a\xA2\xE6"
            "b?c");  // € is in CP949
  EXPECT_EQ(ToCp949(QStringLiteral("ẞx")), "?x");
}

TEST(Cp949, LimitsCountEncodedBytesAndNeverSplitACharacter) {
  // Each syllable takes two bytes: a limit of 5 has room for two (4 bytes), and the odd byte stays
  // unused instead of holding half of the third.
  EXPECT_EQ(ToCp949Limited(QStringLiteral("가나다"), 5), ToCp949(QStringLiteral("가나")));
  EXPECT_EQ(ToCp949Limited(QStringLiteral("a가나"), 4), ToCp949(QStringLiteral("a가")));
  EXPECT_EQ(ToCp949Limited(QStringLiteral("abc"), 0), "");
  EXPECT_EQ(CutCp949("ab\xB0", 10), "ab\xB0");  // a lone lead byte at the end counts as one
}

TEST(DateTimeValue, KnownDaysAndRoundTrip) {
  EXPECT_EQ(ToDateTimeValue(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
  EXPECT_EQ(ToDateTimeValue(QDateTime(QDate(2000, 1, 1), QTime(0, 0))), 36526.0);
  EXPECT_EQ(ToDateTimeValue(QDateTime(QDate(2026, 12, 15), QTime(6, 0))), 46371.25);
  // 86399999/86400000 of a day has no exact double, so the way back must round to the nearest
  // millisecond to give an equal time.
  const QDateTime t(QDate(2026, 2, 1), QTime(23, 59, 59, 999));
  EXPECT_EQ(FromDateTimeValue(ToDateTimeValue(t)), t);
  // A value a hair below midnight rounds to the next day, not to 24:00.
  EXPECT_EQ(FromDateTimeValue(46372.0 - 1e-10), QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
  EXPECT_FALSE(FromDateTimeValue(std::nan("")).isValid());
}

TEST(DateTimeValue, TextHasTheDateAloneAtMidnight) {
  EXPECT_EQ(DateTimeText(46371.25), QStringLiteral("2026-12-15 06:00:00"));
  EXPECT_EQ(DateTimeText(46371.0), QStringLiteral("2026-12-15"));
  EXPECT_EQ(DateTimeText(QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1))),
            QStringLiteral("2026-01-02 00:00:01"));
}

// The arithmetic converter against Qt's calendar (UTC, so no time zone is involved) over the
// whole range of years, with fractions that round up into the next second and day.
TEST(CalendarTime, AgreesWithTheCalendarOverTheWholeRange) {
  const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
  const double first = static_cast<double>(QDate(1, 1, 1).toJulianDay() - epoch);
  const double last = static_cast<double>(QDate(9999, 12, 31).toJulianDay() - epoch);
  // In order: midnight, 06:00, 0.4 ms before noon (rounds to noon), two values that round up to
  // the next midnight, and 0.6 ms (rounds to 1 ms).
  const double fractions[] = {0.0,         0.25,        0.5 - 0.4 / kMsPerDay,
                              0.999999999, 1.0 - 1e-12, 0.6 / kMsPerDay};
  for (int i = 0; i <= 20'000; ++i) {
    // Steps of about 183 days, with both end days included. The floor keeps the day whole, so the
    // fraction alone sets the time.
    const double day = std::floor(first + (last - first) * i / 20'000.0);
    for (const double fraction : fractions) {
      const double value = day + fraction;
      // The expected time is rounded from the fraction alone, before the day is added and costs it
      // precision.
      const QDateTime expected =
          QDateTime(QDate::fromJulianDay(epoch + static_cast<qint64>(day)), QTime(0, 0), Qt::UTC)
              .addMSecs(std::llround(fraction * kMsPerDay));
      const std::optional<CalendarTime> t = CalendarTimeOf(value);
      // On the last day, the two fractions that round up lead into year 10000, where an empty
      // result is the right answer.
      if (expected.date().year() > 9999) {
        EXPECT_FALSE(t) << value;
        continue;
      }
      // ASSERT leaves the test at once, so the empty optional is not dereferenced below.
      ASSERT_TRUE(t) << value;
      const QDate d = expected.date();
      const QTime c = expected.time();
      EXPECT_EQ(*t, (CalendarTime{d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second(),
                                  c.msec()}))
          << value;
      EXPECT_EQ(WallClockMsSince1970(value), expected.toMSecsSinceEpoch()) << value;
    }
  }
}

TEST(CalendarTime, NoTimeForValuesThatAreNoDateTime) {
  // The ends differ: just below the upper limit a value is refused because it rounds into year
  // 10000, but 1e-9 below the lower limit it is refused although rounding would bring it to
  // 0001-01-01. The values around 9.3e18 lie outside 64-bit integers, where converting a double is
  // undefined, so the range has to be checked first.
  const double values[] = {std::nan(""),
                           -std::nan(""),
                           HUGE_VAL,
                           -HUGE_VAL,
                           1e300,
                           -1e300,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::lowest(),
                           2958466.0,                    // 10000-01-01
                           2958466.0 - 0.1 / kMsPerDay,  // rounds up to 10000-01-01
                           -693594.0,                    // 0000-12-31
                           -693593.0 - 1e-9,
                           9.3e18,
                           -9.3e18};
  for (const double v : values) {
    EXPECT_FALSE(CalendarTimeOf(v)) << v;
    EXPECT_FALSE(WallClockMsSince1970(v)) << v;
    EXPECT_EQ(DateTimeText(v), QString()) << v;
  }
  EXPECT_EQ(CalendarTimeOf(-693593.0), (CalendarTime{1, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(CalendarTimeOf(2958466.0 - 1.0 / 86400.0), (CalendarTime{9999, 12, 31, 23, 59, 59, 0}));
}

TEST(CalendarTime, TextsOfTheGridTheDumpAndTheExport) {
  struct Case {
    double value;
    const char* text;
    const char* iso;
    const char* hourMinute;
  };
  // The date stands alone only when the milliseconds are zero too: 1 ms past midnight still prints
  // 00:00:00. Below zero the fraction also counts forward: -693592.25 is day -693593 plus 0.75, so
  // 18:00 on 0001-01-01, where truncation would give the next day.
  const Case cases[] = {
      {46371.25, "2026-12-15 06:00:00", "2026-12-15T06:00:00.000", "06:00"},
      {46371.0, "2026-12-15", "2026-12-15T00:00:00.000", "00:00"},
      {46371.0 + 1.0 / kMsPerDay, "2026-12-15 00:00:00", "2026-12-15T00:00:00.001", "00:00"},
      {-693593.0 + 0.75, "0001-01-01 18:00:00", "0001-01-01T18:00:00.000", "18:00"},
      {46372.0 - 1e-10, "2026-12-16", "2026-12-16T00:00:00.000", "00:00"},
  };
  for (const Case& c : cases) {
    const std::optional<CalendarTime> t = CalendarTimeOf(c.value);
    ASSERT_TRUE(t) << c.value;
    // The writers append to what is there, so each gets a fresh string.
    std::string text;
    AppendDateTimeText(text, *t);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(DateTimeText(c.value).toStdString(), c.text);
    std::string iso;
    AppendIsoDateTime(iso, *t);
    EXPECT_EQ(iso, c.iso);
    std::string hm;
    AppendHourMinute(hm, *t);
    EXPECT_EQ(hm, c.hourMinute);
  }
}

// Values stored across a clock change read back as their wall clock: the hour skipped in
// spring exists as stored text, whatever the time zone of the reader.
TEST(CalendarTime, WallClockRoundTripsWithoutATimeZone) {
  const double day =
      static_cast<double>(QDate(2026, 3, 29).toJulianDay() - QDate(1899, 12, 30).toJulianDay());
  // 02:30 on this date does not exist in central European time; a conversion through local time
  // would shift it.
  const double value = day + 2.5 / 24.0;
  EXPECT_EQ(DateTimeText(value), QStringLiteral("2026-03-29 02:30:00"));
  const std::optional<std::int64_t> ms = WallClockMsSince1970(value);
  ASSERT_TRUE(ms);
  EXPECT_EQ(DateTimeValueOfWallClockMs(*ms), value);
  // 1970-01-01 is day 25569, so -1 ms must fall to day 25568 plus 86399999 ms. Division that
  // truncates toward zero would pick the wrong day.
  EXPECT_EQ(DateTimeValueOfWallClockMs(-1), 25568.0 + (kMsPerDay - 1) / kMsPerDay);
  // 25569 - 25570 is day -1, and the one millisecond is added forward from its midnight.
  EXPECT_EQ(DateTimeValueOfWallClockMs(-25570 * 86'400'000LL + 1), -1.0 + 1 / kMsPerDay);
}

TEST(Numbers, FormatsWithAPointWhateverTheLocale) {
  // The C library's numeric locale for the length of one test.
  class NumericLocale {
   public:
    NumericLocale() {
      // A null name only queries. The result is copied because a later setlocale call may
      // overwrite the string it points to.
      const char* current = std::setlocale(LC_NUMERIC, nullptr);
      saved_ = current ? current : "C";
    }
    // Runs on a skip or a failed ASSERT as well, so the comma does not leak into later tests.
    ~NumericLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    bool Use(const char* name) { return std::setlocale(LC_NUMERIC, name) != nullptr; }

   private:
    std::string saved_;
  } locale;
  // scripts/setup.sh generates this locale; without it the test would prove nothing.
  if (!locale.Use("de_DE.UTF-8")) {
    GTEST_SKIP() << "the locale de_DE.UTF-8 is missing (scripts/setup.sh generates it)";
  }
  // Shows that the comma is really in force before the results below are taken as proof.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(FormatC("%f", 1.5), "1.500000");
  EXPECT_EQ(FormatC("%.5f", 39.0625), "39.06250");
  EXPECT_EQ(FormatC("%9.1f", -12.34), "    -12.3");
  EXPECT_EQ(FormatC("%.3f", 56.0), "56.000");
}

TEST(Numbers, GeneralAndShortestForms) {
  EXPECT_EQ(FormatGeneral(56.0), "56");
  EXPECT_EQ(FormatGeneral(0.1), "0.1");
  EXPECT_EQ(FormatGeneral(-100.0), "-100");
  // The exponent has a capital E, no plus sign and no leading zero, unlike printf's 1e+20 and
  // 1e-05.
  EXPECT_EQ(FormatGeneral(1e20), "1E20");
  EXPECT_EQ(FormatGeneral(1e-5), "1E-5");
  EXPECT_EQ(FormatShortest(0.1), "0.1");
  EXPECT_EQ(FormatShortest(19.5313), "19.5313");
  EXPECT_EQ(FormatShortest(-100.0), "-100");
}

TEST(Numbers, ReadingRule) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // Blanks and tabs around the number are dropped, but the rest must be a decimal number to its
  // last character. That rules out inf, nan and hex, which strtod would take, and 1e999 is refused
  // instead of becoming infinity.
  const Case cases[] = {
      {"56", 56.0},
      {" -12.5 ", -12.5},
      {"+3", 3.0},
      {"1e3", 1000.0},
      {"2.5E-2", 0.025},
      {".5", 0.5},
      {"5.", 5.0},
      {"\t7\t", 7.0},
      {"1e+2", 100.0},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"abc", std::nullopt},
      {"1,5", std::nullopt},
      {"12a", std::nullopt},
      {"--1", std::nullopt},
      {".", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {"1e", std::nullopt},
      {"1 2", std::nullopt},
      {"1e999", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseNumber(std::string_view(c.text)), c.value) << '"' << c.text << '"';
  }
  EXPECT_EQ(ParseNumber(QStringLiteral("９")), std::nullopt);  // full-width digits are not digits
}

TEST(Folders, StoredFolderMapsUnderHome) {
  struct Case {
    const char* stored;
    const char* mapped;
  };
  // The drive goes even without a backslash after it, and what remains is placed under home. A
  // path that already starts with a slash stays where it is, less its trailing slash. When nothing
  // remains, as with blanks or a bare drive, the default folder is used.
  const Case cases[] = {
      {"C:\\Qelvo", "/home/lab/Qelvo"},
      {"D:\\Data\\Lab 2\\", "/home/lab/Data/Lab 2"},
      {"c:Qelvo", "/home/lab/Qelvo"},
      {"\\Qelvo\\x", "/home/lab/Qelvo/x"},
      {"Relative\\Sub", "/home/lab/Relative/Sub"},
      {"/srv/qelvo", "/srv/qelvo"},
      {"/srv/qelvo/", "/srv/qelvo"},
      {"", "/home/lab/Qelvo"},
      {"  ", "/home/lab/Qelvo"},
      {"C:\\", "/home/lab/Qelvo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapStoredFolder(QString::fromUtf8(c.stored), QStringLiteral("/home/lab")),
              QString::fromUtf8(c.mapped))
        << c.stored;
  }
}

}  // namespace
}  // namespace qelvo
