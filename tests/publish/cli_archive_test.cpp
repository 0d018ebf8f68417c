// qelvo-cli archive on a real mosquitto broker on a loopback port, fed by real recorders
// (qelvo-cli record --publish) beside simulated loggers of their own serials: each logger's
// archive folder holds what its recorder's hour files hold, once each and in time order, also
// across a broker outage and a recorder killed during it; the readers of a data folder read
// the archive's; the seals; serials that name no safe folder and malformed payloads.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/settings.h"
#include "publish/broker_helpers.h"
#include "publish/publish_payloads.h"
#include "record/log_reader.h"
#include "support/files.h"
#include "support/logger_simulator.h"
#include "support/process_helpers.h"
#include "support/settings_file.h"

namespace qelvo {
namespace {

const QString kBin = QStringLiteral(QELVO_BIN_DIR);
using test::WaitUntil;

// Every record of the hour files under `folder`, in the order of the files' names and of
// the records in each.
std::vector<LogRecord> RecordsUnder(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, {QStringLiteral("*.TLG")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    files << it.next();
  }
  files.sort();
  std::vector<LogRecord> all;
  for (const QString& f : files) {
    if (const std::optional<ParsedLogFile> parsed = ReadLogFile(f)) {
      all.insert(all.end(), parsed->records.begin(), parsed->records.end());
    }
  }
  return all;
}

int LinesIn(const QString& path) { return static_cast<int>(test::ReadAll(path).count('\n')); }

// The archive holds the recorder's records exactly: times to the millisecond, every channel's
// value, validity and unit, the high limit; the reference to the payload's 0.001.
void ExpectSameRecords(const std::vector<LogRecord>& archived,
                       const std::vector<LogRecord>& recorded) {
  ASSERT_EQ(archived.size(), recorded.size());
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(archived[i].Time, recorded[i].Time) << DateTimeText(recorded[i].Time).toStdString();
    EXPECT_EQ(archived[i].Channels, recorded[i].Channels);
    EXPECT_EQ(archived[i].HighAlarm, recorded[i].HighAlarm);
    EXPECT_NEAR(archived[i].Reference, recorded[i].Reference, 0.0005);
  }
}

// One recorder: a simulated logger of its own serial on its own port, its settings, port map
// and data folder in a folder of its own, and qelvo-cli record publishing to the broker.
class Recorder {
 public:
  Recorder(const QString& folder, const QString& serial, int port)
      : folder_(folder), serial_(serial), port_(port) {
    QDir().mkpath(folder_);
    SettingsRecords records = test::TypeKLoggerRecords();
    SetText(records[0].SerialNumber, serial);
    SetText(records[0].ChannelTitle[1], QStringLiteral("kiln ") + serial);
    EXPECT_TRUE(SaveSettingsFile(Path("qelvo.DAT"), records));
    sim_ = std::make_unique<test::LoggerSimulator>(
        QStringList{QStringLiteral("--serial"), serial, QStringLiteral("--ranges"),
                    QStringLiteral("0,6,6,6,6,6,6"), QStringLiteral("--channel"),
                    QStringLiteral("1=100"), QStringLiteral("--channel"), QStringLiteral("4=55")},
        test::PlaceInFolder(folder_, QStringLiteral("COM3")));
    EXPECT_FALSE(sim_->Device().isEmpty());
  }
  ~Recorder() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  QString Path(const char* name) const { return QDir(folder_).filePath(QLatin1String(name)); }
  QString DataFolder() const { return Path("data"); }
  const QString& Serial() const { return serial_; }

  void Start() {
    process_.setProgram(kBin + QStringLiteral("/qelvo-cli"));
    process_.setArguments(
        {QStringLiteral("record"), QStringLiteral("--settings"), Path("qelvo.DAT"),
         QStringLiteral("--data"), DataFolder(), QStringLiteral("--ports"), Path("ports.conf"),
         QStringLiteral("--publish"), QStringLiteral("mqtt://127.0.0.1:%1").arg(port_),
         QStringLiteral("COM3")});
    process_.setStandardOutputFile(Path("record.out"), QIODevice::Append);
    process_.setStandardErrorFile(Path("record.err"), QIODevice::Append);
    process_.start();
    ASSERT_TRUE(process_.waitForStarted());
  }
  // Samples printed (stored) so far, over every run.
  int Printed() const { return LinesIn(Path("record.out")); }
  bool WaitPrinted(int n, int timeoutMs = 30000) {
    return WaitUntil(timeoutMs, [&] { return Printed() >= n; });
  }
  void End(int signal) {
    ::kill(static_cast<pid_t>(process_.processId()), signal);
    ASSERT_TRUE(process_.waitForFinished(15000));
    if (signal != SIGKILL) {
      EXPECT_EQ(process_.exitCode(), 0) << Errors().toStdString();
    }
  }
  QString Errors() const { return QString::fromUtf8(test::ReadAll(Path("record.err"))); }
  // Waits until the recorder has said `n` times (over every run) that the broker took its
  // connection.
  bool WaitConnected(int n, int timeoutMs = 60000) const {
    return WaitUntil(timeoutMs, [&] {
      return Errors().count(QStringLiteral("MQTT broker 127.0.0.1:%1 connected").arg(port_)) >= n;
    });
  }
  std::vector<LogRecord> Records() const { return RecordsUnder(DataFolder()); }

 private:
  QString folder_;
  QString serial_;
  int port_;
  std::unique_ptr<test::LoggerSimulator> sim_;
  QProcess process_;
};

class CliArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::MosquittoPath().isEmpty()) {
      GTEST_SKIP() << "mosquitto is not installed (scripts/setup.sh installs it)";
    }
    ASSERT_TRUE(dir_.isValid());
    port_ = test::FreeLoopbackPort();
    ASSERT_GT(port_, 0);
    QDir().mkpath(Path("broker"));
    QDir().mkpath(Path("archiver"));
    broker_ = std::make_unique<test::Broker>(Path("broker"), port_);
    ASSERT_TRUE(broker_->Start()) << broker_->Log().toStdString();
    ASSERT_TRUE(SaveSettingsFile(Path("archiver/qelvo.DAT"), test::TypeKLoggerRecords()));
  }
  void TearDown() override {
    if (archive_.state() != QProcess::NotRunning) {
      archive_.kill();
      archive_.waitForFinished(5000);
    }
  }

  QString Path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
  QString Archive() const { return Path("archive"); }
  QString Url() const { return QStringLiteral("mqtt://127.0.0.1:%1").arg(port_); }

  // The archive on its own settings and port map folder (publish.conf there, if any).
  void StartArchive(bool withUrl = true) {
    archive_.setProgram(kBin + QStringLiteral("/qelvo-cli"));
    QStringList args{
        QStringLiteral("archive"),     QStringLiteral("--data"),       Archive(),
        QStringLiteral("--client-id"), QStringLiteral("archive-test"), QStringLiteral("--settings"),
        Path("archiver/qelvo.DAT"),    QStringLiteral("--ports"),      Path("archiver/ports.conf")};
    if (withUrl) {
      args << QStringLiteral("--subscribe") << Url();
    }
    archive_.setArguments(args);
    archive_.setStandardErrorFile(Path("archiver/archive.err"), QIODevice::Append);
    archive_.start();
    ASSERT_TRUE(archive_.waitForStarted());
    ASSERT_TRUE(WaitUntil(10000, [&] {
      return ArchiveErrors().count(QStringLiteral("connected")) > connectedSeen_;
    })) << ArchiveErrors().toStdString();
    connectedSeen_ = static_cast<int>(ArchiveErrors().count(QStringLiteral("connected")));
  }
  void EndArchive() {
    ::kill(static_cast<pid_t>(archive_.processId()), SIGTERM);
    ASSERT_TRUE(archive_.waitForFinished(15000));
    EXPECT_EQ(archive_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(archive_.exitCode(), 0) << ArchiveErrors().toStdString();
  }
  QString ArchiveErrors() const {
    return QString::fromUtf8(test::ReadAll(Path("archiver/archive.err")));
  }
  QString LoggerArchive(const Recorder& r) const { return QDir(Archive()).filePath(r.Serial()); }

  // Waits until the archive holds as many records of `r` as its hour files.
  bool WaitArchived(const Recorder& r, int timeoutMs = 30000, bool mustBeWhole = true) {
    const bool done = WaitUntil(
        timeoutMs, [&] { return RecordsUnder(LoggerArchive(r)).size() >= r.Records().size(); });
    if (!done && mustBeWhole) {
      ADD_FAILURE() << r.Serial().toStdString() << ": " << RecordsUnder(LoggerArchive(r)).size()
                    << " archived of " << r.Records().size() << " recorded";
    }
    return done;
  }

  QTemporaryDir dir_;
  int port_ = 0;
  std::unique_ptr<test::Broker> broker_;
  QProcess archive_;
  int connectedSeen_ = 0;
};

TEST_F(CliArchiveTest, EachLoggerIntoItsOwnFolderAsItsRecorderStoredIt) {
  StartArchive();
  Recorder a(Path("a"), QStringLiteral("A30000"), port_);
  Recorder b(Path("b"), QStringLiteral("B40000"), port_);
  a.Start();
  b.Start();
  ASSERT_TRUE(a.WaitPrinted(3)) << a.Errors().toStdString();
  ASSERT_TRUE(b.WaitPrinted(3)) << b.Errors().toStdString();
  a.End(SIGINT);
  b.End(SIGINT);
  ASSERT_TRUE(WaitArchived(a)) << ArchiveErrors().toStdString();
  ASSERT_TRUE(WaitArchived(b)) << ArchiveErrors().toStdString();
  EndArchive();
  ExpectSameRecords(RecordsUnder(LoggerArchive(a)), a.Records());
  ExpectSameRecords(RecordsUnder(LoggerArchive(b)), b.Records());
  // Nothing else in the archive: the two loggers' folders (the lock is gone with the archive).
  EXPECT_EQ(QDir(Archive()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"A30000", "B40000"}));
  // The same names of day folders and hour files, titled as the recorder titled channel 1.
  QStringList archivedFiles;
  QStringList recordedFiles;
  for (const auto& [folder, list] :
       {std::pair{LoggerArchive(a), &archivedFiles}, std::pair{a.DataFolder(), &recordedFiles}}) {
    QDirIterator it(folder, {QStringLiteral("*.TLG")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      *list << QDir(folder).relativeFilePath(it.next());
    }
    list->sort();
  }
  EXPECT_EQ(archivedFiles, recordedFiles);
  const std::optional<ParsedLogFile> first =
      ReadLogFile(QDir(LoggerArchive(a)).filePath(archivedFiles.value(0)));
  ASSERT_TRUE(first && first->header);
  EXPECT_EQ(GetText(first->header->ChannelTitle[1]), QStringLiteral("kiln A30000"));
  EXPECT_TRUE(ArchiveErrors().contains(QStringLiteral("archive ended: ")))
      << ArchiveErrors().toStdString();

  // stats, dump and report read the archive folder as they read the recorder's own.
  const std::vector<LogRecord> recorded = a.Records();
  const std::optional<CalendarTime> t0 = CalendarTimeOf(recorded.front().Time);
  const std::optional<CalendarTime> t1 = CalendarTimeOf(recorded.back().Time + 1.0 / 1440);
  ASSERT_TRUE(t0 && t1);
  const auto minute = [](const CalendarTime& t) {
    return QString::asprintf("%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  };
  const QStringList range{QStringLiteral("--from"), minute(*t0), QStringLiteral("--to"),
                          minute(*t1)};
  const test::ProcessRun statsArchive = test::RunCli(
      QStringList{QStringLiteral("stats"), QStringLiteral("--data"), LoggerArchive(a),
                  QStringLiteral("--settings"), a.Path("qelvo.DAT"), QStringLiteral("--json")} +
      range);
  const test::ProcessRun statsOwn = test::RunCli(
      QStringList{QStringLiteral("stats"), QStringLiteral("--data"), a.DataFolder(),
                  QStringLiteral("--settings"), a.Path("qelvo.DAT"), QStringLiteral("--json")} +
      range);
  EXPECT_EQ(statsArchive.exitCode, 0) << statsArchive.err.toStdString();
  EXPECT_FALSE(statsArchive.out.isEmpty());
  EXPECT_EQ(statsArchive.out, statsOwn.out);
  const test::ProcessRun dump =
      test::RunCli(QStringList{QStringLiteral("dump"), QStringLiteral("--csv"),
                               QStringLiteral("--data"), LoggerArchive(a)} +
                   range);
  const test::ProcessRun dumpOwn =
      test::RunCli(QStringList{QStringLiteral("dump"), QStringLiteral("--csv"),
                               QStringLiteral("--data"), a.DataFolder()} +
                   range);
  EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
  EXPECT_EQ(dump.out.count('\n'), dumpOwn.out.count('\n'));
  EXPECT_GE(dump.out.count('\n'), static_cast<qsizetype>(recorded.size()));
  const QString pdf = Path("archive-report.pdf");
  const test::ProcessRun report = test::RunCli(
      QStringList{QStringLiteral("report"), QStringLiteral("--data"), LoggerArchive(a),
                  QStringLiteral("--settings"), a.Path("qelvo.DAT"), QStringLiteral("-o"), pdf} +
      range);
  EXPECT_EQ(report.exitCode, 0) << report.err.toStdString();
  EXPECT_TRUE(test::ReadAll(pdf).startsWith("%PDF")) << report.err.toStdString();
}

// The broker stopped while both recorders go on, and back: every sample of the outage
// reaches the archive once, in order (the recorders' queues and the archive's session).
TEST_F(CliArchiveTest, ABrokerOutageLosesNothingAndDuplicatesNothing) {
  StartArchive();
  Recorder a(Path("a"), QStringLiteral("A30000"), port_);
  Recorder b(Path("b"), QStringLiteral("B40000"), port_);
  a.Start();
  b.Start();
  ASSERT_TRUE(a.WaitPrinted(2) && b.WaitPrinted(2));
  ASSERT_TRUE(WaitUntil(10000, [&] { return !RecordsUnder(LoggerArchive(b)).empty(); }));
  broker_->Stop();
  const int atStop = a.Printed();
  ASSERT_TRUE(a.WaitPrinted(atStop + 4));
  ASSERT_TRUE(broker_->Start()) << broker_->Log().toStdString();
  // Each recorder delivers its queue once it is connected again (a recorder ended before that
  // would take its queue with it).
  ASSERT_TRUE(a.WaitConnected(2)) << a.Errors().toStdString();
  ASSERT_TRUE(b.WaitConnected(2)) << b.Errors().toStdString();
  ASSERT_TRUE(a.WaitPrinted(a.Printed() + 2));
  a.End(SIGINT);
  b.End(SIGINT);
  ASSERT_TRUE(WaitArchived(a, 60000)) << ArchiveErrors().toStdString();
  ASSERT_TRUE(WaitArchived(b, 60000)) << ArchiveErrors().toStdString();
  EndArchive();
  ExpectSameRecords(RecordsUnder(LoggerArchive(a)), a.Records());
  ExpectSameRecords(RecordsUnder(LoggerArchive(b)), b.Records());
}

// As above, and one recorder is killed during the outage and started again: it sends again
// from its hour files what the broker never acknowledged ("replay":true), older than the
// samples it publishes live meanwhile; the archive puts them in their place.
TEST_F(CliArchiveTest, ARecorderKilledDuringTheOutageIsWholeInTheArchive) {
  StartArchive();
  test::Subscriber watch("archive-test-watch");  // sees whether anything is sent again
  ASSERT_TRUE(watch.Subscribe(port_, "qelvo/B40000/sample"));
  Recorder a(Path("a"), QStringLiteral("A30000"), port_);
  Recorder b(Path("b"), QStringLiteral("B40000"), port_);
  a.Start();
  b.Start();
  ASSERT_TRUE(a.WaitPrinted(2) && b.WaitPrinted(2));
  ASSERT_TRUE(WaitUntil(10000, [&] { return !RecordsUnder(LoggerArchive(b)).empty(); }));
  broker_->Stop();
  ASSERT_TRUE(b.WaitPrinted(b.Printed() + 3));
  b.End(SIGKILL);
  b.Start();
  ASSERT_TRUE(b.WaitPrinted(b.Printed() + 2)) << b.Errors().toStdString();
  ASSERT_TRUE(broker_->Start()) << broker_->Log().toStdString();
  ASSERT_TRUE(a.WaitConnected(2)) << a.Errors().toStdString();
  ASSERT_TRUE(b.WaitConnected(2)) << b.Errors().toStdString();
  ASSERT_TRUE(b.WaitPrinted(b.Printed() + 2));
  a.End(SIGINT);
  b.End(SIGINT);
  ASSERT_TRUE(WaitArchived(a, 60000)) << ArchiveErrors().toStdString();
  ASSERT_TRUE(WaitArchived(b, 60000)) << ArchiveErrors().toStdString();
  EndArchive();
  ExpectSameRecords(RecordsUnder(LoggerArchive(a)), a.Records());
  // What the killed recorder had not delivered came again from its hour files.
  ASSERT_TRUE(WaitUntil(10000, [&] { return watch.On("qelvo/B40000/sample").size() > 3; }));
  bool replayed = false;
  for (const test::Received& r : watch.On("qelvo/B40000/sample")) {
    replayed = replayed || r.payload.contains("\"replay\":true");
  }
  EXPECT_TRUE(replayed);
  ExpectSameRecords(RecordsUnder(LoggerArchive(b)), b.Records());
}

// Seals once each; a serial that names no safe folder and a malformed payload are refused
// with a message and write nothing; a good sample after them is stored.
TEST_F(CliArchiveTest, SealsUnsafeSerialsAndMalformedPayloads) {
  test::Publisher publisher;
  ASSERT_TRUE(publisher.Connect(port_));
  const QByteArray seal =
      R"({"time":"2024-01-31 15:00:00","file":"20240131/14.TLG","records":3,"chain":"ab"})";
  ASSERT_TRUE(publisher.Publish("qelvo/A30000/seal", seal, true));
  StartArchive();
  Sample s;
  s.time = QDateTime(QDate(2024, 1, 31), QTime(14, 3, 22));
  s.values = {25.0, 100.0, 50.0, 40.0, 50.0, 60.0, 70.0};
  LoggerSettings record0;
  const QByteArray payload = SamplePayload(s, record0);
  ASSERT_TRUE(publisher.Publish("qelvo/../sample", payload));
  ASSERT_TRUE(publisher.Publish("qelvo/..evil/sample", payload));
  ASSERT_TRUE(publisher.Publish("qelvo/B1/sample", "{\"time\":1}"));
  ASSERT_TRUE(publisher.Publish("qelvo/C1/sample", payload));
  const QString c1 = QDir(Archive()).filePath(QStringLiteral("C1/20240131/14.TLG"));
  ASSERT_TRUE(WaitUntil(10000, [&] { return RecordsUnder(QFileInfo(c1).path()).size() == 1; }))
      << ArchiveErrors().toStdString();
  EndArchive();
  const QString errors = ArchiveErrors();
  EXPECT_TRUE(errors.contains(QStringLiteral("qelvo/../sample ignored"))) << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("qelvo/..evil/sample ignored")))
      << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("qelvo/B1/sample ignored: malformed sample payload")))
      << errors.toStdString();
  EXPECT_EQ(QDir(Archive()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"A30000", "C1"}));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{});
  EXPECT_EQ(test::ReadAll(QDir(Archive()).filePath(QStringLiteral("A30000/seals.jsonl"))),
            seal + "\n");
  // Started again, the archive gets the retained seal again and keeps it once.
  StartArchive();
  const QByteArray next =
      R"({"time":"2024-01-31 16:00:00","file":"20240131/15.TLG","records":4,"chain":"cd"})";
  ASSERT_TRUE(publisher.Publish("qelvo/A30000/seal", next, true));
  ASSERT_TRUE(WaitUntil(10000, [&] {
    return test::ReadAll(QDir(Archive()).filePath(QStringLiteral("A30000/seals.jsonl")))
        .contains(next);
  }));
  EndArchive();
  EXPECT_EQ(test::ReadAll(QDir(Archive()).filePath(QStringLiteral("A30000/seals.jsonl"))),
            seal + "\n" + next + "\n");
}

// Without --subscribe the broker is publish.conf's url=, and its topic= the prefix.
TEST_F(CliArchiveTest, TakesTheBrokerAndPrefixFromPublishConf) {
  ASSERT_TRUE(test::WriteAll(Path("archiver/publish.conf"),
                             QStringLiteral("url=%1\ntopic=plant/hall\n").arg(Url()).toUtf8()));
  StartArchive(false);
  Sample s;
  s.time = QDateTime(QDate(2024, 1, 31), QTime(14, 3, 22));
  const QByteArray payload = SamplePayload(s, LoggerSettings{});
  test::Publisher publisher;
  ASSERT_TRUE(publisher.Connect(port_));
  ASSERT_TRUE(publisher.Publish("qelvo/A1/sample", payload));  // another prefix: not archived
  ASSERT_TRUE(publisher.Publish("plant/hall/A2/sample", payload));
  ASSERT_TRUE(WaitUntil(10000, [&] {
    return RecordsUnder(QDir(Archive()).filePath(QStringLiteral("A2"))).size() == 1;
  })) << ArchiveErrors().toStdString();
  EndArchive();
  EXPECT_EQ(QDir(Archive()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"A2"});
  EXPECT_TRUE(ArchiveErrors().contains(QStringLiteral("plant/hall/+/sample")))
      << ArchiveErrors().toStdString();
}

// The user unit runs qelvo-cli archive with the options of its environment file, is not
// restarted after a usage error, and systemd-analyze loads it without a complaint.
TEST_F(CliArchiveTest, TheUserUnit) {
  QString unit = QString::fromUtf8(
      test::ReadAll(QStringLiteral(QELVO_BIN_DIR "/../packaging/qelvo-archive.service")));
  ASSERT_FALSE(unit.isEmpty()) << "the unit is configured into build/release/packaging";
  EXPECT_TRUE(unit.contains(QStringLiteral("\nRestartPreventExitStatus=2\n")));
  EXPECT_TRUE(unit.contains(QStringLiteral("\nSyslogIdentifier=qelvo-archive\n")));
  EXPECT_TRUE(unit.contains(QStringLiteral("\nKillSignal=SIGTERM\n")));
  EXPECT_TRUE(unit.contains(QStringLiteral("\nEnvironmentFile=-%h/.config/qelvo/archive.env\n")));
  const QRegularExpression execStart(
      QStringLiteral("\nExecStart=(\\S+)/qelvo-cli archive "
                     "\\$QELVO_ARCHIVE_OPTIONS\n"));
  ASSERT_TRUE(execStart.match(unit).hasMatch()) << unit.toStdString();
  const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
  if (analyze.isEmpty()) {
    GTEST_SKIP() << "systemd-analyze is not installed";
  }
  unit.replace(QRegularExpression(QStringLiteral("\nExecStart=\\S+ ")),
               QStringLiteral("\nExecStart=") + kBin + QStringLiteral("/qelvo-cli "));
  ASSERT_TRUE(QDir().mkpath(Path("units")));
  ASSERT_TRUE(test::WriteAll(Path("units/qelvo-archive.service"), unit.toUtf8()));
  ASSERT_TRUE(QDir().mkpath(Path("run")));
  ASSERT_TRUE(
      QFile::setPermissions(Path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path("run"));
  const test::ProcessRun verify =
      test::RunProcess(analyze,
                       {QStringLiteral("verify"), QStringLiteral("--user"),
                        QStringLiteral("--man=no"), Path("units/qelvo-archive.service")},
                       {}, environment);
  EXPECT_EQ(verify.exitCode, 0) << verify.err.toStdString();
  EXPECT_TRUE(verify.err.isEmpty()) << verify.err.toStdString();
}

TEST_F(CliArchiveTest, UsageErrors) {
  struct Row {
    QStringList args;
    const char* message;
  };
  const Row rows[] = {
      {{QStringLiteral("--ports"), Path("archiver/ports.conf")}, "--subscribe"},
      {{QStringLiteral("--subscribe"), QStringLiteral("http://x")}, "--subscribe"},
      {{QStringLiteral("--subscribe"), QStringLiteral("mqtt://u:p@x")}, "user name"},
      {{QStringLiteral("--subscribe"), Url(), QStringLiteral("--topic"), QStringLiteral("a/#")},
       "--topic"},
      {{QStringLiteral("--subscribe"), Url(), QStringLiteral("--bogus")}, "unknown option"},
      {{QStringLiteral("--subscribe")}, "needs a value"},
  };
  for (const Row& row : rows) {
    const test::ProcessRun run = test::RunCli(QStringList{QStringLiteral("archive")} + row.args);
    EXPECT_EQ(run.exitCode, 2) << row.args.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String(row.message))) << run.err.toStdString();
  }
}

}  // namespace
}  // namespace qelvo
