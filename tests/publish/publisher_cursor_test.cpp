// The store-and-forward cursor (publish.cursor in the data folder) and the reading of the hour
// files after it: real files in a temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <vector>

#include "publish/recording_publisher_cursor.h"
#include "record/log_store.h"
#include "support/files.h"

namespace qelvo {
namespace {

PublishCursor Example() {
  PublishCursor c;
  c.topic = QStringLiteral("qelvo/A30000");
  c.run = "6f1c2b9e-3d0a-4c55-9b8e-2a41f0c7d312";
  c.sample = 12;
  c.at = {QStringLiteral("20240131/14.TLG"), 11};
  c.later = {{"0d1f4c2a-7b8e", {QStringLiteral("20240131/15.TLG"), 0}},
             {"9a8b", {QStringLiteral("20240131/15.TLG"), 7}}};
  return c;
}

TEST(PublishCursorTest, WrittenWholeAndReadBackTheSame) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString error;
  ASSERT_TRUE(SavePublishCursor(dir.path(), Example(), &error)) << error.toStdString();
  QString problem;
  const std::optional<PublishCursor> read = LoadPublishCursor(dir.path(), &problem);
  ASSERT_TRUE(read) << problem.toStdString();
  EXPECT_EQ(*read, Example());
  EXPECT_TRUE(problem.isEmpty());
  // Nothing but the cursor is left in the folder (no temporary file).
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("publish.cursor")});
  // No cursor: nothing, and nothing wrong.
  QTemporaryDir empty;
  EXPECT_FALSE(LoadPublishCursor(empty.path(), &problem));
  EXPECT_TRUE(problem.isEmpty());
}

// A damaged cursor is refused as a whole with a message naming the file, never half read.
TEST(PublishCursorTest, DamagedCursorsAreRefusedWithAReason) {
  const QByteArray whole = CursorText(Example());
  struct Case {
    const char* name;
    QByteArray text;
  };
  const std::vector<Case> cases = {
      {"empty", QByteArray()},
      {"cut short", whole.left(whole.indexOf("at="))},
      {"no topic", QByteArray(whole).replace("topic=qelvo/A30000\n", "")},
      {"a line of noise", whole + "\x1b[2J garbage\n"},
      {"a position that is no hour file",
       QByteArray(whole).replace("20240131/14.TLG 11", "../etc/passwd 11")},
      {"a negative index", QByteArray(whole).replace("14.TLG 11", "14.TLG -5")},
      {"later runs out of order",
       QByteArray(whole).replace("20240131/15.TLG 7", "20240131/13.TLG 7")},
      {"a run id with spaces", QByteArray(whole).replace("run=6f1c", "run=6f 1c")},
      {"a run id of other letters", QByteArray(whole).replace("run=6f1c",
                                                              "run=6f\xc8\x9c"
                                                              "1c")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString problem;
    EXPECT_FALSE(ParsePublishCursor(c.text, QStringLiteral("/d/publish.cursor"), &problem));
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_FALSE(problem.contains(QChar(0x1b)));
  }
}

// Read as every configuration file is: a folder or a FIFO in its place, or a file past the size
// limit, is refused without waiting.
TEST(PublishCursorTest, SpecialFilesAndLongFilesAreRefused) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("publish.cursor"));
  QString problem;
  ASSERT_TRUE(QDir().mkpath(path));
  EXPECT_FALSE(LoadPublishCursor(dir.path(), &problem));
  EXPECT_FALSE(problem.isEmpty());
  ASSERT_TRUE(QDir().rmdir(path));
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  problem.clear();
  EXPECT_FALSE(LoadPublishCursor(dir.path(), &problem));
  EXPECT_FALSE(problem.isEmpty());
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(
      test::WriteAll(path, CursorText(Example()) + QByteArray(kPublishCursorMaxBytes, '#')));
  problem.clear();
  EXPECT_FALSE(LoadPublishCursor(dir.path(), &problem));
  EXPECT_TRUE(problem.contains(QStringLiteral("longer"))) << problem.toStdString();
}

// Records from one position up to another, across hour files and day folders, each once.
TEST(HourFileReplayTest, ReadsFromOnePositionToAnotherAcrossFiles) {
  QTemporaryDir dir;
  const QString data = dir.path();
  const auto write = [&](const char* file, int count, double base) {
    const QString path = QDir(data).filePath(QLatin1String(file));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    LoggerSettings settings{};
    SetText(settings.ChannelTitle[1], QStringLiteral("kiln"));
    ASSERT_TRUE(WriteLogHeader(path, settings));
    for (int i = 0; i < count; ++i) {
      LogRecord r;
      r.Time = base + i;
      ASSERT_TRUE(AppendLogRecord(path, r));
    }
  };
  write("20240131/23.TLG", 3, 100);
  write("20240201/00.TLG", 2, 200);
  write("20240201/01.TLG", 4, 300);
  ASSERT_TRUE(QDir().mkpath(QDir(data).filePath(QStringLiteral("notes"))));  // no day folder
  EXPECT_EQ(HourFilesOf(data),
            (QStringList{QStringLiteral("20240131/23.TLG"), QStringLiteral("20240201/00.TLG"),
                         QStringLiteral("20240201/01.TLG")}));
  EXPECT_EQ(EndOfHourFiles(data), (RecordPosition{QStringLiteral("20240201/01.TLG"), 4}));

  const auto times = [&](RecordPosition from, RecordPosition to, std::size_t step) {
    HourFileReplay replay(data, std::move(from), std::move(to));
    std::vector<HourFileReplay::Item> items;
    while (replay.Next(items, step)) {
      EXPECT_EQ(GetText(replay.Header().ChannelTitle[1]), QStringLiteral("kiln"));
    }
    std::vector<double> out;
    for (const HourFileReplay::Item& item : items) out.push_back(item.record.Time);
    return out;
  };
  // After the record at index 1 of the first file (a cursor's "at" plus one) up to the end.
  EXPECT_EQ(times({QStringLiteral("20240131/23.TLG"), 2}, EndOfHourFiles(data), 2),
            (std::vector<double>{102, 200, 201, 300, 301, 302, 303}));
  // Up to a later run's first record; from before a file's first record.
  EXPECT_EQ(
      times({QStringLiteral("20240201/00.TLG"), -1}, {QStringLiteral("20240201/01.TLG"), 2}, 1),
      (std::vector<double>{200, 201, 300, 301}));
  // Nothing between equal positions, nor from past the end.
  EXPECT_TRUE(times(EndOfHourFiles(data), EndOfHourFiles(data), 5).empty());
  // A file removed meanwhile: the next one on.
  EXPECT_EQ(
      times({QStringLiteral("20240131/22.TLG"), 5}, {QStringLiteral("20240201/00.TLG"), 1}, 9),
      (std::vector<double>{100, 101, 102, 200}));
}

}  // namespace
}  // namespace qelvo
