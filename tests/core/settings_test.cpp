#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>

#include "core/settings.h"
#include "support/files.h"

namespace qelvo {
namespace {

using test::ReadAll;
using test::WriteAll;

// The settings file kept with the tests: its two records with Korean texts.
const QString kFixture = QStringLiteral(QELVO_TEST_DATA "/settings_cp949.dat");

// Copies the bytes because doubles sit at offsets such as 324, which is no multiple of 8, so
// reading through a cast pointer would be undefined. The offset is not checked; callers assert the
// file size first.
template <typename T>
T At(const QByteArray& bytes, int offset) {
  T v{};
  std::memcpy(&v, bytes.constData() + offset, sizeof v);
  return v;
}

// Stops at the first NUL and does not decode, so expectations are written as raw CP949 bytes.
std::string Cp949At(const QByteArray& bytes, int offset) {
  return std::string(bytes.constData() + offset);
}

class SettingsFileTest : public ::testing::Test {
 protected:
  // Must stay declared before path, whose initializer calls it: members are initialized in the
  // order of declaration.
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("qelvo.DAT"));
};

// The defaults land at the documented offsets of the file, doubles unaligned included.
TEST_F(SettingsFileTest, DefaultsAtDocumentedOffsets) {
  SettingsRecords records;
  ApplyDefaults(records);
  ASSERT_TRUE(SaveSettingsFile(path, records));
  const QByteArray f = ReadAll(path);
  ASSERT_EQ(f.size(), 1920);
  EXPECT_EQ(At<std::int32_t>(f, 0), 0);
  EXPECT_EQ(At<std::int32_t>(f, 4), 1);
  EXPECT_EQ(At<std::int32_t>(f, 8), 0);
  EXPECT_EQ(At<double>(f, 40), 2500.0);
  // Element 0 of each array is checked apart from the other six. Seven doubles take 56 bytes, so
  // the array at 40 ends where the one at 96 begins.
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(At<double>(f, 40 + 8 * n), 39.0625);
    EXPECT_EQ(At<double>(f, 96 + 8 * n), 1.0);
  }
  EXPECT_EQ(At<double>(f, 96), 0.0);
  EXPECT_EQ(At<double>(f, 208), 5.0);
  EXPECT_EQ(At<double>(f, 216), 1.0);
  EXPECT_EQ(At<double>(f, 224), 0.0);
  EXPECT_EQ(Cp949At(f, 232), "C:\\Qelvo");
  EXPECT_EQ(At<std::int32_t>(f, 312), 1);
  EXPECT_EQ(At<std::int32_t>(f, 316), 1);
  EXPECT_EQ(At<std::int32_t>(f, 320), 0);
  for (int n = 0; n <= 6; ++n) {
    EXPECT_EQ(At<double>(f, 324 + 8 * n), 56.0);
    EXPECT_EQ(At<double>(f, 380 + 8 * n), -100.0);
  }
  EXPECT_EQ(At<double>(f, 436), 0.0);
  EXPECT_EQ(At<double>(f, 444), 100.0);
  const std::string title = "\xBF\xC2\xB5\xB5 \xC2\xF7\xC6\xAE(Type-K)";  // 온도 차트(Type-K)
  // Two Hangul syllables, a space, two more and "(Type-K)" make 4 + 1 + 4 + 8 bytes. The zero
  // check at the end of the test relies on this length.
  ASSERT_EQ(title.size(), 17u);
  EXPECT_EQ(Cp949At(f, 452), title);
  EXPECT_EQ(Cp949At(f, 533), title);
  EXPECT_EQ(Cp949At(f, 614), "");
  EXPECT_EQ(Cp949At(f, 695), "\xBF\xC2\xB5\xB5(C)");  // 온도(C)
  // From here the texts are 21 bytes apart: 776 is element 0 and 776 + 6 * 21 = 902 is element 6.
  EXPECT_EQ(Cp949At(f, 776), "");
  EXPECT_EQ(Cp949At(f, 797), "\xBD\xC9\xBA\xCE\xBF\xC2\xB5\xB5");  // 심부온도
  EXPECT_EQ(Cp949At(f, 818), "\xBD\xC7\xB3\xBB\xBF\xC2\xB5\xB5");  // 실내온도
  EXPECT_EQ(Cp949At(f, 839), "A-3");
  EXPECT_EQ(Cp949At(f, 902), "A-6");
  EXPECT_EQ(Cp949At(f, 923), "A30000");
  EXPECT_EQ(Cp949At(f, 933), "QYXR-4400");
  EXPECT_EQ(At<std::int32_t>(f, 956), 35);
  // Everything else of record 0 is zero, and record 1 is all zeros.
  EXPECT_EQ(f.mid(960), QByteArray(960, '\0'));
  // The title's field has 81 bytes; the 64 after the text must be zero, not leftovers of memory.
  EXPECT_EQ(f.mid(452 + 17, 81 - 17), QByteArray(81 - 17, '\0'));
}

// A file built by hand from the layout loads to the values it was built with.
TEST_F(SettingsFileTest, HandBuiltCp949FixtureLoads) {
  SettingsRecords records;
  ASSERT_TRUE(LoadSettings(QStringLiteral(QELVO_TEST_DATA "/settings_cp949.dat"), records));
  const LoggerSettings& r = records[0];
  EXPECT_EQ(r.PortIndex, 3);
  EXPECT_EQ(r.TcType, 7);
  EXPECT_EQ(r.ChannelType[6], 6);
  EXPECT_EQ(r.RangeMv[1], 19.5313);
  EXPECT_EQ(r.ConvT1[2], 1.25);
  EXPECT_EQ(r.ConvT0[6], 0.125);
  EXPECT_EQ(r.SupplyVoltage, 4.98);
  EXPECT_EQ(r.CorrA0, -0.0031);
  EXPECT_EQ(GetText(r.DataFolder), QStringLiteral("D:\\실험\\Data"));
  EXPECT_EQ(r.SampleIntervalMin, 5);
  EXPECT_EQ(r.Smoothing, 0);
  EXPECT_EQ(r.English, 1);
  EXPECT_EQ(r.HighAlarm[1], 120.5);
  EXPECT_EQ(r.HighAlarm[6], 1e20);
  EXPECT_EQ(r.LowAlarm[6], -1e-5);
  EXPECT_EQ(r.YAxisMin, -20.0);
  EXPECT_EQ(r.YAxisMax, 350.0);
  EXPECT_EQ(GetText(r.JobTitle), QStringLiteral("가마 3호 시험"));
  EXPECT_EQ(GetText(r.XAxisTitle), QStringLiteral("시간"));
  EXPECT_EQ(GetText(r.ChannelTitle[1]), QStringLiteral("가나다라마바사아자차"));
  EXPECT_EQ(r.ChannelTitle[1][20], '\0');  // 20 bytes of text, the NUL last
  EXPECT_EQ(GetText(r.ChannelTitle[6]), QStringLiteral("A-6"));
  EXPECT_EQ(GetText(r.ModelName), QStringLiteral("QYXR-4400"));
  EXPECT_EQ(r.RelayDelayMin, 12);
  // The defaults leave this record all zero, so a 1 and a text here can only come from the file.
  EXPECT_EQ(records[1].RecordIndex, 1);
  EXPECT_EQ(GetText(records[1].JobTitle), QStringLiteral("spare"));

  // Saved again, the very same 1920 bytes come back.
  ASSERT_TRUE(SaveSettingsFile(path, records));
  // The comparison of whole files also covers bytes that no field check above looks at.
  const QByteArray fixture = ReadAll(kFixture);
  ASSERT_EQ(fixture.size(), 1920);
  EXPECT_EQ(ReadAll(path), fixture);
}

// Bytes after a text's NUL and texts without a NUL survive a round trip unchanged.
TEST_F(SettingsFileTest, ArbitraryBytesRoundTrip) {
  QByteArray bytes(1920, '\0');
  // 37 is odd, so any 256 bytes in a row hold each byte value once, NUL included: 11, 48, 85 and
  // so on.
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 37 + 11) & 0xFF);
  ASSERT_TRUE(WriteAll(path, bytes));
  SettingsRecords records;
  ASSERT_TRUE(LoadSettings(path, records));
  const QString copy = dir.filePath(QStringLiteral("copy.DAT"));
  ASSERT_TRUE(SaveSettingsFile(copy, records));
  EXPECT_EQ(ReadAll(copy), bytes);
}

TEST_F(SettingsFileTest, ShortFileLeavesTheRestZero) {
  SettingsRecords defaults;
  ApplyDefaults(defaults);
  ASSERT_TRUE(SaveSettingsFile(path, defaults));
  QByteArray bytes = ReadAll(path).left(208);
  ASSERT_EQ(bytes.size(), 208);
  ASSERT_TRUE(WriteAll(path, bytes));

  SettingsRecords records;
  std::size_t fileBytes = 0;
  ASSERT_TRUE(LoadSettings(path, records, nullptr, &fileBytes));
  EXPECT_EQ(fileBytes, 208u);
  EXPECT_EQ(records[0].RangeMv, defaults[0].RangeMv);
  EXPECT_EQ(records[0].ConvT1, defaults[0].ConvT1);
  EXPECT_EQ(records[0].SupplyVoltage, 0.0);
  EXPECT_EQ(records[0].SampleIntervalMin, 0);
  EXPECT_EQ(records[0].HighAlarm[1], 0.0);
  EXPECT_EQ(GetText(records[0].DataFolder), QString());
  EXPECT_EQ(records[1], LoggerSettings{});
}

// What is said of a file cut short: its path as it is (a "%2" in it stays) and its length.
TEST(ShortSettingsFileNotice, NamesThePathAndTheLength) {
  const QString path = QStringLiteral("/tmp/a%2b/qelvo.DAT");
  EXPECT_EQ(ShortSettingsFileNotice(path, 0, false),
            QStringLiteral("the settings file /tmp/a%2b/qelvo.DAT is 0 bytes, not 1920: missing "
                           "fields read as zero"));
  EXPECT_EQ(ShortSettingsFileNotice(path, 1919, true),
            QStringLiteral("설정 파일 /tmp/a%2b/qelvo.DAT의 크기가 1920바이트가 아니라 "
                           "1919바이트입니다: 없는 항목은 0으로 읽습니다"));
  EXPECT_EQ(ShortSettingsFileNotice(path, 1920, false), QString());
}

TEST_F(SettingsFileTest, LongFileLoadsItsFirst1920Bytes) {
  QByteArray bytes = ReadAll(kFixture);
  ASSERT_EQ(bytes.size(), 1920);
  bytes.append(QByteArray(3000 - 1920, '\x7F'));
  ASSERT_TRUE(WriteAll(path, bytes));
  SettingsRecords records;
  std::size_t fileBytes = 0;
  ASSERT_TRUE(LoadSettings(path, records, nullptr, &fileBytes));
  EXPECT_EQ(fileBytes, 1920u);  // nothing to say of a longer file
  ASSERT_TRUE(SaveSettingsFile(path, records));
  EXPECT_EQ(ReadAll(path), bytes.left(1920));
}

TEST_F(SettingsFileTest, MissingFileAppliesDefaults) {
  SettingsRecords records;
  // A planted value, to show that the records are overwritten even though the call returns false.
  records[0].PortIndex = 9;
  EXPECT_FALSE(LoadSettings(dir.filePath(QStringLiteral("none.DAT")), records));
  SettingsRecords defaults;
  ApplyDefaults(defaults);
  EXPECT_EQ(records, defaults);
}

// A write that cannot complete leaves the previous file whole and reports the failure.
TEST_F(SettingsFileTest, FailedSaveKeepsThePreviousFile) {
  const QByteArray original = ReadAll(kFixture);
  ASSERT_EQ(original.size(), 1920);
  ASSERT_TRUE(WriteAll(path, original));
  SettingsRecords records;
  ApplyDefaults(records);
  // A file size limit makes the write fail part way, as a full disk would.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit limited = previous;
  // 1000 bytes is less than the 1920 to be written. Only the soft limit is lowered, since an
  // ordinary process could not raise the hard one again.
  limited.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &limited);
  QString error;
  const bool saved = SaveSettingsFile(path, records, &error);
  // The limit goes back before the signal handler and before any check, because it would hold for
  // every later write of the process. No ASSERT may stand between setting and restoring it, as it
  // would return early.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(saved);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadAll(path), original);
}

TEST(SettingsFields, TextsAreCutWithoutSplittingAHangulSyllable) {
  // 21 bytes hold 20 of text and the NUL, hence ten syllables.
  TextField<21> field{};
  SetText(field, QStringLiteral("가나다라마바사아자차카"));  // 22 bytes: the last syllable goes
  EXPECT_EQ(GetText(field), QStringLiteral("가나다라마바사아자차"));
  SetText(field, QStringLiteral("abc가나다라마바사아자차"));  // 23 bytes: cut before a syllable
  EXPECT_EQ(GetText(field), QStringLiteral("abc가나다라마바사아"));
  // "abc" and eight syllables are 3 + 16 bytes; a ninth would end at 21, past the 20 allowed.
  EXPECT_EQ(TextBytes(field).size(), 19u);
  TextField<5> full{};
  full.fill('x');  // no NUL at all, as in a damaged file
  // Reading must stop at the end of the field when no NUL does it.
  EXPECT_EQ(GetText(full), QStringLiteral("xxxxx"));
}

TEST(SettingsPath, ExtensionBecomesDat) {
  EXPECT_EQ(SettingsFilePath(QStringLiteral("/opt/qelvo/bin/qelvo")),
            QStringLiteral("/opt/qelvo/bin/qelvo.DAT"));
  // Only the extension of the file name is replaced; the dot in the folder "q.d" stays.
  EXPECT_EQ(SettingsFilePath(QStringLiteral("/opt/q.d/Qelvo.exe")),
            QStringLiteral("/opt/q.d/Qelvo.DAT"));
}

}  // namespace
}  // namespace qelvo
