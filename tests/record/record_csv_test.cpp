// The CSV tables of records and chart points, byte for byte.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include "convert/readings.h"
#include "core/datetime.h"
#include "record/record_csv.h"
#include "support/files.h"

namespace qelvo {
namespace {

double At(int h, int m, int s, int ms = 0) {
  return ToDateTimeValue(QDateTime(QDate(2024, 1, 31), QTime(h, m, s, ms)));
}

const std::string kBom = "\xEF\xBB\xBF";

TEST(RecordCsv, StoredFieldsKeepEveryNumberAsStored) {
  std::string out = CsvHead(CsvLayout::kStoredFields);
  AppendCsvRow(out, CsvLayout::kStoredFields,
               TwoChannelLogRecord(At(14, 21, 0, 250), 100, 23.5, 0, InvalidReading));
  EXPECT_EQ(out,
            "time,high_limit,channel1,channel2,reference\r\n"
            "2024-01-31T14:21:00.250,100,23.5,0,-0.0001112\r\n");
}

struct HeadCase {
  CsvChannelHead head;
  std::string expected;  // after the byte order mark
};

TEST(RecordCsv, ChannelHeadNamesTitlesWithTheirUnit) {
  for (const HeadCase& c :
       {HeadCase{{QStringLiteral("가마 3호"), QStringLiteral("Room"), QStringLiteral("°C")},
                 "time,가마 3호 (°C),Room (°C)\r\n"},
        HeadCase{{{}, QStringLiteral("in"), QStringLiteral("mV")},
                 "time,channel1 (mV),in (mV)\r\n"},
        HeadCase{{QStringLiteral("a,b"), QStringLiteral("say \"hi\""), {}},
                 "time,\"a,b\",\"say \"\"hi\"\"\"\r\n"}}) {
    EXPECT_EQ(CsvHead(CsvLayout::kChannels, c.head), kBom + c.expected);
  }
}

// No reading is an empty cell; a time that is no date-time stays a number.
TEST(RecordCsv, ChannelRowsLeaveNoReadingEmpty) {
  const std::vector<double> times{At(0, 0, 0), At(23, 59, 59, 999),
                                  std::numeric_limits<double>::quiet_NaN()};
  const std::vector<double> values1{25.5, InvalidReading, 1e300};
  const std::vector<double> values2{std::numeric_limits<double>::infinity(), -0.1, 0};
  EXPECT_EQ(
      ChannelCsvBytes({QStringLiteral("a"), QStringLiteral("b"), {}}, times, values1, values2),
      kBom +
          "time,a,b\r\n"
          "2024-01-31T00:00:00.000,25.5,\r\n"
          "2024-01-31T23:59:59.999,,-0.1\r\n"
          "nan,1e+300,0\r\n");
  std::string row;
  AppendCsvRow(row, CsvLayout::kChannels,
               TwoChannelLogRecord(At(1, 2, 3), 100, InvalidReading, 7, 24.5));
  EXPECT_EQ(row, "2024-01-31T01:02:03.000,,7\r\n");
}

TEST(RecordCsv, WritesTheFileWholeOrSaysWhy) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("export.csv"));
  ASSERT_TRUE(test::WriteAll(path, QByteArray(5000, 'x')));
  EXPECT_TRUE(WriteCsvFile(path, "a,b\r\n"));
  EXPECT_EQ(test::ReadAll(path), QByteArray("a,b\r\n"));
  QString error;
  EXPECT_FALSE(WriteCsvFile(dir.filePath(QStringLiteral("none/export.csv")), "x", &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace qelvo
