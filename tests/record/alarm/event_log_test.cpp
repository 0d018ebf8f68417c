// The daily event log on real files in a temporary data folder.
#include "record/alarm/event_log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "support/files.h"

namespace qelvo {
namespace {

using test::ReadAll;

const QDateTime kWhen(QDate(2024, 1, 31), QTime(14, 3, 22));

TEST(EventLog, NamedByTheDayInsideTheDayFolder) {
  EXPECT_EQ(EventLogFileName(QDate(2024, 1, 31)), QStringLiteral("20240131.eve"));
  EXPECT_EQ(EventLogFileName(QDate(987, 7, 4)), QStringLiteral("9870704.eve"));
  EXPECT_EQ(EventLogPath(QStringLiteral("/data/Qelvo"), kWhen),
            QStringLiteral("/data/Qelvo/20240131/20240131.eve"));
}

TEST(EventLog, AppendsCp949EntriesAndCreatesTheDayFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString data = dir.filePath(QStringLiteral("Qelvo"));
  const QString first =
      QStringLiteral("[0] 2024-01-31 14:03:22 CH1 Low Alarm(-101.300), Min is -100.000. \r\n");
  const QString second =
      QStringLiteral("[0] 2024-01-31 14:04:22 CH1 하한 알람(-101.300), 하한치: -100.000. \r\n");

  const EventLogResult r1 = AppendEventLog(data, kWhen, first);
  EXPECT_TRUE(r1.written);
  EXPECT_EQ(r1.path, data + QStringLiteral("/20240131/20240131.eve"));
  EXPECT_TRUE(AppendEventLog(data, kWhen.addSecs(60), second).written);

  // "하한 알람" and "하한치" in CP949.
  const QByteArray expected =
      QByteArray(
          "[0] 2024-01-31 14:03:22 CH1 Low Alarm(-101.300), Min is -100.000. \r\n"
          "[0] 2024-01-31 14:04:22 CH1 ") +
      QByteArray::fromHex("c7cfc7d120becbb6f7") + QByteArray("(-101.300), ") +
      QByteArray::fromHex("c7cfc7d1c4a1") + QByteArray(": -100.000. \r\n");
  EXPECT_EQ(ReadAll(r1.path), expected);
}

TEST(EventLog, EntriesOfTheNextDayGoToItsOwnFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QDateTime beforeMidnight(QDate(2024, 1, 31), QTime(23, 59, 59, 999));
  EXPECT_TRUE(AppendEventLog(dir.path(), beforeMidnight, QStringLiteral("a\r\n")).written);
  EXPECT_TRUE(
      AppendEventLog(dir.path(), beforeMidnight.addMSecs(1), QStringLiteral("b\r\n")).written);
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("20240131/20240131.eve"))), "a\r\n");
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("20240201/20240201.eve"))), "b\r\n");
}

TEST(EventLog, AFileThatCannotBeOpenedIsReportedWithItsPath) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The log's name is taken by a folder.
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("20240131/20240131.eve")));
  const EventLogResult r = AppendEventLog(dir.path(), kWhen, QStringLiteral("x\r\n"));
  EXPECT_FALSE(r.written);
  EXPECT_EQ(EventLogFailureMessage(r.path, false),
            QStringLiteral("Cannot open file ") + dir.path() + "/20240131/20240131.eve");
  EXPECT_EQ(EventLogFailureMessage(r.path, true),
            QStringLiteral("파일 열기 실패 ") + dir.path() + "/20240131/20240131.eve");
}

TEST(EventLog, ADataFolderThatIsAFileIsReported) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile blocker(dir.filePath(QStringLiteral("Qelvo")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(AppendEventLog(blocker.fileName(), kWhen, QStringLiteral("x\r\n")).written);
}

// A link to a device (here the always-full /dev/full) is refused before anything is written.
TEST(EventLog, AFullDiskIsNotTakenForWritten) {
  if (!QFile::exists(QStringLiteral("/dev/full"))) {
    GTEST_SKIP() << "no /dev/full";
  }
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("20240131")));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"),
                          dir.filePath(QStringLiteral("20240131/20240131.eve"))));
  EXPECT_FALSE(AppendEventLog(dir.path(), kWhen, QStringLiteral("x\r\n")).written);
}

// A file-size limit cuts the entry short: that is not taken for written.
TEST(EventLog, AShortWriteIsNotTakenForWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(AppendEventLog(dir.path(), kWhen, QStringLiteral("0123456789\r\n")).written);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved;
  limit.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &limit);
  const EventLogResult r = AppendEventLog(dir.path(), kWhen, QStringLiteral("abcdefghij\r\n"));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(r.written);
  // The part that reached the file was taken back (it used to stay, and the next entry read
  // "abcd[0] ..."), and the message names the real failure, not "Cannot open file".
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("20240131/20240131.eve"))), "0123456789\r\n");
  EXPECT_EQ(EventLogFailureMessage(r, false), QStringLiteral("Cannot write file ") + r.path +
                                                  QStringLiteral(": file-size limit reached"));
  ASSERT_TRUE(AppendEventLog(dir.path(), kWhen, QStringLiteral("next\r\n")).written);
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("20240131/20240131.eve"))),
            "0123456789\r\nnext\r\n");
}

// A torn last entry that an earlier failure (or a kill in the middle of a write) left is cut
// off before the next entry, so every entry starts on a line of its own.
TEST(EventLog, ATornLastEntryIsCutOffBeforeTheNext) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("20240131/20240131.eve"));
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("20240131")));
  ASSERT_TRUE(test::WriteAll(path, "[0] first\r\n["));
  ASSERT_TRUE(AppendEventLog(dir.path(), kWhen, QStringLiteral("[0] second\r\n")).written);
  EXPECT_EQ(ReadAll(path), "[0] first\r\n[0] second\r\n");
}

// A link in place of the event log is not followed: the file it points to stays as it was.
TEST(EventLog, ASymlinkedEventLogIsNotFollowed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString target = dir.filePath(QStringLiteral("other.txt"));
  ASSERT_TRUE(test::WriteAll(target, "keep"));
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("20240131")));
  ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("20240131/20240131.eve"))));
  EXPECT_FALSE(AppendEventLog(dir.path(), kWhen, QStringLiteral("x\r\n")).written);
  EXPECT_EQ(ReadAll(target), "keep");
}

}  // namespace
}  // namespace qelvo
