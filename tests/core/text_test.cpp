#include <QTimeZone>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "core/cp949.h"
#include "core/datetime.h"
#include "core/folders.h"
#include "core/numbers.h"

namespace qelvo {
namespace {

TEST(Cp949, RoundTripsHangulAndAscii) {
  const QString text = QStringLiteral("온도 차트(Type-K) 심부온도");
  const std::string bytes = ToCp949(text);
  EXPECT_EQ(bytes.substr(0, 4), "\xBF\xC2\xB5\xB5");
  EXPECT_EQ(FromCp949(bytes), text);
}

TEST(Cp949, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    QString text;
  };
  const Case cases[] = {
      {"A\xFF"
       "B",
       QStringLiteral("A\uFFFDB")},
      {"\xBF", QStringLiteral("\uFFFD")},  // a lead byte cut off at the end
      {"ok\x80", QStringLiteral("ok\uFFFD")},
      {std::string("a\0b", 3), QString::fromUtf8("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromCp949(c.bytes), c.text);
  }
}

TEST(Cp949, UnencodableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(ToCp949(QStringLiteral("a€b😀c")),
            "a\xA2\xE6"
            "b?c");  // € is in CP949
  EXPECT_EQ(ToCp949(QStringLiteral("ẞx")), "?x");
}

TEST(Cp949, LimitsCountEncodedBytesAndNeverSplitACharacter) {
  EXPECT_EQ(ToCp949Limited(QStringLiteral("가나다"), 5), ToCp949(QStringLiteral("가나")));
  EXPECT_EQ(ToCp949Limited(QStringLiteral("a가나"), 4), ToCp949(QStringLiteral("a가")));
  EXPECT_EQ(ToCp949Limited(QStringLiteral("abc"), 0), "");
  EXPECT_EQ(CutCp949("ab\xB0", 10), "ab\xB0");  // a lone lead byte at the end counts as one
}

TEST(DateTimeValue, KnownDaysAndRoundTrip) {
  EXPECT_EQ(ToDateTimeValue(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
  EXPECT_EQ(ToDateTimeValue(QDateTime(QDate(2000, 1, 1), QTime(0, 0))), 36526.0);
  EXPECT_EQ(ToDateTimeValue(QDateTime(QDate(2026, 12, 15), QTime(6, 0))), 46371.25);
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

TEST(Numbers, FormatsWithAPointWhateverTheLocale) {
  // The C library's numeric locale for the length of one test.
  class NumericLocale {
   public:
    NumericLocale() {
      const char* current = std::setlocale(LC_NUMERIC, nullptr);
      saved_ = current ? current : "C";
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    bool Use(const char* name) { return std::setlocale(LC_NUMERIC, name) != nullptr; }

   private:
    std::string saved_;
  } locale;
  // scripts/setup.sh generates this locale; without it the test would prove nothing.
  if (!locale.Use("de_DE.UTF-8")) {
    GTEST_SKIP() << "the locale de_DE.UTF-8 is missing (scripts/setup.sh generates it)";
  }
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
