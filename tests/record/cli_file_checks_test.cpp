// qelvo-cli dump and settings on awkward files: a name that looks like a message pattern is
// printed as it is, and a FIFO is refused instead of blocking the command.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "core/settings.h"
#include "record/log_store.h"
#include "support/files.h"
#include "support/process_helpers.h"

namespace qelvo {
namespace {

const QString kCli = QStringLiteral(QELVO_BIN_DIR "/qelvo-cli");

using test::ProcessRun;
using test::RunCli;

// "x%1y.TLG" was printed as "x1y.TLG ... of %2 bytes": the name became a pattern.
TEST(CliFileChecks, DumpPrintsAPatternLikeFileNameAsItIs) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("x%1y.TLG"));
  ASSERT_TRUE(WriteLogHeader(path, LogHeader{}));
  ASSERT_TRUE(AppendLogRecord(path, TwoChannelLogRecord(45000.0, 100.0, 1.0, 2.0, 3.0)));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("torn");  // a torn last record: the warning names the file
  }
  const ProcessRun r = RunCli({QStringLiteral("dump"), path});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.OutText().startsWith(QStringLiteral("== ") + path + QLatin1Char('\n')))
      << r.out.toStdString();
  EXPECT_EQ(r.err, QStringLiteral("qelvo-cli: dump: ") + path +
                       QStringLiteral(": skipped a torn last record of 4 bytes\n"));

  const QString missing = dir.filePath(QStringLiteral("a%1b%2.TLG"));
  const ProcessRun m = RunCli({QStringLiteral("dump"), missing});
  EXPECT_EQ(m.exitCode, 1);
  EXPECT_TRUE(m.err.startsWith(QStringLiteral("qelvo-cli: dump: cannot read ") + missing +
                               QStringLiteral(": ")))
      << m.err.toStdString();
}

TEST(CliFileChecks, FifoIsRefusedWithoutBlocking) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fifo = dir.filePath(QStringLiteral("pipe.TLG"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const ProcessRun dump = RunCli({QStringLiteral("dump"), fifo});
  EXPECT_EQ(dump.exitCode, 1);
  EXPECT_EQ(dump.err, QStringLiteral("qelvo-cli: dump: cannot read ") + fifo +
                          QStringLiteral(": not a regular file\n"));
  const ProcessRun settings = RunCli({QStringLiteral("settings"), fifo});
  EXPECT_EQ(settings.exitCode, 2);
  EXPECT_EQ(settings.err,
            QStringLiteral("qelvo-cli: settings: not a regular file: ") + fifo + QLatin1Char('\n'));
}

// A settings file shorter than its 1920 bytes (0 after a crash) was used in silence: a
// recording then stored no reading on any channel. Each command that reads it says so once,
// on standard error, and goes on with the missing fields as zero.
TEST(CliFileChecks, ShortSettingsFileIsSaidOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  SettingsRecords records;
  ApplyDefaults(records);
  const QString whole = dir.filePath(QStringLiteral("whole.DAT"));
  ASSERT_TRUE(SaveSettingsFile(whole, records));
  const QByteArray bytes = test::ReadAll(whole);
  ASSERT_EQ(bytes.size(), 1920);
  struct Case {
    qsizetype bytes;
    const char* notice;  // nullptr: nothing said
  };
  const Case cases[] = {
      {0, "the settings file %1 is 0 bytes, not 1920: missing fields read as zero\n"},
      {208, "the settings file %1 is 208 bytes, not 1920: missing fields read as zero\n"},
      {1919, "the settings file %1 is 1919 bytes, not 1920: missing fields read as zero\n"},
      {1920, nullptr},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QStringLiteral("cut %1.DAT").arg(c.bytes));
    ASSERT_TRUE(test::WriteAll(path, bytes.left(c.bytes)));
    const QString notice = c.notice != nullptr ? QString::fromUtf8(c.notice).arg(path) : QString();
    const QStringList commands[] = {
        {QStringLiteral("settings"), path},
        {QStringLiteral("convert"), QStringLiteral("--settings"), path},
        {QStringLiteral("report"), QStringLiteral("--settings"), path, QStringLiteral("--data"),
         dir.filePath(QStringLiteral("none")), QStringLiteral("--from"),
         QStringLiteral("2024-01-31 14:00"), QStringLiteral("--to"),
         QStringLiteral("2024-01-31 15:00"), QStringLiteral("-o"),
         dir.filePath(QStringLiteral("r.pdf"))},
    };
    for (const QStringList& args : commands) {
      SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
      const ProcessRun r = RunCli(args);
      if (notice.isEmpty()) {
        EXPECT_FALSE(r.err.contains(QStringLiteral("not 1920"))) << r.err.toStdString();
      } else {
        EXPECT_EQ(r.err.count(notice), 1) << r.err.toStdString();
      }
      if (args[0] != QStringLiteral("report")) {  // the report has no hour file to read
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
      }
    }
  }
}

// Output that cannot be written used to go unnoticed: exit 0 with nothing said on a full
// disk, and a `| head -1` reader that had gone left the command formatting every file.
class CliOutputFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    hourFile_ = dir_.filePath(QStringLiteral("14.TLG"));
    ASSERT_TRUE(WriteLogHeader(hourFile_, LogHeader{}));
    for (int i = 0; i < 20000; ++i) {  // about 1.2 MB of text: far more than a pipe holds
      ASSERT_TRUE(AppendLogRecord(
          hourFile_, TwoChannelLogRecord(45000.0 + i / 86400.0, 100.0, 1.0, 2.0, 3.0)));
    }
  }
  QTemporaryDir dir_;
  QString hourFile_;
};

TEST_F(CliOutputFailures, AFullOutputIsAnErrorWithAMessage) {
  if (!QFile::exists(QStringLiteral("/dev/full"))) {
    GTEST_SKIP() << "no /dev/full";
  }
  const QStringList commands[] = {
      {QStringLiteral("dump"), QStringLiteral("--csv"), hourFile_},
      {QStringLiteral("dump"), hourFile_},
      {QStringLiteral("settings"), QStringLiteral(QELVO_TEST_DATA "/settings_cp949.dat")},
      {QStringLiteral("emf"), QStringLiteral("K"), QStringLiteral("100")},
      {QStringLiteral("temp"), QStringLiteral("K"), QStringLiteral("4.096")},
  };
  for (const QStringList& args : commands) {
    SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
    QProcess p;
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(kCli, args);
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError())
                    .contains(QStringLiteral("qelvo-cli: cannot write the output: ")));
  }
}

TEST_F(CliOutputFailures, AReaderThatHasGoneEndsTheCommandQuietly) {
  QStringList files;
  for (int i = 0; i < 20; ++i) {
    files << hourFile_;
  }
  QProcess shell;
  shell.setProgram(QStringLiteral("/bin/bash"));
  shell.setArguments(QStringList{QStringLiteral("-c"),
                                 QStringLiteral("\"$@\" 2>\"$ERR\" | head -n 1 >/dev/null; "
                                                "exit \"${PIPESTATUS[0]}\""),
                                 QStringLiteral("closed-output"), kCli, QStringLiteral("dump"),
                                 QStringLiteral("--csv")} +
                     files);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ERR"), dir_.filePath(QStringLiteral("err.txt")));
  shell.setProcessEnvironment(env);
  shell.start();
  ASSERT_TRUE(shell.waitForFinished(20000));
  EXPECT_EQ(shell.exitCode(), 141);
  QFile err(dir_.filePath(QStringLiteral("err.txt")));
  ASSERT_TRUE(err.open(QIODevice::ReadOnly));
  EXPECT_TRUE(err.readAll().isEmpty());
}

}  // namespace
}  // namespace qelvo
