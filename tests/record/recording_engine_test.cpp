// The recording engine driven tick by tick with a fake clock, writing real hour files into
// a temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/settings.h"
#include "record/line_conversion.h"
#include "record/log_reader.h"
#include "record/log_store.h"
#include "record/recording_engine.h"
#include "record_test_support.h"
#include "support/files.h"

namespace qelvo {
namespace {

// Records what reaches a listener, stage by stage.
class Trace : public RecordingListener {
 public:
  void PortOpened() override { events.push_back("open"); }
  // A clear sets `points` back to 0, so the peak is kept apart in `maxPoints`; after a run that
  // crosses a clear it still tells how full the chart got.
  void PlotSample(const Sample& s) override {
    events.push_back("plot " + std::to_string(s.count));
    points += 1;
    maxPoints = std::max(maxPoints, points);
  }
  void ClearChart() override {
    events.push_back("clear");
    points = 0;
  }
  void ListSample(const Sample& s) override { events.push_back("list " + std::to_string(s.count)); }
  // Checking comes after plotting and listing, so `last` changes once the sample has passed the
  // other two stages. The copy includes the `stored` flag, which tests read to see whether the
  // record reached the file.
  void CheckSample(const Sample& s) override {
    events.push_back("check " + std::to_string(s.count));
    last = s;
  }
  void PortLost() override { events.push_back("lost"); }
  void PortReconnected() override { events.push_back("back"); }

  std::vector<std::string> events;
  Sample last;
  int points = 0;
  int maxPoints = 0;
};

// Stands in for the window and the error log: one status line in which a newer text replaces the
// older, and a list of errors that grows, so that a test can tell a report made once from one
// repeated.
class Host : public RecordingHost {
 public:
  void ShowStatus(const QString& text) override { status = text; }
  void ClearStatus(const QString& text) override {
    // A text is taken away only while it is still the one shown; otherwise the end of one
    // condition would wipe the message of a later one.
    if (status == text) {
      status.clear();
    }
  }
  void LogError(const QString& source, const QString& message) override {
    // Source and message share one string, so tests match the message with `endsWith` or
    // `contains` and need not know the source.
    errors.push_back(source + QStringLiteral(" ===> ") + message);
  }
  QString status;
  QStringList errors;
};

// A scripted port: `open` is its present state, `available` decides what the next `Reopen` gives.
// A test plays a lasting loss with both false, and a loss that the first retry mends with `open`
// false and `available` left true.
class Link : public AcquisitionLink {
 public:
  bool IsOpen() const override { return open; }
  bool Reopen() override {
    // Counted before the outcome is known, so failed attempts show in the number too.
    ++reopenAttempts;
    open = available;
    return open;
  }
  // Keeps repeated commands as well, so the list shows what was sent, while the relay state shows
  // only what changed.
  void SetRelay(bool on) override { relay.push_back(on); }
  bool open = true;
  bool available = true;
  int reopenAttempts = 0;
  std::vector<bool> relay;
};

// Interval 0 takes a sample at each tick that has a new line once the opening countdown has run
// out. Tests that need a sparser rhythm set the interval to 1 before `Start()`.
LoggerSettings DefaultRecord() {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].SampleIntervalMin = 0;
  records[0].TcType = kTypeK;
  records[0].ChannelType.fill(kTypeK);
  return records[0];
}

// One engine on a fake clock, with its listener, host and link replaced by recorders. The tests
// edit `settings_` after the engine is built and expect the edits to count, so the engine must
// work from this object and not from a copy taken at construction.
class RecordingEngineTest : public ::testing::Test {
 protected:
  RecordingEngineTest() : clock_(QDateTime(QDate(2024, 1, 31), QTime(14, 20, 0))) {
    // This has to stand in the body: `line_` is declared before `settings_`, so an initializer for
    // it would read settings not yet constructed. By now all members exist.
    line_ = test::LineAt(settings_, 25.0, 100.0, -5.0);
    engine_.SetDataFolder(Data());
    engine_.SetHost(&host_);
    engine_.SetLink(&link_);
    engine_.AddListener(&trace_);
  }

  // A subfolder that the temporary directory does not contain at first, so the engine has to
  // create the path itself.
  QString Data() const { return dir_.path() + QStringLiteral("/Qelvo"); }
  QString HourFile(const QString& day, const char* hour) const {
    return Data() + QLatin1Char('/') + day + QLatin1Char('/') + QLatin1String(hour) +
           QStringLiteral(".TLG");
  }

  std::string line_;

  // The two calls are separate steps: `BeginRecording` names the hour file and writes its header,
  // `PortOpened` switches the relay off and arms the countdown. A test that leaves out the second
  // gets a log file but no samples.
  void Start() {
    engine_.BeginRecording();
    engine_.PortOpened();
  }

  // One second: the clock moves on, a line arrives (when `line`), the timer ticks.
  bool Second(bool line = true) {
    // The order matters: the clock moves first so that line and sample belong to the new second,
    // and the line comes before the tick because a tick without a new line takes no sample. The
    // result tells whether this tick sampled.
    clock_.AdvanceMs(1000);
    if (line) {
      engine_.LineArrived(line_);
    }
    return engine_.Tick();
  }

  // A file that cannot be read gives an empty list, the same as a file with a header alone. Tests
  // that must tell the two apart call `ReadLogFile` and check the header.
  std::vector<LogRecord> Records(const QString& path) {
    const std::optional<ParsedLogFile> file = ReadLogFile(path);
    return file ? file->records : std::vector<LogRecord>{};
  }

  // Declared ahead of the engine, so the folder is removed after the engine is gone. `clock_` and
  // `settings_` must likewise precede `engine_`, whose initializer uses both.
  QTemporaryDir dir_;
  FakeClock clock_;
  LoggerSettings settings_ = DefaultRecord();
  RecordingEngine engine_{clock_, settings_, test::Converter(settings_)};
  Trace trace_;
  Host host_;
  Link link_;
};

TEST_F(RecordingEngineTest, StartWritesTheHeaderOfThePresentHour) {
  // Set before `BeginRecording`, since the header takes its titles when it is written.
  SetText(settings_.JobTitle, QStringLiteral("작업 1"));
  engine_.BeginRecording();
  const QString path = HourFile(QStringLiteral("20240131"), "14");
  EXPECT_EQ(engine_.LogFilePath(), path);
  EXPECT_EQ(engine_.LogFileHour(), 14);
  const std::optional<ParsedLogFile> file = ReadLogFile(path);
  ASSERT_TRUE(file && file->header);
  EXPECT_EQ(GetText(file->header->JobTitle), QStringLiteral("작업 1"));
  EXPECT_TRUE(file->records.empty());
}

TEST_F(RecordingEngineTest, OpeningSwitchesTheRelayOffAndArmsThreeTicks) {
  Start();
  EXPECT_EQ(link_.relay, std::vector<bool>{false});
  EXPECT_EQ(engine_.Countdown(), 3);
  EXPECT_EQ(trace_.events, std::vector<std::string>{"open"});
  // A line arrives in these two seconds as well, so it is the countdown and not a lack of data
  // that holds the sample back.
  EXPECT_FALSE(Second());
  EXPECT_FALSE(Second());
  EXPECT_TRUE(Second());
}

TEST_F(RecordingEngineTest, OneSampleRunsTheStagesInOrder) {
  Start();
  trace_.events.clear();
  Second();
  Second();
  Second();
  EXPECT_EQ(trace_.events, (std::vector<std::string>{"plot 1", "list 1", "check 1"}));
  EXPECT_EQ(engine_.SampleCount(), 1);
  EXPECT_EQ(engine_.SampleTime(), clock_.Now());
  const std::vector<LogRecord> records = Records(engine_.LogFilePath());
  ASSERT_EQ(records.size(), 1u);
  // Time and values are compared exactly because the record must hold the very doubles the
  // listeners were given. The comparisons with 100, -5 and 25 further down need a tolerance, as
  // the temperatures went through raw codes and back.
  EXPECT_EQ(records[0].Time, ToDateTimeValue(clock_.Now()));
  EXPECT_EQ(records[0].HighAlarm, settings_.HighAlarm[1]);
  EXPECT_EQ(records[0].StoredValue(1), trace_.last.values[1]);
  EXPECT_EQ(records[0].StoredValue(2), trace_.last.values[2]);
  EXPECT_EQ(records[0].Reference, trace_.last.values[0]);
  EXPECT_NEAR(records[0].StoredValue(1), 100.0, 0.11);
  EXPECT_NEAR(records[0].StoredValue(2), -5.0, 0.11);
  EXPECT_NEAR(records[0].Reference, 25.0, 0.05);
}

// The missing reading has two forms: the stored number is 0.0 with `valid` false, while
// `PlotValue` turns that into the marker. Code that reads `StoredValue` alone cannot tell it from
// a real zero.
TEST_F(RecordingEngineTest, ChannelWithoutReadingIsPlottedAsTheMarkerAndStoredAsZero) {
  std::string line = line_;
  // Fields are six hex digits joined by a comma and a space, so each takes 8 characters: the cold
  // junction is at 0, channel 1 at 8, channel 2 at 16. The replacement has the same length and
  // leaves the later fields in place.
  line.replace(8, 6, "800000");  // channel 1's field: the no-reading marker
  Start();
  for (int i = 0; i < 3; ++i) {
    clock_.AdvanceMs(1000);
    engine_.LineArrived(line);
    engine_.Tick();
  }
  ASSERT_EQ(engine_.SampleCount(), 1);
  EXPECT_NE(trace_.last.status[1], 0);
  EXPECT_EQ(trace_.last.PlotValue(1), InvalidReading);
  EXPECT_NEAR(trace_.last.PlotValue(2), -5.0, 0.11);
  const std::vector<LogRecord> records = Records(engine_.LogFilePath());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].StoredValue(1), 0.0);
  // Stored as no reading, never read back as a valid 0.0.
  EXPECT_FALSE(records[0].Channel(1)->valid);
  EXPECT_EQ(records[0].PlotValue(1), InvalidReading);
  EXPECT_TRUE(records[0].Channel(2)->valid);
}

TEST_F(RecordingEngineTest, TrefNotANumberIsShownAndTheSampleRecorded) {
  // Declared before the engine so that it outlives the converter that works on it.
  ConversionState state(SetupAtStartup(settings_));
  RecordingEngine engine(clock_, settings_, MakeLineConverter(settings_, state, [] {
                           // The text ends in the letter O, not a zero, so it does not parse as a
                           // number. The bad entry must cost a status message, not the record.
                           return SampleInputs{true, "2O", true};
                         }));
  engine.SetDataFolder(Data());
  engine.SetHost(&host_);
  engine.BeginRecording();
  engine.PortOpened();
  for (int i = 0; i < 3; ++i) {
    clock_.AdvanceMs(1000);
    engine.LineArrived(line_);
    engine.Tick();
  }
  EXPECT_EQ(engine.SampleCount(), 1);
  EXPECT_EQ(host_.status, QStringLiteral("Tref is not a number"));
  EXPECT_EQ(Records(engine.LogFilePath()).size(), 1u);
}

TEST_F(RecordingEngineTest, IntervalOfOneMinuteSamplesEverySixtyTicks) {
  settings_.SampleIntervalMin = 1;
  Start();
  std::vector<int> taken;
  for (int tick = 1; tick <= 130; ++tick) {
    if (Second()) {
      taken.push_back(tick);
    }
  }
  // The first sample comes when the opening countdown of 3 ends, the next ones 60 ticks apart: 3,
  // 63, 123. The fourth would be at 183, past the end of the loop.
  EXPECT_EQ(taken, (std::vector<int>{3, 63, 123}));
}

TEST_F(RecordingEngineTest, NoSampleWithoutANewLine) {
  Start();
  EXPECT_FALSE(Second());
  EXPECT_FALSE(Second());
  // The countdown is over at this third tick, but the lines of the first two seconds no longer
  // count as new. The sample stays due until a tick finds a fresh line, here the fifth.
  EXPECT_FALSE(Second(false));
  EXPECT_FALSE(Second(false));
  EXPECT_TRUE(Second());
  EXPECT_EQ(engine_.SampleCount(), 1);
}

TEST_F(RecordingEngineTest, HourChangeAfterTheAppend) {
  // Samples at 14:59:40 and 15:00:40: the second ends 14.TLG, 15.TLG starts with the next.
  settings_.SampleIntervalMin = 1;
  // Three ticks of countdown lead to 14:59:40, and 60 more to 15:00:40, which puts the two samples
  // on either side of the hour.
  clock_.Set(QDateTime(QDate(2024, 1, 31), QTime(14, 59, 37)));
  Start();
  while (!Second()) {
  }
  ASSERT_EQ(clock_.Now().time(), QTime(14, 59, 40));
  while (!Second()) {
  }
  ASSERT_EQ(clock_.Now().time(), QTime(15, 0, 40));
  const QString h14 = HourFile(QStringLiteral("20240131"), "14");
  const QString h15 = HourFile(QStringLiteral("20240131"), "15");
  EXPECT_EQ(Records(h14).size(), 2u);
  EXPECT_EQ(engine_.LogFilePath(), h15);
  // 501 bytes is a header with no record after it: the new file exists as soon as the hour has
  // changed, before its first sample.
  EXPECT_EQ(QFileInfo(h15).size(), 501);
  while (!Second()) {
  }
  EXPECT_EQ(Records(h15).size(), 1u);
}

TEST_F(RecordingEngineTest, MidnightMovesIntoTheNewDayFolder) {
  settings_.SampleIntervalMin = 1;
  // The same arithmetic across midnight: 23:59:27 plus 3 s gives 23:59:30, plus 60 s gives
  // 00:00:30 on February 1. The second record still goes into 23.TLG of the old day.
  clock_.Set(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 27)));
  Start();
  while (!Second()) {
  }
  while (!Second()) {
  }
  ASSERT_EQ(clock_.Now(), QDateTime(QDate(2024, 2, 1), QTime(0, 0, 30)));
  EXPECT_EQ(Records(HourFile(QStringLiteral("20240131"), "23")).size(), 2u);
  EXPECT_EQ(engine_.LogFilePath(), HourFile(QStringLiteral("20240201"), "00"));
  EXPECT_EQ(QFileInfo(engine_.LogFilePath()).size(), 501);
}

TEST_F(RecordingEngineTest, StartTwiceInTheSameHourAppendsToTheSameFile) {
  Start();
  for (int i = 0; i < 5; ++i) {
    Second();
  }
  const QString path = engine_.LogFilePath();
  // Five ticks less the two before the countdown ends make 3 records. The second start arms the
  // countdown anew, so its four ticks add 2, for 5 in the file; the header is replaced and the
  // earlier records stay.
  ASSERT_EQ(Records(path).size(), 3u);
  SetText(settings_.JobTitle, QStringLiteral("again"));
  Start();
  EXPECT_EQ(engine_.SampleCount(), 0);
  for (int i = 0; i < 4; ++i) {
    Second();
  }
  EXPECT_EQ(engine_.LogFilePath(), path);
  const std::optional<ParsedLogFile> file = ReadLogFile(path);
  ASSERT_TRUE(file && file->header);
  EXPECT_EQ(file->records.size(), 5u);
  EXPECT_EQ(GetText(file->header->JobTitle), QStringLiteral("again"));
}

TEST_F(RecordingEngineTest, TitleEditRewritesTheHeaderAtTheNextSample) {
  engine_.MarkLogHeaderOutdated();  // no log file yet: nothing to mark
  EXPECT_FALSE(engine_.LogHeaderOutdated());
  Start();
  for (int i = 0; i < 3; ++i) {
    Second();
  }
  SetText(settings_.ChartTitle, QStringLiteral("new chart"));
  // Marking only sets a flag; the file is rewritten when the next sample is stored, and the record
  // taken before the edit must survive it.
  engine_.MarkLogHeaderOutdated();
  EXPECT_TRUE(engine_.LogHeaderOutdated());
  Second();
  EXPECT_FALSE(engine_.LogHeaderOutdated());
  const std::optional<ParsedLogFile> file = ReadLogFile(engine_.LogFilePath());
  ASSERT_TRUE(file && file->header);
  EXPECT_EQ(GetText(file->header->ChartTitle), QStringLiteral("new chart"));
  EXPECT_EQ(file->records.size(), 2u);
}

TEST_F(RecordingEngineTest, EveryThirtySixHundredthSampleClearsTheChart) {
  Start();
  // These two ticks use up the countdown, so that the loop below gets a sample from each second.
  Second();
  Second();
  int samples = 0;
  while (samples < 3601) {
    samples += Second() ? 1 : 0;
  }
  EXPECT_EQ(trace_.maxPoints, 3600);
  EXPECT_EQ(trace_.points, 1);  // the 3601st is the first point of the new chart
  const auto clear = std::find(trace_.events.begin(), trace_.events.end(), "clear");
  ASSERT_NE(clear, trace_.events.end());
  // The clear falls between the plot and list stages of the same sample: the 3600th point is
  // drawn, then the chart is emptied, and the 3601st starts it again.
  EXPECT_EQ(*(clear - 1), "plot 3600");
  EXPECT_EQ(*(clear + 1), "list 3600");
}

TEST_F(RecordingEngineTest, UnwritableLogFileIsReportedOnceAndClearedWhenItWorksAgain) {
  // The data folder is a plain file for a while: nothing can be created under it.
  const QString blocker = dir_.filePath(QStringLiteral("blocked"));
  {
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // A folder cannot be created beneath a plain file, so the header at the start and all four
  // records fail. That is five failed writes under one error entry.
  engine_.SetDataFolder(blocker);
  Start();
  for (int i = 0; i < 6; ++i) {
    Second();
  }
  EXPECT_EQ(engine_.SampleCount(), 4);  // samples still shown and checked
  EXPECT_EQ(engine_.RecordsTaken(), 4);
  EXPECT_EQ(engine_.RecordsLost(), 4);
  EXPECT_FALSE(trace_.last.stored);
  EXPECT_TRUE(host_.status.startsWith(QStringLiteral("Cannot write log file ")));
  EXPECT_TRUE(host_.status.endsWith(engine_.LogFilePath()));
  EXPECT_EQ(host_.errors.size(), 1);
  EXPECT_EQ(engine_.FailingLogFile(), engine_.LogFilePath());

  ASSERT_TRUE(QFile::remove(blocker));
  Second();
  EXPECT_TRUE(host_.status.isEmpty());
  EXPECT_TRUE(engine_.FailingLogFile().isEmpty());
  const std::optional<ParsedLogFile> file = ReadLogFile(engine_.LogFilePath());
  ASSERT_TRUE(file && file->header);  // the header that failed at Start comes first
  EXPECT_EQ(file->records.size(), 1u);
  // The end of the outage is said once, with the records it cost.
  ASSERT_EQ(host_.errors.size(), 2);
  EXPECT_TRUE(host_.errors.back().endsWith(
      QStringLiteral(": written again; records not written meanwhile: 4")))
      << host_.errors.back().toStdString();
  EXPECT_TRUE(trace_.last.stored);
  // The counters run on over the outage: 4 lost plus 1 written make 5 taken, while the file holds
  // just the one record.
  EXPECT_EQ(engine_.RecordsTaken(), 5);
  EXPECT_EQ(engine_.RecordsLost(), 4);
}

// A link in place of the hour file is not followed: the file it points to stays as it was
// and the record counts as lost.
TEST_F(RecordingEngineTest, SymlinkedHourFileIsAWriteFailureAndItsTargetIsUntouched) {
  const QString victim = dir_.filePath(QStringLiteral("victim.txt"));
  // 700 bytes is longer than a 501-byte header, so a header written over the start or a record
  // added to the end would both show in the comparison.
  ASSERT_TRUE(test::WriteAll(victim, QByteArray(700, 'v')));
  // The day folder is made by hand so that the link is in place before the engine first opens the
  // hour file.
  ASSERT_TRUE(QDir().mkpath(Data() + QStringLiteral("/20240131")));
  ASSERT_TRUE(QFile::link(victim, HourFile(QStringLiteral("20240131"), "14")));
  Start();
  for (int i = 0; i < 4; ++i) {
    Second();
  }
  EXPECT_EQ(test::ReadAll(victim), QByteArray(700, 'v'));
  EXPECT_EQ(engine_.RecordsLost(), 2);
  EXPECT_TRUE(host_.status.startsWith(QStringLiteral("Cannot write log file ")));
  ASSERT_FALSE(host_.errors.isEmpty());
  EXPECT_TRUE(host_.errors[0].contains(QStringLiteral("symbolic link")))
      << host_.errors[0].toStdString();
}

TEST_F(RecordingEngineTest, DayFolderRemovedWhileRecordingIsMadeAgain) {
  Start();
  for (int i = 0; i < 3; ++i) {
    Second();
  }
  // The first record goes with the folder. The next sample must recreate the folder, write a
  // header and then append, which is why one record is found after two samples, with no error
  // logged.
  ASSERT_TRUE(QDir(Data()).removeRecursively());
  Second();
  const std::optional<ParsedLogFile> file = ReadLogFile(engine_.LogFilePath());
  ASSERT_TRUE(file && file->header);
  EXPECT_EQ(file->records.size(), 1u);
  EXPECT_TRUE(host_.errors.isEmpty());
}

TEST_F(RecordingEngineTest, LostPortIsRetriedEveryFiveSecondsAndRecordingGoesOn) {
  settings_.SampleIntervalMin = 1;
  Start();
  for (int i = 0; i < 3; ++i) {
    Second();
  }
  ASSERT_EQ(engine_.SampleCount(), 1);
  link_.open = false;
  // With this false the retries fail, so their rhythm can be counted before one is allowed to
  // succeed.
  link_.available = false;
  engine_.PortLost();
  EXPECT_TRUE(engine_.Reconnecting());
  EXPECT_EQ(host_.status, QStringLiteral("DAQ1 Port closed"));
  for (int i = 0; i < 12; ++i) {
    Second(false);
  }
  EXPECT_EQ(link_.reopenAttempts, 2);  // at 5 and 10 s
  link_.available = true;
  for (int i = 0; i < 3; ++i) {
    Second(false);
  }
  EXPECT_EQ(link_.reopenAttempts, 3);
  EXPECT_FALSE(engine_.Reconnecting());
  // Reopened, but only a line proves it is the logger again.
  EXPECT_TRUE(engine_.AwaitingFirstLine());
  EXPECT_EQ(host_.status, QStringLiteral("DAQ1 Port closed"));
  EXPECT_EQ(std::find(trace_.events.begin(), trace_.events.end(), "back"), trace_.events.end());
  EXPECT_EQ(link_.relay, std::vector<bool>{false});  // no after-open steps again
  // The countdown ran on: the next line after it has run out is sampled.
  int ticks = 0;
  while (!Second()) {
    ++ticks;
    EXPECT_EQ(host_.status, QStringLiteral("DAQ1 Port reconnected"));
  }
  EXPECT_FALSE(engine_.AwaitingFirstLine());
  EXPECT_EQ(engine_.SampleCount(), 2);
  // The loop's last call samples without being counted, hence the 1. Adding the 3 ticks before the
  // loss, the 12 and the 3 silent ones gives tick 63, the same as if the port had not been lost.
  EXPECT_EQ(ticks + 1 + 3 + 12 + 3, 60 + 3);  // 60 ticks after the first sample
  EXPECT_NE(std::find(trace_.events.begin(), trace_.events.end(), "lost"), trace_.events.end());
  EXPECT_NE(std::find(trace_.events.begin(), trace_.events.end(), "back"), trace_.events.end());
}

// After a hang-up the retry may open another device that sends nothing: that is no
// reconnection, and its silence is reported like any other.
TEST_F(RecordingEngineTest, ReopenedPortThatSendsNothingIsNotReconnected) {
  Start();
  Second();
  // `available` stays true, so the first retry, after 5 seconds, opens a port, but no line follows
  // from it.
  link_.open = false;
  engine_.PortLost();
  for (int i = 0; i < 5; ++i) {
    Second(false);
  }
  ASSERT_EQ(link_.reopenAttempts, 1);
  for (int i = 0; i < 30; ++i) {
    Second(false);
    EXPECT_NE(host_.status, QStringLiteral("DAQ1 Port reconnected"));
  }
  EXPECT_EQ(std::find(trace_.events.begin(), trace_.events.end(), "back"), trace_.events.end());
  EXPECT_TRUE(engine_.LoggerSilent());
  EXPECT_EQ(host_.status, QStringLiteral("no data from the logger for 10 s"));
  // The logger's first line is the reconnection, and ends the silence.
  Second();
  EXPECT_EQ(host_.status, QStringLiteral("DAQ1 Port reconnected"));
  EXPECT_FALSE(engine_.LoggerSilent());
  EXPECT_NE(std::find(trace_.events.begin(), trace_.events.end(), "back"), trace_.events.end());
}

TEST_F(RecordingEngineTest, SilentLoggerIsReportedOnceAndClearedWhenLinesReturn) {
  Start();
  for (int i = 0; i < 4; ++i) {
    Second();
  }
  // Nine seconds are one short of the limit. The logger's usual gap is 1 s here, and three of
  // those would be just 3 s, yet the report waits for 10.
  for (int i = 0; i < 9; ++i) {
    Second(false);
  }
  EXPECT_FALSE(engine_.LoggerSilent());
  EXPECT_TRUE(host_.status.isEmpty());
  Second(false);  // ten seconds without a line
  EXPECT_TRUE(engine_.LoggerSilent());
  EXPECT_EQ(host_.status, QStringLiteral("no data from the logger for 10 s"));
  for (int i = 0; i < 30; ++i) {
    Second(false);
  }
  ASSERT_EQ(host_.errors.size(), 1);  // one error-log line per silence
  EXPECT_TRUE(host_.errors[0].endsWith(QStringLiteral("no data from the logger for 10 s")));
  Second();
  EXPECT_FALSE(engine_.LoggerSilent());
  EXPECT_TRUE(host_.status.isEmpty());
}

// A logger that sends a line every five seconds is not silent between its lines.
TEST_F(RecordingEngineTest, SilenceWaitsForThreeOfTheLoggersOwnGaps) {
  engine_.SetKorean(true);
  Start();
  for (int round = 0; round < 4; ++round) {
    Second();
    for (int i = 0; i < 4; ++i) {
      Second(false);
    }
  }
  Second();
  for (int i = 0; i < 14; ++i) {
    Second(false);
  }
  EXPECT_FALSE(engine_.LoggerSilent());
  Second(false);
  EXPECT_TRUE(engine_.LoggerSilent());
  EXPECT_EQ(host_.status, QStringLiteral("로거에서 데이터가 들어오지 않습니다: 15초"));
}

TEST_F(RecordingEngineTest, NoSilenceReportWithoutARecording) {
  engine_.BeginRecording();  // started without port
  for (int i = 0; i < 30; ++i) {
    Second(false);
  }
  EXPECT_FALSE(engine_.LoggerSilent());
  EXPECT_TRUE(host_.status.isEmpty());
}

TEST_F(RecordingEngineTest, StopEndsTheRetriesAndALossAfterStopIsNone) {
  Start();
  engine_.PortLost();
  ASSERT_TRUE(engine_.Reconnecting());
  engine_.EndRecording();
  EXPECT_FALSE(engine_.Reconnecting());
  link_.available = false;
  // Ten ticks would hold two retries at the 5-second rhythm, so zero attempts shows that stopping
  // ended them.
  for (int i = 0; i < 10; ++i) {
    Second(false);
  }
  EXPECT_EQ(link_.reopenAttempts, 0);
  engine_.PortLost();
  EXPECT_FALSE(engine_.Reconnecting());
}

TEST_F(RecordingEngineTest, StartWithoutPortWritesOnlyTheHeader) {
  engine_.BeginRecording();
  engine_.PortLost();  // no recording: no retries
  EXPECT_FALSE(engine_.Reconnecting());
  EXPECT_EQ(QFileInfo(engine_.LogFilePath()).size(), 501);
}

// ---- the relay as commanded ----

// The relay's states as the engine told its listeners.
class RelayWatch : public RecordingListener {
 public:
  void RelayChanged(RelayState state) override { states.push_back(state); }
  std::vector<RelayState> states;
};

TEST_F(RecordingEngineTest, TheRelayStateIsTheLastCommandThatWentOut) {
  RelayWatch watch;
  engine_.AddListener(&watch);
  EXPECT_EQ(engine_.Relay(), RelayState::kUnknown);  // nothing sent yet
  Start();
  EXPECT_EQ(engine_.Relay(), RelayState::kOff);
  engine_.SetRelay(true);
  engine_.SetRelay(true);  // sent again, no change told
  EXPECT_EQ(link_.relay, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(engine_.Relay(), RelayState::kOn);
  EXPECT_EQ(watch.states, (std::vector<RelayState>{RelayState::kOff, RelayState::kOn}));

  // The port closed: a command cannot reach the logger, whose relay stays on.
  engine_.EndRecording();
  link_.open = false;
  engine_.SetRelay(false);
  // The list is unchanged after both calls above: ending the recording sends no relay command, and
  // a command for a closed port is dropped without altering the known state.
  EXPECT_EQ(link_.relay, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(engine_.Relay(), RelayState::kOn);
  EXPECT_EQ(watch.states.size(), 2u);
}

// ---- records forced to the disk ----

// The sampling timer's ticks a little more or less than a second apart (a coarse timer may be
// up to 5 % early or late), a line before each: at interval 0 every sample is forced to the
// disk as it is written, once.
TEST_F(RecordingEngineTest, EveryOneSecondSampleIsForcedOnce) {
  for (const int tickUs : {999'800, 1'000'000, 950'000, 1'050'000}) {
    SCOPED_TRACE(tickUs);
    const QDateTime start = clock_.Now();
    Start();
    long long us = 0;
    for (int tick = 1; tick <= 120; ++tick) {
      us += tickUs;
      // The time is worked out from the running total, so cutting it to whole milliseconds does
      // not add up: at 999'800 us a tick, the fifth falls at 4999 ms, not 5 x 999 = 4995.
      clock_.Set(start.addMSecs(us / 1000));
      engine_.LineArrived(line_);
      const long long before = engine_.ForcedWrites();
      const bool sampled = engine_.Tick();
      EXPECT_EQ(engine_.ForcedWrites() - before, sampled ? 1 : 0) << "tick " << tick;
      EXPECT_FALSE(engine_.UnforcedRecords()) << "tick " << tick;
    }
    EXPECT_EQ(engine_.SampleCount(), 118);
    // 120 ticks less the 2 before the first sample. The count is the same for all four tick
    // lengths on one engine, so it starts from zero with each recording.
    EXPECT_EQ(engine_.ForcedWrites(), 118);
    engine_.EndRecording();
  }
}

TEST_F(RecordingEngineTest, ASlowerRecordingForcesOnlyAtItsSamples) {
  settings_.SampleIntervalMin = 1;
  Start();
  for (int tick = 1; tick <= 130; ++tick) {
    Second();
  }
  EXPECT_EQ(engine_.SampleCount(), 3);
  EXPECT_EQ(engine_.ForcedWrites(), 3);
}

// A record written after the tick's force (here between ticks) waits for the end of the next
// tick, and no longer.
TEST_F(RecordingEngineTest, ARecordNotForcedAsWrittenIsForcedByTheNextTick) {
  Start();
  engine_.LineArrived(line_);
  // Called directly, `TakeSample` does not wait for the countdown. The first record is forced as
  // it is written; the second follows with no tick between and is left pending.
  engine_.TakeSample();
  engine_.TakeSample();
  EXPECT_EQ(engine_.ForcedWrites(), 1);
  EXPECT_TRUE(engine_.UnforcedRecords());
  Second(false);  // no sample at this tick
  EXPECT_FALSE(engine_.UnforcedRecords());
  EXPECT_EQ(engine_.ForcedWrites(), 2);
  EXPECT_EQ(Records(engine_.LogFilePath()).size(), 2u);
}

}  // namespace
}  // namespace qelvo
