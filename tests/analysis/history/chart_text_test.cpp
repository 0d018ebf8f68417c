// The text export, byte for byte, and its file names.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include "analysis/history/chart_text.h"
#include "convert/readings.h"
#include "core/cp949.h"
#include "core/datetime.h"
#include "core/numbers.h"
#include "support/files.h"

namespace qelvo {
namespace {

// The value counts days, with the time of day as the fraction.
double At(int y, int mo, int d, int h, int mi, int s) {
  return ToDateTimeValue(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

// Four points that between them cover the format's special cases: a month's end, an exact
// midnight, a missing reading in either channel, and values that need rounding. The percent signs
// in the title and in "CH2 %d" must come out unchanged, which fails if the text is ever used as a
// printf format. The title is a QString, while the channel titles are already CP949 bytes.
ChartText SmallChart() {
  ChartText text;
  text.title = QStringLiteral("가마 3호 100% 시험");
  text.channelTitle1 = ToCp949(QStringLiteral("채널1"));
  text.channelTitle2 = "CH2 %d";
  text.times = {At(2024, 1, 31, 23, 59, 0), At(2024, 2, 1, 0, 0, 0), At(2024, 2, 1, 0, 1, 0),
                At(2024, 2, 1, 0, 2, 0)};
  text.values1 = {25.0, 0.0, InvalidReading, 12345.67};
  text.values2 = {-3.5, InvalidReading, 1000.04, -0.04};
  return text;
}

// Written out by hand rather than built with the exporter's helpers. The midnight point shows its
// date without a time, and its values follow directly, so that line is shorter than the others. A
// missing reading is a star, 12345.67 rounds to 12345.7, and -0.04 keeps its sign as -0.0.
std::string Expected() {
  return ToCp949(QStringLiteral("가마 3호 100% 시험")) + "\r\n" + "    Date     Time       " +
         ToCp949(QStringLiteral("채널1")) + "   CH2 %d\r\n" +
         "2024-01-31 23:59:00     25.0     -3.5\r\n"
         "2024-02-01      0.0         *\r\n"
         "2024-02-01 00:01:00         *   1000.0\r\n"
         "2024-02-01 00:02:00  12345.7     -0.0\r\n";
}

using test::ReadAll;

TEST(ChartText, WritesTitleHeaderAndOneLinePerPointInCp949WithCrLf) {
  EXPECT_EQ(ChartTextBytes(SmallChart()), Expected());
}

TEST(ChartText, WritesTheFileByteForByteReplacingAnOldOne) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("C143022_K.TXT"));
  // The old file is far longer than the new text, so a write that did not truncate it would leave
  // x bytes at the end.
  ASSERT_TRUE(test::WriteAll(path, QByteArray(10000, 'x')));
  const TextExportResult result = WriteChartText(SmallChart(), path);
  EXPECT_TRUE(result.written);
  EXPECT_EQ(result.fileName, path);
  const std::string expected = Expected();
  EXPECT_EQ(ReadAll(path), QByteArray(expected.data(), static_cast<qsizetype>(expected.size())));
}

TEST(ChartText, AnEmptyChartStillHasTitleAndHeader) {
  ChartText text;
  text.title = QStringLiteral("T");
  // Both channel titles are empty here, so only the header's fixed text and its spacing remain.
  EXPECT_EQ(ChartTextBytes(text), "T\r\n    Date     Time          \r\n");
}

TEST(ChartText, WritesOnlyTheLinesAllThreeColumnsHave) {
  ChartText text = SmallChart();
  // With four times and four first values but a single second value, only the first point is
  // complete.
  text.values2.resize(1);
  const std::string bytes = ChartTextBytes(text);
  // The title and header contain no "2024", so the search lands on the first data line.
  EXPECT_EQ(bytes.substr(bytes.find("2024")), "2024-01-31 23:59:00     25.0     -3.5\r\n");
}

TEST(ChartText, DateTimeColumnMatchesTheSystemsDateTimeText) {
  // Includes exact midnight and its close neighbours: 45322.99999999 is under a millisecond before
  // midnight and 45322.0000000001 a few microseconds after it. The others add a fraction of a
  // second, the zero value and a negative one.
  const double values[] = {At(2024, 2, 1, 0, 0, 0),
                           At(2024, 2, 1, 0, 0, 1),
                           At(1999, 12, 31, 23, 59, 59),
                           45322.99999999,
                           45322.0000000001,
                           At(2024, 2, 29, 12, 0, 0) + 0.4 / 86400.0,
                           0.0,
                           -1.5};
  for (const double v : values) {
    ChartText text;
    text.times = {v};
    text.values1 = {1};
    text.values2 = {2};
    const std::string bytes = ChartTextBytes(text);
    // The search starts before the closing line break, so it finds the one that ends the header;
    // adding 2 steps over it to the data line.
    const std::string line = bytes.substr(bytes.rfind("\r\n", bytes.size() - 3) + 2);
    EXPECT_EQ(line, DateTimeText(v).toStdString() + "      1.0      2.0\r\n") << v;
  }
}

TEST(ChartText, ValueColumnsAreFormattedAsPrintfDoes) {
  // Decimal ties such as 0.05 and 0.25 depend on the binary value nearest to them, and both zeros
  // and -1e-300 test the sign. The width of 8 is only a minimum: 12345678.9 takes ten characters
  // and must not be cut. Twice InvalidReading is no longer the marker, so it is formatted as a
  // number and not as a star.
  const double values[] = {0.0,
                           -0.0,
                           0.05,
                           0.15,
                           0.25,
                           -0.05,
                           1.45,
                           99.95,
                           1e7,
                           12345678.9,
                           -1e20,
                           1e300,
                           -1e-300,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::denorm_min(),
                           InvalidReading * 2};
  for (const double v : values) {
    ChartText text;
    text.times = {At(2024, 1, 31, 10, 0, 0)};
    text.values1 = {v};
    text.values2 = {v};
    const std::string expected =
        "2024-01-31 10:00:00" + FormatC(" %8.1f", v) + FormatC(" %8.1f", v) + "\r\n";
    const std::string bytes = ChartTextBytes(text);
    EXPECT_EQ(bytes.substr(bytes.find("2024")), expected) << v;
  }
}

TEST(ChartText, PausesBeforeEvery1500thLine) {
  ChartText text;
  text.times.assign(3001, At(2024, 1, 31, 10, 0, 0));
  text.values1.assign(3001, 1.0);
  text.values2.assign(3001, 2.0);
  QTemporaryDir dir;
  int pauses = 0;
  const TextExportResult result =
      WriteChartText(text, dir.filePath(QStringLiteral("C000000mV.TXT")), [&] { ++pauses; });
  EXPECT_TRUE(result.written);
  EXPECT_EQ(pauses, 3);
}

TEST(ChartText, ReportsAFileThatCannotBeCreated) {
  QTemporaryDir dir;
  // The folder "missing" does not exist and the export must not create it. The result still names
  // the path, so a caller can report which file failed.
  const QString path = dir.filePath(QStringLiteral("missing/C143022_K.TXT"));
  const TextExportResult result = WriteChartText(SmallChart(), path);
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.fileName, path);
  EXPECT_FALSE(QFile::exists(path));
}

TEST(ExportNames, MillivoltsHaveNoUnderscore) {
  const struct {
    const char* type;
    const char* extension;
    const char* suffix;
  } cases[] = {{"mV", ".TXT", "mV.TXT"}, {"mV", ".JPG", "mV.JPG"}, {"K", ".TXT", "_K.TXT"},
               {"K", ".JPG", "_K.JPG"},  {"H", ".TXT", "_H.TXT"},  {"MV", ".TXT", "MV.TXT"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ExportSuffix(QString::fromUtf8(c.type), QString::fromUtf8(c.extension)),
              QString::fromUtf8(c.suffix));
  }
  EXPECT_EQ(ExportPath(QStringLiteral("/d/20240131/C143022"), QStringLiteral("K"),
                       QStringLiteral(".TXT")),
            QStringLiteral("/d/20240131/C143022_K.TXT"));
}

TEST(ExportNames, TheTextFileTakesTheExtensionTxt) {
  const struct {
    const char* path;
    const char* file;
  } cases[] = {{"/d/x.y/C143022_K.JPG", "/d/x.y/C143022_K.TXT"},
               {"/d/x.y/C143022", "/d/x.y/C143022.TXT"},
               {"/d/C143022mV.TXT", "/d/C143022mV.TXT"},
               {"/d/C.1.txt", "/d/C.1.TXT"}};
  for (const auto& c : cases) {
    EXPECT_EQ(TextExportFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.file));
  }
}

}  // namespace
}  // namespace qelvo
