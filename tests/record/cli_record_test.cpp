// qelvo-cli record against the logger simulator on a real pseudo-terminal: the commands on
// the wire, the lines on standard output, the hour files, a clean end on SIGTERM and a
// reconnect after the simulator hangs up.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include "core/settings.h"
#include "record/log_reader.h"
#include "support/process_helpers.h"

namespace qelvo {
namespace {

const QString kBin = QStringLiteral(QELVO_BIN_DIR);

using test::WaitFor;

class CliRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Record 0 as a recorder of this logger holds it: type K, one sample per line.
    SettingsRecords records;
    ApplyDefaults(records);
    records[0].TcType = kTypeK;
    records[0].ChannelType.fill(kTypeK);
    records[0].SampleIntervalMin = 0;
    records[0].English = 1;
    records[0].HighAlarm[1] = 150.0;
    SetText(records[0].JobTitle, QStringLiteral("kiln 3"));
    ASSERT_TRUE(SaveSettingsFile(Path("qelvo.DAT"), records));

    sim_.setProgram(kBin + QStringLiteral("/qelvo-logger-sim"));
    sim_.setArguments({QStringLiteral("--port-map"), Path("ports.conf"), QStringLiteral("--port"),
                       QStringLiteral("COM7"), QStringLiteral("--ranges"),
                       QStringLiteral("0,6,6,6,6,6,6"), QStringLiteral("--channel"),
                       QStringLiteral("1=100"), QStringLiteral("--channel"),
                       QStringLiteral("2=50")});
    sim_.setStandardErrorFile(Path("sim.err"));
    sim_.start();
    ASSERT_TRUE(sim_.waitForStarted());
    ASSERT_TRUE(WaitFor(sim_, 5000, [&] { return sim_.canReadLine(); }));
    device_ = QString::fromUtf8(sim_.readLine()).trimmed();
    ASSERT_TRUE(device_.startsWith(QStringLiteral("/dev/")));
  }

  void TearDown() override { test::StopSimulator(sim_); }

  QString Path(const char* name) const { return dir_.filePath(QLatin1String(name)); }

  // What the simulated logger logged: one line per command received.
  QString Heard() const {
    QFile f(Path("sim.err"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  void StartRecorder(const QStringList& extra) {
    cli_.setProgram(kBin + QStringLiteral("/qelvo-cli"));
    cli_.setArguments(QStringList{QStringLiteral("record"), QStringLiteral("--settings"),
                                  Path("qelvo.DAT"), QStringLiteral("--data"), Path("data"),
                                  QStringLiteral("--ports"), Path("ports.conf")} +
                      extra);
    cli_.start();
    ASSERT_TRUE(cli_.waitForStarted());
  }

  QStringList StdoutLines() {
    out_ += QString::fromUtf8(cli_.readAllStandardOutput());
    return out_.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  // Every record of every hour file, in time order of the files.
  std::vector<LogRecord> AllRecords(QString* jobTitle = nullptr) {
    std::vector<LogRecord> all;
    QDir data(Path("data"));
    for (const QString& day : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
      QDir folder(data.filePath(day));
      for (const QString& name :
           folder.entryList({QStringLiteral("*.TLG")}, QDir::Files, QDir::Name)) {
        const std::optional<ParsedLogFile> file = ReadLogFile(folder.filePath(name));
        EXPECT_TRUE(file && file->header);
        if (file && file->header && jobTitle != nullptr) {
          *jobTitle = GetText(file->header->JobTitle);
        }
        if (file) {
          all.insert(all.end(), file->records.begin(), file->records.end());
        }
      }
    }
    return all;
  }

  QTemporaryDir dir_;
  QProcess sim_;
  QProcess cli_;
  QString device_;
  QString out_;
};

TEST_F(CliRecordTest, RecordsSamplesIntoTheHourFiles) {
  QElapsedTimer clock;
  clock.start();
  StartRecorder({QStringLiteral("--samples"), QStringLiteral("3"), QStringLiteral("COM7")});
  ASSERT_TRUE(cli_.waitForFinished(20000));
  EXPECT_EQ(cli_.exitCode(), 0) << cli_.readAllStandardError().toStdString();
  // The first sample about 3 ticks after the port opened, then one a second.
  EXPECT_GE(clock.elapsed(), 4000);

  const QStringList lines = StdoutLines();
  ASSERT_EQ(lines.size(), 3) << out_.toStdString();
  for (const QString& line : lines) {
    const QStringList f = line.split(QLatin1Char('\t'));
    ASSERT_EQ(f.size(), 4) << line.toStdString();
    EXPECT_EQ(f[0].size(), 19);  // "yyyy-mm-dd hh:mm:ss"
    EXPECT_NEAR(f[1].toDouble(), 100.0, 0.2);
    EXPECT_NEAR(f[2].toDouble(), 50.0, 0.2);
    EXPECT_NEAR(f[3].toDouble(), 25.0, 0.1);
  }
  QString job;
  const std::vector<LogRecord> records = AllRecords(&job);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(job, QStringLiteral("kiln 3"));
  for (const LogRecord& r : records) {
    EXPECT_NEAR(r.Channel1, 100.0, 0.2);
    EXPECT_NEAR(r.Channel2, 50.0, 0.2);
    EXPECT_EQ(r.HighAlarm, 150.0);
  }
  // The logger heard the stream start, and no relay command after it.
  const QString heard = Heard();
  EXPECT_EQ(heard.count(QStringLiteral("DK\n")), 1) << heard.toStdString();
  EXPECT_FALSE(heard.contains(QStringLiteral("DK\nD0"))) << heard.toStdString();
  EXPECT_EQ(heard.count(QStringLiteral("D1")), 0);
  // The relay-off command goes out before "DK": only the input is emptied between the two.
  EXPECT_TRUE(heard.contains(QStringLiteral("D0\nDK\n"))) << heard.toStdString();
}

TEST_F(CliRecordTest, DevicePathAndSigtermEndCleanly) {
  StartRecorder({device_});
  ASSERT_TRUE(WaitFor(cli_, 15000, [&] { return StdoutLines().size() >= 2; }));
  ::kill(static_cast<pid_t>(cli_.processId()), SIGTERM);
  ASSERT_TRUE(cli_.waitForFinished(5000));
  EXPECT_EQ(cli_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(cli_.exitCode(), 0);
  const QString err = QString::fromUtf8(cli_.readAllStandardError());
  EXPECT_TRUE(err.contains(QStringLiteral(", Recording End. "))) << err.toStdString();
  // Every sample printed is in the files, and nothing else.
  EXPECT_EQ(AllRecords().size(), static_cast<std::size_t>(StdoutLines().size()));
}

TEST_F(CliRecordTest, ReconnectsAfterTheLoggerHangsUp) {
  StartRecorder({QStringLiteral("COM7")});
  ASSERT_TRUE(WaitFor(cli_, 15000, [&] { return StdoutLines().size() >= 1; }));
  // A new pseudo-terminal under the same port map entry, a second later.
  sim_.write("reopen 1\n");
  ASSERT_TRUE(sim_.waitForBytesWritten(3000));
  QString err;
  ASSERT_TRUE(WaitFor(cli_, 20000, [&] {
    err += QString::fromUtf8(cli_.readAllStandardError());
    return err.contains(QStringLiteral("DAQ1 Port reconnected"));
  })) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("DAQ1 Port closed")));
  const qsizetype before = StdoutLines().size();
  ASSERT_TRUE(WaitFor(cli_, 10000, [&] { return StdoutLines().size() >= before + 2; }));
  ::kill(static_cast<pid_t>(cli_.processId()), SIGINT);
  ASSERT_TRUE(cli_.waitForFinished(5000));
  EXPECT_EQ(cli_.exitCode(), 0);
  EXPECT_EQ(AllRecords().size(), static_cast<std::size_t>(StdoutLines().size()));
  // After the reconnect only "DK" again: the relay stays as it was.
  const QString heard = Heard();
  EXPECT_EQ(heard.count(QStringLiteral("DK\n")), 2) << heard.toStdString();
  // The one "D0" is the first opening's.
  EXPECT_EQ(heard.count(QStringLiteral("D0\n")), 1) << heard.toStdString();
}

}  // namespace
}  // namespace qelvo
