// Port names to devices through the port map file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "link/port_map.h"

namespace qelvo {
namespace {

TEST(PortMap, ParseTable) {
  QStringList warnings;
  const PortMap map = PortMap::Parse(
      "# the bench logger\n"
      "COM3=/dev/ttyUSB0\n"
      "  com4 = /dev/pts/7  \r\n"
      "\n"
      "COM=x\n"
      "COM5\n"
      "COM6=relative/path\n"
      "COM0=/dev/ttyS9\n"
      "COM05=/dev/ttyS9\n"
      "COM7=/dev/tty\x01X\n"
      "COM3=/dev/ttyUSB1\n",
      QStringLiteral("ports.conf"), &warnings);
  EXPECT_EQ(map.DevicePath(QStringLiteral("COM3")), QStringLiteral("/dev/ttyUSB1"));
  EXPECT_EQ(map.DevicePath(QStringLiteral("COM4")), QStringLiteral("/dev/pts/7"));
  EXPECT_EQ(map.DevicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
  EXPECT_EQ(map.DevicePath(QStringLiteral("COM10")), QStringLiteral("/dev/ttyS9"));
  EXPECT_EQ(map.DevicePath(QStringLiteral("COM6")), QStringLiteral("/dev/ttyS5"));
  EXPECT_EQ(map.DevicePath(QStringLiteral("/dev/pts/3")), QStringLiteral("/dev/pts/3"));
  EXPECT_EQ(map.DevicePath(QStringLiteral("No Use")), QString());
  EXPECT_EQ(map.DevicePath(QStringLiteral("COM0")), QString());
  ASSERT_EQ(warnings.size(), 6);
  EXPECT_EQ(warnings[0], QStringLiteral("ports.conf line 5 ignored: COM=x"));
  EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("ports.conf line 6 ")));
}

QString WriteMap(const QTemporaryDir& dir, const QByteArray& text) {
  const QString path = dir.filePath(QStringLiteral("ports.conf"));
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  EXPECT_EQ(f.write(text), text.size());
  return path;
}

// Lines past the first 64 KiB were dropped without a word, and a line cut at the limit was
// read as far as it went (COM2=/dev/ttyUSB12 could become COM2=/dev/ttyUSB1).
TEST(PortMap, LinesPastTheReadLimitAreWarnedAbout) {
  QTemporaryDir dir;
  QByteArray text = "COM1=/dev/pts/4\n# " + QByteArray(PortMap::kMaxBytes - 30, 'x') + "\n";
  text += "COM2=/dev/ttyUSB12\nCOM3=/dev/pts/5\n";
  ASSERT_LT(text.indexOf("COM2"), PortMap::kMaxBytes);
  ASSERT_GT(text.indexOf("COM3"), PortMap::kMaxBytes);
  QStringList warnings;
  const PortMap map = PortMap::Load(WriteMap(dir, text), &warnings);
  EXPECT_EQ(map.Entry(1), QStringLiteral("/dev/pts/4"));
  EXPECT_EQ(map.Entry(2), std::nullopt);
  EXPECT_EQ(map.Entry(3), std::nullopt);
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_EQ(warnings[0], QStringLiteral("ports.conf line 3 and the lines after it ignored: the "
                                        "file is longer than 65536 bytes"));
}

// A 1 MB junk line printed 65 KB into the error log at every retry.
TEST(PortMap, WarningsQuoteALongLineInPart) {
  QTemporaryDir dir;
  QStringList warnings;
  PortMap::Load(WriteMap(dir, "COM1=/dev/pts/4\n" + QByteArray(1 << 20, 'j') + "\n"), &warnings);
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("ports.conf line 2 and the lines after")));
  warnings.clear();
  PortMap::Load(WriteMap(dir, "COM1=" + QByteArray(1000, 'j') + "\n"), &warnings);
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_EQ(warnings[0], QStringLiteral("ports.conf line 1 ignored: COM1=") + QString(75, 'j') +
                             QStringLiteral("... (1005 characters)"));
}

// A map of nothing but bad lines gave one warning per line (thousands in the error log), and a
// control byte in a line reached the log raw. Now the first 20 are named, escaped, and the rest
// counted in one warning.
TEST(PortMap, ManyBadLinesAreCountedAndControlBytesEscaped) {
  QByteArray text;
  for (int i = 0; i < 1000; ++i) {
    text += "COM\x1b[2J\n";
  }
  QStringList warnings;
  PortMap::Parse(text, QStringLiteral("ports.conf"), &warnings);
  ASSERT_EQ(warnings.size(), 21);
  EXPECT_EQ(warnings[0], QStringLiteral("ports.conf line 1 ignored: COM\\x1b[2J"));
  EXPECT_EQ(warnings[20], QStringLiteral("ports.conf: 980 more lines ignored"));
}

// Every reopen of a port reloads the map, and every retry after a loss logged the same bad
// lines again: the ports' warnings come once per distinct content.
TEST(PortMap, WarningsComeOncePerContent) {
  QTemporaryDir dir;
  const QString path = WriteMap(dir, "COM1=/dev/pts/4\nbad one\nbad two\n");
  const auto warningsOfLoad = [&](PortMap::Warn warn) {
    QStringList warnings;
    const PortMap map = PortMap::Load(path, &warnings, warn);
    EXPECT_EQ(map.Entry(1), QStringLiteral("/dev/pts/4"));
    return warnings.size();
  };
  EXPECT_EQ(warningsOfLoad(PortMap::Warn::OncePerContent), 2);
  EXPECT_EQ(warningsOfLoad(PortMap::Warn::OncePerContent), 0);
  EXPECT_EQ(warningsOfLoad(PortMap::Warn::Always), 2);
  WriteMap(dir, "COM1=/dev/pts/4\nbad one\nbad three\n");
  EXPECT_EQ(warningsOfLoad(PortMap::Warn::OncePerContent), 2);
  EXPECT_EQ(warningsOfLoad(PortMap::Warn::OncePerContent), 0);
  // The same content elsewhere is another map.
  QTemporaryDir other;
  QStringList warnings;
  PortMap::Load(WriteMap(other, "COM1=/dev/pts/4\nbad one\nbad three\n"), &warnings,
                PortMap::Warn::OncePerContent);
  EXPECT_EQ(warnings.size(), 2);
}

// Found by fuzz_port_map: the memory of warned contents was emptied when full, and the map
// loaded right then warned again at its next load.
TEST(PortMap, TheLatestMapIsNotWarnedAgainAfterManyOthers) {
  QTemporaryDir dir;
  const QString path = WriteMap(dir, "B\n\xdf\xc2\x0e\xdf\xc2\x0e,");
  for (int i = 0; i < 1200; ++i) {  // more contents than the memory keeps
    ASSERT_TRUE(QFile::copy(path, path + QString::number(i)));
    QStringList warnings;
    PortMap::Load(path + QString::number(i), &warnings, PortMap::Warn::OncePerContent);
    ASSERT_EQ(warnings.size(), 2) << i;
    warnings.clear();
    PortMap::Load(path + QString::number(i), &warnings, PortMap::Warn::OncePerContent);
    ASSERT_EQ(warnings.size(), 0) << i;
    QFile::remove(path + QString::number(i));
  }
}

TEST(PortMap, ComNames) {
  EXPECT_EQ(ComNumber(QStringLiteral("COM1")), 1);
  EXPECT_EQ(ComNumber(QStringLiteral("com10")), 10);
  EXPECT_EQ(ComNumber(QStringLiteral("COM")), std::nullopt);
  EXPECT_EQ(ComNumber(QStringLiteral("COM1a")), std::nullopt);
  EXPECT_EQ(ComNumber(QStringLiteral("COM-1")), std::nullopt);
  EXPECT_EQ(ComNumber(QStringLiteral("COM256")), std::nullopt);
  EXPECT_EQ(ComName(3), QStringLiteral("COM3"));
}

TEST(PortMap, WriteEntryReplacesOnlyThatPort) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ports.conf"));
  ASSERT_TRUE(PortMap::WriteEntry(path, 1, QStringLiteral("/dev/pts/4")));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("# keep me\nCOM2=/dev/ttyUSB0\nbad line\n");
  }
  ASSERT_TRUE(PortMap::WriteEntry(path, 1, QStringLiteral("/dev/pts/9")));
  ASSERT_TRUE(PortMap::WriteEntry(path, 3, QStringLiteral("/dev/pts/10")));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("COM1=/dev/pts/9\n# keep me\nCOM2=/dev/ttyUSB0\nbad line\n"
                                    "COM3=/dev/pts/10\n"));
  QStringList warnings;
  const PortMap map = PortMap::Load(path, &warnings);
  EXPECT_EQ(map.Entry(1), QStringLiteral("/dev/pts/9"));
  EXPECT_EQ(warnings.size(), 1);
  EXPECT_FALSE(PortMap::WriteEntry(path, 1, QStringLiteral("pts/1")));
  EXPECT_TRUE(PortMap::Load(dir.filePath(QStringLiteral("none.conf")), &warnings).Entry(1) ==
              std::nullopt);
  EXPECT_EQ(warnings.size(), 1);
}

}  // namespace
}  // namespace qelvo
