// qelvo-cli dump on hour files written by the log store.
#include <gtest/gtest.h>

#include <cmath>

#include "support/process_helpers.h"
#include "ui/history/history_fixture.h"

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
