// The alarm check of qelvo-cli record against the logger simulator on a real pseudo-terminal:
// the relay commands the logger heard, the alarm messages on standard error and the event log.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <memory>

#include "core/cp949.h"
#include "core/settings.h"
#include "record/log_reader.h"
#include "support/files.h"
#include "support/logger_simulator.h"
#include "support/settings_file.h"

namespace qelvo {
namespace {

const QString kBin = QStringLiteral(QELVO_BIN_DIR);

class CliAlarmTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  void TearDown() override { sim_.reset(); }

  QString Path(const char* name) const { return dir_.filePath(QLatin1String(name)); }

  // A type K logger whose channel 1 follows `profile`; limits -100 / 200.
  void StartLogger(const QString& profile, int relayDelayMin) {
    SettingsRecords records = test::TypeKLoggerRecords();
    records[0].HighAlarm[1] = 200.0;
    records[0].LowAlarm[1] = -100.0;
    records[0].RelayDelayMin = relayDelayMin;
    ASSERT_TRUE(SaveSettingsFile(Path("qelvo.DAT"), records));

    sim_ = std::make_unique<test::LoggerSimulator>(
        QStringList{QStringLiteral("--ranges"), QStringLiteral("0,6,6,6,6,6,6"),
                    QStringLiteral("--channel"), QStringLiteral("1=") + profile},
        test::PlaceInFolder(dir_.path(), QStringLiteral("COM4")));
    ASSERT_FALSE(sim_->Device().isEmpty());
  }

  // A type K logger with every channel following the simulator's `channels` ("N=PROFILE"),
  // channel 1's limits -100 / 200, the relay at once; then `qelvo-cli settings set` with
  // `assignments` on the settings file (limits, alarmed and relay channels).
  void StartSixChannelLogger(const QStringList& channels, const QStringList& assignments) {
    SettingsRecords records = test::TypeKLoggerRecords();
    records[0].HighAlarm[1] = 200.0;
    records[0].LowAlarm[1] = -100.0;
    records[0].RelayDelayMin = 0;
    // The audit trail of settings set goes into the test's folder, not the home folder.
    SetText(records[0].DataFolder, Path("data"));
    ASSERT_TRUE(SaveSettingsFile(Path("qelvo.DAT"), records));
    QProcess set;
    set.start(kBin + QStringLiteral("/qelvo-cli"),
              QStringList{QStringLiteral("settings"), QStringLiteral("set"), Path("qelvo.DAT")} +
                  assignments);
    ASSERT_TRUE(set.waitForFinished(10000));
    ASSERT_EQ(set.exitCode(), 0) << set.readAllStandardError().toStdString();

    QStringList arguments{QStringLiteral("--ranges"), QStringLiteral("0,6,6,6,6,6,6")};
    for (const QString& channel : channels) {
      arguments << QStringLiteral("--channel") << channel;
    }
    sim_ = std::make_unique<test::LoggerSimulator>(
        arguments, test::PlaceInFolder(dir_.path(), QStringLiteral("COM4")));
    ASSERT_FALSE(sim_->Device().isEmpty());
  }

  // `childSetup` runs in the recorder's process before it starts (a file-size limit).
  void Record(int samples, std::function<void()> childSetup = {}) {
    cli_.setChildProcessModifier(std::move(childSetup));
    cli_.setProgram(kBin + QStringLiteral("/qelvo-cli"));
    cli_.setArguments({QStringLiteral("record"), QStringLiteral("--settings"), Path("qelvo.DAT"),
                       QStringLiteral("--data"), Path("data"), QStringLiteral("--ports"),
                       Path("ports.conf"), QStringLiteral("--samples"), QString::number(samples),
                       QStringLiteral("COM4")});
    cli_.start();
    ASSERT_TRUE(cli_.waitForStarted());
  }

  // Reads standard error into err_ until `done` holds (false after `timeoutMs`).
  bool WaitForErr(int timeoutMs, const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > timeoutMs || cli_.state() == QProcess::NotRunning) {
        return false;
      }
      cli_.waitForReadyRead(200);
      err_ += QString::fromUtf8(cli_.readAllStandardError());
    }
    return true;
  }

  void Finish() {
    ASSERT_TRUE(cli_.waitForFinished(120000));
    EXPECT_EQ(cli_.exitCode(), 0);
    err_ = QString::fromUtf8(cli_.readAllStandardError());
  }

  // The commands the logger received, as it logged them.
  QString Heard() const { return sim_ ? QString::fromUtf8(sim_->Log()) : QString(); }
  QStringList RelayCommands() const {
    return sim_ ? sim_->RelayCommandsSinceStreamStart() : QStringList();
  }

  // Every event log of the data folder, bytes as stored.
  QByteArray EventLogs() const {
    QByteArray all;
    QDirIterator it(Path("data"), {QStringLiteral("*.eve")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      all += test::ReadAll(it.next());
    }
    return all;
  }

  QTemporaryDir dir_;
  std::unique_ptr<test::LoggerSimulator> sim_;
  QProcess cli_;
  QString err_;
};

TEST_F(CliAlarmTest, CrossingTheHighLimitSwitchesTheRelayOnceAndBackOff) {
  // 150 +/- 100 deg C over 40 s: above 200 from about 3 s to 17 s, below after.
  StartLogger(QStringLiteral("sine:150:100:40"), 0);
  Record(26);
  Finish();

  EXPECT_EQ(RelayCommands(), (QStringList{"D1", "D0"})) << Heard().toStdString();

  const QByteArray log = EventLogs();
  const qsizetype entries = log.count("\r\n");
  EXPECT_GE(entries, 5);
  EXPECT_EQ(log.count(" CH1 High Alarm("), entries) << log.constData();
  EXPECT_EQ(log.count("), Max is 200.000. \r\n"), entries);
  EXPECT_TRUE(log.startsWith("[0] 20"));
  // Each entry was also an alarm message on standard error.
  EXPECT_EQ(err_.count(QStringLiteral(" CH1 High Alarm(")), entries) << err_.toStdString();
}

TEST_F(CliAlarmTest, InsideTheLimitsNothingIsLoggedAndNoRelayGoesOut) {
  StartLogger(QStringLiteral("100"), 0);
  Record(4);
  Finish();
  EXPECT_TRUE(RelayCommands().isEmpty()) << Heard().toStdString();
  EXPECT_TRUE(EventLogs().isEmpty());
  EXPECT_FALSE(err_.contains(QStringLiteral("Alarm(")));
}

// Channel 4 alarmed alone, with its own high limit: its entries name CH4, channel 1 (far
// above its own limit) writes none, and channel 4 does not drive the relay.
TEST_F(CliAlarmTest, AChannelAlarmedAloneWritesItsOwnEntries) {
  StartSixChannelLogger({QStringLiteral("1=300"), QStringLiteral("4=120")},
                        {QStringLiteral("ch1.alarm=off"), QStringLiteral("ch4.alarm=on"),
                         QStringLiteral("ch4.high=100")});
  Record(3);
  Finish();
  const QByteArray log = EventLogs();
  EXPECT_EQ(log.count("\r\n"), 3) << log.constData();
  EXPECT_EQ(log.count(" CH4 High Alarm("), 3) << log.constData();
  EXPECT_EQ(log.count("), Max is 100.000. \r\n"), 3) << log.constData();
  EXPECT_FALSE(log.contains("CH1")) << log.constData();
  EXPECT_EQ(err_.count(QStringLiteral(" CH4 High Alarm(")), 3) << err_.toStdString();
  EXPECT_TRUE(RelayCommands().isEmpty()) << Heard().toStdString();
}

// A channel-5 alarm switches the relay when channel 5 drives it, and not when it does not;
// the episode's end switches it off again.
TEST_F(CliAlarmTest, TheRelayFollowsChannelFiveWhenItDrivesIt) {
  for (const bool drives : {true, false}) {
    SCOPED_TRACE(drives ? "ch5.relay=on" : "ch5.relay=off");
    // 150 +/- 100 deg C over 40 s on channel 5: above its 200 from about 3 s to 17 s.
    StartSixChannelLogger(
        {QStringLiteral("1=25"), QStringLiteral("5=sine:150:100:40")},
        {QStringLiteral("ch5.alarm=on"), QStringLiteral("ch5.high=200"),
         drives ? QStringLiteral("ch5.relay=on") : QStringLiteral("ch5.relay=off")});
    QDir(Path("data")).removeRecursively();
    Record(26);
    Finish();
    const QByteArray log = EventLogs();
    EXPECT_GE(log.count(" CH5 High Alarm("), 5) << log.constData();
    EXPECT_FALSE(log.contains("CH1")) << log.constData();
    EXPECT_TRUE(err_.contains(QStringLiteral(" CH5 alarm cleared\n"))) << err_.toStdString();
    const QStringList expected = drives ? QStringList{"D1", "D0"} : QStringList();
    EXPECT_EQ(RelayCommands(), expected) << Heard().toStdString();
    sim_.reset();
  }
}

// The event log at a file-size limit: the entry that does not fit used to stay as its first
// bytes, so that the next entry read "[[0] ..." and the message said "Cannot open file". Now
// every entry in the file is whole, the message names the limit, and the hour file keeps
// whole records only.
TEST_F(CliAlarmTest, EventLogAtAFileSizeLimitKeepsWholeEntriesAndSaysWhy) {
  // Room for the hour file's header and 3 records (501 + 3 x 64 = 693) and for about ten
  // event log entries; the recorder ignores SIGXFSZ itself, a write past the limit is short.
  constexpr qint64 kLimit = 700;
  StartLogger(QStringLiteral("250"), 0);  // above the high limit (200) at every sample
  Record(14, [] {
    const rlimit limit{kLimit, kLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
  });
  ASSERT_TRUE(cli_.waitForFinished(60000));
  EXPECT_EQ(cli_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(cli_.exitCode(), 1);  // records were lost
  err_ = QString::fromUtf8(cli_.readAllStandardError());

  const QByteArray log = EventLogs();
  ASSERT_FALSE(log.isEmpty()) << err_.toStdString();
  EXPECT_TRUE(log.endsWith("\r\n")) << log.constData();
  QList<QByteArray> entries = log.split('\n');
  entries.removeLast();  // after the last line end
  for (const QByteArray& entry : entries) {
    EXPECT_TRUE(entry.startsWith("[0] 20") && entry.endsWith("), Max is 200.000. \r"))
        << entry.constData();
  }
  // The entry that did not fit was begun (the limit lies inside it) and taken back.
  const qint64 entrySize = log.size() / entries.size();
  EXPECT_EQ(log.size(), entrySize * entries.size());
  EXPECT_LT(log.size(), kLimit);
  EXPECT_GT(log.size() + entrySize, kLimit);
  // Every sample was checked: the entries that did not fit are said with the reason.
  EXPECT_EQ(err_.count(QStringLiteral(" CH1 High Alarm(")), 14) << err_.toStdString();
  EXPECT_TRUE(err_.contains(QStringLiteral("Cannot write file ")) &&
              err_.contains(QStringLiteral(".eve: file-size limit reached\n")))
      << err_.toStdString();
  EXPECT_FALSE(err_.contains(QStringLiteral("Cannot open file"))) << err_.toStdString();

  // The hour file holds whole records only.
  QDirIterator hours(Path("data"), {QStringLiteral("*.TLG")}, QDir::Files,
                     QDirIterator::Subdirectories);
  int hourFiles = 0;
  while (hours.hasNext()) {
    const QString path = hours.next();
    ++hourFiles;
    const qint64 size = QFileInfo(path).size();
    EXPECT_EQ((size - 501) % 64, 0) << size;
    const std::optional<ParsedLogFile> file = ReadLogFile(path);
    ASSERT_TRUE(file && file->header);
    EXPECT_EQ(qint64(file->records.size()), (size - 501) / 64);
  }
  EXPECT_GE(hourFiles, 1);
}

// An event log that cannot be opened (here a FIFO in its place) was said at every lost entry,
// as "Cannot open file" without the reason, never said to be resolved, and left out of the
// exit status and the closing "N of M records not written". Now it is said once with the
// reason, once when the entries are written again with how many were lost, and counted with
// the hour files' records.
TEST_F(CliAlarmTest, EventLogThatCannotBeOpenedIsSaidOnceAndCounted) {
  StartLogger(QStringLiteral("250"), 0);  // above the high limit (200) at every sample
  const QDate today = QDate::currentDate();
  const QString day = QString::asprintf("%d%02d%02d", today.year(), today.month(), today.day());
  const QString eve =
      Path("data") + QLatin1Char('/') + day + QLatin1Char('/') + day + QStringLiteral(".eve");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(eve).path()));
  ASSERT_EQ(::mkfifo(QFile::encodeName(eve).constData(), 0600), 0);
  constexpr int kSamples = 8;
  Record(kSamples);
  const QString failure =
      QStringLiteral("Cannot open file ") + eve + QStringLiteral(": not a regular file");
  // Two samples with their entries lost, then the FIFO goes.
  ASSERT_TRUE(WaitForErr(30000, [&] {
    return err_.count(QStringLiteral(" CH1 High Alarm(")) >= 2;
  })) << err_.toStdString();
  ASSERT_TRUE(QFile::remove(eve));
  ASSERT_TRUE(cli_.waitForFinished(60000));
  EXPECT_EQ(cli_.exitStatus(), QProcess::NormalExit);
  err_ += QString::fromUtf8(cli_.readAllStandardError());
  EXPECT_EQ(cli_.exitCode(), 1) << err_.toStdString();  // entries were lost

  // Said when it began and when it ended, nothing between.
  const QStringList lines = err_.split(QLatin1Char('\n'));
  EXPECT_EQ(lines.count(failure), 1) << err_.toStdString();
  EXPECT_EQ(lines.count(QStringLiteral("resolved: ") + failure), 1) << err_.toStdString();
  const qsizetype written = EventLogs().count("\r\n");
  const qsizetype entries = err_.count(QStringLiteral(" CH1 High Alarm("));
  ASSERT_EQ(entries, kSamples);
  const qsizetype lost = entries - written;
  EXPECT_GE(lost, 2);
  EXPECT_TRUE(err_.contains(failure +
                            QStringLiteral(": written again; entries not written "
                                           "meanwhile: ") +
                            QString::number(lost) + QLatin1Char('\n')))
      << err_.toStdString();
  EXPECT_TRUE(err_.endsWith(QString::number(lost) + QStringLiteral(" of ") +
                            QString::number(kSamples + entries) +
                            QStringLiteral(" records not written\n")))
      << err_.toStdString();
}

}  // namespace
}  // namespace qelvo
