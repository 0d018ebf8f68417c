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
