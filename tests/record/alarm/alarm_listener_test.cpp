// The alarm check on the recording engine: a recording ticked second by second with a fake
// clock, the event log in a temporary data folder, the relay commands as the port got them.
#include "record/alarm/alarm_listener.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/raw_synth.h"
#include "core/settings.h"
#include "record/alarm/event_log.h"
#include "record/line_conversion.h"
#include "record/recording_engine.h"
#include "support/files.h"
#include "support/without_file_rights.h"

namespace qelvo {
namespace {

const std::string kLine = "63369B, 0D1B71, 0D1B71, 800000, 800000, 800000, 800000\r";

// The window's side of the alarm, as it was asked.
class Host : public AlarmHost {
 public:
  bool Interlock() const override { return interlock; }
  int RelayDelayMinutes() const override { return delay; }
  void ShowStatus(const QString& text) override { status.push_back(text); }
  void ClearStatus(const QString& text) override { cleared.push_back(text); }
  void LogError(const QString& source, const QString& message) override {
    errorLog.push_back(source + QStringLiteral(" : ") + message);
  }
  void MarkAlarmRow(int channel, bool alarm) override {
    if (channel == 1) {
      marks.push_back(alarm);
    }
    channelMarks.emplace_back(channel, alarm);
  }
  void PlayAlarmSound() override { ++sounds; }
  void MakeIndicatorPairCurrent(IndicatorPair pair) override { pairs.push_back(pair); }

  bool interlock = true;
  int delay = 2;
  QStringList status;
  QStringList cleared;
  QStringList errorLog;
  std::vector<bool> marks;                         // channel 1's
  std::vector<std::pair<int, bool>> channelMarks;  // every channel's, in order
  int sounds = 0;
  std::vector<IndicatorPair> pairs;
};

// The port as the logger sees it: the commands that went out while it was open.
class Port : public AcquisitionLink {
 public:
  bool IsOpen() const override { return open; }
  bool Reopen() override {
    open = available;
    return open;
  }
  void SetRelay(bool on) override { wire += on ? "D1\r" : "D0\r"; }
  bool open = true;
  bool available = true;
  std::string wire;
};

class AlarmListenerTest : public ::testing::Test {
 protected:
  AlarmListenerTest()
      : clock_(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0))),
        engine_(clock_, record_, [this](const std::string&, int) { return reading_; }),
        listener_(clock_, record_, preferences_, host_) {
    SettingsRecords records;
    ApplyDefaults(records);
    record_ = records[0];
    record_.SampleIntervalMin = 1;
    record_.HighAlarm[1] = 100.0;
    record_.LowAlarm[1] = -100.0;
    record_.ChannelType[1] = kTypeK;
    engine_.SetDataFolder(dir_.path());
    engine_.SetLink(&port_);
    listener_.AttachTo(engine_);
    listener_.SetDataFolder(dir_.path());
    SetValue(25.0);
  }

  void SetValue(double value, int status = 0) {
    reading_.values[1] = value;
    reading_.status[1] = status;
  }

  // Start: the port opens at 10:00:00; the first sample comes 3 s later.
  void Start() {
    engine_.BeginRecording();
    engine_.PortOpened();
  }

  // Seconds of a logger sending one line a second.
  void Run(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      clock_.AdvanceMs(1000);
      engine_.LineArrived(kLine);
      engine_.Tick();
    }
  }

  // Runs to the next sample (one a minute after the first).
  void NextSample() {
    const int before = engine_.SampleCount();
    while (engine_.SampleCount() == before) {
      Run(1);
    }
  }

  QByteArray EventLog() const { return test::ReadAll(EventLogPath(dir_.path(), clock_.Now())); }

  QTemporaryDir dir_;
  FakeClock clock_;
  LoggerSettings record_;
  ConvertedLine reading_;
  Host host_;
  Port port_;
  Preferences preferences_ = Preferences::Defaults();  // read at every check
  RecordingEngine engine_;
  AlarmListener listener_;
};

TEST_F(AlarmListenerTest, RelayAfterTheDelayOnceAndOffWhenTheValueIsBack) {
  Start();
  EXPECT_EQ(port_.wire, "D0\r");
  EXPECT_EQ(host_.pairs, std::vector<IndicatorPair>{IndicatorPair::kRed});
  SetValue(150.0);
  NextSample();  // 10:00:03
  NextSample();  // 10:01:03
  EXPECT_EQ(port_.wire, "D0\r");
  EXPECT_EQ(host_.sounds, 0);
  EXPECT_EQ(engine_.Relay(), RelayState::kOff);
  NextSample();  // 10:02:03: two minutes
  EXPECT_EQ(port_.wire, "D0\rD1\r");
  EXPECT_EQ(engine_.Relay(), RelayState::kOn);
  EXPECT_EQ(host_.sounds, 1);
  NextSample();  // 10:03:03
  EXPECT_EQ(port_.wire, "D0\rD1\r");
  EXPECT_EQ(host_.sounds, 2);
  SetValue(25.0);
  NextSample();  // 10:04:03
  EXPECT_EQ(port_.wire, "D0\rD1\rD0\r");
  EXPECT_EQ(engine_.Relay(), RelayState::kOff);
  EXPECT_EQ(host_.sounds, 2);
  EXPECT_EQ(host_.marks, (std::vector<bool>{true, true, true, true, false}));
  EXPECT_EQ(host_.pairs, (std::vector<IndicatorPair>{IndicatorPair::kRed, IndicatorPair::kGreen,
                                                     IndicatorPair::kRed}));
  ASSERT_GE(host_.status.size(), 2);
  EXPECT_EQ(host_.status[host_.status.size() - 2].toStdString(),
            "[0] 2024-01-31 10:03:03 CH1 High Alarm(150.000), Max is 100.000. ");
  EXPECT_EQ(host_.status.back().toStdString(), "2024-01-31 10:04:03 CH1 alarm cleared");
  EXPECT_EQ(EventLog(),
            "[0] 2024-01-31 10:00:03 CH1 High Alarm(150.000), Max is 100.000. \r\n"
            "[0] 2024-01-31 10:01:03 CH1 High Alarm(150.000), Max is 100.000. \r\n"
            "[0] 2024-01-31 10:02:03 CH1 High Alarm(150.000), Max is 100.000. \r\n"
            "[0] 2024-01-31 10:03:03 CH1 High Alarm(150.000), Max is 100.000. \r\n");
}

TEST_F(AlarmListenerTest, WithTheInterlockUncheckedNoRelayCommandEverGoesOut) {
  host_.interlock = false;
  Start();
  SetValue(-150.0);
  for (int i = 0; i < 5; ++i) {
    NextSample();
  }
  SetValue(25.0);
  NextSample();
  EXPECT_EQ(port_.wire, "D0\r");  // only the switch-off of the port's opening
  EXPECT_EQ(host_.sounds, 0);
  EXPECT_EQ(EventLog().count("Low Alarm"), 5);
}

TEST_F(AlarmListenerTest, UncheckingTheInterlockSwitchesTheRelayOffAtOnce) {
  host_.delay = 0;
  Start();
  SetValue(150.0);
  NextSample();
  EXPECT_EQ(port_.wire, "D0\rD1\r");
  host_.interlock = false;
  listener_.InterlockChanged(false);
  EXPECT_EQ(port_.wire, "D0\rD1\rD0\r");
  host_.interlock = true;
  listener_.InterlockChanged(true);
  NextSample();
  EXPECT_EQ(port_.wire, "D0\rD1\rD0\rD1\r");
}

TEST_F(AlarmListenerTest, RelayCommandsAreDroppedWhileThePortIsClosed) {
  host_.delay = 0;
  Start();
  SetValue(150.0);
  port_.open = false;
  NextSample();
  listener_.SetRelay(false);
  EXPECT_EQ(port_.wire, "D0\r");
  EXPECT_EQ(listener_.monitor().state(), AlarmState::kAlarmOutputOn);
}

TEST_F(AlarmListenerTest, AReturningPortGetsTheRelayAgainAndBothEventsAreLogged) {
  host_.delay = 0;
  Start();
  SetValue(150.0);
  NextSample();  // 10:00:03, relay on
  port_.open = false;
  port_.available = false;
  clock_.Set(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 30)));
  engine_.PortLost();
  for (int i = 0; i < 10; ++i) {  // still missing
    clock_.AdvanceMs(1000);
    engine_.Tick();
  }
  port_.available = true;
  while (!port_.open) {
    clock_.AdvanceMs(1000);
    engine_.Tick();
  }
  // Reopened, but the logger has not spoken yet: not reconnected, no relay command.
  EXPECT_EQ(port_.wire, "D0\rD1\r");
  EXPECT_FALSE(EventLog().contains("reconnected"));
  Run(1);  // its first line
  EXPECT_EQ(port_.wire, "D0\rD1\rD1\r");
  const QByteArray log = EventLog();
  EXPECT_TRUE(log.contains("\r\n2024-01-31 10:00:30 DAQ1 Port closed\r\n")) << log.constData();
  EXPECT_TRUE(log.endsWith(" DAQ1 Port reconnected\r\n")) << log.constData();
}

TEST_F(AlarmListenerTest, AReturningPortWithoutAlarmOutputGetsNoRelay) {
  Start();
  port_.open = false;
  engine_.PortLost();
  Run(6);
  EXPECT_TRUE(port_.open);
  EXPECT_EQ(port_.wire, "D0\r");
}

TEST_F(AlarmListenerTest, AnEventLogThatCannotBeWrittenIsShownAndTheCheckGoesOn) {
  const QString blocked = dir_.filePath(QStringLiteral("blocked"));
  QFile blocker(blocked);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  listener_.SetDataFolder(blocked);
  host_.delay = 0;
  Start();
  SetValue(150.0);
  NextSample();
  EXPECT_EQ(port_.wire, "D0\rD1\r");
  ASSERT_GE(host_.status.size(), 2);
  EXPECT_TRUE(host_.status[host_.status.size() - 2].contains(QStringLiteral("High Alarm")));
  EXPECT_EQ(host_.status.back(), QStringLiteral("Cannot open file ") + blocked +
                                     QStringLiteral("/20240131/20240131.eve: ") +
                                     QString::fromLocal8Bit(std::strerror(ENOTDIR)));
}

// An event log that cannot be written was said at every lost entry (74 lines for one outage),
// never said to be resolved, and "Cannot open file" did not say why. Now it is said as the
// hour files' failures are: once when it begins, with the reason, and once when an entry is
// written again, with how many were lost; the listener counts the entries and the losses.
TEST_F(AlarmListenerTest, AFailingEventLogIsSaidOnceWithItsReasonAndOnceWhenItIsBack) {
  struct Case {
    const char* what;
    std::function<bool(const QString& eve)> block;    // puts something in the log's place
    std::function<bool(const QString& eve)> unblock;  // and takes it away
    QString reason;
  };
  const auto remove = [](const QString& eve) { return QFile::remove(eve); };
  const auto dayFolderMode = [](const QString& eve, mode_t mode) {
    return ::chmod(QFile::encodeName(QFileInfo(eve).path()).constData(), mode) == 0;
  };
  const Case cases[] = {
      {"link", [](const QString& eve) { return QFile::link(QStringLiteral("/dev/null"), eve); },
       remove, QStringLiteral("a symbolic link, not a regular file")},
      {"FIFO",
       [](const QString& eve) { return ::mkfifo(QFile::encodeName(eve).constData(), 0600) == 0; },
       remove, QStringLiteral("not a regular file")},
      {"folder", [](const QString& eve) { return QDir().mkpath(eve); },
       [](const QString& eve) { return QDir(eve).removeRecursively(); },
       QString::fromLocal8Bit(std::strerror(EISDIR))},
      {"read-only day folder", [&](const QString& eve) { return dayFolderMode(eve, 0555); },
       [&](const QString& eve) { return dayFolderMode(eve, 0755); },
       QString::fromLocal8Bit(std::strerror(EACCES))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    Host host;
    host.delay = 0;
    AlarmListener listener(clock_, record_, host);
    listener.SetDataFolder(data.path());
    const QString eve = EventLogPath(data.path(), clock_.Now());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(eve).path()));
    ASSERT_TRUE(c.block(eve));
    const QString failure =
        QStringLiteral("Cannot open file ") + eve + QStringLiteral(": ") + c.reason;
    {
      const test::WithoutFileRights asAnyUser;  // root too sees the folder's mode
      for (int n = 0; n < 5; ++n) {
        EXPECT_FALSE(listener.AppendEventLog(clock_.Now(), QStringLiteral("entry\r\n")));
      }
    }
    EXPECT_EQ(host.status, QStringList{failure});
    EXPECT_EQ(host.errorLog, QStringList{QStringLiteral("AlarmListener : ") + failure});
    EXPECT_TRUE(host.cleared.isEmpty());

    ASSERT_TRUE(c.unblock(eve));
    EXPECT_TRUE(listener.AppendEventLog(clock_.Now(), QStringLiteral("back\r\n")));
    EXPECT_TRUE(listener.AppendEventLog(clock_.Now(), QStringLiteral("again\r\n")));
    EXPECT_EQ(test::ReadAll(eve), "back\r\nagain\r\n");
    EXPECT_EQ(host.status, QStringList{failure});
    EXPECT_EQ(host.cleared, QStringList{failure});
    ASSERT_EQ(host.errorLog.size(), 2);
    EXPECT_EQ(host.errorLog[1], QStringLiteral("AlarmListener : ") + failure +
                                    QStringLiteral(": written again; entries not written "
                                                   "meanwhile: 5"));
    EXPECT_EQ(listener.EventLogEntries(), 7);
    EXPECT_EQ(listener.EventLogLost(), 5);
  }
}

TEST_F(AlarmListenerTest, AThermocoupleAboveItsRangeIsAHighAlarm) {
  host_.delay = 0;
  Start();
  SetValue(0.0, 4);
  NextSample();
  EXPECT_EQ(port_.wire, "D0\rD1\r");
  EXPECT_EQ(host_.status.back().toStdString(),
            "[0] 2024-01-31 10:00:03 CH1 High Alarm(1372.000), Max is 100.000. ");
  // A voltage channel has no range: the same status is no alarm.
  record_.ChannelType[1] = kTypeMv;
  NextSample();
  EXPECT_EQ(port_.wire, "D0\rD1\rD0\r");
}

TEST_F(AlarmListenerTest, KoreanMessagesAreStoredInCp949) {
  listener_.SetKorean(true);
  Start();
  SetValue(-150.0);
  NextSample();
  EXPECT_EQ(EventLog(), QByteArray("[0] 2024-01-31 10:00:03 CH1 ") +
                            QByteArray::fromHex("c7cfc7d120becbb6f7") + QByteArray("(-150.000), ") +
                            QByteArray::fromHex("c7cfc7d1c4a1") + QByteArray(": -100.000. \r\n"));
}

// The events the listener hands on, as a publisher receives them.
class Events : public AlarmEventListener {
 public:
  void AlarmRaised(const AlarmEvent& event) override { received.push_back(event); }
  std::vector<AlarmEvent> received;
};

// Channel 4 alone alarmed, with limits of its own: its episode, its messages and marks; the
// relay stays with the channels that drive it, which channel 4 does not.
TEST_F(AlarmListenerTest, AChannelAlarmedAloneHasItsOwnEpisodeMessagesAndMarks) {
  preferences_.Channels[1].Alarmed = false;
  preferences_.Channels[4].Alarmed = true;
  record_.HighAlarm[4] = 40.0;
  record_.LowAlarm[4] = -10.0;
  record_.ChannelType[4] = kTypeK;
  host_.delay = 0;
  Events events;
  listener_.AddEventListener(&events);
  Start();
  SetValue(150.0);            // channel 1 far above its limit: not alarmed
  reading_.values[4] = 40.0;  // at the limit
  NextSample();               // 10:00:03
  reading_.values[4] = 20.0;
  NextSample();  // 10:01:03
  EXPECT_EQ(EventLog(), "[0] 2024-01-31 10:00:03 CH4 High Alarm(40.000), Max is 40.000. \r\n");
  EXPECT_EQ(host_.status.back().toStdString(), "2024-01-31 10:01:03 CH4 alarm cleared");
  EXPECT_TRUE(host_.marks.empty());
  EXPECT_EQ(host_.channelMarks, (std::vector<std::pair<int, bool>>{{4, true}, {4, false}}));
  EXPECT_EQ(host_.sounds, 1);     // its delay passed
  EXPECT_EQ(port_.wire, "D0\r");  // no relay channel in alarm
  ASSERT_EQ(events.received.size(), 2U);
  EXPECT_EQ(events.received[0].kind, AlarmEventKind::kHigh);
  EXPECT_EQ(events.received[0].channel, 4);
  EXPECT_EQ(events.received[1].kind, AlarmEventKind::kCleared);
  EXPECT_EQ(events.received[1].channel, 4);
  EXPECT_EQ(listener_.EventLogEntries(), 1);
  listener_.RemoveEventListener(&events);
}

// Channels 1 and 5 both alarmed; which of them drive the relay decides what goes out. The
// relay goes on with the first output and off only when no relay channel's is on.
TEST_F(AlarmListenerTest, TheRelayFollowsTheChannelsThatDriveIt) {
  struct Case {
    const char* name;
    bool ch1Relay;
    bool ch5Relay;
    std::string wire;  // after: both high, channel 1 back, channel 5 back
  };
  const Case cases[] = {
      {"both drive it", true, true, "D0\rD1\r|D0\rD1\r|D0\rD1\rD0\r"},
      {"channel 5 drives it", false, true, "D0\rD1\r|D0\rD1\r|D0\rD1\rD0\r"},
      {"channel 1 drives it", true, false, "D0\rD1\r|D0\rD1\rD0\r|D0\rD1\rD0\r"},
      {"neither", false, false, "D0\r|D0\r|D0\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    preferences_.Channels[1] = ChannelChoices{true, true, c.ch1Relay};
    preferences_.Channels[5] = ChannelChoices{false, true, c.ch5Relay};
    record_.HighAlarm[5] = 30.0;
    record_.LowAlarm[5] = -30.0;
    host_.delay = 0;
    port_.wire.clear();
    Start();
    SetValue(150.0);
    reading_.values[5] = 35.0;
    NextSample();
    std::string seen = port_.wire + "|";
    SetValue(25.0);
    NextSample();
    seen += port_.wire + "|";
    reading_.values[5] = 25.0;
    NextSample();
    seen += port_.wire;
    EXPECT_EQ(seen, c.wire);
    EXPECT_EQ(engine_.Relay(), RelayState::kOff);
    EXPECT_TRUE(EventLog().contains(" CH5 High Alarm(35.000), Max is 30.000. \r\n"));
    engine_.EndRecording();
  }
}

// A channel whose episode runs past its own delay switches the relay on then, not at the first
// channel's: each episode has its own start.
TEST_F(AlarmListenerTest, EachRelayChannelCountsItsOwnDelay) {
  preferences_.Channels[1] = ChannelChoices{true, true, false};
  preferences_.Channels[5] = ChannelChoices{false, true, true};
  record_.HighAlarm[5] = 30.0;
  record_.LowAlarm[5] = -30.0;
  host_.delay = 2;
  Start();
  SetValue(150.0);  // channel 1 in alarm from 10:00:03
  NextSample();
  reading_.values[5] = 35.0;  // channel 5 from 10:01:03
  NextSample();
  NextSample();  // 10:02:03: channel 1's two minutes, channel 5's one
  EXPECT_EQ(port_.wire, "D0\r");
  NextSample();  // 10:03:03: channel 5's two minutes
  EXPECT_EQ(port_.wire, "D0\rD1\r");
  EXPECT_EQ(listener_.monitor(5).state(), AlarmState::kAlarmOutputOn);
}

// Channel 1 through the real conversion: on the default 39.0625 mV range a type K channel
// saturates near 969 deg C and the logger sends 7FFFFF. That once ended the alarm and sent "D0"
// at the hottest moment, and with the high limit above the saturation no alarm fired at all.
class AlarmThroughTheConversionTest : public ::testing::Test {
 protected:
  AlarmThroughTheConversionTest()
      : clock_(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0))),
        record_(DefaultRecord()),
        state_(SetupAtStartup(record_)),
        engine_(clock_, record_, MakeLineConverter(record_, state_)),
        listener_(clock_, record_, host_) {
    engine_.SetDataFolder(dir_.path());
    engine_.SetLink(&port_);
    listener_.AttachTo(engine_);
    listener_.SetDataFolder(dir_.path());
    host_.delay = 0;
  }

  static LoggerSettings DefaultRecord() {
    SettingsRecords records;
    ApplyDefaults(records);
    LoggerSettings r = records[0];
    r.SampleIntervalMin = 1;
    r.Smoothing = 0;
    r.TcType = kTypeK;
    r.ChannelType.fill(kTypeK);
    r.LowAlarm[1] = -100.0;
    r.HighAlarm[1] = 900.0;
    return r;
  }

  // Runs to the next sample with channel 1 at `raw1` (the others at room temperature), or
  // with the text `field1` in its place.
  void SampleWith(std::uint32_t raw1, const std::string& field1 = {}) {
    std::array<std::uint32_t, 7> raw{};
    raw[0] = RawForColdJunction(25.0, record_);
    for (int ch = 1; ch <= 6; ++ch) {
      raw[static_cast<std::size_t>(ch)] = RawForChannel(ch, 25.0, 25.0, record_);
    }
    raw[1] = raw1;
    std::string line = EncodeAcquisitionLine(raw);
    if (!field1.empty()) line.replace(8, 6, field1);
    const int before = engine_.SampleCount();
    while (engine_.SampleCount() == before) {
      clock_.AdvanceMs(1000);
      engine_.LineArrived(line);
      engine_.Tick();
    }
  }
  std::uint32_t Celsius(double t) const { return RawForChannel(1, t, 25.0, record_); }

  QByteArray EventLog() const { return test::ReadAll(EventLogPath(dir_.path(), clock_.Now())); }

  QTemporaryDir dir_;
  FakeClock clock_;
  LoggerSettings record_;
  ConversionState state_;
  Host host_;
  Port port_;
  RecordingEngine engine_;
  AlarmListener listener_;
};

TEST_F(AlarmThroughTheConversionTest, ChannelOnePastTheInputRangeKeepsTheRelayOn) {
  engine_.BeginRecording();
  engine_.PortOpened();
  SampleWith(Celsius(950.0));
  ASSERT_EQ(port_.wire, "D0\rD1\r");
  SampleWith(kRawNoReadingHigh);
  SampleWith(kRawNoReadingHigh);
  EXPECT_EQ(port_.wire, "D0\rD1\r");
  EXPECT_EQ(host_.marks, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(host_.sounds, 3);
  SampleWith(Celsius(25.0));
  EXPECT_EQ(port_.wire, "D0\rD1\rD0\r");
}

TEST_F(AlarmThroughTheConversionTest, HighLimitAboveTheSaturationStillAlarms) {
  record_.HighAlarm[1] = 1200.0;
  engine_.BeginRecording();
  engine_.PortOpened();
  SampleWith(Celsius(25.0));
  SampleWith(kRawNoReadingHigh);
  EXPECT_EQ(port_.wire, "D0\rD1\r");
  EXPECT_TRUE(EventLog().contains("High Alarm(1200.000), Max is 1200.000")) << EventLog().data();
}

TEST_F(AlarmThroughTheConversionTest, ChannelOnePastTheBottomIsALowAlarm) {
  engine_.BeginRecording();
  engine_.PortOpened();
  SampleWith(kRawNoReadingLow);
  EXPECT_EQ(port_.wire, "D0\rD1\r");
  EXPECT_EQ(host_.marks, std::vector<bool>{true});
  // A field that is no reading at all is no alarm.
  SampleWith(0, "1000000A5");
  EXPECT_EQ(port_.wire, "D0\rD1\rD0\r");
}

}  // namespace
}  // namespace qelvo
