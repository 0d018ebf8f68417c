// Loading stored history from hour files written by the log store.
#include <gtest/gtest.h>

#include <QFileDevice>

#include <cmath>
#include <limits>

#include "analysis/history/history_fixture.h"
#include "analysis/history/history_loader.h"

namespace qelvo {
namespace {

using testing::At;
using testing::HistoryFolder;
using testing::Titles;

const QDate kDay(2024, 1, 31);

// Collects what a draw hands over; can end the draw at a chosen pause.
class Collector : public HistorySink {
 public:
  void ShowTitles(const LogHeader& header) override { titles.push_back(header); }
  void AddRecords(std::span<const LogRecord> records) override {
    batches.push_back(static_cast<int>(records.size()));
    loaded.insert(loaded.end(), records.begin(), records.end());
  }
  bool Pause() override {
    ++pauses;
    // The count goes up before the comparison, so stopAtPause = 5 ends the draw at the fifth
    // pause, and the default of -1 never matches.
    return pauses != stopAtPause;
  }
  // HistoryFolder::Write numbers channel 1 upward by one from its start value, so these values
  // tell which records arrived and in what order.
  std::vector<double> Values() const {
    std::vector<double> v;
    for (const LogRecord& r : loaded) {
      v.push_back(r.StoredValue(1));
    }
    return v;
  }

  std::vector<LogHeader> titles;
  std::vector<LogRecord> loaded;
  std::vector<int> batches;
  int pauses = 0;
  int stopAtPause = -1;
};

// The same range both picks the hour files and sets the time window that their records must fall
// in. The limit can be lowered so that a test reaches it with a few records.
HistoryLoadResult Draw(const HistoryFolder& folder, const HistoryRange& range, Collector& sink,
                       int limit = kHistoryRecordLimit) {
  HistoryLoader loader(RecordWindowOf(range), sink, limit);
  return loader.LoadHistory(CollectHourFiles(folder.Path(), range));
}

TEST(LoadHistory, ReadsTheFirstSampleOfTheStartHourFromThePreviousFile) {
  HistoryFolder folder;
  // A 60-minute interval: 14.TLG ends with the 15:00:40 sample, 15.TLG holds no record.
  folder.Write(kDay, 14, Titles("earlier", "a", "b"),
               {At(kDay, 13, 0, 40), At(kDay, 14, 0, 40), At(kDay, 15, 0, 40)}, 1);
  folder.Write(kDay, 15, Titles("kiln", "ch 1", "ch 2"), {});
  Collector sink;
  // A range includes the whole of its last minute, so 15:00 to 15:00 still takes the sample at
  // 15:00:40. That is the third record of 14.TLG, while the titles come from 15.TLG, the start
  // hour's own file.
  const HistoryLoadResult result = Draw(folder, {kDay, 15, 0, kDay, 15, 0}, sink);
  EXPECT_EQ(result.end, HistoryEnd::kEndOfFiles);
  EXPECT_EQ(result.loaded, 1);
  EXPECT_EQ(sink.Values(), std::vector<double>{3});
  ASSERT_EQ(sink.titles.size(), 1u);
  EXPECT_EQ(GetText(sink.titles[0].JobTitle), QStringLiteral("kiln"));
}

TEST(LoadHistory, SkipsTornEmptyAndStrayFiles) {
  HistoryFolder folder;
  const QString first = folder.Write(kDay, 10, Titles("kiln", "ch 1", "ch 2"),
                                     {At(kDay, 10, 0), At(kDay, 10, 30)}, 1);
  HistoryFolder::AppendBytes(first, QByteArray(40, '\x7F'));    // a torn last record
  QFile(folder.HourFile(kDay, 11)).open(QIODevice::WriteOnly);  // empty
  folder.Write(kDay, 12, Titles("x", "y", "z"), {At(kDay, 12, 0)}, 10);
  {
    // The name has the log extension but no hour in it, so the file must not be taken for one of
    // the day's hours.
    QFile stray(folder.HourFile(kDay, 0, QStringLiteral("notes.tlg")));
    stray.open(QIODevice::WriteOnly);
    stray.write("no hour number");
  }
  Collector sink;
  const HistoryLoadResult result = Draw(folder, {kDay, 10, 0, kDay, 12, 59}, sink);
  EXPECT_EQ(result.end, HistoryEnd::kEndOfFiles);
  // Both whole records before the torn one are kept, and reading goes on past the empty hour to
  // 12.TLG. The titles are still shown only once, from the first file.
  EXPECT_EQ(sink.Values(), (std::vector<double>{1, 2, 10}));
  ASSERT_EQ(sink.titles.size(), 1u);
  EXPECT_EQ(GetText(sink.titles[0].ChannelTitle[1]), QStringLiteral("ch 1"));
}

TEST(LoadHistory, TakesTitlesFromTheNextFileWhenTheFirstHasNoHeader) {
  HistoryFolder folder;
  QFile(folder.HourFile(kDay, 10)).open(QIODevice::WriteOnly);
  folder.Write(kDay, 11, Titles("second", "a", "b"), {At(kDay, 11, 0)});
  Collector sink;
  EXPECT_EQ(Draw(folder, {kDay, 10, 0, kDay, 11, 0}, sink).loaded, 1);
  ASSERT_EQ(sink.titles.size(), 1u);
  EXPECT_EQ(GetText(sink.titles[0].JobTitle), QStringLiteral("second"));
}

TEST(LoadHistory, KeepsRecordsFromFromToToBothInclusive) {
  HistoryFolder folder;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The records carry the values 1 to 6 in this order. The first is a millisecond too early and
  // the fourth lies just past the last minute, while 10:45:59.999 still belongs to it. The sixth
  // comes after a late record and one whose time is NaN, yet is kept, so a record outside the
  // window must not end the reading of the file.
  folder.Write(kDay, 10, Titles("kiln", "a", "b"),
               {At(kDay, 10, 29, 59, 999), At(kDay, 10, 30), At(kDay, 10, 45, 59, 999),
                At(kDay, 10, 46), nan, At(kDay, 10, 40)},
               1);
  Collector sink;
  const HistoryLoadResult result = Draw(folder, {kDay, 10, 30, kDay, 10, 45}, sink);
  EXPECT_EQ(sink.Values(), (std::vector<double>{2, 3, 6}));
  EXPECT_EQ(result.loaded, 3);
}

TEST(LoadHistory, ReportsARangeWithoutFiles) {
  HistoryFolder folder;
  folder.Write(kDay, 10, Titles("kiln", "a", "b"), {At(kDay, 10, 0)});
  Collector sink;
  // The range ends before it begins, so no file is collected although 10.TLG exists.
  const HistoryLoadResult result = Draw(folder, {kDay, 11, 0, kDay, 10, 0}, sink);
  EXPECT_EQ(result.end, HistoryEnd::kNoFiles);
  EXPECT_EQ(result.loaded, 0);
  EXPECT_TRUE(sink.titles.empty());
}

TEST(LoadHistory, ReportsAFirstFileThatCannotBeOpened) {
  HistoryFolder folder;
  folder.Write(kDay, 10, Titles("kiln", "a", "b"), {At(kDay, 10, 0)});
  const QString path = folder.HourFile(kDay, 10);
  // The list is made while the file still exists and the file is removed afterwards, so the loader
  // meets a listed file that it cannot open.
  HistoryFiles files = CollectHourFiles(folder.Path(), {kDay, 10, 0, kDay, 10, 0});
  ASSERT_TRUE(QFile::remove(path));
  Collector sink;
  HistoryLoader loader(RecordWindowOf({kDay, 10, 0, kDay, 10, 0}), sink);
  EXPECT_EQ(loader.LoadHistory(files).end, HistoryEnd::kFirstFileError);
  EXPECT_TRUE(sink.loaded.empty());
}

TEST(LoadHistory, ReadsAReadOnlyArchiveWithoutChangingIt) {
  HistoryFolder folder;
  const QString path =
      folder.Write(kDay, 10, Titles("kiln", "a", "b"), {At(kDay, 10, 0), At(kDay, 10, 1)});
  // Three stray bytes form a torn tail. A reader that trimmed it, as a writer might before
  // appending, would change the size compared below.
  HistoryFolder::AppendBytes(path, QByteArray(3, '\1'));
  QFile file(path);
  ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  const qint64 size = QFileInfo(path).size();
  Collector sink;
  const HistoryLoadResult result = Draw(folder, {kDay, 10, 0, kDay, 10, 1}, sink);
  EXPECT_EQ(result.end, HistoryEnd::kEndOfFiles);
  EXPECT_EQ(result.loaded, 2);
  EXPECT_EQ(QFileInfo(path).size(), size);
  // Write permission comes back before the temporary folder is deleted, since some systems refuse
  // to delete a read-only file.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(LoadHistory, StopsAtTheLimitOnTheNextPassEvenWithNothingLeft) {
  HistoryFolder folder;
  std::vector<double> times;
  for (int i = 0; i < 5; ++i) {
    times.push_back(At(kDay, 10, i));
  }
  folder.Write(kDay, 10, Titles("kiln", "a", "b"), times);
  folder.Write(kDay, 11, Titles("kiln", "a", "b"), {At(kDay, 11, 0)});
  Collector exact;
  // The range holds exactly five records and the limit is five, yet the end reported is the limit
  // and not the end of the files: the limit is checked before the loader finds that nothing is
  // left.
  HistoryLoadResult result = Draw(folder, {kDay, 10, 0, kDay, 10, 59}, exact, 5);
  EXPECT_EQ(result.end, HistoryEnd::kRecordLimit);
  EXPECT_EQ(result.loaded, 5);

  Collector more;
  // A limit of 3 is met inside the first file, so neither its last two records nor the one from
  // 11:00 arrive.
  result = Draw(folder, {kDay, 10, 0, kDay, 11, 59}, more, 3);
  EXPECT_EQ(result.end, HistoryEnd::kRecordLimit);
  EXPECT_EQ(more.Values(), (std::vector<double>{1, 2, 3}));
}

// 3600 records in each of three files.
class LongDraw : public ::testing::Test {
 protected:
  // One record a second, so a record's index is its offset into the hour: index 3599 is 59:59. The
  // three files hold 10800 records, more than the default limit of 10000.
  void SetUp() override {
    for (int hour = 10; hour <= 12; ++hour) {
      std::vector<double> times;
      for (int s = 0; s < 3600; ++s) {
        times.push_back(At(kDay, hour, s / 60, s % 60));
      }
      folder_.Write(kDay, hour, Titles("kiln", "a", "b"), times);
    }
  }
  HistoryFolder folder_;
};

TEST_F(LongDraw, PausesEvery1500RecordsAndStopsAt10000) {
  Collector sink;
  const HistoryLoadResult result = Draw(folder_, {kDay, 10, 0, kDay, 12, 59}, sink);
  EXPECT_EQ(result.end, HistoryEnd::kRecordLimit);
  EXPECT_EQ(result.loaded, 10000);
  EXPECT_EQ(sink.loaded.size(), 10000u);
  // Before records 0, 1500 and 3000 of the first two files; 0 and 1500 of the third, whose
  // 2800th record is the 10000th loaded.
  EXPECT_EQ(sink.pauses, 8);
  // The first two files give 7200 records, leaving 2800 for the third. The last of them has index
  // 2799 = 46 * 60 + 39, hence 12:46:39.
  EXPECT_EQ(sink.loaded.back().Time, At(kDay, 12, 46, 39));
}

TEST_F(LongDraw, EndsAtAPauseWhenTheSinkSaysSo) {
  Collector sink;
  // The first file takes pauses 1 to 3, and the fourth comes before record 0 of the second file.
  sink.stopAtPause = 5;  // the second pause of the second file
  const HistoryLoadResult result = Draw(folder_, {kDay, 10, 0, kDay, 12, 59}, sink);
  EXPECT_EQ(result.end, HistoryEnd::kCancelled);
  // The 1500 records read before that pause have already reached the sink, so a cancelled draw
  // keeps them, and the result's count agrees with what the sink holds.
  EXPECT_EQ(result.loaded, 3600 + 1500);
  EXPECT_EQ(sink.loaded.size(), 3600u + 1500u);
  EXPECT_EQ(sink.pauses, 5);
}

}  // namespace
}  // namespace qelvo
