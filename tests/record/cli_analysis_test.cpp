// qelvo-cli stats and dump --csv --channels on hour files written by the log store in a
// temporary data folder.
#include <gtest/gtest.h>

#include <QFile>

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <limits>

#include <vector>

#include "analysis/history/history_fixture.h"
#include "convert/readings.h"
#include "core/preferences.h"
#include "record/log_store.h"
#include "record/record_csv.h"
#include "support/process_helpers.h"
#include "support/settings_file.h"

namespace qelvo {
namespace {

using test::ProcessRun;
using test::RunCli;
using testing::At;
using testing::HistoryFolder;
using testing::Titles;

// Builds small hour files whose readings are chosen so that the expected figures can be worked out
// by hand, runs the command on them, and checks its exit code, standard output and standard error.
// WriteHour encodes a header and records into one file of the shared day kDay, and Record and
// SixChannelRecord supply the records. The two fixtures write their files in SetUp, and their
// Stats helpers add the common range and folder options, so a test names only what it varies.
// Files have to be complete before RunCli starts, since the command reads them from disk. Some
// tests compare output byte for byte to pin the formatting, while others parse the JSON and look
// at values.
const QDate kDay(2024, 1, 31);

// An hour file of the given records, written whole at once: in the older two-channel layout
// when none of them holds channels 3 to 6, as the files of those records were written.
QString WriteHour(const HistoryFolder& folder, int hour, const LogHeader& header,
                  const std::vector<LogRecord>& records) {
  // One record with channels 3 to 6 puts the whole file in the six-channel layout, because the
  // layout is chosen once and passed for every record. An empty list gives the two-channel layout
  // and a file holding the header alone.
  const LogRecordLayout layout = std::ranges::any_of(records, &LogRecord::HasSixChannels)
                                     ? LogRecordLayout::kSixChannels
                                     : LogRecordLayout::kTwoChannels;
  const QString path = folder.HourFile(kDay, hour);
  QByteArray bytes;
  const LogHeaderBytes head = EncodeLogHeader(header);
  bytes.append(head.data(), static_cast<qsizetype>(head.size()));
  // Records follow the header back to back in the order given. Nothing here sorts them, so callers
  // list them by time.
  for (const LogRecord& r : records) {
    const LogRecordBytes b = EncodeLogRecord(r, layout);
    bytes.append(b.data(), static_cast<qsizetype>(b.size()));
  }
  QFile file(path);
  // A short write fails the size comparison, and a failed open skips the write. The check is
  // EXPECT because ASSERT needs a function returning void, so after a failure the path is still
  // returned and the test runs on. The file is closed when it goes out of scope, before the caller
  // can start the command.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
  return path;
}

// The fixed 150.0 and 24.5 come back as the high_limit and reference columns of the raw dump.
LogRecord Record(double time, double channel1, double channel2) {
  return TwoChannelLogRecord(time, 150.0, channel1, channel2, 24.5);
}

// 14:00 to 15:00: the first sample of hour 14 sits at the end of the file of hour 13, and
// the minute 15:00 counts whole; what lies before and after is left out.
class RangeOfFiles : public ::testing::Test {
 protected:
  // Four records fall in the range. Channel 1 reads 20, 80.5, 20 and 10, so its mean is 130.5 / 4
  // = 32.625, shown as 32.63. Channel 2 has no reading at 14:00 and then -3, 5 and 5, so its mean
  // is 7 / 3 = 2.33. The 500 at 13:59 and the 999 at 15:01 lie just outside and would change the
  // maximum if either were let in.
  void SetUp() override {
    WriteHour(folder_, 13, Titles("old", "x", "y"),
              {Record(At(kDay, 13, 59), 500, 500), Record(At(kDay, 14, 0), 20, InvalidReading)});
    // The quotes and the Hangul in these titles exercise JSON escaping, CSV quoting and the column
    // widths of the table. The statistics are expected to carry these titles, not those of hour 13
    // or 15.
    hour14_ = WriteHour(folder_, 14, Titles(QStringLiteral("가마 3호"), "Kiln \"A\"", "실내"),
                        {Record(At(kDay, 14, 30), 80.5, -3), Record(At(kDay, 14, 59, 59), 20, 5)});
    hour15_ =
        WriteHour(folder_, 15, Titles("later", "p", "q"),
                  {Record(At(kDay, 15, 0, 59, 999), 10, 5), Record(At(kDay, 15, 1), 999, 999)});
  }

  // The --to minute is 15:00, which the output reports as 15:00:59.999. Extra arguments go after
  // the range.
  QStringList Stats(const QStringList& more) const {
    return QStringList{"stats", "--data",          folder_.Path(), "--from", "2024-01-31 14:00",
                       "--to",  "2024-01-31 15:00"} +
           more;
  }

  HistoryFolder folder_;
  QString hour14_;
  QString hour15_;
};

TEST_F(RangeOfFiles, StatsAsJson) {
  const ProcessRun run = RunCli(Stats({"--json"}));
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The exact comparison fixes key order and decimals: one for min and max, two for the mean.
  // "samples" counts records including those without a reading, hence 4 with "no_reading" 1 for
  // channel 2. Its maximum of 5 occurs twice and the earlier time is the one given.
  EXPECT_EQ(
      QString::fromUtf8(run.out),
      QStringLiteral(
          R"({"from":"2024-01-31T14:00:00.000","to":"2024-01-31T15:00:59.999","records":4,)"
          R"("channels":{"1":{"title":"Kiln \"A\"","min":10.0,"min_time":"2024-01-31T15:00:59.999",)"
          R"("max":80.5,"max_time":"2024-01-31T14:30:00.000","mean":32.63,"samples":4,"no_reading":0},)"
          R"("2":{"title":"실내","min":-3.0,"min_time":"2024-01-31T14:30:00.000","max":5.0,)"
          R"("max_time":"2024-01-31T14:59:59.000","mean":2.33,"samples":4,"no_reading":1}}})"
          "\n"));
  // Parsing the output as well shows that the escaped title leaves valid JSON, which matching the
  // expected text alone would not prove.
  QJsonParseError error;
  QJsonDocument::fromJson(run.out, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError);
}

TEST_F(RangeOfFiles, StatsAsAlignedTable) {
  const ProcessRun run = RunCli(Stats({}));
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Columns line up by display width: the two Hangul syllables count as two cells each, so that
  // title is padded by 4 to match the 8 cells of the other. Padding by UTF-8 bytes or by
  // characters would shift the rest of the row.
  EXPECT_EQ(
      run.out.toStdString(),
      std::string("from     2024-01-31T14:00:00.000\n"
                  "to       2024-01-31T15:00:59.999\n"
                  "records  4\n"
                  "\n"
                  "channel  title     samples  no_reading   min  min_time                  max  "
                  "max_time                  mean\n"
                  "      1  Kiln \"A\"        4           0  10.0  2024-01-31T15:00:59.999  80.5  "
                  "2024-01-31T14:30:00.000  32.63\n"
                  "      2  실내            4           1  -3.0  2024-01-31T14:30:00.000   5.0  "
                  "2024-01-31T14:59:59.000   2.33\n"));
}

// The window's CSV export and dump --csv --channels are the same bytes for the same records.
TEST_F(RangeOfFiles, DumpChannelsIsTheChannelTable) {
  // dump takes whole files and no range, so the 15:01 record left out by stats appears here. The
  // headings come from the first file given, not from the titles "p" and "q" of the second.
  const ProcessRun run = RunCli({"dump", "--csv", "--channels", hour14_, hour15_});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, QByteArray("\xEF\xBB\xBF"
                                "time,\"Kiln \"\"A\"\" (°C)\",실내 (°C)\r\n"
                                "2024-01-31T14:30:00.000,80.5,-3.0\r\n"
                                "2024-01-31T14:59:59.000,20.0,5.0\r\n"
                                "2024-01-31T15:00:59.999,10.0,5.0\r\n"
                                "2024-01-31T15:01:00.000,999.0,999.0\r\n"));
  const std::vector<double> times{At(kDay, 14, 30), At(kDay, 14, 59, 59), At(kDay, 15, 0, 59, 999),
                                  At(kDay, 15, 1)};
  // The three vectors run in parallel, one entry per record: times, then channel 1, then channel
  // 2.
  const std::string window = ChannelCsvBytes(
      {QStringLiteral("Kiln \"A\""), QStringLiteral("실내"), QStringLiteral("°C")}, times,
      std::vector<double>{80.5, 20, 10, 999}, std::vector<double>{-3, 5, 5, 999});
  EXPECT_EQ(run.out, QByteArray::fromStdString(window));
  // These two-channel records give no unit of their own, so --unit replaces the °C that heads the
  // columns without it.
  EXPECT_TRUE(RunCli({"dump", "--csv", "--channels", "--unit", "mV", hour15_})
                  .out.startsWith("\xEF\xBB\xBFtime,p (mV),q (mV)\r\n"));
}

// Channel values as the conversion stores them (k * 0.1: 613 tenths are 61.300000000000004):
// the channel table and stats give them at their resolution, the mean to 0.01; the raw dump
// keeps the stored doubles.
TEST(StoredTenths, ChannelTableAndStatsGiveThemAtTheirResolution) {
  HistoryFolder folder;
  // The means come to (61.3 + 650.3 + 23.3) / 3 = 244.97 and (56.8 - 253.1 - 3.3) / 3 = -66.53.
  const QString path = WriteHour(folder, 10, Titles("job", "a", "b"),
                                 {Record(At(kDay, 10, 0), 613 * 0.1, 568 * 0.1),
                                  Record(At(kDay, 10, 0, 1), 6503 * 0.1, -2531 * 0.1),
                                  Record(At(kDay, 10, 0, 2), 23.3, -33 * 0.1)});
  const ProcessRun channels = RunCli({"dump", "--csv", "--channels", path});
  EXPECT_EQ(channels.exitCode, 0) << channels.err.toStdString();
  EXPECT_EQ(channels.out, QByteArray("\xEF\xBB\xBF"
                                     "time,a (°C),b (°C)\r\n"
                                     "2024-01-31T10:00:00.000,61.3,56.8\r\n"
                                     "2024-01-31T10:00:01.000,650.3,-253.1\r\n"
                                     "2024-01-31T10:00:02.000,23.3,-3.3\r\n"));
  // Without --channels the digits that tell the stored double from its rounded value must survive,
  // so 613 * 0.1 is expected as 61.300000000000004 and not as 61.3.
  const ProcessRun raw = RunCli({"dump", "--csv", path});
  EXPECT_EQ(raw.out, QByteArray("time,high_limit,channel1,channel2,reference\r\n"
                                "2024-01-31T10:00:00.000,150,61.300000000000004,"
                                "56.800000000000004,24.5\r\n"
                                "2024-01-31T10:00:01.000,150,650.3000000000001,"
                                "-253.10000000000002,24.5\r\n"
                                "2024-01-31T10:00:02.000,150,23.3,-3.3000000000000003,24.5\r\n"));
  // Equal --from and --to is a valid range: the end minute counts whole, so it takes in all three
  // records at seconds 0, 1 and 2.
  const QStringList range{"--data",           folder.Path(), "--from",
                          "2024-01-31 10:00", "--to",        "2024-01-31 10:00"};
  const ProcessRun json = RunCli(QStringList{"stats", "--json"} + range);
  EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
  EXPECT_TRUE(
      json.out.contains(R"("1":{"title":"a","min":23.3,"min_time":"2024-01-31T10:00:02.000",)"
                        R"("max":650.3,"max_time":"2024-01-31T10:00:01.000","mean":244.97,)"))
      << json.out.toStdString();
  EXPECT_TRUE(
      json.out.contains(R"("2":{"title":"b","min":-253.1,"min_time":"2024-01-31T10:00:01.000",)"
                        R"("max":56.8,"max_time":"2024-01-31T10:00:00.000","mean":-66.53,)"))
      << json.out.toStdString();
  const ProcessRun table = RunCli(QStringList{"stats"} + range);
  EXPECT_TRUE(
      table.out.contains("23.3  2024-01-31T10:00:02.000  650.3  2024-01-31T10:00:01.000  244.97"))
      << table.out.toStdString();
  EXPECT_TRUE(
      table.out.contains("-253.1  2024-01-31T10:00:01.000   56.8  2024-01-31T10:00:00.000  -66.53"))
      << table.out.toStdString();
}

// Values no channel can hold (a damaged file): no reading in the statistics and the channel
// table, never a figure hundreds of digits long; the raw dump still prints what is stored.
TEST(AbsurdValues, AreNoReadings) {
  HistoryFolder folder;
  const double inf = std::numeric_limits<double>::infinity();
  // Channel a keeps only 23.3 and channel b only 20.0. The value 2.5e8 is finite and short to
  // print, so it shows that a reading is dropped for its size and not only for being infinite or
  // very long.
  const QString path =
      WriteHour(folder, 10, Titles("job", "a", "b"),
                {Record(At(kDay, 10, 0), -1e308, 20.0), Record(At(kDay, 10, 0, 1), 2.5e8, inf),
                 Record(At(kDay, 10, 0, 2), 23.3, -1e300)});
  const QStringList range{"--data",           folder.Path(), "--from",
                          "2024-01-31 10:00", "--to",        "2024-01-31 10:00"};
  // Both output forms are checked, as JSON and as a table.
  for (const QStringList& form : {QStringList{"--json"}, QStringList{}}) {
    const ProcessRun stats = RunCli(QStringList{"stats"} + form + range);
    EXPECT_EQ(stats.exitCode, 0) << stats.err.toStdString();
    for (const QByteArray& line : stats.out.split('\n')) {
      // Written out in full, 1e308 alone takes 309 digits. The JSON is a single line, so there the
      // bound covers the whole object.
      EXPECT_LT(line.size(), 400) << line.toStdString();
    }
    // The two checks catch the two ways a huge value could slip through: in exponent form, or
    // written out with a long run of zeros.
    EXPECT_FALSE(stats.out.contains("e+")) << stats.out.toStdString();
    EXPECT_FALSE(stats.out.contains("000000000000")) << stats.out.toStdString();
  }
  const ProcessRun json = RunCli(QStringList{"stats", "--json"} + range);
  // Had -1e308 counted as a reading, it would be the minimum here.
  EXPECT_TRUE(json.out.contains(R"("min":23.3,)")) << json.out.toStdString();
  const ProcessRun channels = RunCli({"dump", "--csv", "--channels", path});
  // A record whose readings are all dropped keeps its row and time, with empty cells, as the one
  // at 10:00:01 does.
  EXPECT_EQ(channels.out, QByteArray("\xEF\xBB\xBF"
                                     "time,a (°C),b (°C)\r\n"
                                     "2024-01-31T10:00:00.000,,20.0\r\n"
                                     "2024-01-31T10:00:01.000,,\r\n"
                                     "2024-01-31T10:00:02.000,23.3,\r\n"));
  const ProcessRun raw = RunCli({"dump", "--csv", path});
  EXPECT_TRUE(raw.out.contains(",-1e+308,")) << raw.out.toStdString();
}

// dump --csv --channels of six-channel files: a column for each of channels 1 to 6 headed with
// the unit the records give (the --unit for none of them), a channel without a reading
// empty, at its resolution; an older file after them empty in channels 3 to 6.
TEST(SixChannelFiles, DumpChannelsGivesEveryChannel) {
  HistoryFolder folder;
  LogHeader titles = Titles("job", "a", "b");
  // ChannelTitle is indexed by the channel number, so entry 4 heads channel 4, while Channels
  // below is indexed from 0. Channels 3, 5 and 6 get no title and are headed channel3, channel5
  // and channel6.
  SetText(titles.ChannelTitle[4], QStringLiteral("d"));
  LogRecord r = Record(At(kDay, 10, 0), 0, 0);
  // Replaces all six channels of the record. Channel n holds 61.3 + n, so a value in the wrong
  // column shows: channel 4 must print 65.3. Channel 5 is marked as having no reading, and channel
  // 6 is in millivolts.
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    r.Channels[static_cast<std::size_t>(n - 1)] = StoredReading{
        613 * 0.1 + n, n != 5, n == 6 ? ReadingUnit::kMillivolts : ReadingUnit::kCelsius};
  }
  const QString six = WriteHour(folder, 10, titles, {r});
  // 20.25 has two decimals on purpose: the channel table gives 20.3.
  const QString older = WriteHour(folder, 11, Titles("old", "x", "y"),
                                  {Record(At(kDay, 11, 0), 20.25, InvalidReading)});
  // K must not show in this run, since the six-channel record supplies its units. The older file's
  // row goes under the headings of the first file.
  const ProcessRun run = RunCli({"dump", "--csv", "--channels", "--unit", "K", six, older});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out,
            QByteArray("\xEF\xBB\xBF"
                       "time,a (°C),b (°C),channel3 (°C),d (°C),channel5 (°C),channel6 (mV)\r\n"
                       "2024-01-31T10:00:00.000,62.3,63.3,64.3,65.3,,67.3\r\n"
                       "2024-01-31T11:00:00.000,20.3,,,,,\r\n"));
  // The older file alone gives just two channel columns, and with no unit in its records the K of
  // --unit is used.
  EXPECT_EQ(RunCli({"dump", "--csv", "--channels", "--unit", "K", older}).out,
            QByteArray("\xEF\xBB\xBFtime,x (K),y (K)\r\n2024-01-31T11:00:00.000,20.3,\r\n"));
}

// More records than Draw Chart takes (10,000): stats reads them all.
TEST(StatsWithoutLimit, ReadsEveryRecordOfTheRange) {
  HistoryFolder folder;
  std::vector<LogRecord> records;
  for (int i = 0; i < 12000; ++i) {
    // Times are in days, so 0.25 / 86400.0 is a quarter of a second. The last record lies 11999 *
    // 0.25 = 2999.75 s after 10:00, still inside the hour and the range.
    records.push_back(Record(At(kDay, 10, 0) + i * 0.25 / 86400.0, i % 2 == 0 ? 10 : 30, 1));
  }
  WriteHour(folder, 10, Titles("a", "b", "c"), records);
  const ProcessRun run = RunCli({"stats", "--json", "--data", folder.Path(), "--from",
                                 "2024-01-31 10:00", "--to", "2024-01-31 10:59"});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QJsonObject result = QJsonDocument::fromJson(run.out).object();
  // The counts are what would show a cut at 10,000 records. The mean would not: the first 10,000
  // also hold 10 and 30 equally often and average 20.
  EXPECT_EQ(result["records"].toInt(), 12000);
  const QJsonObject one = result["channels"].toObject()["1"].toObject();
  EXPECT_EQ(one["samples"].toInt(), 12000);
  EXPECT_EQ(one["mean"].toDouble(), 20.0);
}

// An empty range is not a failure: the exit code stays 0, the notice goes to standard error, and
// standard output still holds complete JSON. Figures without a reading are null rather than 0,
// which could be taken for a measured value.
TEST(StatsWithoutFiles, SaysSoAndGivesEmptyStatistics) {
  HistoryFolder folder;
  const ProcessRun run = RunCli({"stats", "--json", "--data", folder.Path(), "--from",
                                 "2024-01-31 10:00", "--to", "2024-01-31 10:59"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.err.contains("no hour file in the range")) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(R"("records":0)"));
  EXPECT_TRUE(run.out.contains(R"({"title":"","min":null,"min_time":null,"max":null,)"
                               R"("max_time":null,"mean":null,"samples":0,"no_reading":0})"))
      << run.out.toStdString();
}

// A six-channel record whose channel n reads n * 10 + step.
LogRecord SixChannelRecord(double time, double step) {
  // Fields are set directly because TwoChannelLogRecord takes readings for two channels only. With
  // step 2, channel 4 reads 42.
  LogRecord r;
  r.Time = time;
  r.HighAlarm = 150.0;
  r.Reference = 24.5;
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    r.Channels[static_cast<std::size_t>(n - 1)] =
        StoredReading{n * 10 + step, true, ReadingUnit::kCelsius};
  }
  return r;
}

// Six-channel hour files with channel n's limits at n * 10 + 1.5 and n * 10 in the settings:
// the first of three samples a second apart is at the low limit, the last past the high one.
class SixChannelRange : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteHour(folder_, 10, Titles("job", "a", "b"),
              {SixChannelRecord(At(kDay, 10, 0, 0), 0), SixChannelRecord(At(kDay, 10, 0, 1), 1),
               SixChannelRecord(At(kDay, 10, 0, 2), 2)});
    SettingsRecords records = test::TypeKLoggerRecords();
    // The limit arrays are indexed by channel number from 1, so entry 0 stays as it was. Channel 4
    // gets 40 and 41.5 against readings of 40, 41 and 42: one sample at the low limit, one
    // between, one above the high limit.
    for (std::size_t n = 1; n <= kStoredChannelCount; ++n) {
      records[0].HighAlarm[n] = static_cast<double>(n) * 10 + 1.5;
      records[0].LowAlarm[n] = static_cast<double>(n) * 10;
    }
    // The settings file has a folder of its own, apart from the hour files, and preferences.conf
    // is written beside it.
    settingsFile_ = settingsFolder_.Path() + "/settings.dat";
    QFile file(settingsFile_);
    const QByteArray bytes = test::SettingsFileBytes(records);
    // ASSERT in SetUp keeps the test body from running when the settings file could not be written
    // whole.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
  }

  // Opening with WriteOnly truncates, so a second call replaces the earlier preferences instead of
  // adding to them. A failed ASSERT leaves only this helper, not the calling test.
  void WritePreferences(const QByteArray& text) const {
    QFile file(PreferencesFilePath(settingsFile_));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
  }

  // Only --settings ties the run to the limits and preferences of this fixture. The single minute
  // 10:00 holds all three samples.
  QStringList Stats(const QStringList& more) const {
    return QStringList{"stats",           "--data", folder_.Path(),     "--settings",
                       settingsFile_,     "--from", "2024-01-31 10:00", "--to",
                       "2024-01-31 10:00"} +
           more;
  }

  HistoryFolder folder_;
  HistoryFolder settingsFolder_;
  QString settingsFile_;
};

// A reading equal to the low limit counts as at it, since the first sample alone gives the 1
// second at low. The last sample has none after it and still gives 1 second at high. The text
// check at the end adds what parsing hides: the mean keeps two decimals (41.00), while the low
// limit prints as plain 40.
TEST_F(SixChannelRange, JsonGivesEveryChannelAgainstItsOwnLimits) {
  const ProcessRun run = RunCli(Stats({"--json"}));
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QJsonObject channels = QJsonDocument::fromJson(run.out).object()["channels"].toObject();
  // QJsonObject returns its keys sorted, so this checks which channels are present, not the order
  // they were printed in.
  EXPECT_EQ(channels.keys(), (QStringList{"1", "2", "3", "4", "5", "6"}));
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    SCOPED_TRACE(n);
    const QJsonObject c = channels[QString::number(n)].toObject();
    EXPECT_EQ(c["samples"].toInt(), 3);
    EXPECT_EQ(c["min"].toDouble(), n * 10.0);
    EXPECT_EQ(c["max"].toDouble(), n * 10.0 + 2);
    EXPECT_EQ(c["mean"].toDouble(), n * 10.0 + 1);
    EXPECT_EQ(c["high"].toDouble(), n * 10.0 + 1.5);
    EXPECT_EQ(c["low"].toDouble(), n * 10.0);
    EXPECT_EQ(c["seconds_at_high"].toDouble(), 1.0);
    EXPECT_EQ(c["seconds_at_low"].toDouble(), 1.0);
  }
  // Channel 4 in full, its figures at their resolution.
  EXPECT_TRUE(run.out.contains(
      R"("4":{"title":"","min":40.0,"min_time":"2024-01-31T10:00:00.000","max":42.0,)"
      R"("max_time":"2024-01-31T10:00:02.000","mean":41.00,"samples":3,"no_reading":0,)"
      R"("high":41.5,"low":40,"seconds_at_high":1,"seconds_at_low":1,"alarmed":false})"))
      << run.out.toStdString();
}

// "alarmed" follows preferences.conf beside the settings file; without one, the defaults:
// channel 1 alone.
TEST_F(SixChannelRange, AlarmedFollowsThePreferences) {
  // Runs the command afresh on each call, so it sees the preferences as they are at that moment,
  // and returns the numbers of the alarmed channels in key order.
  const auto alarmed = [&] {
    const ProcessRun run = RunCli(Stats({"--json"}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject channels = QJsonDocument::fromJson(run.out).object()["channels"].toObject();
    QStringList on;
    for (const QString& key : channels.keys()) {
      if (channels[key].toObject()["alarmed"].toBool()) {
        on.push_back(key);
      }
    }
    return on;
  };
  // This call has to come before WritePreferences, while no preferences.conf exists.
  EXPECT_EQ(alarmed(), QStringList{"1"});
  // Channel 1 is switched off explicitly because a channel the file does not name keeps its
  // default.
  WritePreferences("ch1.alarm=off\nch4.alarm=on\nch6.alarm=on\n");
  EXPECT_EQ(alarmed(), (QStringList{"4", "6"}));
}

TEST_F(SixChannelRange, TableMarksAChannelThatIsNotAlarmed) {
  // Names channel 4 only, so channel 1 stays alarmed by default and two rows must end in "yes".
  WritePreferences("ch4.alarm=on\n");
  const ProcessRun run = RunCli(Stats({}));
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QList<QByteArray> lines = run.out.split('\n');
  ASSERT_GE(lines.size(), 11) << run.out.toStdString();
  EXPECT_TRUE(lines[4].endsWith("seconds_at_high  seconds_at_low  alarm")) << run.out.toStdString();
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    const QByteArray& line = lines[4 + n];
    EXPECT_TRUE(line.trimmed().startsWith(QByteArray::number(n) + ' ')) << line.toStdString();
    // 41.5 is the high limit of channel 4 and no other figure in the table, so it must be on that
    // row alone. This shows that each row is not simply given the same limits.
    EXPECT_TRUE(line.contains(" 41.5 ") == (n == 4)) << line.toStdString();
    EXPECT_TRUE(line.endsWith(n == 1 || n == 4 ? "  yes" : "  (not alarmed)"))
        << line.toStdString();
  }
}

TEST(StatsUsage, WantsAWholeValidRange) {
  const QStringList range{"--from", "2024-01-31 10:00", "--to", "2024-01-31 11:00"};
  // In order: no --from, no --to, a month of one digit, a day that does not exist, hour 24, a
  // start one minute after the end, an option stats does not take, a stray argument, and --data
  // without its value. The last three add to a valid range, so the range cannot be the cause of
  // the refusal.
  for (const QStringList& args :
       {QStringList{"--to", "2024-01-31 11:00"}, QStringList{"--from", "2024-01-31 10:00"},
        QStringList{"--from", "2024-1-31 10:00", "--to", "2024-01-31 11:00"},
        QStringList{"--from", "2024-02-30 10:00", "--to", "2024-03-01 11:00"},
        QStringList{"--from", "2024-01-31 24:00", "--to", "2024-02-01 11:00"},
        QStringList{"--from", "2024-01-31 11:01", "--to", "2024-01-31 11:00"},
        range + QStringList{"--csv"}, range + QStringList{"extra"},
        range + QStringList{"--data"}}) {
    const ProcessRun run = RunCli(QStringList{"stats"} + args);
    // Exit code 2 sets a wrong command line apart from a valid range without files, which ends
    // with 0.
    EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(run.err.startsWith("qelvo-cli: stats: ")) << run.err.toStdString();
  }
}

}  // namespace
}  // namespace qelvo
