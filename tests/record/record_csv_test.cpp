// The CSV tables of records and chart points, byte for byte.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "convert/readings.h"
#include "core/datetime.h"
#include "record/record_csv.h"
#include "support/files.h"

namespace qelvo {
namespace {

// Every time falls on 2024-01-31, so expected rows differ only in their time of day; an omitted ms
// prints as .000.
double At(int h, int m, int s, int ms = 0) {
  return ToDateTimeValue(QDateTime(QDate(2024, 1, 31), QTime(h, m, s, ms)));
}

// UTF-8 byte order mark. The kChannels head starts with it, the kStoredFields head does not.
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

// An empty title falls back to channel1, an empty unit drops the parentheses, and a title with a
// comma or quote is quoted with its inner quotes doubled.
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

// No reading (also a value beyond what a channel holds) is an empty cell; a time that is no
// date-time stays a number.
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
          "nan,,0.0\r\n");
  std::string row;
  AppendCsvRow(row, CsvLayout::kChannels,
               TwoChannelLogRecord(At(1, 2, 3), 100, InvalidReading, 7, 24.5));
  EXPECT_EQ(row, "2024-01-31T01:02:03.000,,7.0\r\n");
}

struct ChannelCellCase {
  double stored;
  const char* cell;
};

// The channel table writes channels 1 and 2 at their resolution, whatever double the
// conversion stored for a tenth; the stored-field table keeps the double.
TEST(RecordCsv, ChannelCellsAreAtTheChannelsResolution) {
  for (const ChannelCellCase& c :
       {ChannelCellCase{61.300000000000004, "61.3"}, ChannelCellCase{568 * 0.1, "56.8"},
        ChannelCellCase{6503 * 0.1, "650.3"}, ChannelCellCase{-2531 * 0.1, "-253.1"},
        ChannelCellCase{-0.0, "0.0"}, ChannelCellCase{23, "23.0"}, ChannelCellCase{999, "999.0"}}) {
    const LogRecord record =
        TwoChannelLogRecord(At(1, 2, 3), 150, c.stored, c.stored, 24.56042492395964);
    std::string channels;
    AppendCsvRow(channels, CsvLayout::kChannels, record);
    EXPECT_EQ(channels, std::string("2024-01-31T01:02:03.000,") + c.cell + "," + c.cell + "\r\n");
    std::string stored;
    AppendCsvRow(stored, CsvLayout::kStoredFields, record);
    char shortest[32];
    const std::string raw(shortest, std::to_chars(shortest, shortest + 32, c.stored).ptr);
    EXPECT_EQ(stored, "2024-01-31T01:02:03.000,150," + raw + "," + raw + ",24.56042492395964\r\n");
  }
}

// The stored-field row as the writer wrote it before it kept texts from one row to the next:
// every number by the library's shortest text, every time from its calendar fields.
std::string PreviousStoredRow(const LogRecord& record, char separator) {
  std::string out;
  const auto number = [&](double value) {
    std::array<char, 32> buffer{};
    out.append(buffer.data(), std::to_chars(buffer.data(), buffer.data() + 32, value).ptr);
  };
  if (const std::optional<CalendarTime> t = CalendarTimeOf(record.Time)) {
    AppendIsoDateTime(out, *t);
  } else {
    number(record.Time);
  }
  for (const double v :
       {record.HighAlarm, record.StoredValue(1), record.StoredValue(2), record.Reference}) {
    out += separator;
    number(v);
  }
  return out;
}

// dump --csv and dump's plain lines give the bytes they gave before, row after row through one
// writer: edge values (negatives, -0.0, the no-reading marker, tenths as stored, the largest
// and smallest doubles, NaN and infinities) and times (a hair before midnight, before 1970,
// the first and last days, no time at all), then a long run of random rows.
TEST(RecordCsv, StoredFieldsAreThePreviousWritersBytes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> values{0.0,
                                   -0.0,
                                   InvalidReading,
                                   613 * 0.1,
                                   61.3,
                                   -2531 * 0.1,
                                   -0.1,
                                   1200,
                                   99999.9,
                                   1e5,
                                   123456.7,
                                   1e15,
                                   1e300,
                                   -1.7976931348623157e308,
                                   5e-324,
                                   -2.2250738585072014e-308,
                                   24.56042492395964,
                                   nan,
                                   inf,
                                   -inf};
  const double day = At(0, 0, 0);
  const std::vector<double> times{At(14, 21, 0, 250),
                                  At(14, 21, 59, 999),
                                  At(14, 22, 0),
                                  day + 1 - 1e-10,  // rounds to the next midnight
                                  day + 0.5 / 86'400'000.0,
                                  -1.25,  // 1899-12-28 18:00
                                  -1.25 + 12.345 / 86400,
                                  -693'593.0,        // 0001-01-01
                                  2'958'465.999999,  // 9999-12-31
                                  2'958'466.0,       // no time: past the last day
                                  -693'594.0,
                                  nan,
                                  inf,
                                  day};
  std::vector<LogRecord> records;
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (const double time : times) {
      records.push_back(TwoChannelLogRecord(time, values[i], values[(i + 1) % values.size()],
                                            values[(i + 5) % values.size()],
                                            values[(i + 11) % values.size()]));
    }
  }
  std::mt19937_64 random(20270102);
  std::uniform_int_distribution<int> tenths(-3000, 14000);
  std::uniform_int_distribution<int> stepMs(0, 90'000);
  std::uniform_real_distribution<double> reference(-5.0, 60.0);
  double time = At(23, 50, 0);
  for (int i = 0; i < 100000; ++i) {
    time += stepMs(random) / 86'400'000.0;
    records.push_back(TwoChannelLogRecord(time, 150, std::trunc(tenths(random)) * 0.1 + 0.0,
                                          std::trunc(tenths(random)) * 0.1 + 0.0,
                                          reference(random)));
  }
  CsvRowWriter csv;
  CsvRowWriter plain;
  for (const LogRecord& record : records) {
    char row[CsvRowWriter::kRowMax];
    const std::string expected = PreviousStoredRow(record, ',');
    ASSERT_EQ(std::string(row, csv.WriteRow(row, CsvLayout::kStoredFields, record)),
              expected + "\r\n");
    ASSERT_EQ(std::string(row, plain.WriteStoredFields(row, record, ' ')),
              PreviousStoredRow(record, ' '));
  }
}

TEST(RecordCsv, WritesTheFileWholeOrSaysWhy) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("export.csv"));
  // The old file is longer than the new 5 bytes, so any leftover tail would fail the comparison
  // below.
  ASSERT_TRUE(test::WriteAll(path, QByteArray(5000, 'x')));
  EXPECT_TRUE(WriteCsvFile(path, "a,b\r\n"));
  EXPECT_EQ(test::ReadAll(path), QByteArray("a,b\r\n"));
  QString error;
  // The folder none was never created, so the write must fail and fill in error.
  EXPECT_FALSE(WriteCsvFile(dir.filePath(QStringLiteral("none/export.csv")), "x", &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace qelvo
