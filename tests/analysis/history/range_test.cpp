// Which hour files and records a history draw takes, on real day folders.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analysis/history/history_range.h"
#include "core/datetime.h"

namespace qelvo {
namespace {

// Checks how a range of dates, hours and minutes becomes a list of hour files and a window of
// record times. Each range case builds its own temporary folder, fills it with empty files, and
// compares the paths CollectHourFiles returns, made relative to that folder, with a literal list.
// The remaining tests need no disk: one reads hours out of file names, and two check the ends of
// the record window. Files are chosen by whole hours plus the hour before the start, while the
// window keeps to the exact minutes.
class DataFolder {
 public:
  // "20240131/23.TLG": an (empty) file; "20240131/08.TLG/": a folder.
  void Add(const QString& relative) {
    const QString path = dir_.filePath(relative);
    if (relative.endsWith(QLatin1Char('/'))) {
      // A failed ASSERT leaves only Add, so the calling test still runs on to its comparison.
      ASSERT_TRUE(QDir().mkpath(path));
      return;
    }
    // Opening a file for writing does not create its parent folder, so the day folder has to exist
    // first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QString Path() const { return dir_.path(); }
  QStringList Relative(const QStringList& paths) const {
    QStringList out;
    for (const QString& p : paths) {
      out << QDir(dir_.path()).relativeFilePath(p);
    }
    return out;
  }

 private:
  // Removes the folder and its contents on destruction, so no case sees another's files.
  QTemporaryDir dir_;
};

struct RangeCase {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  QStringList files;  // present in the data folder
  HistoryRange range;
  QStringList expected;  // in load order
  // Position in `expected` of the first file at or after the start hour: 1 when the hour before
  // was found too, 0 when that one is absent or is the only file, -1 when the list is empty.
  int titleIndex;
};

class CollectHourFilesTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(CollectHourFilesTest, TakesTheHourFilesOfTheRange) {
  const RangeCase& c = GetParam();
  DataFolder folder;
  for (const QString& f : c.files) {
    folder.Add(f);
  }
  const HistoryFiles files = CollectHourFiles(folder.Path(), c.range);
  EXPECT_EQ(folder.Relative(files.paths), c.expected);
  EXPECT_EQ(files.titleIndex, c.titleIndex);
}

// Neighbouring days on either side of a month's end, so the next folder, 20240201, cannot be
// reached by adding one to 20240131.
const QDate kJan31(2024, 1, 31);
const QDate kFeb1(2024, 2, 1);

INSTANTIATE_TEST_SUITE_P(
    Ranges, CollectHourFilesTest,
    ::testing::Values(
        RangeCase{"AcrossMidnight",
                  {"20240131/21.TLG", "20240131/22.TLG", "20240131/23.TLG", "20240201/00.TLG",
                   "20240201/01.TLG", "20240201/02.TLG"},
                  {kJan31, 23, 0, kFeb1, 1, 0},
                  {"20240131/22.TLG", "20240131/23.TLG", "20240201/00.TLG", "20240201/01.TLG"},
                  1},
        RangeCase{"MinutesWithinOneHour",
                  {"20240131/09.TLG", "20240131/10.TLG", "20240131/11.TLG"},
                  {kJan31, 10, 30, kJan31, 10, 45},
                  {"20240131/09.TLG", "20240131/10.TLG"},
                  1},
        RangeCase{"EndBeforeStart",
                  {"20240131/09.TLG", "20240131/10.TLG", "20240201/10.TLG"},
                  {kFeb1, 10, 0, kJan31, 10, 0},
                  {},
                  -1},
        RangeCase{"EndHourBeforeStartHourOnOneDay",
                  {"20240131/09.TLG", "20240131/10.TLG"},
                  {kJan31, 10, 0, kJan31, 9, 59},
                  {},
                  -1},
        RangeCase{"AnyLetterCaseInNameOrderWithoutStrayFiles",
                  {"20240131/06.Tlg", "20240131/05.tlg", "20240131/notes.tlg", "20240131/7.TLG",
                   "20240131/24.TLG", "20240131/07.TLG.bak", "20240131/06.txt", "20240131/08.TLG/",
                   "20240131/.tlg", "20240131/-5.TLG"},
                  {kJan31, 5, 0, kJan31, 8, 0},
                  {"20240131/05.tlg", "20240131/06.Tlg", "20240131/7.TLG"},
                  0},
        RangeCase{"StartAtMidnightReadsThePreviousDaysLastHour",
                  {"20240131/22.TLG", "20240131/23.TLG", "20240201/00.TLG"},
                  {kFeb1, 0, 0, kFeb1, 0, 59},
                  {"20240131/23.TLG", "20240201/00.TLG"},
                  1},
        RangeCase{"OnlyThePreviousHourFileExists",
                  {"20240131/14.TLG"},
                  {kJan31, 15, 0, kJan31, 15, 0},
                  {"20240131/14.TLG"},
                  0},
        RangeCase{"MissingDayFolderInTheMiddle",
                  {"20240130/23.TLG", "20240201/00.TLG"},
                  {QDate(2024, 1, 30), 23, 0, kFeb1, 0, 0},
                  {"20240130/23.TLG", "20240201/00.TLG"},
                  0}),
    [](const auto& table) { return std::string(table.param.name); });

// 12.5.TLG gives 12, and leading zeros are harmless, but a sign or a space is refused, though
// QString::toInt alone would accept both.
TEST(HourOfFileName, ReadsTheDecimalHourBeforeTheFirstPoint) {
  const struct {
    const char* name;
    std::optional<int> hour;
  } cases[] = {
      {"00.TLG", 0},           {"07.tlg", 7},     {"7.TLG", 7},
      {"23.TLG", 23},          {"023.TLG", 23},   {"24.TLG", {}},
      {"99999999999.TLG", {}}, {"notes.tlg", {}}, {".tlg", {}},
      {"-1.TLG", {}},          {"+1.TLG", {}},    {" 1.TLG", {}},
      {"1a.TLG", {}},          {"12.5.TLG", 12},  {"１２.TLG", {}},
  };
  for (const auto& c : cases) {
    // Decoded as UTF-8 so that the full-width digits arrive as real non-ASCII digits, which must
    // not count as an hour.
    EXPECT_EQ(HourOfFileName(QString::fromUtf8(c.name)), c.hour) << c.name;
  }
}

TEST(RecordWindow, KeepsBothEndsToTheMillisecond) {
  const HistoryRange range{kJan31, 10, 30, kJan31, 10, 45};
  const RecordWindow window = RecordWindowOf(range);
  const auto at = [](int h, int m, int s, int ms) {
    return ToDateTimeValue(QDateTime(kJan31, QTime(h, m, s, ms)));
  };
  EXPECT_TRUE(window.Contains(at(10, 30, 0, 0)));
  // The end minute belongs to the range whole: 10:45 lasts until 10:45:59.999, and 10:46:00.000 is
  // already outside.
  EXPECT_TRUE(window.Contains(at(10, 45, 59, 999)));
  EXPECT_TRUE(window.Contains(at(10, 40, 0, 0)));
  EXPECT_FALSE(window.Contains(at(10, 29, 59, 999)));
  EXPECT_FALSE(window.Contains(at(10, 46, 0, 0)));
  // Every ordered comparison with NaN is false, so a check that only rejects values below `from`
  // or above `to` would let it in.
  EXPECT_FALSE(window.Contains(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(window.Contains(std::numeric_limits<double>::infinity()));
}

TEST(RecordWindow, EndsOnTheEndDateAcrossMidnight) {
  const RecordWindow window = RecordWindowOf({kJan31, 23, 0, kFeb1, 1, 0});
  // Starts at 23:00 sharp: the 22 o'clock file that CollectHourFiles adds for this same range does
  // not widen the window.
  EXPECT_EQ(window.from, ToDateTimeValue(QDateTime(kJan31, QTime(23, 0))));
  EXPECT_EQ(window.to, ToDateTimeValue(QDateTime(kFeb1, QTime(1, 0, 59, 999))));
}

}  // namespace
}  // namespace qelvo
