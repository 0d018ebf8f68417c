// qelvo-cli verify on what qelvo-cli record wrote from the logger simulator: intact as
// recorded, each kind of tampering altered or missing with exit 1 and the file named, a
// recorder killed with SIGKILL open with a count, a folder without a ledger unsealed; and on a
// recording across midnight and an hour change made on a fake clock.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/types.h>

#include <csignal>
#include <functional>
#include <memory>

#include "record/log_format.h"
#include "record/recording_engine.h"
#include "record/seal_ledger.h"
#include "record_test_support.h"
#include "support/files.h"
#include "support/logger_simulator.h"
#include "support/process_helpers.h"
#include "support/settings_file.h"

namespace qelvo {
namespace {

// Runs the command line program as a child process on recordings made in a temporary folder and
// checks its exit code, its printed lines and its JSON. Most checks follow one path: record from a
// simulated logger, change something on disk, run verify on the same folder and settings file,
// then find the hour file's line in the output. Exit code 0 covers intact, open and unsealed
// files, 1 means something is altered, missing or broken, and 2 means the command could not work
// with what it was given. The last test needs neither simulator nor child recorder: it drives the
// engine directly on a fake clock and runs only verify as a process.
const QString kBin = QStringLiteral(QELVO_BIN_DIR);

// Each test gets its own folder holding the settings, the data folder and the simulated port, so
// no recording is seen by another test. The helpers build their paths from that folder on each
// call, so they follow whatever stands there at that moment.
class CliVerifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Output is matched on English words, so English is the default here; a test that wants Korean
    // saves the settings again.
    SaveSettings(1);
    sim_ = std::make_unique<test::LoggerSimulator>(
        QStringList{}, test::PlaceInFolder(dir_.path(), QStringLiteral("COM7")));
    ASSERT_TRUE(sim_->Device().startsWith(QStringLiteral("/dev/")));
  }

  // Writes the whole settings file anew with 1 for English or 0 for Korean in the first record.
  // Both commands get this file by path, so a change takes effect at the next run.
  void SaveSettings(int english) {
    SettingsRecords records = test::TypeKLoggerRecords();
    records[0].English = static_cast<decltype(records[0].English)>(english);
    ASSERT_TRUE(SaveSettingsFile(Path("qelvo.DAT"), records));
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString Data() const { return Path(QStringLiteral("data")); }

  // The extra arguments come last, so a caller can add options and then the port name.
  QStringList RecordArgs(const QStringList& extra) const {
    return QStringList{QStringLiteral("record"),
                       QStringLiteral("--settings"),
                       Path(QStringLiteral("qelvo.DAT")),
                       QStringLiteral("--data"),
                       Data(),
                       QStringLiteral("--ports"),
                       Path(QStringLiteral("ports.conf"))} +
           extra;
  }

  // Returns once the recorder has stopped by itself after the given number of samples. A failed
  // assertion leaves only this helper and not the test that called it, so callers check that a
  // file or a seal exists before they go on.
  void RecordSamples(int samples) {
    const test::ProcessRun run = test::RunCli(RecordArgs(
        {QStringLiteral("--samples"), QString::number(samples), QStringLiteral("COM7")}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  }

  // Leaves the exit code unchecked, because the callers expect 0, 1 or 2 depending on the case.
  test::ProcessRun Verify(const QStringList& extra = {}) const {
    return test::RunCli(QStringList{QStringLiteral("verify"), QStringLiteral("--data"), Data(),
                                    QStringLiteral("--settings"),
                                    Path(QStringLiteral("qelvo.DAT"))} +
                        extra);
  }

  // The one hour file recorded ("YYYYMMDD/HH.TLG") and its path.
  QString HourFile() const {
    QDir data(Data());
    // Day folders are named by date, so sorting by name puts the earliest first. The first hour
    // file found is returned, and an empty string when there is none.
    for (const QString& day : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
      for (const QString& name : QDir(data.filePath(day)).entryList({QStringLiteral("*.TLG")})) {
        return day + QLatin1Char('/') + name;
      }
    }
    return {};
  }
  // Derived from the hour file found on disk, so call it while that file is still in place.
  QString LedgerFile() const {
    return SealLedgerPathBeside(Data() + QLatin1Char('/') + HourFile());
  }

  // The line verify printed for `file`.
  static QString LineOf(const test::ProcessRun& run, const QString& file) {
    // Matches on the start of the line, where verify prints the file's name. With no such line the
    // result is empty, and a check for a word in it then fails as it should.
    for (const QString& line : run.OutText().split(QLatin1Char('\n'))) {
      if (line.startsWith(file)) {
        return line;
      }
    }
    return {};
  }

  // Declared before the simulator so that it is destroyed after it: the simulator's port is placed
  // inside this folder.
  QTemporaryDir dir_;
  std::unique_ptr<test::LoggerSimulator> sim_;
};

TEST_F(CliVerifyTest, RecordingVerifiesAndTamperingShows) {
  RecordSamples(4);
  const QString file = HourFile();
  // An empty name would match the first line of the output in LineOf, since every string starts
  // with the empty one.
  ASSERT_FALSE(file.isEmpty());
  {
    const test::ProcessRun run = Verify();
    EXPECT_EQ(run.exitCode, 0) << run.OutText().toStdString() << run.err.toStdString();
    EXPECT_TRUE(LineOf(run, file).contains(QStringLiteral("intact")))
        << run.OutText().toStdString();
    EXPECT_TRUE(LineOf(run, file).contains(QStringLiteral("4 records")));
    EXPECT_TRUE(run.OutText().contains(QStringLiteral("chain: holds")));
  }
  const QString pristine = Path(QStringLiteral("pristine"));
  // The recording is moved, not copied, so Data() is free and each case below starts from a fresh
  // copy of the same bytes.
  ASSERT_TRUE(QDir().rename(Data(), pristine));
  const QString hourPath = Data() + QLatin1Char('/') + file;
  // Wraps an edit of the file's bytes into a function to be run later, once the case has its fresh
  // copy in place.
  const auto editHour = [&](const std::function<void(QByteArray&)>& edit) {
    // Captured by value because edit refers to a temporary that is gone by the time the case runs.
    return [=] {
      QByteArray bytes = test::ReadAll(hourPath);
      // Four records of 64 bytes after the 501 byte header make 757. The fixed offsets used by the
      // edits rely on this.
      ASSERT_EQ(bytes.size(), static_cast<qsizetype>(kLogHeaderSize + 4 * kLogRecordSize));
      edit(bytes);
      ASSERT_TRUE(test::WriteAll(hourPath, bytes));
    };
  };
  // Offset of a record counted from 1: record 3 starts at 501 + 2 * 64 = 629.
  const auto record = [](int n) {
    return static_cast<qsizetype>(kLogHeaderSize) +
           static_cast<qsizetype>(n - 1) * static_cast<qsizetype>(kLogRecordSize);
  };
  struct Case {
    const char* name;
    // Returns nothing because the ASSERT macros inside can only leave a void function.
    std::function<void()> tamper;
    const char* word;
  };
  // Byte 20 of a record lies in the first channel's value, which takes bytes 16 to 23. Cutting or
  // removing 64 bytes leaves 693, still a whole number of records, so the file's size alone does
  // not give the change away.
  const std::vector<Case> cases{
      {"one byte of a stored value", editHour([&](QByteArray& b) { b[record(3) + 20] ^= 0x10; }),
       "altered"},
      {"a record cut off the end", editHour([](QByteArray& b) { b.chop(64); }), "altered"},
      {"a record removed from the middle",
       editHour([&](QByteArray& b) { b.remove(record(2), 64); }), "altered"},
      {"the hour file deleted", [&] { ASSERT_TRUE(QFile::remove(hourPath)); }, "missing"},
      {"a ledger entry removed",
       [&] {
         // The split leaves an empty last element after the final newline, so the join puts that
         // newline back and the removed seal is the only difference.
         QList<QByteArray> lines = test::ReadAll(LedgerFile()).split('\n');
         ASSERT_GE(lines.size(), 4);  // the first line, two seals, the end
         lines.removeAt(1);
         ASSERT_TRUE(test::WriteAll(LedgerFile(), lines.join('\n')));
       },
       "altered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old copy has to go first: cp into a folder that exists would put the recording one level
    // deeper, as data/pristine.
    QDir(Data()).removeRecursively();
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), pristine, Data()}), 0);
    c.tamper();
    const test::ProcessRun run = Verify();
    EXPECT_EQ(run.exitCode, 1) << run.OutText().toStdString();
    const QString line = LineOf(run, file);
    EXPECT_TRUE(line.contains(QLatin1String(c.word))) << run.OutText().toStdString();
  }
  {
    SCOPED_TRACE("one byte changed: the records it lies among");
    QDir(Data()).removeRecursively();
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), pristine, Data()}), 0);
    editHour([&](QByteArray& b) { b[record(3) + 20] ^= 0x10; })();
    const test::ProcessRun run = Verify({QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 1);
    const QJsonObject o = QJsonDocument::fromJson(run.out).object();
    const QJsonObject f = o.value(QStringLiteral("files")).toArray().at(0).toObject();
    EXPECT_EQ(f.value(QStringLiteral("state")).toString(), QStringLiteral("altered"));
    EXPECT_EQ(f.value(QStringLiteral("altered")).toString(), QStringLiteral("record_differs"));
    // The report gives a range of records, and it must enclose the edited record 3. A key that is
    // absent reads as 0, which would pass this check but fail the next.
    EXPECT_LE(f.value(QStringLiteral("differs_from")).toInt(), 3);
    EXPECT_GE(f.value(QStringLiteral("differs_to")).toInt(), 3);
    EXPECT_FALSE(o.value(QStringLiteral("passed")).toBool());
  }
  {
    SCOPED_TRACE("a folder without a ledger");
    QDir(Data()).removeRecursively();
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), pristine, Data()}), 0);
    ASSERT_TRUE(QFile::remove(LedgerFile()));
    const test::ProcessRun run = Verify();
    // Having no seals is reported but is not a failure, unlike a missing hour file.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(LineOf(run, file).contains(QStringLiteral("unsealed")))
        << run.OutText().toStdString();
  }
  // The audit trail the recording wrote (its start and stop) is checked beside the seals: a
  // line of it rewritten fails the check, naming the line, with the hour files intact.
  const QString trail = Data() + QStringLiteral("/audit-trail.txt");
  {
    SCOPED_TRACE("the audit trail as written");
    QDir(Data()).removeRecursively();
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), pristine, Data()}), 0);
    ASSERT_TRUE(QFile::exists(trail));
    const test::ProcessRun run = Verify();
    EXPECT_EQ(run.exitCode, 0) << run.OutText().toStdString();
    EXPECT_TRUE(run.OutText().contains(QStringLiteral("audit trail: chain holds (")))
        << run.OutText().toStdString();
    const QJsonObject o = QJsonDocument::fromJson(Verify({QStringLiteral("--json")}).out).object();
    EXPECT_EQ(o.value(QStringLiteral("audit_trail")).toObject().value(QStringLiteral("state")),
              QStringLiteral("holds"));
    EXPECT_TRUE(o.value(QStringLiteral("passed")).toBool());
  }
  {
    SCOPED_TRACE("a line of the audit trail edited");
    QDir(Data()).removeRecursively();
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), pristine, Data()}), 0);
    QList<QByteArray> lines = test::ReadAll(trail).split('\n');
    ASSERT_GE(lines.size(), 3);  // start, stop, the end
    // Fields are separated by tabs, so the text inserted after the first tab changes the start of
    // the second field and leaves the line count as it was.
    const qsizetype tab = lines[0].indexOf('\t');
    ASSERT_GT(tab, 0);
    lines[0].insert(tab + 1, "x");  // the user's name, digest left alone
    ASSERT_TRUE(test::WriteAll(trail, lines.join('\n')));
    const test::ProcessRun run = Verify();
    EXPECT_EQ(run.exitCode, 1) << run.OutText().toStdString();
    // With the hour file still intact, the exit code of 1 comes from the audit trail alone.
    EXPECT_TRUE(LineOf(run, file).contains(QStringLiteral("intact")));
    EXPECT_TRUE(run.OutText().contains(QStringLiteral("audit trail: chain broken at line 1 (")))
        << run.OutText().toStdString();
    const test::ProcessRun json = Verify({QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 1);
    const QJsonObject o = QJsonDocument::fromJson(json.out).object();
    const QJsonObject a = o.value(QStringLiteral("audit_trail")).toObject();
    EXPECT_EQ(a.value(QStringLiteral("state")).toString(), QStringLiteral("broken"));
    EXPECT_EQ(a.value(QStringLiteral("first_broken")).toInt(), 1);
    EXPECT_FALSE(o.value(QStringLiteral("passed")).toBool());
  }
}

// The broker's seals (as an archive keeps them in seals.jsonl) show the files and the ledger
// rewritten together, which the local check alone cannot.
TEST_F(CliVerifyTest, AgainstTheBrokersSeals) {
  RecordSamples(3);
  QByteArray jsonl;
  const QByteArray ledger = test::ReadAll(LedgerFile());
  const ParsedSealLedger parsed = ParseSealLedger(
      std::string_view(ledger.constData(), static_cast<std::size_t>(ledger.size())));
  ASSERT_FALSE(parsed.entries.empty());
  // One JSON object to a line, in the order of the ledger.
  for (const LedgerEntry& e : parsed.entries) {
    jsonl += QByteArray::fromStdString(e.seal.Json()) + '\n';
  }
  const QString seals = Path(QStringLiteral("seals.jsonl"));
  ASSERT_TRUE(test::WriteAll(seals, jsonl));
  // First the untouched recording against its own seals, to show that the comparison passes when
  // nothing has changed.
  test::ProcessRun run = Verify({QStringLiteral("--against"), seals});
  EXPECT_EQ(run.exitCode, 0) << run.OutText().toStdString();
  EXPECT_TRUE(
      run.OutText().contains(QStringLiteral("compared with %1 seals").arg(parsed.entries.size())));

  ASSERT_TRUE(QDir(Data()).removeRecursively());
  RecordSamples(3);  // another recording in its place, sealed anew
  // The new files and the new ledger agree with each other, so the local check passes; only the
  // seals kept from the first recording tell them apart.
  EXPECT_EQ(Verify().exitCode, 0);
  run = Verify({QStringLiteral("--against"), seals});
  EXPECT_EQ(run.exitCode, 1) << run.OutText().toStdString();
  EXPECT_TRUE(run.OutText().contains(QStringLiteral("altered"))) << run.OutText().toStdString();

  // A seals file that cannot be found gives 2, not the 1 that stands for altered data.
  EXPECT_EQ(Verify({QStringLiteral("--against"), Path(QStringLiteral("none.jsonl"))}).exitCode, 2);
  // A data folder that is not there is no folder that verifies.
  ASSERT_TRUE(QDir(Data()).removeRecursively());
  EXPECT_EQ(Verify().exitCode, 2);
}

// SIGKILL while recording: the records after the last seal are open, with their count; nothing
// is altered. In Korean when the settings say so.
TEST_F(CliVerifyTest, KilledRecorderIsOpenNeverAltered) {
  // Replaces the English settings from SetUp before the recorder starts.
  SaveSettings(0);
  QProcess cli;
  cli.setProgram(kBin + QStringLiteral("/qelvo-cli"));
  // Without a sample count the recorder does not stop by itself, so it is still recording when the
  // signal comes.
  cli.setArguments(RecordArgs({QStringLiteral("COM7")}));
  cli.start();
  ASSERT_TRUE(cli.waitForStarted());
  QByteArray out;
  ASSERT_TRUE(test::WaitFor(cli, 20000, [&] {
    // Each read empties the process's buffer, so the output is gathered over the calls. The three
    // lines waited for are what the count of at least 3 unsealed records below rests on.
    out += cli.readAllStandardOutput();
    return out.count('\n') >= 3;
  }));
  ::kill(static_cast<pid_t>(cli.processId()), SIGKILL);
  // Verify must not start until the recorder is gone, or the file could still grow under it.
  ASSERT_TRUE(cli.waitForFinished(5000));

  const test::ProcessRun run = Verify();
  EXPECT_EQ(run.exitCode, 0) << run.OutText().toStdString();
  const QString line = LineOf(run, HourFile());
  // Korean: open, and the records after the last seal counted.
  EXPECT_TRUE(line.contains(QStringLiteral("열림"))) << run.OutText().toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral("마지막 봉인 뒤의 기록"))) << line.toStdString();
  EXPECT_FALSE(line.contains(QStringLiteral("변경됨")));

  // The same folder is checked again in English; only the settings change between the two runs.
  SaveSettings(1);
  const test::ProcessRun json = Verify({QStringLiteral("--json")});
  const QJsonObject f = QJsonDocument::fromJson(json.out)
                            .object()
                            .value(QStringLiteral("files"))
                            .toArray()
                            .at(0)
                            .toObject();
  EXPECT_EQ(f.value(QStringLiteral("state")).toString(), QStringLiteral("open"));
  EXPECT_GE(f.value(QStringLiteral("unsealed_records")).toInt(), 3);
}

// A recording across midnight and an hour change (the engine on a fake clock) verifies through
// the command, and a range names only the files it overlaps.
TEST(CliVerifyClockTest, AcrossMidnightAndAnHour) {
  QTemporaryDir dir;
  const QString data = dir.filePath(QStringLiteral("data"));
  SettingsRecords records = test::TypeKLoggerRecords();
  // A reference, so the engine records with the same settings that are saved to the file for
  // verify later on.
  LoggerSettings& settings = records[0];
  FakeClock clock(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 0)));
  {
    RecordingEngine engine(clock, settings, test::Converter(settings));
    engine.SetDataFolder(data);
    const std::string line = test::LineAt(settings, 25.0, 100.0, 50.0);
    engine.BeginRecording();
    engine.PortOpened();
    // Steps of one second, each with one line. From 23:59:00 there are 120 steps to 00:01:00, then
    // after the jump 90 more from 00:59:00 to 01:00:30, so 210 lines touch three hour files.
    while (clock.Now() < QDateTime(QDate(2024, 2, 1), QTime(1, 0, 30))) {
      clock.AdvanceMs(1000);
      engine.LineArrived(line);
      engine.Tick();
      // Whole seconds from a whole minute make this exact match certain to be met, and it is met
      // once, because the clock then moves past it.
      if (clock.Now() == QDateTime(QDate(2024, 2, 1), QTime(0, 1, 0))) {
        clock.Set(QDateTime(QDate(2024, 2, 1), QTime(0, 59, 0)));  // to the next hour change
      }
    }
    // Recording is ended and the engine destroyed with this block, before verify reads the folder.
    engine.EndRecording();
  }
  const QString settingsFile = dir.filePath(QStringLiteral("qelvo.DAT"));
  ASSERT_TRUE(SaveSettingsFile(settingsFile, records));
  const QStringList base{QStringLiteral("verify"), QStringLiteral("--data"), data,
                         QStringLiteral("--settings"), settingsFile};
  test::ProcessRun run = test::RunCli(base);
  EXPECT_EQ(run.exitCode, 0) << run.OutText().toStdString();
  const QString text = run.OutText();
  for (const char* file :
       {"20240131/23.TLG  intact", "20240201/00.TLG  intact", "20240201/01.TLG  intact"}) {
    // The name, the two spaces and the state are matched as one piece, so the word intact must
    // belong to that very file.
    EXPECT_TRUE(text.contains(QLatin1String(file))) << text.toStdString();
  }
  EXPECT_TRUE(text.contains(QStringLiteral("chain: holds"))) << text.toStdString();

  run =
      test::RunCli(base + QStringList{QStringLiteral("--from"), QStringLiteral("2024-02-01 00:30"),
                                      QStringLiteral("--to"), QStringLiteral("2024-02-01 00:59")});
  EXPECT_EQ(run.exitCode, 0);
  // Both ends of the range lie within hour 00, so 23.TLG and 01.TLG must not appear anywhere in
  // the output.
  EXPECT_EQ(run.OutText().count(QStringLiteral(".TLG")), 1) << run.OutText().toStdString();
  EXPECT_TRUE(run.OutText().contains(QStringLiteral("20240201/00.TLG")));
  // A time that cannot be read is refused with 2 rather than ignored, which would check the whole
  // folder.
  EXPECT_EQ(test::RunCli(base + QStringList{QStringLiteral("--from"), QStringLiteral("yesterday")})
                .exitCode,
            2);
}

}  // namespace
}  // namespace qelvo
