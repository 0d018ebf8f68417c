// The log file store against real files in a temporary folder: byte layouts, names,
// the header rewrite that keeps the records, and appends after failures.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include <csignal>
#include <cstring>

#include "core/settings.h"
#include "record/log_reader.h"
#include "record/log_store.h"
#include "support/files.h"

namespace qelvo {
namespace {

using test::ReadAll;
using test::WriteAll;

// Copies the bytes out with memcpy because record fields in the file start at 501, which is no
// multiple of 8, so a cast pointer could be misaligned. It reads in the host's byte order and
// checks no bounds; callers check the size first.
double DoubleAt(const QByteArray& bytes, qsizetype offset) {
  double v;
  std::memcpy(&v, bytes.constData() + offset, sizeof v);
  return v;
}

// A sample as the recorder stores it: six channels in deg C, each valid.
LogRecord Sample(double time, double value1) {
  LogRecord r;
  r.Time = time;
  r.HighAlarm = 100.0;
  r.Reference = 24.53125;
  const std::array<double, 6> values{value1, -5.0, 40.0, 50.0, 60.0, 70.0};
  for (std::size_t i = 0; i < values.size(); ++i) {
    r.Channels[i] = StoredReading{values[i], true, ReadingUnit::kCelsius};
  }
  return r;
}

class LogStoreTest : public ::testing::Test {
 protected:
  // Only the path is built here. The folder does not exist until a test or the store makes it.
  QString Data() const { return dir_.path() + QStringLiteral("/Qelvo"); }
  // GoogleTest builds a new fixture for each test, so each gets its own empty folder, removed when
  // the fixture is destroyed. File names can repeat between tests.
  QTemporaryDir dir_;
};

TEST_F(LogStoreTest, NamesDayFolderAndHourFile) {
  const QDateTime at(QDate(2024, 1, 31), QTime(14, 20, 5));
  const LogFileStem stem = BuildLogFileStem(Data(), at);
  EXPECT_EQ(stem.stem, Data() + QStringLiteral("/20240131/14"));
  EXPECT_EQ(stem.hour, 14);
  // Nothing in this test creates the folder, so building the stem must have made it as a side
  // effect.
  EXPECT_TRUE(QDir(Data() + QStringLiteral("/20240131")).exists());
  EXPECT_EQ(BuildTimeStampedStem(Data(), at), Data() + QStringLiteral("/20240131/C142005"));
  // The hour is padded to two digits and the minutes and seconds are dropped: 00:00:30 gives "00",
  // in the folder of the new day.
  EXPECT_EQ(BuildLogFileStem(Data(), QDateTime(QDate(2024, 2, 1), QTime(0, 0, 30))).stem,
            Data() + QStringLiteral("/20240201/00"));
  // An empty data folder puts the day folders at the root.
  EXPECT_EQ(DayFolderPath(QString(), QDate(2024, 1, 31)), QStringLiteral("/20240131/"));
}

// A data folder "/" gave "//20261215": one separator, whatever the folder ends with.
TEST_F(LogStoreTest, DataFolderAtTheRootGivesNoDoubleSeparator) {
  const QDate day(2026, 12, 15);
  EXPECT_EQ(DayFolderPath(QStringLiteral("/"), day), QStringLiteral("/20261215/"));
  EXPECT_EQ(DayFolderPath(QStringLiteral("/srv/qelvo/"), day),
            QStringLiteral("/srv/qelvo/20261215/"));
  EXPECT_EQ(DayFolderPath(QStringLiteral("/srv/qelvo"), day),
            QStringLiteral("/srv/qelvo/20261215/"));
}

// What stands in place of an hour file that is not a regular file: nothing is written
// through it, the reason is given, and nothing blocks.
TEST_F(LogStoreTest, OnlyRegularFilesAreWritten) {
  ASSERT_TRUE(QDir().mkpath(Data()));
  const QString target = dir_.filePath(QStringLiteral("other.dat"));
  // 700 bytes is longer than a header and not aligned to records: 501 + 3 * 64 leaves 7 over. An
  // append that followed the link would cut or add bytes, and a header write would replace the
  // first 501, so either shows in the final comparison.
  ASSERT_TRUE(WriteAll(target, QByteArray(700, 'x')));
  struct Case {
    const char* name;
    std::function<bool(const QString&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"link.TLG", [&](const QString& p) { return QFile::link(target, p); }, "symbolic link"},
      {"dangling.TLG",
       [&](const QString& p) { return QFile::link(dir_.filePath(QStringLiteral("none")), p); },
       "symbolic link"},
      {"fifo.TLG",
       [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
       "not a regular file"},
      {"folder.TLG", [](const QString& p) { return QDir().mkdir(p); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Data() + QLatin1Char('/') + QLatin1String(c.name);
    // The object is made before the store sees the path. For the fifo no reader is ever opened, so
    // a plain blocking open for writing would hang the test here.
    ASSERT_TRUE(c.make(path));
    QString error;
    EXPECT_FALSE(WriteLogHeader(path, LogHeader{}, &error));
    // For a folder any reason will do, since the open itself may fail first with the system's own
    // text. The links do not slip through this way: one leads to a plain file, the other to
    // nothing.
    EXPECT_TRUE(error.contains(QLatin1String(c.reason)) || QFileInfo(path).isDir())
        << error.toStdString();
    error.clear();
    EXPECT_FALSE(AppendLogRecord(path, Sample(45000.0, 1.0), &error, {true}));
    EXPECT_FALSE(error.isEmpty());
  }
  EXPECT_EQ(ReadAll(target), QByteArray(700, 'x'));
  // Opening a dangling link with create would make its target, so the missing file shows that the
  // link was not followed.
  EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("none"))));
}

TEST_F(LogStoreTest, SyncedAppendStoresTheRecord) {
  const QString path = dir_.filePath(QStringLiteral("14.TLG"));
  ASSERT_TRUE(WriteLogHeader(path, LogHeader{}));
  QString error;
  ASSERT_TRUE(AppendLogRecord(path, Sample(45000.0, 1.0), &error, {true})) << error.toStdString();
  ASSERT_TRUE(AppendLogRecord(path, Sample(45000.5, 2.0), &error, {false}));
  const std::optional<ParsedLogFile> file = ReadLogFile(path);
  ASSERT_TRUE(file);
  ASSERT_EQ(file->records.size(), 2u);
  EXPECT_EQ(file->records[1].StoredValue(1), 2.0);
}

TEST_F(LogStoreTest, StemTakesTheClock) {
  // Single-digit hour, minute and second show the zero padding: 07:05:09 becomes "07" for the hour
  // file and "C070509" for the stamped name.
  FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(7, 5, 9)));
  EXPECT_EQ(BuildLogFileStem(Data(), clock).stem, Data() + QStringLiteral("/20261215/07"));
  EXPECT_EQ(BuildTimeStampedStem(Data(), clock), Data() + QStringLiteral("/20261215/C070509"));
}

TEST_F(LogStoreTest, HeaderLayoutByteForByte) {
  LoggerSettings s;
  // 80 characters is the longest title an 81-byte field holds with its NUL, so byte 80 must be the
  // terminator and byte 81 already belongs to the next title.
  SetText(s.JobTitle, QString(80, QLatin1Char('J')));
  SetText(s.ChartTitle, QStringLiteral("온도 차트(Type-K)"));
  SetText(s.XAxisTitle, QStringLiteral("Date Time"));
  SetText(s.YAxisTitle, QStringLiteral("temperature(C)"));
  for (int ch = 0; ch < kChannelCount; ++ch) {
    SetText(s.ChannelTitle[ch], QStringLiteral("CH%1").arg(ch));
  }
  // The same limit for a channel title: 20 characters and a NUL fill the 21 bytes.
  SetText(s.ChannelTitle[2], QString(20, QLatin1Char('t')));

  const QString path = Data() + QStringLiteral(".TLG");
  ASSERT_TRUE(WriteLogHeader(path, s));
  const QByteArray b = ReadAll(path);
  // Four titles of 81 bytes, seven channel titles of 21 and 30 zero bytes: 324 + 147 + 30 = 501.
  ASSERT_EQ(b.size(), 501);
  EXPECT_EQ(b.mid(0, 80), QByteArray(80, 'J'));
  EXPECT_EQ(b.at(80), '\0');
  const std::string chart = ToCp949(QStringLiteral("온도 차트(Type-K)"));
  EXPECT_EQ(b.mid(81, static_cast<qsizetype>(chart.size())), QByteArray::fromStdString(chart));
  // The explicit length brings the NUL into the comparison; without it QByteArray would stop at
  // the end of the text.
  EXPECT_EQ(b.mid(162, 10), QByteArray("Date Time\0", 10));
  EXPECT_EQ(b.mid(243, 15), QByteArray("temperature(C)\0", 15));
  EXPECT_EQ(b.mid(324, 4), QByteArray("CH0\0", 4));
  EXPECT_EQ(b.mid(345, 4), QByteArray("CH1\0", 4));
  // Channel titles start at 324 + 21 * channel, so channel 2 is at 366 and channel 6, the last, at
  // 450.
  EXPECT_EQ(b.mid(366, 21), QByteArray(20, 't') + QByteArray(1, '\0'));
  EXPECT_EQ(b.mid(450, 4), QByteArray("CH6\0", 4));
  EXPECT_EQ(b.mid(471, 30), QByteArray(30, '\0'));
}

// The header's fields as the file holds them: name, channel, offset, size.
struct HeaderFieldAt {
  std::string_view name;
  // -1 for a title that belongs to no channel.
  int channel;
  std::size_t offset;
  // Counts the terminating NUL, so the text may take one byte less.
  std::size_t size;
};
// The offsets are written out as numbers, not computed from kLogHeaderLayout, so that a change to
// the layout fails the tests instead of moving the expectation along with it.
constexpr HeaderFieldAt kHeaderTitles[] = {
    {"JobTitle", -1, 0, 81},      {"ChartTitle", -1, 81, 81},   {"XAxisTitle", -1, 162, 81},
    {"YAxisTitle", -1, 243, 81},  {"ChannelTitle", 0, 324, 21}, {"ChannelTitle", 1, 345, 21},
    {"ChannelTitle", 2, 366, 21}, {"ChannelTitle", 3, 387, 21}, {"ChannelTitle", 4, 408, 21},
    {"ChannelTitle", 5, 429, 21}, {"ChannelTitle", 6, 450, 21},
};

TEST(LogHeaderLayout, EveryByteBelongsToExactlyOneField) {
  // Counts the fields that claim each byte: 0 at the end means a gap, 2 an overlap.
  std::array<int, kLogHeaderSize> owners{};
  for (const LogHeaderField& field : kLogHeaderLayout) {
    // Must stop the test, because a field past the end would make the loop below write outside the
    // array.
    ASSERT_LE(field.offset + field.size, kLogHeaderSize) << field.name;
    for (std::size_t i = field.offset; i < field.offset + field.size; ++i) {
      ++owners[i];
    }
  }
  for (std::size_t i = 0; i < kLogHeaderSize; ++i) {
    EXPECT_EQ(owners[i], 1) << "byte " << i;
  }
  // The titles where the file has them, then 30 zero bytes.
  ASSERT_EQ(kLogHeaderLayout.size(), std::size(kHeaderTitles) + 1);
  // The size check above must pass first; it keeps the index inside the layout, whose one extra
  // entry is the zero block checked last.
  for (std::size_t i = 0; i < std::size(kHeaderTitles); ++i) {
    const HeaderFieldAt& want = kHeaderTitles[i];
    EXPECT_EQ(kLogHeaderLayout[i], (LogHeaderField{want.name, want.channel, want.offset, want.size,
                                                   LogHeaderFieldKind::kText}))
        << want.name << want.channel;
  }
  EXPECT_EQ(kLogHeaderLayout.back(), (LogHeaderField{"", -1, 471, 30, LogHeaderFieldKind::kZero}));
}

// Each title alone, filled to its last text byte: it goes to its own bytes, ended by a NUL,
// every other byte zero, and reads back the same.
TEST(LogHeaderLayout, EachTitleRoundTripsAtItsOffset) {
  char fill = 'A';
  for (const HeaderFieldAt& want : kHeaderTitles) {
    LogHeader header;
    int members = 0;
    // The visitor is handed a span over the header's own member, so filling it changes the header.
    // The count proves that exactly one member answers to this name and channel.
    VisitLogHeader(header, [&](const LogHeaderField& field, std::span<char> member) {
      if (field.kind == LogHeaderFieldKind::kText && field.name == want.name &&
          field.channel == want.channel && !member.empty()) {
        // Leaves the last byte alone, as it has to stay the NUL.
        std::fill(member.begin(), member.end() - 1, fill);
        ++members;
      }
    });
    ASSERT_EQ(members, 1) << want.name << want.channel;
    const LogHeaderBytes bytes = EncodeLogHeader(header);
    std::string expected(kLogHeaderSize, '\0');
    // Replaces as many bytes as it puts in, so the expected string stays at the header's full
    // length.
    expected.replace(want.offset, want.size - 1, want.size - 1, fill);
    EXPECT_EQ(std::string(bytes.data(), bytes.size()), expected) << want.name << want.channel;
    EXPECT_EQ(DecodeLogHeader(bytes), header) << want.name << want.channel;
    ++fill;
  }
}

TEST_F(LogStoreTest, HeaderCutsAFieldWithoutItsNulAtACharacterBoundary) {
  // A damaged settings record may hold a title that fills its whole field.
  LoggerSettings s;
  s.JobTitle.fill('A');
  const std::string hangul = ToCp949(QStringLiteral("가나다라마바사아자차"));  // 20 bytes
  // The single byte shifts the two-byte syllables: the tenth takes bytes 19 and 20, while text may
  // only use bytes 0 to 19.
  std::memcpy(s.ChannelTitle[1].data(), "x", 1);
  std::memcpy(s.ChannelTitle[1].data() + 1, hangul.data(), 20);  // 21 bytes, no NUL
  const LogHeaderBytes b = EncodeLogHeader(MakeLogHeader(s));
  EXPECT_EQ(std::string(b.data(), 81), std::string(80, 'A') + '\0');
  // 1 + 18 bytes: the last syllable would be split at 20 bytes, so it goes whole.
  EXPECT_EQ(std::string(b.data() + 345, 21), "x" + hangul.substr(0, 18) + std::string(2, '\0'));
}

TEST_F(LogStoreTest, SixChannelRecordByteForByte) {
  LogRecord r = Sample(45322.5, 23.4);
  r.Channels[1] = StoredReading{0.0, false, ReadingUnit::kMillivolts};  // channel 2: no reading
  r.Channels[3] = StoredReading{-12.3, true, ReadingUnit::kMillivolts};
  r.Channels[5] = StoredReading{0.0, false, ReadingUnit::kCelsius};
  const LogRecordBytes b = EncodeLogRecord(r);
  const QByteArray bytes(b.data(), 64);
  // The first 40 bytes as the two-channel layout has them.
  EXPECT_EQ(DoubleAt(bytes, 0), 45322.5);
  EXPECT_EQ(DoubleAt(bytes, 8), 100.0);
  EXPECT_EQ(DoubleAt(bytes, 16), 23.4);
  EXPECT_EQ(DoubleAt(bytes, 24), 0.0);
  EXPECT_EQ(DoubleAt(bytes, 32), 24.53125);
  // Channels 3 to 6 in int32 tenths: 40.0, -12.3, 60.0, no reading.
  EXPECT_EQ(bytes.mid(40, 16), QByteArray::fromHex("90010000"
                                                   "85ffffff"
                                                   "58020000"
                                                   "00000000"));
  // Per channel: bit 0 valid, bit 1 millivolts; then the tag.
  EXPECT_EQ(bytes.mid(56, 6), QByteArray::fromHex("010201030100"));
  EXPECT_EQ(bytes.mid(62), QByteArray("Q6"));
  EXPECT_EQ(DecodeLogRecord(b), r);
}

// Every record of the older layout reads as its two channels, whatever the values; channels 3
// to 6 are absent, never 0.0. A reader of that layout reads a new record's first 40 bytes as
// it always has (SixChannelRecordByteForByte).
TEST_F(LogStoreTest, TwoChannelRecordsReadAsTwoChannels) {
  const LogRecordBytes b =
      EncodeLogRecord(TwoChannelLogRecord(45322.5, 100.0, 23.4, InvalidReading, 24.5),
                      LogRecordLayout::kTwoChannels);
  EXPECT_EQ(QByteArray(b.data() + 40, 24), QByteArray(24, '\0'));
  const LogRecord r = DecodeLogRecord(b);
  EXPECT_FALSE(r.HasSixChannels());
  ASSERT_TRUE(r.Channel(1) && r.Channel(2));
  EXPECT_EQ(*r.Channel(1), (StoredReading{23.4, true, std::nullopt}));
  EXPECT_FALSE(r.Channel(2)->valid);  // the marker itself
  for (int n = 3; n <= 6; ++n) {
    EXPECT_FALSE(r.Channel(n).has_value()) << n;
  }
  EXPECT_EQ(r.PlotValue(2), InvalidReading);
}

// Channels 3 to 6 are cut to tenths as the conversion cuts channels 1 and 2; what int32 tenths
// cannot hold, or what is not a number, is stored as no reading.
TEST_F(LogStoreTest, ChannelsThreeToSixAtOneDecimal) {
  struct Case {
    double given;
    std::optional<double> read;
  };
  const Case cases[] = {{25.37, 25.3},
                        {-25.37, -25.3},
                        {61.300000000000004, 61.3},
                        {0.30000000000000004, 0.3},
                        {-0.05, 0.0},
                        {1820.0, 1820.0},
                        {2.5e8, std::nullopt},
                        {-1e308, std::nullopt},
                        {std::numeric_limits<double>::infinity(), std::nullopt},
                        {std::numeric_limits<double>::quiet_NaN(), std::nullopt}};
  for (const Case& c : cases) {
    LogRecord r = Sample(45000.0, 1.0);
    r.Channels[2] = StoredReading{c.given, true, ReadingUnit::kCelsius};
    const LogRecord back = DecodeLogRecord(EncodeLogRecord(r));
    ASSERT_TRUE(back.Channel(3).has_value());
    EXPECT_EQ(back.Channel(3)->valid, c.read.has_value()) << c.given;
    if (c.read) {
      EXPECT_EQ(back.Channel(3)->value, *c.read) << c.given;
    }
  }
}

// A damaged six-channel record never shows a wrong value as valid: a valid bit over a value
// that is no reading, and bits beyond the two known, read as the value says.
TEST_F(LogStoreTest, ADamagedSixChannelRecordShowsNoWrongValue) {
  LogRecordBytes b = EncodeLogRecord(Sample(45000.0, 1.0));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(b.data() + 16, &nan, sizeof nan);
  b[57] = static_cast<char>(0xFD);  // channel 2: valid, reserved bits set, deg C
  const LogRecord r = DecodeLogRecord(b);
  EXPECT_FALSE(r.Channel(1)->valid);
  EXPECT_TRUE(r.Channel(2)->valid);
  EXPECT_EQ(r.Channel(2)->unit, ReadingUnit::kCelsius);
}

TEST_F(LogStoreTest, RecordLayoutByteForByte) {
  const LogRecordBytes b = EncodeLogRecord(TwoChannelLogRecord(45322.5, 100.0, 23.4, 0.0, 24.53125),
                                           LogRecordLayout::kTwoChannels);
  const QByteArray bytes(b.data(), 64);
  EXPECT_EQ(DoubleAt(bytes, 0), 45322.5);
  EXPECT_EQ(DoubleAt(bytes, 8), 100.0);
  EXPECT_EQ(DoubleAt(bytes, 16), 23.4);
  EXPECT_EQ(DoubleAt(bytes, 24), 0.0);
  EXPECT_EQ(DoubleAt(bytes, 32), 24.53125);
  EXPECT_EQ(bytes.mid(40), QByteArray(24, '\0'));
  // Little-endian: 1.0 is 00 .. 00 F0 3F.
  const LogRecordBytes one = EncodeLogRecord(TwoChannelLogRecord(1.0, 0, 0, 0, 0));
  EXPECT_EQ(QByteArray(one.data(), 8), QByteArray::fromHex("000000000000f03f"));
}

TEST_F(LogStoreTest, FirstRecordFollowsTheHeader) {
  const QString path = BuildLogFileStem(Data(), QDateTime(QDate(2024, 1, 31), QTime(14, 20))).stem +
                       QLatin1String(kLogFileExtension);
  ASSERT_TRUE(WriteLogHeader(path, LoggerSettings{}));
  ASSERT_TRUE(AppendLogRecord(path, Sample(45322.6, 21.5)));
  const QByteArray b = ReadAll(path);
  ASSERT_EQ(b.size(), 501 + 64);
  // The third double of a record is Channel1, hence 16 bytes past the record's start.
  EXPECT_EQ(DoubleAt(b, 501), 45322.6);
  EXPECT_EQ(DoubleAt(b, 501 + 16), 21.5);
}

TEST_F(LogStoreTest, HeaderRewriteKeepsTheRecords) {
  const QString path = dir_.filePath(QStringLiteral("14.TLG"));
  LoggerSettings s;
  SetText(s.JobTitle, QStringLiteral("first"));
  ASSERT_TRUE(WriteLogHeader(path, s));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(AppendLogRecord(path, Sample(45322.0 + i, i)));
  }
  const QByteArray before = ReadAll(path);
  SetText(s.JobTitle, QStringLiteral("second"));
  // The file already holds three records here. A header write that truncated the file would lose
  // them.
  ASSERT_TRUE(WriteLogHeader(path, s));
  ASSERT_TRUE(AppendLogRecord(path, Sample(45330.0, 9)));
  const QByteArray after = ReadAll(path);
  ASSERT_EQ(after.size(), 501 + 4 * 64);
  EXPECT_EQ(after.mid(0, 7), QByteArray("second\0", 7));
  EXPECT_EQ(after.mid(501, 3 * 64), before.mid(501));
  // The append after the rewrite goes to the end, as the fourth record: 501 + 192 = 693.
  EXPECT_EQ(DoubleAt(after, 501 + 3 * 64), 45330.0);
}

TEST_F(LogStoreTest, AppendCutsATornRecordOff) {
  const QString path = dir_.filePath(QStringLiteral("15.TLG"));
  ASSERT_TRUE(WriteLogHeader(path, LoggerSettings{}));
  ASSERT_TRUE(AppendLogRecord(path, Sample(1.0, 1)));
  {
    // The inner scope closes the file, which flushes the 37 buffered bytes before the store opens
    // it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(37, '\x7f'));  // what a crash in the middle of a record leaves
  }
  // The file has 501 + 64 + 37 = 602 bytes. The append must go back to 565, the last whole
  // record's end, before it writes.
  ASSERT_TRUE(AppendLogRecord(path, Sample(2.0, 2)));
  const QByteArray b = ReadAll(path);
  ASSERT_EQ(b.size(), 501 + 2 * 64);
  EXPECT_EQ(DoubleAt(b, 501 + 64), 2.0);
}

TEST_F(LogStoreTest, AppendToAFileWithoutHeaderKeepsTheRecordAligned) {
  // The header write failed (or the file was emptied): the record still lands at 501.
  const QString path = dir_.filePath(QStringLiteral("16.TLG"));
  ASSERT_TRUE(WriteAll(path, QByteArray(10, 'h')));
  ASSERT_TRUE(AppendLogRecord(path, Sample(3.0, 3)));
  const QByteArray b = ReadAll(path);
  // The 10 bytes are kept and the gap up to 501 is filled before the record is written.
  ASSERT_EQ(b.size(), 501 + 64);
  EXPECT_EQ(b.left(10), QByteArray(10, 'h'));
  EXPECT_EQ(DoubleAt(b, 501), 3.0);
}

TEST_F(LogStoreTest, WritesIntoAnUncreatableFolderFailWithAReason) {
  // A data folder that is a plain file: the day folder cannot be made under it.
  const QString blocker = dir_.filePath(QStringLiteral("blocker"));
  ASSERT_TRUE(WriteAll(blocker, "x"));
  // The stem is still returned when its folder cannot be made; the failure only shows in the
  // writes below.
  const LogFileStem stem = BuildLogFileStem(blocker, QDateTime(QDate(2024, 1, 31), QTime(9, 0)));
  const QString path = stem.stem + QLatin1String(kLogFileExtension);
  QString error;
  EXPECT_FALSE(WriteLogHeader(path, LoggerSettings{}, &error));
  EXPECT_FALSE(error.isEmpty());
  error.clear();
  EXPECT_FALSE(AppendLogRecord(path, Sample(1.0, 1), &error));
  EXPECT_FALSE(error.isEmpty());
}

// A file size limit makes the kernel accept only part of a write, as a full disk does.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // The default action of SIGXFSZ ends the process. Ignored, the signal lets the write fail with
    // an error that the store can handle.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered. An unprivileged process could not raise the hard limit
    // again, and the destructor has to restore both.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back before the handler, so the default action is not in force while the
    // small limit still applies. Both are process-wide, so the object should live only around the
    // write under test.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST_F(LogStoreTest, ShortAppendIsTakenBackAndLaterRecordsStayAligned) {
  const QString path = dir_.filePath(QStringLiteral("17.TLG"));
  ASSERT_TRUE(WriteLogHeader(path, LoggerSettings{}));
  ASSERT_TRUE(AppendLogRecord(path, Sample(1.0, 1)));
  {
    // The record would start at 565 and end at 629, but the limit is 605.
    FileSizeLimit limit(501 + 64 + 40);  // room for 40 bytes of the next record only
    QString error;
    EXPECT_FALSE(AppendLogRecord(path, Sample(2.0, 2), &error));
    EXPECT_FALSE(error.isEmpty());
    // The 40 bytes that were accepted are gone again after the failed append.
    EXPECT_EQ(QFileInfo(path).size(), 501 + 64);
  }
  ASSERT_TRUE(AppendLogRecord(path, Sample(3.0, 3)));
  const std::optional<ParsedLogFile> file = ReadLogFile(path);
  ASSERT_TRUE(file.has_value());
  // The failed record is not stored or retried; the next one takes its place at 565.
  ASSERT_EQ(file->records.size(), 2u);
  EXPECT_EQ(file->records[0].Time, 1.0);
  EXPECT_EQ(file->records[1].Time, 3.0);
  EXPECT_EQ(file->tornBytes, 0u);
}

// A new hour file used to be created empty and then filled: a kill or a full disk between the
// two left a file of 0 bytes, or cut inside its header, for every reader to stumble on. Now it
// appears whole or not at all (here a file-size limit stops it at nothing or inside the
// header), and the next write makes it whole; no temporary file stays behind.
TEST_F(LogStoreTest, NewHourFileAppearsWholeOrNotAtAll) {
  struct Case {
    const char* what;
    std::function<bool(const QString&, QString*)> write;
    qint64 whole;  // its size once written
  };
  const Case cases[] = {
      {"header",
       [this](const QString& path, QString* error) {
         return WriteLogHeader(path, LoggerSettings{}, error, Data());
       },
       501},
      {"record into a missing file",
       [this](const QString& path, QString* error) {
         return AppendLogRecord(path, Sample(1.0, 1), error, {}, Data());
       },
       501 + 64},
  };
  for (const Case& c : cases) {
    for (const rlim_t limit : {rlim_t{0}, rlim_t{300}}) {
      SCOPED_TRACE(std::string(c.what) + ", limit " + std::to_string(limit));
      const QString day = Data() + QStringLiteral("/20240131");
      ASSERT_TRUE(QDir(Data()).removeRecursively() || !QFileInfo::exists(Data()));
      ASSERT_TRUE(QDir().mkpath(day));
      const QString path = day + QStringLiteral("/14.TLG");
      {
        FileSizeLimit cut(limit);
        QString error;
        EXPECT_FALSE(c.write(path, &error));
        EXPECT_FALSE(error.isEmpty());
      }
      EXPECT_EQ(QDir(day).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList{});
      QString error;
      ASSERT_TRUE(c.write(path, &error)) << error.toStdString();
      EXPECT_EQ(QFileInfo(path).size(), c.whole);
      EXPECT_EQ(QDir(day).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList{QStringLiteral("14.TLG")});
    }
  }
}

// What a kill between writing the temporary file and naming it leaves, ".14.TLG.new", is no
// hour file to a reader of the day, and the next new file of that hour replaces it.
TEST_F(LogStoreTest, TemporaryFileOfAKilledCreationIsReplaced) {
  const QString day = Data() + QStringLiteral("/20240131");
  ASSERT_TRUE(QDir().mkpath(day));
  ASSERT_TRUE(WriteAll(day + QStringLiteral("/.14.TLG.new"), QByteArray(200, 'x')));
  EXPECT_FALSE(ReadLogFile(day + QStringLiteral("/14.TLG")).has_value());
  ASSERT_TRUE(WriteLogHeader(day + QStringLiteral("/14.TLG"), LoggerSettings{}, nullptr, Data()));
  EXPECT_EQ(QDir(day).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("14.TLG")});
  EXPECT_EQ(QFileInfo(day + QStringLiteral("/14.TLG")).size(), 501);
}

TEST_F(LogStoreTest, ReaderTakesEveryWholeRecordOfATornFile) {
  const QString path = dir_.filePath(QStringLiteral("torn.TLG"));
  LoggerSettings s;
  SetText(s.ChannelTitle[1], QStringLiteral("노즐"));
  ASSERT_TRUE(WriteLogHeader(path, s));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(AppendLogRecord(path, Sample(45000.0 + i, 20.0 + i)));
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.resize(501 + 2 * 64 + 50));
  f.close();

  LogFileReader reader;
  ASSERT_TRUE(reader.Open(path));
  ASSERT_TRUE(reader.Header().has_value());
  EXPECT_EQ(GetText(reader.Header()->ChannelTitle[1]), QStringLiteral("노즐"));
  EXPECT_EQ(reader.RecordCount(), 2);
  EXPECT_EQ(reader.TornBytes(), 50);
  std::optional<LogRecord> r = reader.Next();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, Sample(45000.0, 20.0));
  r = reader.Next();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->StoredValue(1), 21.0);
  EXPECT_FALSE(reader.Next().has_value());
  EXPECT_FALSE(reader.Next().has_value());
}

TEST_F(LogStoreTest, ReaderOfAFileGrowingWhileItIsRead) {
  const QString path = dir_.filePath(QStringLiteral("live.TLG"));
  ASSERT_TRUE(WriteLogHeader(path, LoggerSettings{}));
  ASSERT_TRUE(AppendLogRecord(path, Sample(1.0, 1)));
  LogFileReader reader;
  ASSERT_TRUE(reader.Open(path));
  ASSERT_TRUE(reader.Next().has_value());
  EXPECT_FALSE(reader.Next().has_value());
  ASSERT_TRUE(AppendLogRecord(path, Sample(2.0, 2)));
  // The end is not final: the same open reader, which has just returned nothing, finds the record
  // appended since.
  const std::optional<LogRecord> r = reader.Next();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Time, 2.0);
}

TEST_F(LogStoreTest, ReaderOfShortAndMissingFiles) {
  struct Case {
    const char* name;
    qsizetype size;
    bool header;
  };
  for (const Case c : {Case{"empty", 0, false}, Case{"half header", 250, false},
                       Case{"header only", 501, true}, Case{"header and a part", 540, true}}) {
    SCOPED_TRACE(c.name);
    // Filled with 'a', so no title has a NUL. A header counts as present once 501 bytes are there,
    // whatever they hold.
    QByteArray bytes(c.size, 'a');
    // Declared before the reader, so it is destroyed after it; the reader is given only a pointer.
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    LogFileReader reader;
    // Opening succeeds even for an empty device; a short file shows only in the missing header and
    // records.
    ASSERT_TRUE(reader.Open(&buffer));
    EXPECT_EQ(reader.Header().has_value(), c.header);
    EXPECT_FALSE(reader.Next().has_value());
    EXPECT_EQ(reader.RecordCount(), 0);
  }
  LogFileReader reader;
  EXPECT_FALSE(reader.Open(dir_.filePath(QStringLiteral("missing.TLG"))));
  EXPECT_FALSE(reader.ErrorString().isEmpty());
  // Next may be called after a failed open and simply gives nothing.
  EXPECT_FALSE(reader.Next().has_value());
}

TEST_F(LogStoreTest, ReaderOpensAReadOnlyFile) {
  const QString path = dir_.filePath(QStringLiteral("ro.TLG"));
  ASSERT_TRUE(WriteLogHeader(path, LoggerSettings{}));
  ASSERT_TRUE(AppendLogRecord(path, Sample(1.0, 1)));
  // Takes the write permission away after the records are stored, so a reader that asked for write
  // access would be refused for an ordinary user.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  LogFileReader reader;
  ASSERT_TRUE(reader.Open(path));
  EXPECT_TRUE(reader.Next().has_value());
}

}  // namespace
}  // namespace qelvo
