// One alarm decision: the headless recording engine with the alarm check and the publisher,
// fed logger lines made for each case, a real mosquitto broker on a loopback port and a real
// subscriber. Every line of the day's event log has its published alarm, in the same order,
// with the same side, value, limit and time; nothing is published that the event log lacks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "convert/raw_synth.h"
#include "core/cp949.h"
#include "core/datetime.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "link/protocol.h"
#include "publish/broker_helpers.h"
#include "publish/recording_publisher.h"
#include "record/alarm/alarm_listener.h"
#include "record/alarm/event_log.h"
#include "record/line_conversion.h"
#include "record/recording_engine.h"
#include "support/files.h"

namespace qelvo {
namespace {

// The last of these retained alarm states says the recording ended.
bool EndedLast(const std::vector<test::Received>& states) {
  return !states.empty() &&
         QJsonDocument::fromJson(states.back().payload).object()[QStringLiteral("state")] ==
             QStringLiteral("ended");
}

using test::Received;
using test::Subscriber;

// Channel 1's input for one second of the logger: a temperature, or a marker of its own.
struct Input {
  double celsius = 25.0;
  std::uint32_t marker = 0;  // 0x7FFFFF or 0x800000 in place of the reading
};
Input C(double celsius) { return Input{celsius, 0}; }
const Input kAbove{0.0, kRawNoReadingHigh};
const Input kBelow{0.0, kRawNoReadingLow};

struct Case {
  const char* name;
  int type;  // of every channel
  double low;
  double high;
  bool interlock;
  int delayMin;
  bool korean;
  std::vector<Input> inputs;           // one sample each
  std::vector<const char*> published;  // the events expected, in order
  // Before the sample of this index, the high limit becomes `editedHigh`.
  int editAt = -1;
  double editedHigh = 0.0;
};

const std::vector<Case> kCases = {
    {"high", kTypeK, -100, 100, true, 0, false, {C(25), C(120), C(130), C(25)}, {"high", "high"}},
    {"low", kTypeK, 0, 100, true, 0, false, {C(25), C(-10), C(25)}, {"low"}},
    {"markerAbove", kTypeK, -100, 100, true, 0, false, {C(25), kAbove, kAbove}, {"high", "high"}},
    {"markerBelow", kTypeK, -100, 100, true, 0, false, {kBelow, C(25)}, {"low"}},
    {"status4", kTypeT, -100, 300, true, 0, false, {C(25), C(450)}, {"high"}},
    {"status3", kTypeT, -150, 300, true, 0, false, {C(-250), C(25)}, {"low"}},
    {"delay",
     kTypeK,
     -100,
     100,
     true,
     2,
     false,
     {C(150), C(150), C(150)},
     {"high", "high", "high"}},
    {"interlockOff", kTypeK, -100, 100, false, 0, false, {C(150), C(-150)}, {"high", "low"}},
    {"limitEdited",
     kTypeK,
     -100,
     100,
     true,
     0,
     false,
     {C(130), C(130), C(150)},
     {"high", "high"},
     1,
     140.0},
    {"highKorean", kTypeK, -100, 100, true, 0, true, {C(120), C(25)}, {"high"}},
    // Tenths the conversion stores as k * 0.1 with binary noise (56.800000000000004).
    {"storedTenths",
     kTypeK,
     -100,
     50,
     true,
     0,
     false,
     {C(56.8), C(61.3), C(65.35), C(70.1), C(100.1)},
     {"high", "high", "high", "high", "high"}},
    {"lowKorean", kTypeK, 0, 100, true, 0, true, {C(-10)}, {"low"}},
    {"markersKorean", kTypeK, -100, 100, true, 0, true, {kAbove, kBelow}, {"high", "low"}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Host final : public AlarmHost, public RecordingHost {
 public:
  bool Interlock() const override { return interlock; }
  int RelayDelayMinutes() const override { return delay; }
  void ShowStatus(const QString&) override {}
  void ClearStatus(const QString&) override {}
  void LogError(const QString&, const QString&) override {}
  bool interlock = true;
  int delay = 0;
};

StartupConversion DefaultCalibration() {
  StartupConversion s;
  s.countScale.fill(39.0625 / 8388607.0);
  s.countScale[0] = 2500.0 / 8388607.0;
  return s;
}

// The line the logger sends: cold junction at 25 deg C, channel 1 as asked, channel 2 at 25.
std::string Line(const Input& in, const LoggerSettings& record) {
  const std::uint32_t ch1 = in.marker != 0 ? in.marker : RawForChannel(1, in.celsius, 25.0, record);
  const auto hex = [](std::uint32_t v) {
    return QStringLiteral("%1").arg(v, 6, 16, QLatin1Char('0')).toUpper();
  };
  return (hex(RawForColdJunction(25.0, record)) + QStringLiteral(", ") + hex(ch1) +
          QStringLiteral(", ") + hex(RawForChannel(2, 25.0, 25.0, record)) +
          QStringLiteral(", 800000, 800000, 800000, 800000\r"))
      .toStdString();
}

bool WaitProcessing(int timeoutMs, const std::function<bool()>& done) {
  return test::WaitUntil(timeoutMs, [&] {
    QCoreApplication::processEvents();
    return done();
  });
}

class AlarmAgreementTest : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    if (test::MosquittoPath().isEmpty()) {
      return;
    }
    brokerDir_ = new QTemporaryDir;
    broker_ = new test::Broker(brokerDir_->path(), test::FreeLoopbackPort());
    if (!broker_->Start()) {
      delete broker_;
      broker_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete broker_;
    broker_ = nullptr;
    delete brokerDir_;
    brokerDir_ = nullptr;
  }

  static inline QTemporaryDir* brokerDir_ = nullptr;
  static inline test::Broker* broker_ = nullptr;
};

// The text of the first "value" in a payload after `from` ("56.8"), as it was sent.
QByteArray ValueText(const QByteArray& payload, const QByteArray& from = {}) {
  const qsizetype start = payload.indexOf(from);
  const qsizetype key = payload.indexOf("\"value\":", start < 0 ? 0 : start);
  if (start < 0 || key < 0) {
    return {};
  }
  const qsizetype begin = key + 8;
  qsizetype end = begin;
  while (end < payload.size() && payload[end] != ',' && payload[end] != '}') {
    ++end;
  }
  return payload.mid(begin, end - begin);
}

// The value, the limit and the time an event log line reports, and its side.
struct LoggedAlarm {
  QString event;
  QString time;
  QString value;
  QString limit;
};
LoggedAlarm ParseLogLine(const QString& line) {
  static const QRegularExpression pattern(QStringLiteral(
      R"(^\[0\] (\S+ \S+) CH1 (High Alarm|Low Alarm|상한 알람|하한 알람)\(([-0-9.]+)\), (?:Max is|Min is|상한치:|하한치:) ([-0-9.]+)\. $)"));
  const QRegularExpressionMatch m = pattern.match(line);
  if (!m.hasMatch()) {
    return {};
  }
  const QString side = m.captured(2);
  const bool low = side == QStringLiteral("Low Alarm") || side == QStringLiteral("하한 알람");
  return {low ? QStringLiteral("low") : QStringLiteral("high"), m.captured(1), m.captured(3),
          m.captured(4)};
}

TEST_P(AlarmAgreementTest, EventLogLinesAndPublishedAlarmsAgreeOneForOne) {
  if (broker_ == nullptr) {
    GTEST_SKIP() << "mosquitto is not installed (scripts/setup.sh installs it)";
  }
  const Case& c = GetParam();
  QTemporaryDir data;
  SettingsRecords records;
  ApplyDefaults(records);
  LoggerSettings& record = records[0];
  record.TcType = c.type;
  record.ChannelType.fill(c.type);
  record.SampleIntervalMin = 0;
  record.Smoothing = 0;  // each sample shows its own line
  record.English = c.korean ? 0 : 1;
  record.LowAlarm[1] = c.low;
  record.HighAlarm[1] = c.high;
  SetText(record.SerialNumber, QStringLiteral("T1"));

  FakeClock clock(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0)));
  Host host;
  host.interlock = c.interlock;
  host.delay = c.delayMin;
  RecordingEngine engine(clock, record, MakeRunLineConverter(record, DefaultCalibration));
  engine.SetDataFolder(data.path());
  engine.SetHost(&host);
  AlarmListener alarms(clock, record, host);
  alarms.SetDataFolder(data.path());
  alarms.SetKorean(c.korean);

  PublishConfig config;
  config.host = QStringLiteral("127.0.0.1");
  config.port = broker_->Port();
  config.topicPrefix = QLatin1String(c.name);
  RecordingPublisher publisher(config, clock, record, host, c.korean);
  QString error;
  ASSERT_TRUE(publisher.Open(&error)) << error.toStdString();
  ASSERT_TRUE(WaitProcessing(10000, [&] { return publisher.Connected(); }));
  Subscriber sub;
  const std::string prefix = std::string(c.name) + "/T1/";
  ASSERT_TRUE(sub.Subscribe(broker_->Port(), prefix + "#"));

  engine.AddListener(&alarms);
  engine.AddListener(&publisher);
  alarms.AddEventListener(&publisher);
  engine.BeginRecording();
  engine.PortOpened();
  for (std::size_t i = 0; i < c.inputs.size(); ++i) {
    if (static_cast<int>(i) == c.editAt) {
      record.HighAlarm[1] = c.editedHigh;
    }
    const int before = engine.SampleCount();
    while (engine.SampleCount() == before) {
      clock.AdvanceMs(1000);
      engine.LineArrived(Line(c.inputs[i], record));
      engine.Tick();
    }
  }
  engine.EndRecording();
  const auto samples = static_cast<std::size_t>(engine.SampleCount());
  ASSERT_TRUE(WaitProcessing(10000, [&] { return sub.On(prefix + "sample").size() >= samples; }));
  ASSERT_TRUE(WaitProcessing(10000, [&] { return EndedLast(sub.On(prefix + "alarm/state")); }));
  publisher.Close();

  const QStringList logged =
      FromCp949(test::ReadAll(EventLogPath(data.path(), clock.Now())).toStdString())
          .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // The entries of the event log, and apart from them the ends of the episodes.
  std::vector<Received> published;
  int cleared = 0;
  QString lastKind = QStringLiteral("normal");
  for (const Received& r : sub.On(prefix + "alarm")) {
    const QString kind =
        QJsonDocument::fromJson(r.payload).object()[QStringLiteral("event")].toString();
    if (kind == QStringLiteral("cleared")) {
      ++cleared;
      lastKind = QStringLiteral("normal");
    } else {
      published.push_back(r);
      lastKind = kind;
    }
  }
  // Every episode that ended was cleared once, and the retained state is where the last left
  // until the recording's end said "ended".
  const std::vector<Received> states = sub.On(prefix + "alarm/state");
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(
      QJsonDocument::fromJson(states[states.size() - 2].payload).object()[QStringLiteral("state")],
      lastKind);
  EXPECT_LE(cleared, static_cast<int>(c.published.size()));
  ASSERT_EQ(published.size(), c.published.size()) << logged.join('\n').toStdString();
  ASSERT_EQ(static_cast<std::size_t>(logged.size()), published.size());
  int compared = 0;
  for (std::size_t i = 0; i < published.size(); ++i) {
    const QJsonObject a = QJsonDocument::fromJson(published[i].payload).object();
    const QString line = logged[static_cast<int>(i)];
    const LoggedAlarm l = ParseLogLine(line);
    SCOPED_TRACE(line.toStdString());
    EXPECT_EQ(a[QStringLiteral("event")].toString().toStdString(), c.published[i]);
    EXPECT_EQ(a[QStringLiteral("event")].toString(), l.event);
    EXPECT_EQ(QString::asprintf("%.3f", a[QStringLiteral("value")].toDouble()), l.value);
    EXPECT_EQ(QString::asprintf("%.3f", a[QStringLiteral("limit")].toDouble()), l.limit);
    EXPECT_EQ(a[QStringLiteral("channel")].toInt(), 1);
    const QDateTime time = QDateTime::fromString(a[QStringLiteral("time")].toString(), Qt::ISODate);
    EXPECT_EQ(DateTimeText(time.toLocalTime()), l.time);
    if (!c.korean) {
      EXPECT_EQ(a[QStringLiteral("text")].toString(), line);  // word for word
    }
    // The sample that raised it went out before it, with the same value to the byte when it
    // has a reading (past the input range or the type's table, it has none: null).
    const int sample = a[QStringLiteral("sample")].toInt();
    EXPECT_GE(sample, 1);
    EXPECT_LE(static_cast<std::size_t>(sample), samples);
    for (const Received& r : sub.On(prefix + "sample")) {
      if (QJsonDocument::fromJson(r.payload).object()[QStringLiteral("sample")].toInt() == sample &&
          ValueText(r.payload, "\"ch1\":") != "null") {
        ++compared;
        EXPECT_EQ(ValueText(published[i].payload).toStdString(),
                  ValueText(r.payload, "\"ch1\":").toStdString())
            << published[i].payload.toStdString() << "\n"
            << r.payload.toStdString();
      }
    }
  }
  if (std::string(c.name) == "storedTenths") {
    EXPECT_EQ(compared, static_cast<int>(c.published.size()));
  }
}

// Channels 1 and 4 alarmed: channel 4's events are published with its own channel, its
// retained state goes to alarm/state/ch4, and channel 1's alarm/state stays its own.
class SixChannelAlarmPublishTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (test::MosquittoPath().isEmpty()) {
      return;
    }
    brokerDir_ = new QTemporaryDir;
    broker_ = new test::Broker(brokerDir_->path(), test::FreeLoopbackPort());
    if (!broker_->Start()) {
      delete broker_;
      broker_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete broker_;
    broker_ = nullptr;
    delete brokerDir_;
    brokerDir_ = nullptr;
  }

  static inline QTemporaryDir* brokerDir_ = nullptr;
  static inline test::Broker* broker_ = nullptr;
};

// The line the logger sends with channels 1 and 4 at the given temperatures, the others at 25.
std::string LineOf(double ch1, double ch4, const LoggerSettings& record) {
  std::array<std::uint32_t, 7> raw{};
  raw[0] = RawForColdJunction(25.0, record);
  for (int n = 1; n <= 6; ++n) {
    raw[static_cast<std::size_t>(n)] =
        RawForChannel(n, n == 1 ? ch1 : (n == 4 ? ch4 : 25.0), 25.0, record);
  }
  return EncodeAcquisitionLine(raw);
}

TEST_F(SixChannelAlarmPublishTest, EachChannelIsPublishedWithItsOwnChannelAndState) {
  if (broker_ == nullptr) {
    GTEST_SKIP() << "mosquitto is not installed (scripts/setup.sh installs it)";
  }
  QTemporaryDir data;
  SettingsRecords records;
  ApplyDefaults(records);
  LoggerSettings& record = records[0];
  record.TcType = kTypeK;
  record.ChannelType.fill(kTypeK);
  record.SampleIntervalMin = 0;
  record.Smoothing = 0;
  record.English = 1;
  record.LowAlarm[1] = -100.0;
  record.HighAlarm[1] = 100.0;
  record.LowAlarm[4] = -100.0;
  record.HighAlarm[4] = 50.0;
  SetText(record.SerialNumber, QStringLiteral("T4"));
  Preferences preferences = Preferences::Defaults();
  preferences.Channels[4].Alarmed = true;

  FakeClock clock(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0)));
  Host host;
  RecordingEngine engine(clock, record, MakeRunLineConverter(record, DefaultCalibration));
  engine.SetDataFolder(data.path());
  engine.SetHost(&host);
  AlarmListener alarms(clock, record, preferences, host);
  alarms.SetDataFolder(data.path());

  PublishConfig config;
  config.host = QStringLiteral("127.0.0.1");
  config.port = broker_->Port();
  config.topicPrefix = QStringLiteral("six");
  RecordingPublisher publisher(config, clock, record, host, false);
  QString error;
  ASSERT_TRUE(publisher.Open(&error)) << error.toStdString();
  ASSERT_TRUE(WaitProcessing(10000, [&] { return publisher.Connected(); }));
  Subscriber sub;
  const std::string prefix = "six/T4/";
  ASSERT_TRUE(sub.Subscribe(broker_->Port(), prefix + "#"));

  engine.AddListener(&alarms);
  engine.AddListener(&publisher);
  alarms.AddEventListener(&publisher);
  engine.BeginRecording();
  engine.PortOpened();
  // Channel 4 high, then back; channel 1 high from the second sample on.
  const std::vector<std::pair<double, double>> inputs{{25, 60}, {120, 60}, {120, 25}};
  for (const auto& [ch1, ch4] : inputs) {
    const int before = engine.SampleCount();
    while (engine.SampleCount() == before) {
      clock.AdvanceMs(1000);
      engine.LineArrived(LineOf(ch1, ch4, record));
      engine.Tick();
    }
  }
  engine.EndRecording();
  ASSERT_TRUE(WaitProcessing(10000, [&] { return sub.On(prefix + "sample").size() >= 3; }));
  ASSERT_TRUE(WaitProcessing(10000, [&] { return EndedLast(sub.On(prefix + "alarm/state/ch4")); }));
  ASSERT_TRUE(WaitProcessing(10000, [&] { return EndedLast(sub.On(prefix + "alarm/state")); }));
  publisher.Close();

  QStringList events;  // "event channel"
  for (const Received& r : sub.On(prefix + "alarm")) {
    const QJsonObject a = QJsonDocument::fromJson(r.payload).object();
    events << a[QStringLiteral("event")].toString() + QLatin1Char(' ') +
                  QString::number(a[QStringLiteral("channel")].toInt());
  }
  EXPECT_EQ(events, (QStringList{"high 4", "high 1", "high 4", "high 1", "cleared 4"}))
      << events.join(',').toStdString();
  // The states before the recording's end said "ended".
  const std::vector<Received> ch4 = sub.On(prefix + "alarm/state/ch4");
  ASSERT_GE(ch4.size(), 3u);
  const QJsonObject last4 = QJsonDocument::fromJson(ch4[ch4.size() - 2].payload).object();
  EXPECT_EQ(last4[QStringLiteral("channel")].toInt(), 4);
  EXPECT_EQ(last4[QStringLiteral("state")].toString(), QStringLiteral("normal"));
  EXPECT_EQ(QJsonDocument::fromJson(ch4.front().payload).object()[QStringLiteral("state")],
            QStringLiteral("high"));
  const std::vector<Received> ch1 = sub.On(prefix + "alarm/state");
  ASSERT_GE(ch1.size(), 2u);
  const QJsonObject last1 = QJsonDocument::fromJson(ch1[ch1.size() - 2].payload).object();
  EXPECT_EQ(last1[QStringLiteral("channel")].toInt(), 1);
  EXPECT_EQ(last1[QStringLiteral("state")].toString(), QStringLiteral("high"));
}

INSTANTIATE_TEST_SUITE_P(EveryAlarmCase, AlarmAgreementTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace qelvo

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
