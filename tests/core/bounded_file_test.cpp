// The bounded reader of configuration files on the special files a user may leave in their
// place: a FIFO without a writer, a device that never ends, a folder, a sparse 4 GiB file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/bounded_file.h"
#include "support/files.h"

namespace qelvo {
namespace {

constexpr qint64 kLimit = 64 * 1024;

class BoundedFileTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
  QTemporaryDir dir_;
};

TEST_F(BoundedFileTest, ReadsARegularFileWhole) {
  ASSERT_TRUE(test::WriteAll(Path("ports.conf"), "COM1=/dev/ttyUSB0\n"));
  const BoundedFile file = ReadBoundedFile(Path("ports.conf"), kLimit);
  EXPECT_TRUE(file.Read());
  EXPECT_FALSE(file.cut);
  EXPECT_EQ(file.bytes, QByteArray("COM1=/dev/ttyUSB0\n"));
}

TEST_F(BoundedFileTest, MissingFileIsNoFailure) {
  const BoundedFile file = ReadBoundedFile(Path("none.conf"), kLimit);
  EXPECT_EQ(file.outcome, BoundedFile::Outcome::Missing);
  EXPECT_TRUE(file.error.isEmpty());
}

// A FIFO without a writer used to hang the reader in open(); /dev/zero used to be read until
// the memory ran out.
TEST_F(BoundedFileTest, SpecialFilesAreRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path("zero")));
  for (const char* name : {"fifo", "zero", "."}) {
    const BoundedFile file = ReadBoundedFile(Path(name), kLimit);
    EXPECT_EQ(file.outcome, BoundedFile::Outcome::Failed) << name;
    EXPECT_EQ(file.error, QStringLiteral("not a regular file")) << name;
    EXPECT_TRUE(file.bytes.isEmpty()) << name;
  }
}

TEST_F(BoundedFileTest, AHugeFileIsReadOnlyToTheLimit) {
  QFile huge(Path("huge.conf"));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  ASSERT_TRUE(huge.resize(qint64{4} << 30));  // sparse: no disk space taken
  huge.close();
  const BoundedFile file = ReadBoundedFile(Path("huge.conf"), kLimit);
  ASSERT_TRUE(file.Read());
  EXPECT_TRUE(file.cut);
  EXPECT_EQ(file.bytes.size(), kLimit);
  EXPECT_EQ(file.fileSize, qint64{4} << 30);
}

TEST(EscapeControlBytes, QuotesControlBytesAsEscapes) {
  struct Case {
    QByteArray bytes;
    QString quoted;
  };
  const Case cases[] = {
      {"COM1=/dev/ttyS0", QStringLiteral("COM1=/dev/ttyS0")},
      {"\x1b[2Jx", QStringLiteral("\\x1b[2Jx")},
      {QByteArray("a\0b\r\x7f", 5), QStringLiteral("a\\x00b\\x0d\\x7f")},
      {"back\\slash", QStringLiteral("back\\\\slash")},
      {"온도", QStringLiteral("온도")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeControlBytes(c.bytes), c.quoted) << c.bytes.toStdString();
  }
}

}  // namespace
}  // namespace qelvo
