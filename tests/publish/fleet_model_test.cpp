// The fleet model fed with (topic, payload) pairs as the recorders write them (the payload
// writers of src/publish): one logger per serial, its last values, the alarm order, the age
// and the greying rule on a fake clock.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <string>
#include <vector>

#include "core/settings.h"
#include "publish/fleet_model.h"
#include "publish/publish_payloads.h"

namespace qelvo {
namespace {

// Builds messages with the payload writers, hands them to FleetModel::Feed under a topic and reads
// the result back through Loggers, Find, SortedOrder, AgeMs and Freshness. What Feed returns tells
// whether a message was taken, so refusals are tested as well as effects. Time stands still unless
// a test advances its fake clock or stamps a sample away from it. The start time has a fixed
// offset of one hour, which gives it the same epoch value on every machine. The last tests need no
// shared fixture: they check the age text and the config payload.
const QDateTime kStart(QDate(2024, 1, 31), QTime(14, 0, 0), QTimeZone(3600));

// An intervalMin of 0 stands for a sample every second, not for no sampling. Only channels 1 and 3
// get a title, which the tests look for after a config has been fed.
LoggerSettings Logger(const char* serial, int intervalMin = 1) {
  LoggerSettings r;
  r.TcType = kTypeK;
  r.ChannelType.fill(kTypeK);
  r.RangeMv.fill(6.0);
  r.SampleIntervalMin = intervalMin;
  SetText(r.ChannelTitle[1], QStringLiteral("kiln"));
  SetText(r.ChannelTitle[3], QStringLiteral("door"));
  SetText(r.SerialNumber, QString::fromLatin1(serial));
  SetText(r.ModelName, QStringLiteral("QYXR-4400"));
  return r;
}

// A sample at `time` with channel n at 10 n + `offset`, channel 2 without a reading.
QByteArray SampleAt(const LoggerSettings& logger, const QDateTime& time, int count,
                    double offset = 0) {
  Sample s;
  s.time = time;
  s.count = count;
  // The sample is indexed by channel number, so slot 0 stays unset. The model's stored samples
  // count from 0 instead: channel 1 is values[0] there.
  for (int n = 1; n <= 6; ++n) {
    s.values[static_cast<std::size_t>(n)] = 10.0 * n + offset;
  }
  s.values[2] = InvalidReading;
  s.status[2] = 1;
  return SamplePayload(s, logger, "run-1");
}

// A cleared event built with the default still has 150 in its limit field, so a test that then
// finds no limit shows that the model drops it at the end of an episode.
QByteArray Alarm(int channel, AlarmEventKind kind, double limit = 150) {
  AlarmEvent e;
  e.kind = kind;
  e.channel = channel;
  e.time = kStart;
  e.since = kStart;
  e.limit = limit;
  return AlarmStatePayload(e);
}

// Only a recording status carries a link state; for the others the link is left out.
QByteArray Status(PublisherState state) {
  return StatusPayload(
      state, QStringLiteral("pc-1"),
      state == PublisherState::kRecording ? std::optional<LinkState>(LinkState::kOk) : std::nullopt,
      "run-1");
}

class FleetModelTest : public ::testing::Test {
 protected:
  // The retained topics a recorder leaves and one sample.
  void Record(const char* serial, int intervalMin = 1) {
    // The ASSERT macros return from this helper only, so a failure here is recorded but the
    // calling test goes on.
    const QByteArray base = QByteArray("qelvo/") + serial + '/';
    const LoggerSettings logger = Logger(serial, intervalMin);
    ASSERT_TRUE(fleet_.Feed(base + "status", Status(PublisherState::kRecording)));
    ASSERT_TRUE(fleet_.Feed(base + "config", ConfigPayload(logger)));
    ASSERT_TRUE(fleet_.Feed(base + "alarm/state", Alarm(1, AlarmEventKind::kCleared)));
    ASSERT_TRUE(fleet_.Feed(base + "sample", SampleAt(logger, clock_.Now(), 1)));
  }

  std::vector<QString> SortedSerials() const {
    std::vector<QString> serials;
    // SortedOrder gives indexes into Loggers() and leaves that list in its own order, so each
    // index has to be looked up.
    for (const std::size_t i : fleet_.SortedOrder()) {
      serials.push_back(fleet_.Loggers()[i].serial);
    }
    return serials;
  }

  // Declared before the model because members are built in this order and the model is constructed
  // from the clock. It also has to outlive the model, which goes on reading it for ages.
  FakeClock clock_{kStart};
  FleetModel fleet_{clock_};
};

TEST_F(FleetModelTest, OneLoggerPerSerialWithItsLastValuesAndIdentity) {
  Record("A30000");
  Record("B41000");
  ASSERT_EQ(fleet_.Loggers().size(), 2U);
  const FleetLogger* a = fleet_.Find(QStringLiteral("A30000"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->model, QStringLiteral("QYXR-4400"));
  EXPECT_FALSE(a->host.isEmpty());
  EXPECT_EQ(a->clientId, QStringLiteral("pc-1"));
  EXPECT_EQ(a->state, FleetState::kRecording);
  EXPECT_EQ(a->link, QStringLiteral("ok"));
  EXPECT_EQ(a->intervalSeconds, 60);
  EXPECT_EQ(a->lastSampleMs, kStart.toMSecsSinceEpoch());
  EXPECT_EQ(a->sampleNumber, 1);
  EXPECT_EQ(a->Channel(1).title, QStringLiteral("kiln"));
  EXPECT_EQ(a->Channel(1).unit, QStringLiteral("°C"));
  EXPECT_EQ(a->Channel(1).value, 10.0);
  EXPECT_EQ(a->Channel(6).value, 60.0);
  // No reading: no value.
  EXPECT_EQ(a->Channel(2).value, std::nullopt);

  // A later sample replaces the values; a replayed older one joins the chart's samples in
  // time order and leaves them.
  const LoggerSettings logger = Logger("A30000");
  // Offset 1 puts channel 1 at 10 + 1 = 11. The next message is stamped a minute before the first
  // sample with offset 5, so its 15 must show up only at the front of the recent samples.
  ASSERT_TRUE(fleet_.Feed("qelvo/A30000/sample", SampleAt(logger, kStart.addSecs(60), 2, 1)));
  ASSERT_TRUE(fleet_.Feed("qelvo/A30000/sample", SampleAt(logger, kStart.addSecs(-60), 0, 5)));
  // Looked up again, so the checks don't depend on the earlier pointer staying valid across the
  // two feeds.
  a = fleet_.Find(QStringLiteral("A30000"));
  EXPECT_EQ(a->Channel(1).value, 11.0);
  EXPECT_EQ(a->sampleNumber, 2);
  ASSERT_EQ(a->recent.size(), 3U);
  EXPECT_EQ(a->recent[0].values[0], 15.0);
  EXPECT_EQ(a->recent[1].values[0], 10.0);
  EXPECT_EQ(a->recent[2].values[0], 11.0);
  EXPECT_EQ(a->recent[2].values[1], std::nullopt);
}

TEST_F(FleetModelTest, MessagesOutsideTheFleetOrUnreadChangeNothing) {
  Record("A30000");
  // Most status cases say offline and the C1 cases name an unknown serial, so a message taken by
  // mistake would show as a changed state or a second logger. The sample case that swaps ts relies
  // on kStart being 1706706000000 ms: with another start time the replacement finds nothing and
  // the sample goes in unaltered.
  const struct {
    const char* topic;
    QByteArray payload;
  } cases[] = {
      {"other/A30000/status", Status(PublisherState::kOffline)},
      {"qelvox/A30000/status", Status(PublisherState::kOffline)},
      {"qelvo/A30000", Status(PublisherState::kOffline)},
      {"qelvo//status", Status(PublisherState::kOffline)},
      {"qelvo/A30000/status", "not json"},
      {"qelvo/A30000/status", "[1,2]"},
      {"qelvo/A30000/alarm", "{\"event\":\"high\"}"},  // events: the retained state decides
      {"qelvo/A30000/seal", "{\"records\":3}"},
      {"qelvo/C1/alarm/state/ch1", Alarm(1, AlarmEventKind::kHigh)},
      {"qelvo/C1/alarm/state/ch7", Alarm(7, AlarmEventKind::kHigh)},
      {"qelvo/C1/alarm/state/chx", Alarm(2, AlarmEventKind::kHigh)},
      {"qelvo/C1/alarm/state/ch02", Alarm(2, AlarmEventKind::kHigh)},
      {"qelvo/C1/sample", "{\"ch1\":{\"value\":1,\"status\":0}}"},  // no time
      {"qelvo/C1/sample", "{\"ts\":-5}"},
      // A sample the archive's reader refuses: its time and ts disagree.
      {"qelvo/A30000/sample",
       SampleAt(Logger("A30000"), kStart, 2).replace("\"ts\":1706706000000", "\"ts\":1")},
      {"qelvo/C1/status", ""},  // clears a logger the fleet does not know
      {"homeassistant/sensor/qelvo_A30000/ch1/config", "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.topic);
    EXPECT_FALSE(fleet_.Feed(c.topic, c.payload));
  }
  ASSERT_EQ(fleet_.Loggers().size(), 1U);
  EXPECT_EQ(fleet_.Loggers()[0].state, FleetState::kRecording);
  EXPECT_FALSE(fleet_.Loggers()[0].Alarmed());
}

TEST_F(FleetModelTest, APrefixOfSeveralLevelsAndAClearedStatus) {
  // The prefix is given with a trailing slash, yet the pattern must hold a single slash before the
  // #.
  FleetModel plant(clock_, QStringLiteral("plant/kilns/"));
  EXPECT_EQ(plant.SubscriptionPattern(), QStringLiteral("plant/kilns/#"));
  EXPECT_FALSE(plant.Feed("qelvo/A30000/status", Status(PublisherState::kStopped)));
  const auto added = plant.Feed("plant/kilns/A30000/status", Status(PublisherState::kStopped));
  ASSERT_TRUE(added);
  EXPECT_TRUE(added->newLogger);
  EXPECT_EQ(added->serial, QStringLiteral("A30000"));
  EXPECT_EQ(plant.Loggers()[0].state, FleetState::kStopped);
  // The recorder's retained topics cleared: the logger leaves the fleet.
  const auto removed = plant.Feed("plant/kilns/A30000/status", "");
  ASSERT_TRUE(removed);
  EXPECT_TRUE(removed->removed);
  EXPECT_TRUE(plant.Loggers().empty());
}

// The loggers are recorded as C3, A1, B2, so the sorted result can't come from arrival order. C3's
// alarm also arrives before B2's, which shows that alarmed loggers are sorted by serial among
// themselves.
TEST_F(FleetModelTest, AlarmedLoggersComeFirstWhileTheyRecord) {
  Record("C3");
  Record("A1");
  Record("B2");
  EXPECT_EQ(SortedSerials(), (std::vector<QString>{"A1", "B2", "C3"}));

  ASSERT_TRUE(fleet_.Feed("qelvo/C3/alarm/state/ch4", Alarm(4, AlarmEventKind::kLow, -10)));
  ASSERT_TRUE(fleet_.Feed("qelvo/B2/alarm/state", Alarm(1, AlarmEventKind::kHigh, 150)));
  EXPECT_EQ(SortedSerials(), (std::vector<QString>{"B2", "C3", "A1"}));
  const FleetLogger& c3 = *fleet_.Find(QStringLiteral("C3"));
  EXPECT_EQ(c3.AlarmedChannels(), std::vector<int>{4});
  EXPECT_EQ(c3.Channel(4).alarm, FleetAlarm::kLow);
  EXPECT_EQ(c3.Channel(4).limit, -10.0);
  EXPECT_EQ(fleet_.Find(QStringLiteral("B2"))->Channel(1).limit, 150.0);

  // An alarm state is current only while its recorder records.
  ASSERT_TRUE(fleet_.Feed("qelvo/B2/status", Status(PublisherState::kOffline)));
  // The alarm was never cleared; the offline status alone stops it counting, and B2 falls back to
  // its place by serial.
  EXPECT_FALSE(fleet_.Find(QStringLiteral("B2"))->Alarmed());
  EXPECT_EQ(SortedSerials(), (std::vector<QString>{"C3", "A1", "B2"}));
  // The episode's end.
  ASSERT_TRUE(fleet_.Feed("qelvo/C3/alarm/state/ch4", Alarm(4, AlarmEventKind::kCleared)));
  EXPECT_EQ(fleet_.Find(QStringLiteral("C3"))->Channel(4).limit, std::nullopt);
  EXPECT_EQ(SortedSerials(), (std::vector<QString>{"A1", "B2", "C3"}));
}

struct FreshnessCase {
  const char* name;
  int intervalMin;      // of the config; -1: no config
  int secondsToSecond;  // a second sample after the first, 0: none
  qint64 ageMs;         // after the last sample
  bool offline;
  FleetFreshness expected;
};

class FleetFreshnessTest : public ::testing::TestWithParam<FreshnessCase> {};

// The last sample is stamped with the clock's current time, so advancing by ageMs gives exactly
// that age. The limit itself still counts as current: at one minute, 3 x 60 000 = 180 000 ms is
// current and 180 001 is stale.
TEST_P(FleetFreshnessTest, GreyAfterThreeIntervalsRedWhenOffline) {
  const FreshnessCase& c = GetParam();
  FakeClock clock(kStart);
  FleetModel fleet(clock);
  // The -1 that marks a missing config must not get into the settings, which are still needed to
  // write the samples.
  const LoggerSettings logger = Logger("A30000", std::max(c.intervalMin, 0));
  ASSERT_TRUE(fleet.Feed("qelvo/A30000/status", Status(c.offline ? PublisherState::kOffline
                                                                 : PublisherState::kRecording)));
  if (c.intervalMin >= 0) {
    ASSERT_TRUE(fleet.Feed("qelvo/A30000/config", ConfigPayload(logger)));
  }
  ASSERT_TRUE(fleet.Feed("qelvo/A30000/sample", SampleAt(logger, kStart, 1)));
  // Without a config this second sample gives the model its interval: a gap of 5 s puts the limit
  // at 15 000 ms.
  if (c.secondsToSecond > 0) {
    clock.AdvanceMs(c.secondsToSecond * 1000LL);
    ASSERT_TRUE(fleet.Feed("qelvo/A30000/sample", SampleAt(logger, clock.Now(), 2)));
  }
  clock.AdvanceMs(c.ageMs);
  const FleetLogger& l = fleet.Loggers()[0];
  EXPECT_EQ(fleet.AgeMs(l), c.ageMs);
  EXPECT_EQ(fleet.Freshness(l), c.expected);
}

// The name of each case becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FleetFreshnessTest,
    ::testing::Values(
        FreshnessCase{"OneMinuteJustInside", 1, 0, 180'000, false, FleetFreshness::kCurrent},
        FreshnessCase{"OneMinutePast", 1, 0, 180'001, false, FleetFreshness::kStale},
        FreshnessCase{"EverySecond", 0, 0, 3'000, false, FleetFreshness::kCurrent},
        FreshnessCase{"EverySecondPast", 0, 0, 3'001, false, FleetFreshness::kStale},
        FreshnessCase{"TenMinutes", 10, 0, 1'799'000, false, FleetFreshness::kCurrent},
        // Without a config: the gap between the last two samples, else a minute.
        FreshnessCase{"GapOfFiveSeconds", -1, 5, 15'001, false, FleetFreshness::kStale},
        FreshnessCase{"GapOfFiveSecondsInside", -1, 5, 15'000, false, FleetFreshness::kCurrent},
        FreshnessCase{"NoGapAMinute", -1, 0, 179'000, false, FleetFreshness::kCurrent},
        // Offline whatever the age.
        FreshnessCase{"OfflineFresh", 1, 0, 0, true, FleetFreshness::kOffline},
        FreshnessCase{"OfflineOld", 1, 0, 999'000, true, FleetFreshness::kOffline}),
    [](const ::testing::TestParamInfo<FreshnessCase>& c) { return std::string(c.param.name); });

TEST_F(FleetModelTest, NoSampleYetIsStaleAndAClockBehindGivesNoNegativeAge) {
  // A status alone is enough to create the logger, which then has no age at all rather than an age
  // of 0.
  ASSERT_TRUE(fleet_.Feed("qelvo/A30000/status", Status(PublisherState::kStopped)));
  EXPECT_EQ(fleet_.AgeMs(fleet_.Loggers()[0]), std::nullopt);
  EXPECT_EQ(fleet_.Freshness(fleet_.Loggers()[0]), FleetFreshness::kStale);
  // This sample lies 30 s ahead of the clock; the age of -30 000 ms is held at 0.
  ASSERT_TRUE(
      fleet_.Feed("qelvo/A30000/sample", SampleAt(Logger("A30000"), kStart.addSecs(30), 1)));
  EXPECT_EQ(fleet_.AgeMs(fleet_.Loggers()[0]), 0);
}

TEST_F(FleetModelTest, TheChartsSamplesAreBounded) {
  // The third argument caps the recent samples at 3. Channel 1 runs through 10, 11, 12, 13, 14,
  // and the two oldest drop out, leaving 12 to 14.
  FleetModel fleet(clock_, QStringLiteral("qelvo"), 3);
  const LoggerSettings logger = Logger("A30000");
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(fleet.Feed("qelvo/A30000/sample", SampleAt(logger, kStart.addSecs(i), i, i)));
  }
  const FleetLogger& l = fleet.Loggers()[0];
  ASSERT_EQ(l.recent.size(), 3U);
  EXPECT_EQ(l.recent.front().values[0], 12.0);
  EXPECT_EQ(l.recent.back().values[0], 14.0);
}

// At most two units are shown and the rest is cut off, not rounded: 59 999 ms is 59 s, and 90 061
// 000 ms is a day, an hour, a minute and a second but reads 1 d 1 h. A negative age reads as 0 s.
TEST(FleetAgeTextTest, InTheLargestUnitsThatFit) {
  const struct {
    qint64 ms;
    const char* english;
    const char* korean;
  } cases[] = {
      {0, "0 s", "0초"},
      {59'999, "59 s", "59초"},
      {60'000, "1 min 0 s", "1분 0초"},
      {3'599'000, "59 min 59 s", "59분 59초"},
      {3'600'000, "1 h 0 min", "1시간 0분"},
      {90'061'000, "1 d 1 h", "1일 1시간"},
      {-5'000, "0 s", "0초"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AgeText(c.ms, false), QString::fromUtf8(c.english));
    EXPECT_EQ(AgeText(c.ms, true), QString::fromUtf8(c.korean));
  }
}

TEST(FleetConfigTest, TheConfigCarriesTheIntervalAndTheTitles) {
  const QJsonObject c = QJsonDocument::fromJson(ConfigPayload(Logger("A30000", 0))).object();
  // The payload gives the interval in seconds while the settings hold minutes, so 5 becomes 300,
  // and 0 becomes 1.
  EXPECT_EQ(c[QStringLiteral("interval")].toInt(), 1);  // an interval of 0 samples every second
  EXPECT_EQ(QJsonDocument::fromJson(ConfigPayload(Logger("A30000", 5)))
                .object()[QStringLiteral("interval")]
                .toInt(),
            300);
  FakeClock clock(kStart);
  FleetModel fleet(clock);
  // A config with no status or sample before it also creates the logger, with its titles already
  // in place.
  ASSERT_TRUE(fleet.Feed("qelvo/A30000/config", ConfigPayload(Logger("A30000"))));
  EXPECT_EQ(fleet.Loggers()[0].Channel(3).title, QStringLiteral("door"));
}

}  // namespace
}  // namespace qelvo
