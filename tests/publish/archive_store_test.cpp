// The archive's hour files on real files in a temporary folder: one record per sample time,
// in time order (a late sample put in its place), the titles of the newest sample, what a
// second run finds on disk, the serial as a folder name, and the seals.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "core/datetime.h"
#include "publish/archive_store.h"
#include "record/log_reader.h"

namespace qelvo {
namespace {

// 2024-01-31 14:00:00 of the recorder's wall clock, in ms since 1970 read as UTC.
constexpr std::int64_t kHour14 = 1706709600000;

SampleMessage At(std::int64_t wallMs, double channel1 = 100.0, const QString& title = "kiln") {
  SampleMessage m;
  m.wallClockMs = wallMs;
  m.record.Time = DateTimeValueOfWallClockMs(wallMs);
  m.record.HighAlarm = 150.0;
  m.record.Reference = 25.0;
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    m.record.Channels[static_cast<std::size_t>(n - 1)] =
        StoredReading{n == 1 ? channel1 : 10.0 * n, true, ReadingUnit::kCelsius};
  }
  m.titles[0] = title;
  return m;
}

class ArchiveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString Hour14() const { return dir_.filePath(QStringLiteral("A30000/20240131/14.TLG")); }

  std::vector<double> Channel1(const QString& path) const {
    std::vector<double> out;
    const std::optional<ParsedLogFile> parsed = ReadLogFile(path);
    if (parsed) {
      for (const LogRecord& r : parsed->records) {
        out.push_back(r.StoredValue(1));
      }
    }
    return out;
  }

  std::vector<std::int64_t> Times(const QString& path) const {
    std::vector<std::int64_t> out;
    const std::optional<ParsedLogFile> parsed = ReadLogFile(path);
    if (parsed) {
      for (const LogRecord& r : parsed->records) {
        out.push_back(*WallClockMsSince1970(r.Time));
      }
    }
    return out;
  }

  QStringList AllFiles() const {
    QStringList files;
    QDirIterator it(dir_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      files << QDir(dir_.path()).relativeFilePath(it.next());
    }
    files.sort();
    return files;
  }

  QTemporaryDir dir_;
};

TEST_F(ArchiveStoreTest, AppendsEachSampleOnceIntoTheHourOfItsWallClock) {
  ArchiveStore store(dir_.path());
  EXPECT_EQ(store.AddSample("A30000", At(kHour14 + 1000, 1)).outcome,
            ArchiveStore::Outcome::kAppended);
  EXPECT_EQ(store.AddSample("A30000", At(kHour14 + 2000, 2)).outcome,
            ArchiveStore::Outcome::kAppended);
  // Delivered again (at least once): dropped, whatever its values.
  EXPECT_EQ(store.AddSample("A30000", At(kHour14 + 1000, 99)).outcome,
            ArchiveStore::Outcome::kDuplicate);
  // The next hour, and another logger.
  EXPECT_EQ(store.AddSample("A30000", At(kHour14 + 3'600'000, 3)).outcome,
            ArchiveStore::Outcome::kAppended);
  EXPECT_EQ(store.AddSample("B1", At(kHour14 + 1000, 4)).outcome, ArchiveStore::Outcome::kAppended);
  EXPECT_TRUE(store.SyncWritten());
  EXPECT_EQ(Channel1(Hour14()), (std::vector<double>{1, 2}));
  EXPECT_EQ(AllFiles(), (QStringList{"A30000/20240131/14.TLG", "A30000/20240131/15.TLG",
                                     "B1/20240131/14.TLG"}));
  const std::optional<ParsedLogFile> parsed = ReadLogFile(Hour14());
  ASSERT_TRUE(parsed && parsed->header);
  EXPECT_EQ(GetText(parsed->header->ChannelTitle[1]), QStringLiteral("kiln"));
  EXPECT_EQ(parsed->records[0], At(kHour14 + 1000, 1).record);
}

// A sample older than the newest of its hour (a replay after live samples) is held, then put
// in its place with the file written again whole; its duplicates are dropped meanwhile.
TEST_F(ArchiveStoreTest, PutsALateSampleInItsPlace) {
  ArchiveStore store(dir_.path());
  for (const int s : {1, 2, 5, 6}) {
    ASSERT_EQ(store.AddSample("A30000", At(kHour14 + s * 1000, s)).outcome,
              ArchiveStore::Outcome::kAppended);
  }
  EXPECT_EQ(store.AddSample("A30000", At(kHour14 + 4000, 4)).outcome, ArchiveStore::Outcome::kHeld);
  EXPECT_EQ(store.AddSample("A30000", At(kHour14 + 3000, 3)).outcome, ArchiveStore::Outcome::kHeld);
  EXPECT_EQ(store.AddSample("A30000", At(kHour14 + 3000, 3)).outcome,
            ArchiveStore::Outcome::kDuplicate);
  EXPECT_EQ(store.Held(), 2u);
  EXPECT_EQ(Channel1(Hour14()), (std::vector<double>{1, 2, 5, 6}));  // not yet
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(store.Held(), 0u);
  EXPECT_EQ(Channel1(Hour14()), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  // Newer samples go on at the end; no temporary file is left beside the hour file.
  EXPECT_EQ(store.AddSample("A30000", At(kHour14 + 7000, 7)).outcome,
            ArchiveStore::Outcome::kAppended);
  EXPECT_EQ(store.AddSample("A30000", At(kHour14 + 4000, 4)).outcome,
            ArchiveStore::Outcome::kDuplicate);
  EXPECT_EQ(Channel1(Hour14()), (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(AllFiles(), QStringList{"A30000/20240131/14.TLG"});
  const std::optional<ParsedLogFile> parsed = ReadLogFile(Hour14());
  ASSERT_TRUE(parsed && parsed->header);
  EXPECT_EQ(GetText(parsed->header->ChannelTitle[1]), QStringLiteral("kiln"));
}

// A second run (after a restart of the archive) finds the stored samples in the files.
TEST_F(ArchiveStoreTest, ARestartKnowsWhatIsStored) {
  {
    ArchiveStore store(dir_.path());
    store.AddSample("A30000", At(kHour14 + 1000, 1));
    store.AddSample("A30000", At(kHour14 + 3000, 3));
  }
  ArchiveStore again(dir_.path());
  EXPECT_EQ(again.AddSample("A30000", At(kHour14 + 3000, 3)).outcome,
            ArchiveStore::Outcome::kDuplicate);
  EXPECT_EQ(again.AddSample("A30000", At(kHour14 + 2000, 2)).outcome, ArchiveStore::Outcome::kHeld);
  ASSERT_TRUE(again.Flush());
  EXPECT_EQ(Times(Hour14()),
            (std::vector<std::int64_t>{kHour14 + 1000, kHour14 + 2000, kHour14 + 3000}));
}

// The header carries the titles of the newest sample of its hour.
TEST_F(ArchiveStoreTest, HeaderFollowsTheNewestTitles) {
  ArchiveStore store(dir_.path());
  store.AddSample("A30000", At(kHour14 + 1000, 1, QStringLiteral("kiln")));
  store.AddSample("A30000", At(kHour14 + 2000, 2, QStringLiteral("가마")));
  store.AddSample("A30000", At(kHour14 + 500, 0, QStringLiteral("old")));
  ASSERT_TRUE(store.Flush());
  const std::optional<ParsedLogFile> parsed = ReadLogFile(Hour14());
  ASSERT_TRUE(parsed && parsed->header);
  EXPECT_EQ(GetText(parsed->header->ChannelTitle[1]), QStringLiteral("가마"));
  EXPECT_EQ(parsed->records.size(), 3u);
}

// A serial from the network names a folder of the archive or nothing at all.
TEST_F(ArchiveStoreTest, RefusesASerialThatIsNoSafeFolderName) {
  const QByteArray unsafe[] = {"",
                               ".",
                               "..",
                               "../qelvo-archive-escaped",
                               "a/b",
                               "..hidden",
                               "x..y",
                               "a\\b",
                               QByteArray("a\nb"),
                               QByteArray("a\x01"),
                               QByteArray("\x7f"),
                               QByteArray("\xff\xfe"),
                               QByteArray(201, 'a')};
  ArchiveStore store(dir_.path());
  for (const QByteArray& serial : unsafe) {
    SCOPED_TRACE(serial.toStdString());
    EXPECT_FALSE(UnsafeFolderNameReason(serial).isEmpty());
    const ArchiveStore::Result r = store.AddSample(serial, At(kHour14 + 1000));
    EXPECT_EQ(r.outcome, ArchiveStore::Outcome::kRefused);
    EXPECT_FALSE(r.error.isEmpty());
    QString error;
    EXPECT_EQ(store.AddSeal(serial, "{}", &error), ArchiveStore::SealOutcome::kRefused);
  }
  EXPECT_TRUE(AllFiles().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("../qelvo-archive-escaped"))));
  for (const QByteArray serial : {"A30000", "kiln-3_a", "가마1", ".x"}) {
    EXPECT_TRUE(UnsafeFolderNameReason(serial).isEmpty()) << serial.toStdString();
  }
}

// Each seal once, one JSON object a line, also when the broker sends the retained one again
// and after a restart; a payload that is no object is refused.
TEST_F(ArchiveStoreTest, AppendsEachSealOnce) {
  const QByteArray first = R"({"time":"2024-01-31 15:00:00","file":"20240131/14.TLG","records":3})";
  const QByteArray second =
      R"({"time":"2024-01-31 16:00:00","file":"20240131/15.TLG","records":4})";
  QString error;
  {
    ArchiveStore store(dir_.path());
    EXPECT_EQ(store.AddSeal("A30000", first, &error), ArchiveStore::SealOutcome::kAppended);
    EXPECT_EQ(store.AddSeal("A30000", first, &error), ArchiveStore::SealOutcome::kKnown);
    EXPECT_EQ(store.AddSeal("A30000", "not json", &error), ArchiveStore::SealOutcome::kRefused);
    EXPECT_FALSE(error.isEmpty());
  }
  ArchiveStore again(dir_.path());
  EXPECT_EQ(again.AddSeal("A30000", first, &error), ArchiveStore::SealOutcome::kKnown);
  EXPECT_EQ(again.AddSeal("A30000", "{\n\"a\": 1}", &error), ArchiveStore::SealOutcome::kAppended);
  EXPECT_EQ(again.AddSeal("A30000", second, &error), ArchiveStore::SealOutcome::kAppended);
  QFile file(dir_.filePath(QStringLiteral("A30000/seals.jsonl")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), first + "\n{\"a\":1}\n" + second + "\n");
}

}  // namespace
}  // namespace qelvo
