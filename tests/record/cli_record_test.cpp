// qelvo-cli record against the logger simulator on a real pseudo-terminal: the commands on
// the wire, the lines on standard output, the hour files, a clean end on SIGTERM and a
// reconnect after the simulator hangs up.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <cctype>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

#include "core/settings.h"
#include "record/log_reader.h"
#include "support/files.h"
#include "support/logger_simulator.h"
#include "support/process_helpers.h"
#include "support/settings_file.h"

namespace qelvo {
namespace {

const QString kBin = QStringLiteral(QELVO_BIN_DIR);

using test::WaitFor;

class CliRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Record 0 as a recorder of this logger holds it: type K, one sample per line.
    SettingsRecords records = test::TypeKLoggerRecords();
    records[0].HighAlarm[1] = 150.0;
    SetText(records[0].JobTitle, QStringLiteral("kiln 3"));
    ASSERT_TRUE(SaveSettingsFile(Path("qelvo.DAT"), records));

    sim_ = std::make_unique<test::LoggerSimulator>(
        QStringList{
            QStringLiteral("--ranges"), QStringLiteral("0,6,6,6,6,6,6"),
            QStringLiteral("--channel"), QStringLiteral("1=100"), QStringLiteral("--channel"),
            QStringLiteral("2=50"), QStringLiteral("--channel"), QStringLiteral("3=40"),
            QStringLiteral("--channel"), QStringLiteral("4=60"), QStringLiteral("--channel"),
            QStringLiteral("5=-20"), QStringLiteral("--channel"), QStringLiteral("6=none")},
        test::PlaceInFolder(dir_.path(), QStringLiteral("COM7")));
    device_ = sim_->Device();
    ASSERT_TRUE(device_.startsWith(QStringLiteral("/dev/")));
  }

  void TearDown() override { sim_.reset(); }

  QString Path(const char* name) const { return dir_.filePath(QLatin1String(name)); }

  // What the simulated logger logged: one line per command received.
  QString Heard() const { return QString::fromUtf8(sim_->Log()); }

  QStringList RecordArguments(const QStringList& extra, const QString& data = QString()) const {
    return QStringList{QStringLiteral("record"),
                       QStringLiteral("--settings"),
                       Path("qelvo.DAT"),
                       QStringLiteral("--data"),
                       data.isEmpty() ? Path("data") : data,
                       QStringLiteral("--ports"),
                       Path("ports.conf")} +
           extra;
  }

  void StartRecorder(const QStringList& extra, const QString& data = QString()) {
    cli_.setProgram(kBin + QStringLiteral("/qelvo-cli"));
    cli_.setArguments(RecordArguments(extra, data));
    cli_.start();
    ASSERT_TRUE(cli_.waitForStarted());
  }

  // qelvo-cli record run by bash with `script` around it ("$@" are the record arguments).
  void StartRecorderInShell(const QString& script, const QStringList& extra) {
    cli_.setProgram(QStringLiteral("/bin/bash"));
    cli_.setArguments(QStringList{QStringLiteral("-c"), script, QStringLiteral("record-test"),
                                  kBin + QStringLiteral("/qelvo-cli")} +
                      RecordArguments(extra));
    cli_.start();
    ASSERT_TRUE(cli_.waitForStarted());
  }

  // Every file below the data folder, with its size.
  QStringList DataFiles(const QString& data) const {
    QStringList files;
    QDirIterator it(data, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      it.next();
      files << it.fileName();
    }
    return files;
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
  std::unique_ptr<test::LoggerSimulator> sim_;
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
    // Time, channels 1 to 6 (channel 6 without a reading), the reference.
    ASSERT_EQ(f.size(), 8) << line.toStdString();
    EXPECT_EQ(f[0].size(), 19);  // "yyyy-mm-dd hh:mm:ss"
    const std::array<double, 5> measured{100.0, 50.0, 40.0, 60.0, -20.0};
    for (std::size_t n = 1; n <= 5; ++n) {
      EXPECT_NEAR(f[static_cast<qsizetype>(n)].toDouble(), measured[n - 1], 0.2) << n;
    }
    EXPECT_EQ(f[6], QStringLiteral("-"));
    EXPECT_NEAR(f[7].toDouble(), 25.0, 0.1);
    // At their resolution: the channels to 0.1, the reference junction to 0.001.
    static const QRegularExpression tenth(QStringLiteral("^-?[0-9]+\\.[0-9]$"));
    static const QRegularExpression thousandth(QStringLiteral("^-?[0-9]+\\.[0-9]{3}$"));
    for (qsizetype n = 1; n <= 5; ++n) {
      EXPECT_TRUE(tenth.match(f[n]).hasMatch()) << line.toStdString();
    }
    EXPECT_TRUE(thousandth.match(f[7]).hasMatch()) << line.toStdString();
  }
  QString job;
  const std::vector<LogRecord> records = AllRecords(&job);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(job, QStringLiteral("kiln 3"));
  for (const LogRecord& r : records) {
    EXPECT_NEAR(r.StoredValue(1), 100.0, 0.2);
    EXPECT_NEAR(r.StoredValue(2), 50.0, 0.2);
    EXPECT_EQ(r.HighAlarm, 150.0);
    // Every channel the logger measures, with its validity and unit.
    ASSERT_TRUE(r.HasSixChannels());
    const std::array<double, 5> expected{100.0, 50.0, 40.0, 60.0, -20.0};
    for (int n = 1; n <= 5; ++n) {
      EXPECT_TRUE(r.Channel(n)->valid) << n;
      EXPECT_NEAR(r.Channel(n)->value, expected[static_cast<std::size_t>(n - 1)], 0.2) << n;
      EXPECT_EQ(r.Channel(n)->unit, ReadingUnit::kCelsius) << n;
    }
    EXPECT_FALSE(r.Channel(6)->valid);
  }
  // The logger heard the stream start, and no relay command after it.
  const QString heard = Heard();
  EXPECT_EQ(heard.count(QStringLiteral("DK\n")), 1) << heard.toStdString();
  EXPECT_FALSE(heard.contains(QStringLiteral("DK\nD0"))) << heard.toStdString();
  EXPECT_EQ(heard.count(QStringLiteral("D1")), 0);
  // The relay goes off before the stream starts: "D0" and then "DK".
  EXPECT_TRUE(heard.contains(QStringLiteral("D0\nDK\n"))) << heard.toStdString();
  EXPECT_EQ(heard.count(QStringLiteral("D0\n")), 1) << heard.toStdString();
}

// SIGTERM (systemctl stop), SIGINT (Ctrl+C) and SIGHUP (the terminal or ssh session closed)
// end a recording alike: the end message, every record written, the lock and the device
// path's private port map removed, exit 0. SIGHUP used to kill it with 129 and leave them.
TEST_F(CliRecordTest, DevicePathAndStopSignalsEndCleanly) {
  const QString tmp = Path("tmp");
  ASSERT_TRUE(QDir().mkpath(tmp));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TMPDIR"), tmp);
  cli_.setProcessEnvironment(environment);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(::strsignal(signal));
    ASSERT_TRUE(QDir(Path("data")).removeRecursively());
    out_.clear();
    StartRecorder({device_});
    ASSERT_TRUE(WaitFor(cli_, 15000, [&] { return StdoutLines().size() >= 2; }));
    // No port map of its own for the device path, nor any other folder of the run.
    EXPECT_TRUE(QDir(tmp).isEmpty())
        << QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
    ::kill(static_cast<pid_t>(cli_.processId()), signal);
    ASSERT_TRUE(cli_.waitForFinished(5000));
    EXPECT_EQ(cli_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli_.exitCode(), 0);
    const QString err = QString::fromUtf8(cli_.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral(", Recording End. "))) << err.toStdString();
    // Every sample printed is in the files, and nothing else.
    EXPECT_EQ(AllRecords().size(), static_cast<std::size_t>(StdoutLines().size()));
    EXPECT_FALSE(QFileInfo::exists(Path("data") + QStringLiteral("/qelvo-recording.lock")));
    EXPECT_TRUE(QDir(tmp).isEmpty())
        << QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
  }
}

// A recorder killed without a chance to tidy up (SIGKILL) leaves nothing in the temporary
// folder either, for a port name and for a device path.
TEST_F(CliRecordTest, AKilledRecorderLeavesNothingInTheTemporaryFolder) {
  const QString tmp = Path("tmp");
  ASSERT_TRUE(QDir().mkpath(tmp));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TMPDIR"), tmp);
  environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));  // Qt's fallback lies in TMPDIR
  cli_.setProcessEnvironment(environment);
  for (const QString& port : {QStringLiteral("COM7"), device_}) {
    SCOPED_TRACE(port.toStdString());
    out_.clear();
    StartRecorder({port});
    ASSERT_TRUE(WaitFor(cli_, 15000, [&] { return StdoutLines().size() >= 2; }));
    cli_.kill();
    ASSERT_TRUE(cli_.waitForFinished(5000));
    EXPECT_TRUE(QDir(tmp).isEmpty())
        << QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
    ASSERT_TRUE(QFile::remove(Path("data") + QStringLiteral("/qelvo-recording.lock")) ||
                !QFileInfo::exists(Path("data") + QStringLiteral("/qelvo-recording.lock")));
  }
}

// The systemd unit's ExecStart, expanded as systemd expands %f for an instance: "/" and the
// unescaped instance ("-" is "/", "\\xNN" a byte). A port name and an escaped device path
// both record; the unit does not restart a usage error.
QString SystemdEscapedPath(const QString& path) {
  QString out;
  const QByteArray bytes = path.mid(1).toUtf8();  // without the leading slash
  for (const char c : bytes) {
    if (c == '/') {
      out += QLatin1Char('-');
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == ':') {
      out += QLatin1Char(c);
    } else {
      out += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
    }
  }
  return out;
}
QString SystemdPathOfInstance(const QString& instance) {
  QString out = QStringLiteral("/");
  for (qsizetype i = 0; i < instance.size(); ++i) {
    if (instance[i] == QLatin1Char('-')) {
      out += QLatin1Char('/');
    } else if (instance.mid(i, 2) == QStringLiteral("\\x")) {
      out += QChar(instance.mid(i + 2, 2).toInt(nullptr, 16));
      i += 3;
    } else {
      out += instance[i];
    }
  }
  return out;
}

TEST_F(CliRecordTest, SystemdUnitStartsForAPortNameAndAnEscapedDevicePath) {
  const QString unit = QString::fromUtf8(
      test::ReadAll(QStringLiteral(QELVO_BIN_DIR "/../packaging/qelvo-record@.service")));
  ASSERT_FALSE(unit.isEmpty()) << "the unit is configured into build/release/packaging";
  EXPECT_TRUE(unit.contains(QStringLiteral("\nRestartPreventExitStatus=2\n")));
  EXPECT_TRUE(unit.contains(QStringLiteral("\nSyslogIdentifier=")));
  const QRegularExpression execStart(QStringLiteral("\nExecStart=\\S+ record (\\S+)\n"));
  const QRegularExpressionMatch m = execStart.match(unit);
  ASSERT_TRUE(m.hasMatch()) << unit.toStdString();
  ASSERT_EQ(m.captured(1), QStringLiteral("%f"));

  EXPECT_EQ(SystemdPathOfInstance(SystemdEscapedPath(QStringLiteral("/dev/tty-USB0"))),
            QStringLiteral("/dev/tty-USB0"));
  for (const QString& instance : {QStringLiteral("COM7"), SystemdEscapedPath(device_)}) {
    SCOPED_TRACE(instance.toStdString());
    QProcess unitRun;
    unitRun.start(kBin + QStringLiteral("/qelvo-cli"),
                  RecordArguments({QStringLiteral("--samples"), QStringLiteral("1"),
                                   SystemdPathOfInstance(instance)},
                                  Path(instance.startsWith(QLatin1Char('C')) ? "d1" : "d2")));
    ASSERT_TRUE(unitRun.waitForFinished(20000));
    EXPECT_EQ(unitRun.exitCode(), 0) << unitRun.readAllStandardError().toStdString();
    EXPECT_EQ(unitRun.readAllStandardOutput().count('\n'), 1);
  }
}

// A mistyped instance (qelvo-record@COM256, @COM0, @com1) reached qelvo-cli as a device path
// that does not open: exit 1, and the unit restarted it every 10 s for ever. Now a port name
// outside the window's COM1 to COM10, or not written so, is a usage error that the unit does
// not restart, and the message names the forms that are right. Nothing is touched.
TEST_F(CliRecordTest, AMistypedUnitInstanceIsAUsageErrorTheUnitDoesNotRestart) {
  const QString unit = QString::fromUtf8(
      test::ReadAll(QStringLiteral(QELVO_BIN_DIR "/../packaging/qelvo-record@.service")));
  const QRegularExpressionMatch prevent =
      QRegularExpression(QStringLiteral("\nRestartPreventExitStatus=([^\n]*)\n")).match(unit);
  ASSERT_TRUE(prevent.hasMatch()) << unit.toStdString();
  const QStringList notRestarted = prevent.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (const QString& instance :
       {QStringLiteral("COM256"), QStringLiteral("COM0"), QStringLiteral("com1"),
        QStringLiteral("Com3"), QStringLiteral("COM11"), QStringLiteral("COM07"),
        QStringLiteral("COM"), QStringLiteral("COMX")}) {
    SCOPED_TRACE(instance.toStdString());
    QProcess unitRun;
    unitRun.start(kBin + QStringLiteral("/qelvo-cli"),
                  RecordArguments({QStringLiteral("--samples"), QStringLiteral("1"),
                                   SystemdPathOfInstance(instance)}));
    ASSERT_TRUE(unitRun.waitForFinished(20000));
    EXPECT_EQ(unitRun.exitCode(), 2);
    EXPECT_TRUE(notRestarted.contains(QString::number(unitRun.exitCode())))
        << prevent.captured(1).toStdString();
    const QString err = QString::fromUtf8(unitRun.readAllStandardError());
    EXPECT_TRUE(err.startsWith(QStringLiteral("qelvo-cli: not a port: /") + instance))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("COM1 to COM10"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("systemd-escape"))) << err.toStdString();
    EXPECT_TRUE(unitRun.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(DataFiles(Path("data")).isEmpty());
  }
  EXPECT_FALSE(Heard().contains(QStringLiteral("DK")));
}

// What systemd itself makes of the unit: systemd-escape names the instance of a device path as
// the expansion above does and gives back the path %f stands for, and systemd-analyze verify
// loads the instance (its ExecStart pointing to the built qelvo-cli) without a complaint.
QString RunTool(const QString& tool, const QStringList& arguments,
                const QProcessEnvironment& environment, QString* errors, int* exitCode) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(tool, arguments);
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
  }
  *errors = QString::fromUtf8(process.readAllStandardError());
  *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST_F(CliRecordTest, SystemdVerifiesTheUnitForAnEscapedDevicePath) {
  const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
  const QString escape = QStandardPaths::findExecutable(QStringLiteral("systemd-escape"));
  if (analyze.isEmpty() || escape.isEmpty()) {
    GTEST_SKIP() << "systemd-analyze or systemd-escape is not installed";
  }
  QString unit = QString::fromUtf8(
      test::ReadAll(QStringLiteral(QELVO_BIN_DIR "/../packaging/qelvo-record@.service")));
  ASSERT_FALSE(unit.isEmpty()) << "the unit is configured into build/release/packaging";
  unit.replace(QRegularExpression(QStringLiteral("\nExecStart=\\S+ ")),
               QStringLiteral("\nExecStart=") + kBin + QStringLiteral("/qelvo-cli "));
  ASSERT_TRUE(QDir().mkpath(Path("units")));
  ASSERT_TRUE(test::WriteAll(Path("units/qelvo-record@.service"), unit.toUtf8()));
  // The user manager's runtime folder, which verify --user asks for.
  ASSERT_TRUE(QDir().mkpath(Path("run")));
  ASSERT_EQ(::chmod(QFile::encodeName(Path("run")).constData(), 0700), 0);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path("run"));

  for (const QString& port : {QStringLiteral("/dev/ttyUSB0"), device_}) {
    SCOPED_TRACE(port.toStdString());
    QString errors;
    int exitCode = 0;
    const QString instance =
        RunTool(escape,
                {QStringLiteral("--template"), QStringLiteral("qelvo-record@.service"),
                 QStringLiteral("--path"), port},
                environment, &errors, &exitCode);
    ASSERT_EQ(exitCode, 0) << errors.toStdString();
    EXPECT_EQ(instance, QStringLiteral("qelvo-record@") + SystemdEscapedPath(port) +
                            QStringLiteral(".service"));
    const QString unescaped = RunTool(
        escape, {QStringLiteral("--unescape"), QStringLiteral("--path"), SystemdEscapedPath(port)},
        environment, &errors, &exitCode);
    EXPECT_EQ(unescaped, SystemdPathOfInstance(SystemdEscapedPath(port)));
    EXPECT_EQ(unescaped, port);

    RunTool(analyze,
            {QStringLiteral("verify"), QStringLiteral("--user"), QStringLiteral("--man=no"),
             QDir(Path("units")).filePath(instance)},
            environment, &errors, &exitCode);
    EXPECT_EQ(exitCode, 0) << errors.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
  }
}

TEST_F(CliRecordTest, ReconnectsAfterTheLoggerHangsUp) {
  StartRecorder({QStringLiteral("COM7")});
  ASSERT_TRUE(WaitFor(cli_, 15000, [&] { return StdoutLines().size() >= 1; }));
  // A new pseudo-terminal under the same port map entry, a second later.
  ASSERT_TRUE(sim_->Request("reopen 1"));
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
  EXPECT_EQ(heard.count(QStringLiteral("D0\n")), 1) << heard.toStdString();  // the opening's only
}

// In Korean every line of standard error is Korean: the start, the log file, a password file
// that publishing refuses, the port lost (and why) and found again, the end.
TEST_F(CliRecordTest, KoreanStandardErrorIsKoreanOnEveryLine) {
  SettingsRecords records = test::TypeKLoggerRecords();
  records[0].English = 0;
  ASSERT_TRUE(SaveSettingsFile(Path("qelvo.DAT"), records));
  ASSERT_TRUE(test::WriteAll(Path("password"), "s3cret\n"));
  ASSERT_TRUE(QFile::setPermissions(Path("password"), QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ReadGroup | QFile::ReadOther));
  ASSERT_TRUE(
      test::WriteAll(Path("publish.conf"),
                     QStringLiteral("url=mqtt://127.0.0.1:1\nusername=op\npassword_file=%1\n")
                         .arg(Path("password"))
                         .toUtf8()));
  StartRecorder({QStringLiteral("--serial"), QStringLiteral("A30000"), QStringLiteral("COM7")});
  ASSERT_TRUE(WaitFor(cli_, 15000, [&] { return StdoutLines().size() >= 1; }));
  QString err;
  const auto readErr = [&] { err += QString::fromUtf8(cli_.readAllStandardError()); };
  ASSERT_TRUE(sim_->Request("reopen 1"));
  const qsizetype before = StdoutLines().size();
  ASSERT_TRUE(WaitFor(cli_, 20000, [&] {
    readErr();
    return StdoutLines().size() >= before + 2;
  }));
  ::kill(static_cast<pid_t>(cli_.processId()), SIGTERM);
  ASSERT_TRUE(cli_.waitForFinished(5000));
  readErr();
  EXPECT_EQ(cli_.exitCode(), 0) << err.toStdString();
  const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 5) << err.toStdString();
  static const QRegularExpression hangul(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"));
  for (const QString& line : lines) {
    EXPECT_TRUE(line.contains(hangul)) << line.toStdString();
  }
  EXPECT_TRUE(err.contains(Path("password"))) << err.toStdString();  // the refusal is there
  EXPECT_TRUE(err.contains(Path("data"))) << err.toStdString();      // and the log file
}

// A data folder that is a file: refused before the port or any file is touched, with the
// reason (no "Cannot write log file" for every sample, no exit 0).
TEST_F(CliRecordTest, DataFolderThatCannotBeWrittenRefusesToStart) {
  const QString blocker = Path("blocker");
  ASSERT_TRUE(test::WriteAll(blocker, QByteArray()));
  StartRecorder({QStringLiteral("--samples"), QStringLiteral("3"), QStringLiteral("COM7")},
                blocker);
  ASSERT_TRUE(cli_.waitForFinished(10000));
  EXPECT_EQ(cli_.exitCode(), 1);
  const QString err = QString::fromUtf8(cli_.readAllStandardError());
  EXPECT_EQ(err, QStringLiteral("Cannot write into the data folder ") + blocker +
                     QStringLiteral(": it is not a folder\n"));
  EXPECT_TRUE(StdoutLines().isEmpty());
  EXPECT_FALSE(Heard().contains(QStringLiteral("DK")));
}

// The port is opened before any file is touched: a port that does not open leaves nothing.
TEST_F(CliRecordTest, PortThatDoesNotOpenLeavesNoFile) {
  StartRecorder({QStringLiteral("/dev/qelvo-no-such-device")});
  ASSERT_TRUE(cli_.waitForFinished(10000));
  EXPECT_EQ(cli_.exitCode(), 1);
  const QString err = QString::fromUtf8(cli_.readAllStandardError());
  EXPECT_TRUE(err.startsWith(QStringLiteral("Failed in DAQ1 Port Open: "))) << err.toStdString();
  EXPECT_TRUE(DataFiles(Path("data")).isEmpty()) << DataFiles(Path("data")).join(' ').toStdString();
}

// A file-size limit used to kill the recorder (SIGXFSZ) with a torn record. Now the short
// write is taken back, the lost samples are marked, the end says how many, and the exit
// status says that records were lost.
TEST_F(CliRecordTest, FileSizeLimitLosesRecordsCleanlyAndSaysSo) {
  // bash counts the limit in KiB: room for the header and 8 records (501 + 8 x 64 = 1013).
  StartRecorderInShell(QStringLiteral("ulimit -f 1 && exec \"$@\""),
                       {QStringLiteral("--samples"), QStringLiteral("10"), QStringLiteral("COM7")});
  ASSERT_TRUE(cli_.waitForFinished(40000));
  EXPECT_EQ(cli_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(cli_.exitCode(), 1);
  const QString err = QString::fromUtf8(cli_.readAllStandardError());
  // Said once when the writes began to fail (it was repeated at every sample), with the reason.
  EXPECT_EQ(err.count(QStringLiteral("Cannot write log file ")), 2) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral(": file-size limit reached\n"))) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral(", Recording End. "))) << err.toStdString();
  EXPECT_TRUE(err.endsWith(QStringLiteral("2 of 10 records not written\n"))) << err.toStdString();

  const QStringList lines = StdoutLines();
  ASSERT_EQ(lines.size(), 10) << out_.toStdString();
  for (int i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].endsWith(QStringLiteral("\tnot written")), i >= 8) << lines[i].toStdString();
  }
  const std::vector<LogRecord> records = AllRecords();
  EXPECT_EQ(records.size(), 8u);
  QDirIterator it(Path("data"), {QStringLiteral("*.TLG")}, QDir::Files,
                  QDirIterator::Subdirectories);
  ASSERT_TRUE(it.hasNext());
  EXPECT_EQ(QFileInfo(it.next()).size(), 501 + 8 * 64);  // no torn bytes
}

// A reader that goes away (| head -2) used to end the recording with SIGPIPE. Now the
// recording goes on to its end, every sample stored, only the printing stops.
TEST_F(CliRecordTest, ClosedStandardOutputKeepsRecording) {
  StartRecorderInShell(QStringLiteral("\"$@\" | head -n 2; exit \"${PIPESTATUS[0]}\""),
                       {QStringLiteral("--samples"), QStringLiteral("6"), QStringLiteral("COM7")});
  ASSERT_TRUE(cli_.waitForFinished(30000));
  EXPECT_EQ(cli_.exitCode(), 0);
  const QString err = QString::fromUtf8(cli_.readAllStandardError());
  EXPECT_TRUE(err.contains(QStringLiteral("standard output is closed"))) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral(", Recording End. "))) << err.toStdString();
  EXPECT_EQ(StdoutLines().size(), 2);
  EXPECT_EQ(AllRecords().size(), 6u);
}

// Two recorders on one data folder used to interleave their samples in one hour file, and a
// second one on a busy port wrote its header over the running file.
TEST_F(CliRecordTest, SecondRecorderOnTheDataFolderIsRefused) {
  StartRecorder({QStringLiteral("COM7")});
  ASSERT_TRUE(WaitFor(cli_, 15000, [&] { return StdoutLines().size() >= 1; }));
  const std::vector<LogRecord> before = AllRecords();

  QProcess second;
  second.setProgram(kBin + QStringLiteral("/qelvo-cli"));
  second.setArguments(
      RecordArguments({QStringLiteral("--samples"), QStringLiteral("2"), QStringLiteral("COM7")}));
  second.start();
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 1);
  const QString err = QString::fromUtf8(second.readAllStandardError());
  EXPECT_TRUE(err.startsWith(QStringLiteral("Another recorder is writing into the data folder ") +
                             Path("data") + QStringLiteral(" (process ") +
                             QString::number(cli_.processId())))
      << err.toStdString();
  EXPECT_TRUE(second.readAllStandardOutput().isEmpty());

  ::kill(static_cast<pid_t>(cli_.processId()), SIGTERM);
  ASSERT_TRUE(cli_.waitForFinished(5000));
  EXPECT_EQ(cli_.exitCode(), 0);
  QString job;
  EXPECT_EQ(AllRecords(&job).size(), static_cast<std::size_t>(StdoutLines().size()));
  EXPECT_EQ(job, QStringLiteral("kiln 3"));
  EXPECT_GE(StdoutLines().size(), static_cast<qsizetype>(before.size()));
}

// A data folder where not even the lock file can be written (a full disk; here a file-size
// limit of 0) said "cannot create a file" without the reason. Now it names it.
TEST_F(CliRecordTest, DataFolderWithoutRoomNamesTheReason) {
  StartRecorderInShell(QStringLiteral("ulimit -f 0 && exec \"$@\""),
                       {QStringLiteral("--samples"), QStringLiteral("1"), QStringLiteral("COM7")});
  ASSERT_TRUE(cli_.waitForFinished(20000));
  EXPECT_EQ(cli_.exitCode(), 1);
  const QString err = QString::fromUtf8(cli_.readAllStandardError());
  EXPECT_EQ(err, QStringLiteral("Cannot write into the data folder ") + Path("data") +
                     QStringLiteral(": file-size limit reached\n"));
  EXPECT_FALSE(QFileInfo::exists(Path("data") + QStringLiteral("/qelvo-recording.lock")));
}

// A folder where the lock file belongs made the start say "Cannot write into the data folder
// D: Is a directory", as if the data folder were the fault. Now the lock is named, and the
// folder and what it holds stay.
TEST_F(CliRecordTest, FolderInTheLockPlaceNamesTheLock) {
  const QString lock = Path("data") + QStringLiteral("/qelvo-recording.lock");
  ASSERT_TRUE(QDir().mkpath(lock));
  ASSERT_TRUE(test::WriteAll(lock + QStringLiteral("/notes.txt"), "kept\n"));
  StartRecorder({QStringLiteral("--samples"), QStringLiteral("1"), QStringLiteral("COM7")});
  ASSERT_TRUE(cli_.waitForFinished(20000));
  EXPECT_EQ(cli_.exitCode(), 1);
  EXPECT_EQ(cli_.readAllStandardError().toStdString(),
            (QStringLiteral("Cannot make the lock file ") + lock +
             QStringLiteral(": a folder of that name is in its place\n"))
                .toStdString());
  EXPECT_EQ(test::ReadAll(lock + QStringLiteral("/notes.txt")), QByteArray("kept\n"));
}

// What a power cut between creating and filling the lock leaves (an empty file), garbage, a
// symbolic link, or a lock of a process that has ended: each refused every start for good with
// "Another recorder is writing ..." and no holder. Now such a lock is taken over, and said so.
TEST_F(CliRecordTest, StaleOrUnreadableLockIsTakenOver) {
  const QString data = Path("data");
  ASSERT_TRUE(QDir().mkpath(data));
  const QString lock = data + QStringLiteral("/qelvo-recording.lock");
  struct Case {
    const char* name;
    std::function<bool()> leave;
    QString said;
  };
  const QString stale =
      QStringLiteral("Took over the lock file left by a recorder that is no longer running: ");
  // A process that runs (this test) and that the lock names as a recorder of its own program,
  // without holding the file: after a power cut the old id may be anybody's. It refused every
  // start; now the lock is taken over, and the message names the process.
  const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
  const QByteArray program =
      QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName().toUtf8();
  const Case cases[] = {
      {"empty", [&] { return test::WriteAll(lock, QByteArray()); }, stale},
      {"garbage", [&] { return test::WriteAll(lock, QByteArray("\x01\xff#garbage\n", 12)); },
       stale},
      {"dangling link", [&] { return QFile::link(Path("nowhere"), lock); }, stale},
      {"ended holder", [&] { return test::WriteAll(lock, "999999999\nqelvo-cli\n\n"); }, stale},
      {"running process without the lock",
       [&] {
         return test::WriteAll(
             lock, self + '\n' + program + '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
       },
       QStringLiteral("Took over the lock file that no recorder holds (process ") +
           QString::fromLatin1(self) +
           QStringLiteral(" named in it is running but does not hold it): ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(lock);
    ASSERT_TRUE(c.leave());
    QProcess cli;
    cli.start(kBin + QStringLiteral("/qelvo-cli"),
              RecordArguments({QStringLiteral("--samples"), QStringLiteral("1"), device_}));
    ASSERT_TRUE(cli.waitForFinished(20000));
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_EQ(cli.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains(c.said + lock)) << err.toStdString();
    EXPECT_EQ(QString::fromUtf8(cli.readAllStandardOutput()).count(QLatin1Char('\n')), 1);
    EXPECT_FALSE(QFileInfo::exists(lock));  // given back at the end
    EXPECT_FALSE(QFileInfo(lock).isSymLink());
  }
  EXPECT_FALSE(QFileInfo::exists(Path("nowhere")));  // a link's target is never created
}

// `rm -rf D/*` under a running recorder removed its lock, and a second recorder then wrote
// into the same hour file. Now the running recorder makes the lock again within a tick, and
// a second recorder is refused.
TEST_F(CliRecordTest, DeletedLockIsMadeAgainAndKeepsASecondRecorderOut) {
  StartRecorder({QStringLiteral("COM7")});
  ASSERT_TRUE(WaitFor(cli_, 15000, [&] { return StdoutLines().size() >= 1; }));
  const QString lock = Path("data") + QStringLiteral("/qelvo-recording.lock");
  ASSERT_TRUE(QFileInfo::exists(lock));
  for (const QString& entry :
       QDir(Path("data")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const QString path = Path("data") + QLatin1Char('/') + entry;
    QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
  }
  QString err;
  ASSERT_TRUE(WaitFor(cli_, 5000, [&] {
    err += QString::fromUtf8(cli_.readAllStandardError());
    return err.contains(QStringLiteral("The deleted lock file was made again: ") + lock);
  })) << err.toStdString();
  ASSERT_TRUE(QFileInfo::exists(lock));

  QProcess second;
  second.start(kBin + QStringLiteral("/qelvo-cli"),
               RecordArguments({QStringLiteral("--samples"), QStringLiteral("2"), device_}));
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError())
                  .startsWith(QStringLiteral("Another recorder is writing into the data folder ")));

  ::kill(static_cast<pid_t>(cli_.processId()), SIGTERM);
  ASSERT_TRUE(cli_.waitForFinished(5000));
  EXPECT_EQ(cli_.exitCode(), 0);
}

// A lock that another live recorder holds now, in place of ours: the running recorder stops
// writing at once, says why, and exits with 1; the other one's lock stays.
TEST_F(CliRecordTest, LockTakenByAnotherRecorderStopsTheRecording) {
  StartRecorder({QStringLiteral("COM7")});
  ASSERT_TRUE(WaitFor(cli_, 15000, [&] { return StdoutLines().size() >= 1; }));
  const QString lock = Path("data") + QStringLiteral("/qelvo-recording.lock");
  ASSERT_TRUE(QFile::remove(lock));
  QLockFile other(lock);  // this test process, alive, as the other holder
  ASSERT_TRUE(other.tryLock(0));
  ASSERT_TRUE(cli_.waitForFinished(5000));
  EXPECT_EQ(cli_.exitCode(), 1);
  const QString err = QString::fromUtf8(cli_.readAllStandardError());
  EXPECT_TRUE(err.contains(
      QStringLiteral("Recording stopped. Another recorder is writing into the data folder ") +
      Path("data") + QStringLiteral(" (process ") +
      QString::number(QCoreApplication::applicationPid())))
      << err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(lock));
  EXPECT_EQ(AllRecords().size(), static_cast<std::size_t>(StdoutLines().size()));
}

// A settings file left with 0 bytes by a crash gave a headless recording that stored "-" for
// every channel and exited 0 without a word. The file is still used as it is (every field
// zero: no range, so no reading), and the recorder says so once, first.
TEST_F(CliRecordTest, EmptySettingsFileIsSaidOnce) {
  ASSERT_TRUE(test::WriteAll(Path("qelvo.DAT"), QByteArray()));
  StartRecorder({QStringLiteral("--samples"), QStringLiteral("2"), QStringLiteral("COM7")});
  ASSERT_TRUE(cli_.waitForFinished(20000));
  const QString err = QString::fromUtf8(cli_.readAllStandardError());
  // A file of zeros reads as Korean (English 0): the notice is in the recording's language.
  const QString notice = QStringLiteral("설정 파일 ") + Path("qelvo.DAT") +
                         QStringLiteral(
                             "의 크기가 1920바이트가 아니라 0바이트입니다: 없는 항목은 "
                             "0으로 읽습니다\n");
  EXPECT_TRUE(err.startsWith(notice)) << err.toStdString();
  EXPECT_EQ(err.count(notice), 1) << err.toStdString();
  const QStringList lines = StdoutLines();
  ASSERT_EQ(lines.size(), 2) << out_.toStdString();
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\t-\t-\t-"))) << lines[0].toStdString();
}

// A logger that sends its normal line with other separators used to be recorded and printed
// as 0.0 in silence. Now each channel prints "-", the recorder says that the lines cannot be
// read (once), and says it is resolved when readable lines return.
TEST_F(CliRecordTest, UnreadableLinesAreNoReadingsAndReported) {
  StartRecorder({QStringLiteral("COM7")});
  ASSERT_TRUE(WaitFor(cli_, 15000, [&] { return StdoutLines().size() >= 1; }));
  ASSERT_TRUE(sim_->Request("separators"));
  QString err;
  ASSERT_TRUE(WaitFor(cli_, 10000, [&] {
    err += QString::fromUtf8(cli_.readAllStandardError());
    return err.contains(QStringLiteral("the logger's lines cannot be read\n"));
  })) << err.toStdString();
  ASSERT_TRUE(WaitFor(cli_, 5000, [&] {
    return StdoutLines().last().endsWith(QStringLiteral("\t-\t-\t-"));
  })) << out_.toStdString();
  ASSERT_TRUE(sim_->Request("resume"));
  ASSERT_TRUE(WaitFor(cli_, 10000, [&] {
    err += QString::fromUtf8(cli_.readAllStandardError());
    return err.contains(QStringLiteral("resolved: the logger's lines cannot be read"));
  })) << err.toStdString();
  const qsizetype before = StdoutLines().size();
  ASSERT_TRUE(WaitFor(cli_, 5000, [&] { return StdoutLines().size() >= before + 1; }));
  ::kill(static_cast<pid_t>(cli_.processId()), SIGTERM);
  ASSERT_TRUE(cli_.waitForFinished(5000));
  err += QString::fromUtf8(cli_.readAllStandardError());
  EXPECT_EQ(err.count(QStringLiteral("the logger's lines cannot be read\n")), 2)  // said, resolved
      << err.toStdString();

  // No 0.0 printed for a line that was not read: a channel prints its reading or "-". The
  // first readings after the gap read as before it (they were smoothed up from the 0.0 the
  // gap left in the record: 66.6, 88.8, ...).
  bool sawNoReading = false;
  for (const QString& line : StdoutLines()) {
    const QStringList f = line.split(QLatin1Char('\t'));
    ASSERT_GE(f.size(), 4) << line.toStdString();
    if (f[1] == QStringLiteral("-")) {
      sawNoReading = true;
      EXPECT_EQ(f[2], QStringLiteral("-"));
    } else {
      EXPECT_NEAR(f[1].toDouble(), 100.0, 0.2) << line.toStdString();
      EXPECT_NEAR(f[2].toDouble(), 50.0, 0.2) << line.toStdString();
    }
  }
  EXPECT_TRUE(sawNoReading);
  EXPECT_NE(StdoutLines().last().split(QLatin1Char('\t')).value(1), QStringLiteral("-"));
}

// A day folder that is a link out of the data folder used to be followed: the hour files
// went wherever it pointed. Now nothing below the data folder is followed; the records are
// lost with the reason, and the link's target stays empty.
TEST_F(CliRecordTest, LinkedDayFolderIsNotFollowedOutOfTheDataFolder) {
  const QString outside = Path("outside");
  ASSERT_TRUE(QDir().mkpath(outside));
  ASSERT_TRUE(QDir().mkpath(Path("data")));
  const QDate today = QDate::currentDate();
  const QString day = QString::asprintf("%d%02d%02d", today.year(), today.month(), today.day());
  ASSERT_TRUE(QFile::link(outside, Path("data") + QLatin1Char('/') + day));
  StartRecorder({QStringLiteral("--samples"), QStringLiteral("2"), QStringLiteral("COM7")});
  ASSERT_TRUE(cli_.waitForFinished(20000));
  const QString err = QString::fromUtf8(cli_.readAllStandardError());
  EXPECT_EQ(cli_.exitCode(), 1) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("a symbolic link in the data folder, not followed")))
      << err.toStdString();
  EXPECT_TRUE(err.endsWith(QStringLiteral("2 of 2 records not written\n"))) << err.toStdString();
  EXPECT_TRUE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// A FIFO or a device as a configuration file used to hang the recorder (FIFO) or abort it
// (/dev/zero as publish.conf: std::bad_alloc). Now each is refused at once with the reason,
// and the defaults apply.
TEST_F(CliRecordTest, SpecialFilesAsConfigurationAreRefusedWithoutHanging) {
  const QString conf = Path("conf");
  ASSERT_TRUE(QDir().mkpath(conf));
  const QString fifo = Path("fifo");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString portMap = conf + QStringLiteral("/ports.conf");
  const QString publishConf = conf + QStringLiteral("/publish.conf");
  struct Case {
    const char* name;
    QString publishTarget;  // what publish.conf links to
  };
  for (const Case& c : {Case{"fifo", fifo}, Case{"zero", QStringLiteral("/dev/zero")}}) {
    SCOPED_TRACE(c.name);
    QFile::remove(publishConf);
    ASSERT_TRUE(QFile::link(c.publishTarget, publishConf));
    QProcess cli;
    cli.start(kBin + QStringLiteral("/qelvo-cli"),
              {QStringLiteral("record"), QStringLiteral("--settings"), Path("qelvo.DAT"),
               QStringLiteral("--data"), Path("data"), QStringLiteral("--ports"), portMap,
               QStringLiteral("--samples"), QStringLiteral("1"), device_});
    ASSERT_TRUE(cli.waitForFinished(20000));
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_EQ(cli.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("cannot read ") + publishConf +
                             QStringLiteral(": not a regular file")))
        << err.toStdString();
  }

  // The port map and the settings file as FIFOs.
  QProcess cli;
  cli.start(kBin + QStringLiteral("/qelvo-cli"),
            {QStringLiteral("record"), QStringLiteral("--settings"), Path("qelvo.DAT"),
             QStringLiteral("--data"), Path("data"), QStringLiteral("--ports"), fifo,
             QStringLiteral("COM7")});
  ASSERT_TRUE(cli.waitForFinished(10000));
  EXPECT_EQ(cli.exitCode(), 1);
  EXPECT_TRUE(QString::fromUtf8(cli.readAllStandardError())
                  .contains(fifo + QStringLiteral(" cannot be read: not a regular file")));
  cli.start(kBin + QStringLiteral("/qelvo-cli"),
            {QStringLiteral("record"), QStringLiteral("--settings"), fifo, device_});
  ASSERT_TRUE(cli.waitForFinished(10000));
  EXPECT_EQ(cli.exitCode(), 2);
  EXPECT_TRUE(QString::fromUtf8(cli.readAllStandardError())
                  .contains(QStringLiteral("cannot read the settings file ") + fifo +
                            QStringLiteral(": not a regular file")));
}

}  // namespace
}  // namespace qelvo
