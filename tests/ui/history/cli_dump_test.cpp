// qelvo-cli dump on hour files written by the log store.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/history/history_fixture.h"
#include "core/hash_chain.h"
#include "record/log_format.h"
#include "support/files.h"
#include "support/process_helpers.h"
#include "support/workbook_cells.h"

namespace qelvo {
namespace {

using test::ProcessRun;
using testing::At;
using testing::HistoryFolder;
using testing::Titles;

// Runs qelvo-cli dump through test::RunCli and compares its exit code, standard output and
// standard error with what the hour files hold. The Dump fixture writes two files for each test,
// the first with a torn tail, and DumpTimes writes its own file with unusual time stamps. Tables
// are expected on stdout and complaints on stderr. The exit code is 0 for a finished dump, 1 when
// a file could not be dumped and 2 for wrong usage.
const QDate kDay(2024, 1, 31);

// qelvo-cli dump, in the given time zone when one is named.
ProcessRun RunDump(const QStringList& args, const QString& timeZone = {}) {
  // The child gets a copy of the test's environment and TZ is changed in that copy, so the test
  // process keeps its own zone.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (!timeZone.isEmpty()) {
    environment.insert(QStringLiteral("TZ"), timeZone);
  }
  return test::RunCli(QStringList{"dump"} + args, {}, environment);
}

class Dump : public ::testing::Test {
 protected:
  void SetUp() override {
    first_ = folder_.Write(kDay, 14, Titles(QStringLiteral("가마 3호"), "ch 1", "ch 2"),
                           {At(kDay, 14, 21), At(kDay, 14, 22, 30, 250)}, 23.5);
    HistoryFolder::AppendBytes(first_, QByteArray(10, '\0'));  // a torn last record
    // A midnight stamp in the 15 o'clock file: the dump prints the stamp as stored, whatever the
    // file name says. 0.1 has no exact binary form and must still print as 0.1.
    second_ = folder_.Write(kDay, 15, Titles("b", "c", "d"), {At(kDay, 0, 0)}, 0.1);
  }
  HistoryFolder folder_;
  QString first_;
  QString second_;
};

TEST_F(Dump, PrintsTitlesAndWholeRecordsOfEachFile) {
  const ProcessRun run = RunDump({first_, second_});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Titles sets ChannelTitle[1] and [2], so the other five title lines are printed with nothing
  // after the equals sign.
  const QString expected =
      "== " + first_ + "\n" +
      "JobTitle=가마 3호\nChartTitle=가마 3호 chart\nXAxisTitle=Time of 가마 3호\n"
      "YAxisTitle=온도(C)\nChannelTitle[0]=\nChannelTitle[1]=ch 1\nChannelTitle[2]=ch 2\n"
      "ChannelTitle[3]=\nChannelTitle[4]=\nChannelTitle[5]=\nChannelTitle[6]=\n"
      "time high_limit channel1 channel2 reference\n"
      "2024-01-31T14:21:00.000 100 23.5 -23.5 24.5\n"
      "2024-01-31T14:22:30.250 100 24.5 -24.5 24.5\n"
      "== " +
      second_ + "\n";
  EXPECT_TRUE(run.OutText().startsWith(expected)) << run.out.toStdString();
  EXPECT_TRUE(run.out.endsWith("2024-01-31T00:00:00.000 100 0.1 -0.1 24.5\n"));
  EXPECT_TRUE(run.err.contains("torn last record of 10 bytes")) << run.err.toStdString();
}

TEST_F(Dump, WritesOneCsvTableForAllFiles) {
  const ProcessRun run = RunDump({"--csv", first_, second_});
  // A torn tail does not count as a failure: the whole records are printed, the note goes to
  // stderr and the exit code stays 0.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "time,high_limit,channel1,channel2,reference\r\n"
            "2024-01-31T14:21:00.000,100,23.5,-23.5,24.5\r\n"
            "2024-01-31T14:22:30.250,100,24.5,-24.5,24.5\r\n"
            "2024-01-31T00:00:00.000,100,0.1,-0.1,24.5\r\n");
  EXPECT_TRUE(run.err.contains("torn"));
}

TEST_F(Dump, ReportsMissingAndHeaderlessFilesAndGoesOn) {
  const QString empty = folder_.HourFile(kDay, 16);
  // The temporary QFile closes at the end of the statement and leaves a file of zero bytes, too
  // short for a header.
  QFile(empty).open(QIODevice::WriteOnly);
  // The good file comes last, so its row in the output shows that the two bad ones did not end the
  // run.
  const ProcessRun run = RunDump({"--csv", folder_.Path() + "/none.TLG", empty, second_});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("cannot read")) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("shorter than its 501-byte header"));
  EXPECT_TRUE(run.out.endsWith("2024-01-31T00:00:00.000,100,0.1,-0.1,24.5\r\n"));
}

TEST(DumpUsage, WantsFilesAndKnownOptions) {
  EXPECT_EQ(RunDump({}).exitCode, 2);
  EXPECT_EQ(RunDump({"--tsv", "x.TLG"}).exitCode, 2);
}

// Usage errors name what is wrong and write nothing.
TEST(DumpUsage, FilesOrARangeAndOneOutput) {
  const struct {
    QStringList args;
    const char* message;
  } cases[] = {
      {{"--csv", "--from", "2024-01-31 14:00", "--to", "2024-01-31 15:00", "x.TLG"},
       "hour log files or a range, not both"},
      {{"--csv", "--from", "2024-01-31 14:00"}, "give the range with --from and --to"},
      {{"--csv", "--from", "2024-01-31 14:00", "--to", "31.01.2024 15:00"},
       "--to wants \"YYYY-MM-DD hh:mm\""},
      {{"--csv", "--from", "2024-01-31 15:00", "--to", "2024-01-31 14:00"}, "--from is after --to"},
      {{"--csv", "--data", "/tmp", "x.TLG"}, "--data belongs to a range"},
      {{"--csv", "--xlsx", "a.xlsx", "x.TLG"}, "give one"},
      {{"--xlsx", "a.xlsx", "--channels", "x.TLG"}, "--channels and --unit belong to --csv"},
      {{"--xlsx"}, "--xlsx needs a value"},
      {{"--unit", "mV", "x.TLG"}, "--channels and --unit belong to --csv"},
  };
  for (const auto& c : cases) {
    const ProcessRun run = RunDump(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
  }
}

// A range of the data folder, as the window takes it: the hour files of the range and the
// one before it (which holds the first sample of the range's first hour), both minutes
// whole, the titles of the range's first hour file; the same table as for the files named.
TEST(DumpRange, TakesTheRecordsOfTheRangeAsTheWindowDoes) {
  testing::HistoryFolder folder;
  const QString before = folder.Write(kDay, 13, Titles("early", "e1", "e2"),
                                      {At(kDay, 13, 59, 59), At(kDay, 14, 0)}, 1);
  const QString first = folder.Write(kDay, 14, Titles("kiln", "가마", "room"),
                                     {At(kDay, 14, 30), At(kDay, 15, 0)}, 10);
  const QString last = folder.Write(kDay, 15, Titles("late", "l1", "l2"),
                                    {At(kDay, 15, 5, 59, 999), At(kDay, 15, 6)}, 20);
  const QStringList range{"--data",           folder.Path(), "--from",
                          "2024-01-31 14:00", "--to",        "2024-01-31 15:05"};
  const ProcessRun run = RunDump(QStringList{"--csv", "--channels"} + range);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The last line: the SHA-256 over the records taken, as stored, and the hour files of the
  // range against their seals (none: unsealed).
  const auto record = [](const QString& path, int n) {
    return test::ReadAll(path).mid(
        static_cast<qsizetype>(kLogHeaderSize) + n * static_cast<qsizetype>(kLogRecordSize),
        static_cast<qsizetype>(kLogRecordSize));
  };
  const QByteArray taken =
      record(before, 1) + record(first, 0) + record(first, 1) + record(last, 0);
  const std::string digest = Sha256Hex(std::string_view(taken.constData(), taken.size()));
  const QByteArray sourceLine = "# sha256 of the 4 records: " + QByteArray::fromStdString(digest) +
                                "; 2 files: 0 intact; 2 unsealed\r\n";
  EXPECT_EQ(run.out.toStdString(),
            "\xEF\xBB\xBFtime,가마 (°C),room (°C)\r\n"
            "2024-01-31T14:00:00.000,2.0,-2.0\r\n"
            "2024-01-31T14:30:00.000,10.0,-10.0\r\n"
            "2024-01-31T15:00:00.000,11.0,-11.0\r\n"
            "2024-01-31T15:05:59.999,20.0,-20.0\r\n" +
                sourceLine.toStdString());
  const ProcessRun stored = RunDump(QStringList{"--csv"} + range);
  EXPECT_TRUE(
      stored.out.startsWith("time,high_limit,channel1,channel2,reference\r\n"
                            "2024-01-31T14:00:00.000,100,2,-2,24.5\r\n"));
  EXPECT_TRUE(stored.out.endsWith("\r\n" + sourceLine));
  // A reader that skips "#" lines takes the table as it was; the plain form has no such line.
  const ProcessRun plain = RunDump(range);
  EXPECT_TRUE(plain.OutText().startsWith("== " + before + "\nJobTitle=early\n"));
  EXPECT_TRUE(plain.OutText().contains("\n2024-01-31T14:00:00.000 100 2 -2 24.5\n== " + first));
  EXPECT_FALSE(plain.OutText().contains("13:59:59"));
  EXPECT_FALSE(plain.out.contains("sha256"));
  // Named files are no range of a data folder: no line.
  EXPECT_FALSE(RunDump({"--csv", "--channels", first}).out.contains("sha256"));

  const ProcessRun none = RunDump(
      {"--csv", "--data", folder.Path(), "--from", "2024-02-01 00:00", "--to", "2024-02-01 01:00"});
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_TRUE(none.err.contains("no hour file in the range")) << none.err.toStdString();
  EXPECT_EQ(none.out,
            "time,high_limit,channel1,channel2,reference\r\n"
            "# sha256 of the 0 records: " +
                QByteArray::fromStdString(Sha256Hex({})) + "; no hour file\r\n");
}

// --xlsx writes the channel table as a workbook: the same rows as --csv --channels, the
// times as date-time cells, the readings as numbers; a file it cannot write is named, with
// exit status 1 and no file.
TEST(DumpWorkbook, TheChannelTableAsAWorkbook) {
  testing::HistoryFolder folder;
  const QString path = folder.Write(kDay, 14, Titles("가마 3호", "노 온도", "room"),
                                    {At(kDay, 14, 21), At(kDay, 14, 22, 30, 250)}, 23.5);
  const QString workbook = folder.Path() + "/kiln.xlsx";
  const ProcessRun run = RunDump({"--xlsx", workbook, "--unit", "mV", path});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty());
  const test::WorkbookCells cells = test::ReadWorkbookCells(workbook);
  if (!cells.missingReader.isEmpty()) {
    GTEST_SKIP() << cells.missingReader.toStdString();
  }
  ASSERT_TRUE(cells.error.isEmpty()) << cells.error.toStdString();
  EXPECT_EQ(cells.lines.join('\n').toStdString(),
            "sheet\t가마 3호\n"
            "A1\ts\ttime\nB1\ts\t노 온도 (mV)\nC1\ts\troom (mV)\n"
            "A2\td\t2024-01-31T14:21:00.000\tyyyy-mm-dd hh:mm:ss.000\nB2\tn\t23.5\n"
            "C2\tn\t-23.5\n"
            "A3\td\t2024-01-31T14:22:30.250\tyyyy-mm-dd hh:mm:ss.000\nB3\tn\t24.5\n"
            "C3\tn\t-24.5");

  // Named files: one sheet. A range: a second sheet "Source", with the digest and the
  // verification the range's CSV table ends with.
  const test::WorkbookCells noSource = test::ReadWorkbookCells(workbook, 2);
  EXPECT_FALSE(noSource.error.isEmpty());
  const QStringList range{"--data",           folder.Path(), "--from",
                          "2024-01-31 14:00", "--to",        "2024-01-31 14:59"};
  const QString ranged = folder.Path() + "/range.xlsx";
  ASSERT_EQ(RunDump(QStringList{"--xlsx", ranged, "--unit", "mV"} + range).exitCode, 0);
  EXPECT_EQ(test::ReadWorkbookCells(ranged).lines, cells.lines);
  const QByteArray csv = RunDump(QStringList{"--csv", "--channels"} + range).out;
  const qsizetype hash = csv.lastIndexOf("# sha256 of the 2 records: ");
  ASSERT_GT(hash, 0) << csv.toStdString();
  const QString line = QString::fromUtf8(csv.mid(hash + 2)).trimmed();
  const QString digest = line.section(QLatin1Char(' '), 5, 5).chopped(1);
  ASSERT_EQ(digest.size(), 64) << line.toStdString();
  const test::WorkbookCells source = test::ReadWorkbookCells(ranged, 2);
  ASSERT_TRUE(source.error.isEmpty()) << source.error.toStdString();
  EXPECT_EQ(source.lines.join('\n').toStdString(),
            QStringList({"sheet\tSource", "A1\ts\trecords", "B1\tn\t2.0", "A2\ts\tsha256",
                         "B2\ts\t" + digest, "A3\ts\thour files", "B3\tn\t1.0", "A4\ts\tintact",
                         "B4\tn\t0.0", "A5\ts\topen", "B5\tn\t0.0", "A6\ts\tunsealed", "B6\tn\t1.0",
                         "A7\ts\taltered", "B7\ts\tnone", "A8\ts\tseal chain", "B8\ts\tholds",
                         "A9\ts\tsource", "B9\ts\t" + line})
                .join('\n')
                .toStdString());

  const QString nowhere = folder.Path() + "/none/kiln.xlsx";
  const ProcessRun failed = RunDump({"--xlsx", nowhere, path});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_TRUE(failed.err.contains("cannot write " + nowhere)) << failed.err.toStdString();
  EXPECT_FALSE(QFile::exists(nowhere));
}

// Stored wall-clock times read back without a time zone: in Europe/Berlin 02:30 on the
// spring-forward day does not exist as local time, yet a record may hold it (written
// before the zone changed, or by another recorder). Values that are no time at all print
// as the number.
TEST(DumpTimes, WallClockInTheSkippedHourAndValuesThatAreNoTime) {
  testing::HistoryFolder folder;
  const QDate springForward(2026, 3, 29);
  const double day =
      static_cast<double>(springForward.toJulianDay() - QDate(1899, 12, 30).toJulianDay());
  // At would go through a local QDateTime, which cannot hold a skipped hour, so the stamps are
  // fractions of a day: day + 2.5 / 24 is 02:30. 2958466 days after 1899-12-30 is 10000-01-01,
  // past the four-digit years.
  const QString path = folder.Write(springForward, 2, Titles("a", "b", "c"),
                                    {day + 2.5 / 24.0, day + 3.0 / 24.0 + 0.25 / 86400.0,
                                     std::nan(""), 1e300, -HUGE_VAL, 2958466.0},
                                    1.0);
  const ProcessRun run = RunDump({"--csv", path}, QStringLiteral("Europe/Berlin"));
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Channel 1 counts from 1 to 6, which shows that no record is dropped for its time.
  EXPECT_EQ(run.out,
            "time,high_limit,channel1,channel2,reference\r\n"
            "2026-03-29T02:30:00.000,100,1,-1,24.5\r\n"
            "2026-03-29T03:00:00.250,100,2,-2,24.5\r\n"
            "nan,100,3,-3,24.5\r\n"
            "1e+300,100,4,-4,24.5\r\n"
            "-inf,100,5,-5,24.5\r\n"
            "2958466,100,6,-6,24.5\r\n");
}

}  // namespace
}  // namespace qelvo
