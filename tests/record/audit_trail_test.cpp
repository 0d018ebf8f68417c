// The audit trail: its lines and their chain, appends that never lose the chain, the
// recorder's Start, Stop and clock lines, and qelvo-cli audit, settings set and record as a
// user runs them (the recorder against the logger simulator on a pseudo-terminal).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <unistd.h>

#include "core/clock.h"
#include "core/hash_chain.h"
#include "core/setting_changes.h"
#include "core/settings.h"
#include "record/audit_recorder.h"
#include "record/audit_trail.h"
#include "support/files.h"
#include "support/logger_simulator.h"
#include "support/process_helpers.h"
#include "support/settings_file.h"

namespace qelvo {
namespace {

// Nine seconds past 14:05, so entries written a minute apart from here fall in the minutes 14:05,
// 14:06, 14:07 and so on. The range tests count on those minutes.
const QDateTime kStart(QDate(2027, 1, 2), QTime(14, 5, 9));

// Gives each test a temporary folder of its own with the data folder as a path inside it. SetUp
// does not create the data folder: the writer makes it on its first append, and a test that needs
// it earlier has to make it itself.
class AuditTrailTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString Folder() const { return dir_.filePath(QStringLiteral("data")); }
  QString TrailPath() const { return AuditTrailPath(Folder()); }
  // The trail's raw lines without their LFs. A file that ends in LF splits into one empty piece
  // too many, which is dropped here. A last line without its LF stays in the list as it is.
  QList<QByteArray> Lines() const {
    QList<QByteArray> lines = test::ReadAll(TrailPath()).split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) {
      lines.pop_back();
    }
    return lines;
  }
  // Puts the LF back after the last line, so the file differs from what the writer left just by
  // the tampering, not by a torn end as well.
  void WriteLines(const QList<QByteArray>& lines) const {
    ASSERT_TRUE(test::WriteAll(TrailPath(), lines.join('\n') + '\n'));
  }
  // Four entries, a minute apart.
  void WriteFour() {
    // The writer takes its times from this clock, which moves on after each append: the entries
    // are stamped 14:05:09, 14:06:09, 14:07:09 and 14:08:09. Both %1 take the same number, so the
    // third entry reads "ch3.high: 50 -> 73". An existing trail is appended to, so exactly four
    // lines need a folder without one.
    FakeClock clock(kStart);
    AuditTrailWriter writer(clock);
    writer.SetDataFolder(Folder());
    for (int i = 1; i <= 4; ++i) {
      ASSERT_TRUE(writer.Write(QLatin1String(audit_event::kSetting),
                               QStringLiteral("ch%1.high: 50 -> 7%1").arg(i)));
      clock.AdvanceMs(60000);
    }
  }

  QTemporaryDir dir_;
};

TEST_F(AuditTrailTest, EntriesReadBackWithTheirFieldsAndAnIntactChain) {
  FakeClock clock(kStart);
  AuditTrailWriter writer(clock);
  writer.SetDataFolder(Folder());
  // Whatever a field holds stays on its one line: tabs, line ends, backslashes, Hangul.
  const QString awkward = QStringLiteral("job: \"a\\tb\" -> \"가마\t1\nline\r\x01\"");
  // The value holds both a backslash followed by the letter t and a real tab. Reading it back
  // equal proves that the two stay apart in the file, which needs the backslash itself to be
  // escaped as well.
  ASSERT_TRUE(writer.Write(QLatin1String(audit_event::kSetting), awkward));
  // A list of changes becomes one line per change, each with its own digest: one line from above
  // and two from here make the three expected below.
  ASSERT_TRUE(writer.WriteChanges(
      {{QStringLiteral("ch1.high"), QStringLiteral("50"), QStringLiteral("70")},
       {QStringLiteral("ch2.alarm"), QStringLiteral("off"), QStringLiteral("on")}}));
  ASSERT_EQ(Lines().size(), 3);
  for (const QByteArray& line : Lines()) {
    // Five tabs part six columns: time, user, host, event, details and digest. A tab left
    // unescaped in a field would make a sixth and shift the columns after it.
    EXPECT_EQ(line.count('\t'), 5) << line.toStdString();
  }

  const AuditTrailCheck check = VerifyAuditTrail(Folder());
  EXPECT_TRUE(check.exists);
  EXPECT_TRUE(check.intact) << check.problem.toStdString();
  ASSERT_EQ(check.lines.size(), 3u);
  const AuditEntry& first = check.lines[0].entry;
  EXPECT_EQ(first.time, kStart);
  EXPECT_EQ(first.user, CurrentAuditActor().user);
  EXPECT_FALSE(first.user.isEmpty());
  EXPECT_EQ(first.host, CurrentAuditActor().host);
  EXPECT_EQ(first.event, QStringLiteral("setting"));
  EXPECT_EQ(first.details, awkward);
  EXPECT_EQ(check.lines[1].entry.details, QStringLiteral("ch1.high: 50 -> 70"));
  EXPECT_EQ(check.lines[2].entry.details, QStringLiteral("ch2.alarm: off -> on"));
  // The chain rule is the shared one: each digest over the one before and the line's text.
  const QList<QByteArray> lines = Lines();
  // The first line has no line before it, so its digest is taken over this fixed start value
  // instead.
  std::string previous(kChainStart);
  for (const QByteArray& line : lines) {
    // The digest stands after the last tab. What it covers is the text before that tab, with the
    // tab itself left out.
    const qsizetype tab = line.lastIndexOf('\t');
    const std::string digest = ChainDigest(previous, line.left(tab).toStdString());
    EXPECT_EQ(line.mid(tab + 1).toStdString(), digest);
    previous = digest;
  }
}

// A missing trail counts as intact, so a caller that must tell "no trail yet" from "a trail in
// order" has to look at exists too.
TEST_F(AuditTrailTest, ANoFolderWithoutTrailIsIntactAndEmpty) {
  const AuditTrailCheck check = VerifyAuditTrail(Folder());
  EXPECT_FALSE(check.exists);
  EXPECT_TRUE(check.intact);
  EXPECT_TRUE(check.lines.empty());
}

// Each way of tampering with the file breaks the chain at the line it names.
TEST_F(AuditTrailTest, ALineRemovedMovedOrChangedBreaksTheChainThere) {
  struct Case {
    const char* what;
    std::function<void(QList<QByteArray>&)> tamper;
    // Counted from 1 in the file as it stands after the tampering, not in the trail as it was
    // written.
    int firstBroken;
  };
  // Each line's digest rests on the one before, so the break shows at the first line that no
  // longer follows its predecessor. With the second line removed, the old third line stands at 2,
  // but its digest was taken over the removed line's digest, so 2 is named. With the first
  // removed, the old second line meets the chain's start value and fails at 1. A changed value or
  // user leaves the old digest beside new text and fails on its own line.
  const std::vector<Case> cases{
      {"second line removed", [](QList<QByteArray>& l) { l.removeAt(1); }, 2},
      {"first line removed", [](QList<QByteArray>& l) { l.removeAt(0); }, 1},
      {"third line's value changed", [](QList<QByteArray>& l) { l[2].replace("-> 73", "-> 99"); },
       3},
      {"second line's user changed",
       [](QList<QByteArray>& l) {
         // Field 1 is the user, after the time. Splitting at tabs and joining again gives back the
         // same line but for that field, since tabs inside a field are stored escaped.
         QList<QByteArray> f = l[1].split('\t');
         f[1] = "somebody";
         l[1] = f.join('\t');
       },
       2},
      {"lines two and three swapped", [](QList<QByteArray>& l) { l.swapItemsAt(1, 2); }, 2},
      {"fourth line's digest cut", [](QList<QByteArray>& l) { l[3].chop(3); }, 4},
      {"a line put in", [](QList<QByteArray>& l) { l.insert(2, "2027-01-02 14:06:00 +0000"); }, 3},
  };
  for (const Case& c : cases) {
    WriteFour();
    QList<QByteArray> lines = Lines();
    // An assertion that fails inside WriteFour returns from that helper alone, not from this test.
    // This check stops the test before a tampering reaches for a line that is not there.
    ASSERT_EQ(lines.size(), 4);
    c.tamper(lines);
    WriteLines(lines);
    const AuditTrailCheck check = VerifyAuditTrail(Folder());
    EXPECT_FALSE(check.intact) << c.what;
    EXPECT_EQ(check.firstBroken, c.firstBroken) << c.what;
    EXPECT_TRUE(check.problem.contains(QStringLiteral("line %1").arg(c.firstBroken)))
        << c.what << ": " << check.problem.toStdString();
    // The scan hands its lines to the callback, which drops them here. Its verdict and its count
    // must still be those of the check that keeps the lines.
    const AuditTrailCheck scanned = ScanAuditTrail(Folder(), [](const AuditLine&) {});
    EXPECT_EQ(scanned.firstBroken, c.firstBroken) << c.what;
    EXPECT_EQ(scanned.lineCount, check.lineCount) << c.what;
    // The next case needs a new chain. With the file left in place, WriteFour would append to the
    // tampered trail and the count of four above would fail.
    ASSERT_TRUE(QFile::remove(TrailPath()));
  }
}

// Read in blocks, the trail gives the lines and the verdict of reading it whole: lines across
// the blocks' ends, a last line without its LF.
TEST_F(AuditTrailTest, ReadInBlocksItIsTheSameAsReadWhole) {
  FakeClock clock(kStart);
  AuditTrailWriter writer(clock);
  writer.SetDataFolder(Folder());
  // Short entries between ones of tens of thousands of characters, about 170,000 in all, so that
  // line ends fall at very different places in the blocks.
  for (const int length : {10, 50'000, 30'000, 30'000, 5, 60'000, 1}) {
    ASSERT_TRUE(
        writer.Write(QLatin1String(audit_event::kExport), QString(length, QLatin1Char('d'))));
    clock.AdvanceMs(1000);
  }
  // The order matters: the torn line is appended to the same file and stays there, so the whole
  // trail has to be read first.
  for (const bool torn : {false, true}) {
    SCOPED_TRACE(torn ? "a torn last line" : "whole");
    if (torn) {
      // Closed at the end of this block, which flushes the buffered bytes. Both reads below would
      // miss the torn line if the file were still open with the text in its buffer.
      QFile file(TrailPath());
      ASSERT_TRUE(file.open(QIODevice::Append));
      file.write("2027-01-02 14:09:09 +0000\troot\thost\tsetting\tch1.hi");
    }
    const AuditTrailCheck whole = VerifyAuditTrail(Folder());
    std::vector<AuditLine> visited;
    const AuditTrailCheck scanned =
        ScanAuditTrail(Folder(), [&](const AuditLine& line) { visited.push_back(line); });
    EXPECT_EQ(whole.intact, !torn);
    EXPECT_EQ(scanned.intact, whole.intact);
    EXPECT_EQ(scanned.firstBroken, whole.firstBroken);
    EXPECT_EQ(scanned.why, whole.why);
    EXPECT_EQ(scanned.lineCount, static_cast<std::int64_t>(whole.lines.size()));
    // The scan keeps no lines in its result. They went to the callback, and lineCount alone tells
    // how many there were.
    EXPECT_TRUE(scanned.lines.empty());
    ASSERT_EQ(visited.size(), whole.lines.size());
    for (std::size_t i = 0; i < visited.size(); ++i) {
      EXPECT_EQ(visited[i].number, whole.lines[i].number);
      EXPECT_EQ(visited[i].entry, whole.lines[i].entry) << i;
      EXPECT_EQ(visited[i].chained, whole.lines[i].chained) << i;
    }
  }
}

TEST_F(AuditTrailTest, AnAppendAfterATornLastLineCutsItAndKeepsTheChain) {
  WriteFour();
  QFile file(TrailPath());
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("2027-01-02 14:09:09 +0000\troot\thost\tsetting\tch1.hi");  // cut short
  // Flushes the torn text to disk before the trail is checked and before the writer appends to it.
  file.close();
  // Shows that the torn line does break the chain, so the intact result further down comes from
  // the append having cut it off.
  EXPECT_FALSE(VerifyAuditTrail(Folder()).intact);

  FakeClock clock(kStart.addSecs(600));
  AuditTrailWriter writer(clock);
  writer.SetDataFolder(Folder());
  ASSERT_TRUE(writer.Write(QLatin1String(audit_event::kStop), QStringLiteral("samples=3")));
  const AuditTrailCheck check = VerifyAuditTrail(Folder());
  EXPECT_TRUE(check.intact) << check.problem.toStdString();
  // The four whole entries and the new stop. The torn line is not among them, and the stop's
  // digest follows on from the fourth entry's.
  ASSERT_EQ(check.lines.size(), 5u);
  EXPECT_EQ(check.lines[4].entry.event, QStringLiteral("stop"));
}

TEST_F(AuditTrailTest, AnAppendThatFailsIsReportedAndCounted) {
  // A folder in the trail's place: nothing can be appended there.
  ASSERT_TRUE(QDir().mkpath(TrailPath()));
  FakeClock clock(kStart);
  AuditTrailWriter writer(clock);
  writer.SetDataFolder(Folder());
  QStringList reported;
  // The callback gets the finished message, once for the one failed append. Write also returns
  // false and Failures goes up, so a caller can learn of the failure in any of the three ways.
  writer.SetFailureReport([&reported](const QString& message) { reported << message; });
  EXPECT_FALSE(writer.Write(QLatin1String(audit_event::kStart), QStringLiteral("port=COM1")));
  EXPECT_EQ(writer.Failures(), 1);
  ASSERT_EQ(reported.size(), 1);
  // Just the beginning is compared, with the path in the platform's own separators.
  EXPECT_TRUE(reported[0].startsWith(QStringLiteral("Cannot write the audit trail ") +
                                     QDir::toNativeSeparators(TrailPath())))
      << reported[0].toStdString();
  // Unlike a missing trail, something that stands in the trail's place but cannot be read as one
  // is not intact.
  EXPECT_FALSE(VerifyAuditTrail(Folder()).intact);
}

TEST_F(AuditTrailTest, TheRangeTakesTheMinutesOnTheWritersClock) {
  WriteFour();  // 14:05, 14:06, 14:07, 14:08
  const AuditTrailCheck check = VerifyAuditTrail(Folder());
  ASSERT_EQ(check.lines.size(), 4u);
  struct Case {
    const char* from;
    const char* to;
    int within;
  };
  // An empty bound leaves that side open. Both bounds are whole minutes and belong to the range:
  // "2027-01-02 14:07" as the end still takes the entry of 14:07:09, so 14:06 to 14:07 gives two,
  // while an end of 14:04 gives none.
  for (const Case& c : {Case{"", "", 4}, Case{"2027-01-02 14:06", "2027-01-02 14:07", 2},
                        Case{"2027-01-02 14:08", "", 1}, Case{"", "2027-01-02 14:04", 0}}) {
    int within = 0;
    for (const AuditLine& line : check.lines) {
      within += AuditLineWithin(line, QLatin1String(c.from), QLatin1String(c.to)) ? 1 : 0;
    }
    EXPECT_EQ(within, c.within) << c.from << " .. " << c.to;
  }
}

TEST(SettingChangesTest, NamesEachChangedFieldWithItsOldAndNewValue) {
  SettingsRecords records = test::TypeKLoggerRecords();
  LoggerSettings after = records[0];
  // The index is the channel's number as users see it: HighAlarm[1] is reported as ch1.high and
  // ChannelTitle[4] as ch4.title.
  after.HighAlarm[1] = 70;
  after.LowAlarm[3] = -5.5;
  after.SampleIntervalMin = 5;
  after.TcType = 3;
  after.YAxisMax = 1200;
  SetText(after.ChannelTitle[4], QStringLiteral("가마 위"));
  const SettingChanges changes = RecordChanges(records[0], after);
  const QStringList texts = [&] {
    QStringList out;
    for (const SettingChange& c : changes) {
      out << SettingChangeText(c);
    }
    return out;
  }();
  // Compared in order, and the order is that of RecordChanges, not of the edits above: type and
  // interval come before the limits although they were set after them. Text values are quoted,
  // numbers are not, and the thermocouple type is shown by its letter.
  EXPECT_EQ(texts,
            (QStringList{
                QStringLiteral("type: K -> J"),
                QStringLiteral("interval: 0 -> 5"),
                QStringLiteral("ch1.high: %1 -> 70").arg(QString::number(records[0].HighAlarm[1])),
                QStringLiteral("ch3.low: %1 -> -5.5").arg(QString::number(records[0].LowAlarm[3])),
                QStringLiteral("axis.max: %1 -> 1200").arg(QString::number(records[0].YAxisMax)),
                QStringLiteral("ch4.title: \"%1\" -> \"가마 위\"")
                    .arg(GetText(records[0].ChannelTitle[4])),
            }));
  EXPECT_TRUE(RecordChanges(after, after).empty());

  Preferences p = Preferences::Defaults();
  Preferences q = p;
  q.Channels[2].Alarmed = true;
  q.Channels[1].DrivesRelay = false;
  // Channel 1 comes first although channel 2 was edited first. The old values "on" and "off" are
  // those of the defaults.
  EXPECT_EQ(
      PreferenceChanges(p, q),
      (SettingChanges{{QStringLiteral("ch1.relay"), QStringLiteral("on"), QStringLiteral("off")},
                      {QStringLiteral("ch2.alarm"), QStringLiteral("off"), QStringLiteral("on")}}));
}

// The recorder's lines as the engine's stages reach it: Start, the clock set forward and
// back between samples against a steady clock, Stop.
TEST_F(AuditTrailTest, TheRecorderWritesStartStopAndTheClockMovedBetweenSamples) {
  FakeClock clock(kStart);
  AuditTrailWriter writer(clock);
  writer.SetDataFolder(Folder());
  LoggerSettings settings = test::TypeKLoggerRecords()[0];
  SetText(settings.JobTitle, QStringLiteral("kiln 3"));
  qint64 steady = 0;
  // The recorder reads the steady clock through this function, so the test can move it apart from
  // the wall clock.
  AuditRecorder recorder(writer, settings, [&steady] { return steady; });
  Sample sample;
  // Moves both clocks by their own amounts and then takes a sample stamped with the new wall time.
  // The difference between the two steps is how far the wall clock was set since the sample
  // before.
  const auto take = [&](qint64 wallStepMs, qint64 steadyStepMs) {
    clock.AdvanceMs(wallStepMs);
    steady += steadyStepMs;
    sample.time = clock.Now();
    recorder.PlotSample(sample);
  };
  recorder.PortOpened();
  take(0, 0);
  take(1000, 1000);
  // The wall clock gains 61 s and the steady clock 1 s: a shift of exactly 60 s, which leaves no
  // line. Nor is it carried over, as the next step is reported as 61 s (62 - 1), not as 121 s.
  take(61000, 1000);     // a minute: not yet
  take(62000, 1000);     // set forward by 61 s
  // An hour back while 1 s passed puts the wall clock 3601 s behind where it should be, which is
  // the number the line gives.
  take(-3600000, 1000);  // set back by an hour
  take(120000, 120000);  // two minutes that passed
  recorder.RecordingEnded();
  recorder.RecordingEnded();  // a second end writes nothing

  const AuditTrailCheck check = VerifyAuditTrail(Folder());
  ASSERT_TRUE(check.intact) << check.problem.toStdString();
  ASSERT_EQ(check.lines.size(), 4u);
  EXPECT_EQ(check.lines[0].entry.event, QStringLiteral("start"));
  EXPECT_EQ(check.lines[0].entry.details, QStringLiteral("interval=0 job=\"kiln 3\""));
  EXPECT_EQ(check.lines[1].entry.event, QStringLiteral("clock"));
  EXPECT_TRUE(check.lines[1].entry.details.startsWith(QStringLiteral("set forward by 61 s")))
      << check.lines[1].entry.details.toStdString();
  EXPECT_EQ(check.lines[2].entry.event, QStringLiteral("clock"));
  EXPECT_TRUE(check.lines[2].entry.details.startsWith(QStringLiteral("set back by 3601 s")))
      << check.lines[2].entry.details.toStdString();
  EXPECT_EQ(check.lines[3].entry.event, QStringLiteral("stop"));
  // The six calls of take, whether or not the clock was moved between them.
  EXPECT_EQ(check.lines[3].entry.details, QStringLiteral("samples=6"));
}

// ---- qelvo-cli ----

class CliAuditTest : public AuditTrailTest {
 protected:
  // The base part has to run first, since the paths below lie in its temporary folder. The
  // settings file names the same data folder that the test writes to directly, so qelvo-cli and
  // the test's own writer share one trail.
  void SetUp() override {
    AuditTrailTest::SetUp();
    // The window's settings file names no folder of ours: the home folder is pointed here,
    // so the default data folder "C:\Qelvo" is ours too.
    environment_.insert(QStringLiteral("HOME"), dir_.path());
    settingsPath_ = dir_.filePath(QStringLiteral("qelvo.DAT"));
    SettingsRecords records = test::TypeKLoggerRecords();
    SetText(records[0].DataFolder, Folder());
    ASSERT_TRUE(SaveSettingsFile(settingsPath_, records));
  }

  test::ProcessRun Cli(const QStringList& args) const {
    return test::RunCli(args, {}, environment_);
  }
  test::ProcessRun Audit(const QStringList& extra = {}) const {
    return Cli(QStringList{QStringLiteral("audit"), QStringLiteral("--settings"), settingsPath_} +
               extra);
  }

  // Starts from the test's own environment, so the child process keeps the other variables it may
  // need. SetUp replaces HOME alone.
  QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
  QString settingsPath_;
};

TEST_F(CliAuditTest, SettingsSetLeavesEachChangeWithItsUserAndAuditShowsIt) {
  const test::ProcessRun set =
      Cli({QStringLiteral("settings"), QStringLiteral("set"), settingsPath_,
           QStringLiteral("ch1.high=70"), QStringLiteral("ch4.alarm=on")});
  ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
  // Read from the same records that SetUp saved, so this is the limit the file held before the
  // command changed it.
  const double before = test::TypeKLoggerRecords()[0].HighAlarm[1];

  const test::ProcessRun audit = Audit();
  EXPECT_EQ(audit.exitCode, 0) << audit.err.toStdString();
  const QString out = audit.OutText();
  const QString user = CurrentAuditActor().user;
  EXPECT_TRUE(out.contains(QStringLiteral("%1@").arg(user))) << out.toStdString();
  EXPECT_TRUE(out.contains(
      QStringLiteral("Setting changed  ch1.high: %1 -> 70").arg(QString::number(before))))
      << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("ch4.alarm: off -> on"))) << out.toStdString();
  EXPECT_TRUE(out.endsWith(QStringLiteral("Chain intact: 2 lines\n"))) << out.toStdString();

  // The same as JSON, and from --data without a settings file.
  const test::ProcessRun json =
      Cli({QStringLiteral("audit"), QStringLiteral("--data"), Folder(), QStringLiteral("--json")});
  ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
  const QJsonObject o = QJsonDocument::fromJson(json.out).object();
  EXPECT_TRUE(o.value(QStringLiteral("intact")).toBool());
  // Null for an intact chain, and the number of the line when it is broken.
  EXPECT_TRUE(o.value(QStringLiteral("first_broken")).isNull());
  const QJsonArray entries = o.value(QStringLiteral("entries")).toArray();
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0].toObject().value(QStringLiteral("event")).toString(),
            QStringLiteral("setting"));
  EXPECT_EQ(entries[0].toObject().value(QStringLiteral("user")).toString(), user);
  EXPECT_EQ(entries[1].toObject().value(QStringLiteral("details")).toString(),
            QStringLiteral("ch4.alarm: off -> on"));

  // A setting that changes nothing leaves no line.
  ASSERT_EQ(Cli({QStringLiteral("settings"), QStringLiteral("set"), settingsPath_,
                 QStringLiteral("ch1.high=70")})
                .exitCode,
            0);
  // The limit is already 70 from the first command, so there is no change to record and the two
  // lines stay two.
  EXPECT_EQ(Lines().size(), 2);
}

TEST_F(CliAuditTest, ALineRemovedOrEditedExitsOneNamingIt) {
  WriteFour();
  struct Case {
    const char* what;
    std::function<void(QList<QByteArray>&)> tamper;
    int line;
  };
  for (const Case& c :
       {Case{"removed", [](QList<QByteArray>& l) { l.removeAt(1); }, 2},
        Case{"edited", [](QList<QByteArray>& l) { l[2].replace("73", "83"); }, 3}}) {
    // Kept so that the second case starts from the whole trail again. It is put back byte for byte
    // at the end of the loop.
    const QByteArray intact = test::ReadAll(TrailPath());
    QList<QByteArray> lines = Lines();
    c.tamper(lines);
    WriteLines(lines);
    const test::ProcessRun audit = Audit();
    // Exit code 1 stands for a broken chain, in text and JSON alike, apart from the 2 of a usage
    // error.
    EXPECT_EQ(audit.exitCode, 1) << c.what;
    EXPECT_TRUE(audit.OutText().contains(QStringLiteral("Chain broken at line %1").arg(c.line)))
        << c.what << ": " << audit.OutText().toStdString();
    const test::ProcessRun json = Audit({QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(QJsonDocument::fromJson(json.out).object().value(QStringLiteral("first_broken")),
              QJsonValue(c.line))
        << c.what;
    ASSERT_TRUE(test::WriteAll(TrailPath(), intact));
  }
}

TEST_F(CliAuditTest, TheRangeAndTheLanguageAndTheUsageErrors) {
  WriteFour();  // 14:05 .. 14:08
  const test::ProcessRun ranged =
      Audit({QStringLiteral("--from"), QStringLiteral("2027-01-02 14:06"), QStringLiteral("--to"),
             QStringLiteral("2027-01-02 14:07")});
  ASSERT_EQ(ranged.exitCode, 0) << ranged.err.toStdString();
  EXPECT_FALSE(ranged.OutText().contains(QStringLiteral("ch1.high")));
  EXPECT_TRUE(ranged.OutText().contains(QStringLiteral("ch2.high")));
  EXPECT_TRUE(ranged.OutText().contains(QStringLiteral("ch3.high")));
  EXPECT_FALSE(ranged.OutText().contains(QStringLiteral("ch4.high")));
  // The whole trail's chain is judged, whatever the range shows.
  EXPECT_TRUE(ranged.OutText().contains(QStringLiteral("Chain intact: 4 lines")));

  SettingsRecords korean = test::TypeKLoggerRecords();
  // Switches the output to Korean. The file replaces the one from SetUp, so the Audit calls after
  // it run with it as well.
  korean[0].English = 0;
  SetText(korean[0].DataFolder, Folder());
  ASSERT_TRUE(SaveSettingsFile(settingsPath_, korean));
  const test::ProcessRun ko = Audit();
  EXPECT_TRUE(ko.OutText().contains(QStringLiteral("설정 변경  ch1.high")))
      << ko.OutText().toStdString();
  EXPECT_TRUE(ko.OutText().contains(QStringLiteral("체인 정상: 4줄")))
      << ko.OutText().toStdString();

  // Four usage errors: a time that cannot be read, an unknown option, an option without its value,
  // and a range whose start is later than its end.
  for (const QStringList& wrong :
       {QStringList{QStringLiteral("--from"), QStringLiteral("yesterday")},
        QStringList{QStringLiteral("--since")}, QStringList{QStringLiteral("--data")},
        QStringList{QStringLiteral("--from"), QStringLiteral("2027-01-02 15:00"),
                    QStringLiteral("--to"), QStringLiteral("2027-01-02 14:00")}}) {
    EXPECT_EQ(Audit(wrong).exitCode, 2) << wrong.join(' ').toStdString();
  }
  const test::ProcessRun help = Cli({QStringLiteral("audit"), QStringLiteral("--help")});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.OutText().startsWith(QStringLiteral("usage: qelvo-cli audit")));
}

// qelvo-cli report: the PDF written, with the SHA-256 of its bytes, in the trail of the data
// folder it reports on.
TEST_F(CliAuditTest, ReportLeavesItsPathAndDigest) {
  const QString pdf = dir_.filePath(QStringLiteral("day.pdf"));
  // No trail or record was written before in this test, so the data folder does not exist yet.
  ASSERT_TRUE(QDir().mkpath(Folder()));
  const test::ProcessRun report =
      Cli({QStringLiteral("report"), QStringLiteral("--settings"), settingsPath_,
           QStringLiteral("--from"), QStringLiteral("2027-01-02 00:00"), QStringLiteral("--to"),
           QStringLiteral("2027-01-02 23:59"), QStringLiteral("-o"), pdf});
  ASSERT_EQ(report.exitCode, 0) << report.err.toStdString();
  const AuditTrailCheck check = VerifyAuditTrail(Folder());
  ASSERT_TRUE(check.intact) << check.problem.toStdString();
  ASSERT_EQ(check.lines.size(), 1u);
  EXPECT_EQ(check.lines[0].entry.event, QStringLiteral("report"));
  // The digest is worked out again from the finished PDF on disk, so it has to cover the final
  // bytes of the file.
  EXPECT_EQ(check.lines[0].entry.details,
            pdf + QStringLiteral(" sha256=") +
                QString::fromStdString(Sha256Hex(test::ReadAll(pdf).toStdString())));
}

// qelvo-cli record against the simulated logger: its Start and Stop in the trail.
TEST_F(CliAuditTest, RecordLeavesItsStartAndStop) {
  test::LoggerSimulator sim({QStringLiteral("--ranges"), QStringLiteral("0,6,6,6,6,6,6")},
                            test::PlaceInFolder(dir_.path(), QStringLiteral("COM7")));
  ASSERT_TRUE(sim.Device().startsWith(QStringLiteral("/dev/")));
  // With --samples 2 the recording ends by itself after the second sample, so the command returns
  // and its stop line reads samples=2.
  const test::ProcessRun record =
      Cli({QStringLiteral("record"), QStringLiteral("--settings"), settingsPath_,
           QStringLiteral("--data"), Folder(), QStringLiteral("--ports"),
           dir_.filePath(QStringLiteral("ports.conf")), QStringLiteral("--samples"),
           QStringLiteral("2"), QStringLiteral("COM7")});
  ASSERT_EQ(record.exitCode, 0) << record.err.toStdString();
  const AuditTrailCheck check = VerifyAuditTrail(Folder());
  ASSERT_TRUE(check.intact) << check.problem.toStdString();
  ASSERT_EQ(check.lines.size(), 2u) << test::ReadAll(TrailPath()).toStdString();
  EXPECT_EQ(check.lines[0].entry.event, QStringLiteral("start"));
  EXPECT_TRUE(check.lines[0].entry.details.startsWith(QStringLiteral("port=COM7 interval=0")))
      << check.lines[0].entry.details.toStdString();
  EXPECT_EQ(check.lines[1].entry.event, QStringLiteral("stop"));
  EXPECT_EQ(check.lines[1].entry.details, QStringLiteral("samples=2"));
  // The child process runs under the same account as the test, so both find the same user.
  EXPECT_EQ(check.lines[1].entry.user, CurrentAuditActor().user);
}

}  // namespace
}  // namespace qelvo
