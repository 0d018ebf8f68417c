// qelvo-cli record --publish against the logger simulator on a real pseudo-terminal and a real
// mosquitto broker on a loopback port, read by a real subscriber: the sample JSON against the
// hour files, the alarm events against the event log, the retained status and last will, the
// queue across a broker restart, its bound, and TLS with a certificate made here.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/datetime.h"
#include "core/settings.h"
#include "publish/broker_helpers.h"
#include "publish/recording_publisher_cursor.h"
#include "record/log_reader.h"
#include "record/seal_ledger.h"
#include "support/files.h"
#include "support/logger_simulator.h"
#include "support/process_helpers.h"
#include "support/settings_file.h"

namespace qelvo {
namespace {

const QString kBin = QStringLiteral(QELVO_BIN_DIR);
const std::string kPrefix = "qelvo/A30000/";

using test::Broker;
using test::Received;
using test::Subscriber;
using test::WaitUntil;

QJsonObject Json(const Received& r) { return QJsonDocument::fromJson(r.payload).object(); }

// The states of the status messages, in order ("recording", "stopped", "offline").
std::vector<QString> States(const std::vector<Received>& status) {
  std::vector<QString> states;
  for (const Received& r : status) {
    states.push_back(Json(r)[QStringLiteral("state")].toString());
  }
  return states;
}

std::vector<int> SampleNumbers(const std::vector<Received>& samples) {
  std::vector<int> numbers;
  for (const Received& r : samples) {
    numbers.push_back(Json(r)[QStringLiteral("sample")].toInt());
  }
  return numbers;
}

// The numbers of the live samples among these, the replayed ones left out.
std::vector<int> LiveSampleNumbers(const std::vector<Received>& samples) {
  std::vector<Received> live;
  std::copy_if(samples.begin(), samples.end(), std::back_inserter(live),
               [](const Received& r) { return !Json(r)[QStringLiteral("replay")].toBool(); });
  return SampleNumbers(live);
}

// The last alarm state of an episode: the one before the recording's end said "ended".
QByteArray LastEpisodeState(const std::vector<Received>& states) {
  const auto last = std::find_if(states.rbegin(), states.rend(), [](const Received& state) {
    return Json(state)[QStringLiteral("state")].toString() != QStringLiteral("ended");
  });
  return last == states.rend() ? QByteArray() : last->payload;
}

class CliPublishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::MosquittoPath().isEmpty()) {
      GTEST_SKIP() << "mosquitto is not installed (scripts/setup.sh installs it)";
    }
    ASSERT_TRUE(dir_.isValid());
    port_ = test::FreeLoopbackPort();
    ASSERT_GT(port_, 0);
    QDir().mkpath(Path("broker"));
  }

  void TearDown() override {
    if (cli_.state() != QProcess::NotRunning) {
      cli_.kill();
      cli_.waitForFinished(5000);
    }
    sim_.reset();
    broker_.reset();
  }

  QString Path(const char* name) const { return dir_.filePath(QLatin1String(name)); }

  bool StartBroker(const QString& extra = {}) {
    if (!broker_) {
      broker_ = std::make_unique<Broker>(Path("broker"), port_, extra);
    }
    return broker_->Start();
  }

  // A type K logger, serial A30000 as a readout left it; channel 1 at 100 deg C against a
  // high limit of `highLimit`, channel 2 at 50, channels 3 to 6 at 40, 50, 60 and 70.
  void StartLogger(double highLimit) {
    SettingsRecords records = test::TypeKLoggerRecords();
    records[0].HighAlarm[1] = highLimit;
    records[0].LowAlarm[1] = -100.0;
    SetText(records[0].SerialNumber, QStringLiteral("A30000"));
    SetText(records[0].ModelName, QStringLiteral("QYXR-4400"));
    SetText(records[0].ChannelTitle[1], QStringLiteral("kiln"));
    ASSERT_TRUE(SaveSettingsFile(Path("qelvo.DAT"), records));

    sim_ = std::make_unique<test::LoggerSimulator>(
        QStringList{
            QStringLiteral("--ranges"), QStringLiteral("0,6,6,6,6,6,6"),
            QStringLiteral("--channel"), QStringLiteral("1=100"), QStringLiteral("--channel"),
            QStringLiteral("2=50"), QStringLiteral("--channel"), QStringLiteral("3=40"),
            QStringLiteral("--channel"), QStringLiteral("4=50"), QStringLiteral("--channel"),
            QStringLiteral("5=60"), QStringLiteral("--channel"), QStringLiteral("6=70")},
        test::PlaceInFolder(dir_.path(), QStringLiteral("COM7")));
    ASSERT_FALSE(sim_->Device().isEmpty());
  }

  // Channel `channel` alarmed (preferences.conf beside the settings) with a high limit.
  void AlarmChannel(int channel, double highLimit) {
    SettingsRecords records;
    ASSERT_TRUE(LoadSettings(Path("qelvo.DAT"), records));
    records[0].HighAlarm[static_cast<std::size_t>(channel)] = highLimit;
    records[0].LowAlarm[static_cast<std::size_t>(channel)] = -100.0;
    ASSERT_TRUE(SaveSettingsFile(Path("qelvo.DAT"), records));
    ASSERT_TRUE(test::WriteAll(Path("preferences.conf"),
                               QStringLiteral("ch%1.alarm=on\n").arg(channel).toUtf8()));
  }

  void WritePublishConf(const QByteArray& text) {
    ASSERT_TRUE(test::WriteAll(Path("publish.conf"), text));  // beside ports.conf
  }

  QString Url() const { return QStringLiteral("mqtt://127.0.0.1:%1").arg(port_); }

  void StartRecorder(const QStringList& extra) {
    cli_.setProgram(kBin + QStringLiteral("/qelvo-cli"));
    cli_.setArguments(QStringList{QStringLiteral("record"), QStringLiteral("--settings"),
                                  Path("qelvo.DAT"), QStringLiteral("--data"), Path("data"),
                                  QStringLiteral("--ports"), Path("ports.conf")} +
                      extra + QStringList{QStringLiteral("COM7")});
    cli_.start();
    ASSERT_TRUE(cli_.waitForStarted());
  }

  // Samples printed so far (one line each).
  int Printed() {
    out_ += QString::fromUtf8(cli_.readAllStandardOutput());
    err_ += QString::fromUtf8(cli_.readAllStandardError());
    return static_cast<int>(out_.count(QLatin1Char('\n')));
  }
  bool WaitPrinted(int n, int timeoutMs) {
    return test::WaitFor(cli_, timeoutMs, [&] { return Printed() >= n; });
  }

  void EndRecorder(int signal = SIGINT) {
    ::kill(static_cast<pid_t>(cli_.processId()), signal);
    ASSERT_TRUE(cli_.waitForFinished(10000));
    Printed();
    EXPECT_EQ(cli_.exitCode(), 0) << err_.toStdString();
  }

  std::vector<LogRecord> AllRecords() {
    std::vector<LogRecord> all;
    QDirIterator it(Path("data"), {QStringLiteral("*.TLG")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) files << it.next();
    files.sort();
    for (const QString& f : files) {
      if (const std::optional<ParsedLogFile> parsed = ReadLogFile(f)) {
        all.insert(all.end(), parsed->records.begin(), parsed->records.end());
      }
    }
    return all;
  }

  QStringList EventLogLines() {
    QStringList lines;
    QDirIterator it(Path("data"), {QStringLiteral("*.eve")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      lines += QString::fromUtf8(test::ReadAll(it.next()))
                   .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    return lines;
  }

  QTemporaryDir dir_;
  int port_ = 0;
  std::unique_ptr<Broker> broker_;
  std::unique_ptr<test::LoggerSimulator> sim_;
  QProcess cli_;
  QString out_;
  QString err_;
};

TEST_F(CliPublishTest, SamplesAlarmsStatusAndConfigReachTheSubscriber) {
  ASSERT_TRUE(StartBroker());
  StartLogger(90.0);  // 100 deg C is a high alarm at every sample
  Subscriber sub;
  ASSERT_TRUE(sub.Subscribe(port_, "qelvo/#"));
  StartRecorder(
      {QStringLiteral("--samples"), QStringLiteral("3"), QStringLiteral("--publish"), Url()});
  ASSERT_TRUE(cli_.waitForFinished(30000));
  Printed();
  EXPECT_EQ(cli_.exitCode(), 0) << err_.toStdString();
  ASSERT_TRUE(WaitUntil(5000, [&] { return sub.On(kPrefix + "sample").size() >= 3; }));
  ASSERT_TRUE(WaitUntil(5000, [&] {
    const auto status = sub.On(kPrefix + "status");
    return !status.empty() && States(status).back() == QStringLiteral("offline");
  }));

  // Each sample as recorded in the hour file and printed on standard output.
  const std::vector<Received> samples = sub.On(kPrefix + "sample");
  const std::vector<LogRecord> records = AllRecords();
  const QStringList printed = out_.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(samples.size(), 3u);
  ASSERT_EQ(records.size(), 3u);
  ASSERT_EQ(printed.size(), 3);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const QJsonObject s = Json(samples[i]);
    EXPECT_EQ(s[QStringLiteral("sample")].toInt(), static_cast<int>(i) + 1);
    EXPECT_EQ(s[QStringLiteral("unit")].toString(), QStringLiteral("°C"));
    const QJsonObject ch1 = s[QStringLiteral("ch1")].toObject();
    const QJsonObject ch2 = s[QStringLiteral("ch2")].toObject();
    EXPECT_EQ(ch1[QStringLiteral("title")].toString(), QStringLiteral("kiln"));
    EXPECT_EQ(ch1[QStringLiteral("value")].toDouble(), records[i].StoredValue(1));
    EXPECT_EQ(ch2[QStringLiteral("value")].toDouble(), records[i].StoredValue(2));
    // Every input, each with its own reading, as the hour file holds it.
    for (const auto& [channel, expected] :
         std::vector<std::pair<int, double>>{{3, 40.0}, {4, 50.0}, {5, 60.0}, {6, 70.0}}) {
      SCOPED_TRACE(channel);
      const QJsonObject ch = s[QStringLiteral("ch%1").arg(channel)].toObject();
      ASSERT_FALSE(ch.isEmpty());
      EXPECT_EQ(ch[QStringLiteral("status")].toInt(), 0);
      EXPECT_EQ(ch[QStringLiteral("unit")].toString(), QStringLiteral("°C"));
      EXPECT_TRUE(ch.contains(QStringLiteral("title")));
      EXPECT_EQ(ch[QStringLiteral("value")].toDouble(), records[i].StoredValue(channel));
      EXPECT_NEAR(ch[QStringLiteral("value")].toDouble(), expected, 0.2);
    }
    EXPECT_NEAR(s[QStringLiteral("reference")].toObject()[QStringLiteral("value")].toDouble(),
                records[i].Reference, 0.0005);  // to 0.001
    EXPECT_EQ(ch1[QStringLiteral("status")].toInt(), 0);
    EXPECT_EQ(s[QStringLiteral("high_limit")].toDouble(), 90.0);
    EXPECT_NEAR(ch1[QStringLiteral("value")].toDouble(), 100.0, 0.2);
    // The local time with its offset; the same second the recorder printed.
    const QString time = s[QStringLiteral("time")].toString();
    const QDateTime parsed = QDateTime::fromString(time, Qt::ISODate);
    ASSERT_TRUE(parsed.isValid()) << time.toStdString();
    EXPECT_EQ(DateTimeText(parsed.toLocalTime()), printed[static_cast<int>(i)].section('\t', 0, 0));
    EXPECT_TRUE(time.contains(QRegularExpression(QStringLiteral("[+-]\\d\\d:\\d\\d$"))));
    // The same moment to the millisecond.
    EXPECT_EQ(s[QStringLiteral("ts")].toInteger() / 1000, parsed.toSecsSinceEpoch());
    // One recording, one run id.
    EXPECT_EQ(s[QStringLiteral("run")].toString(),
              Json(samples[0])[QStringLiteral("run")].toString());
  }
  EXPECT_FALSE(Json(samples[0])[QStringLiteral("run")].toString().isEmpty());

  // The alarm events are the event log's lines, word for word.
  const std::vector<Received> alarms = sub.On(kPrefix + "alarm");
  const QStringList logged = EventLogLines();
  ASSERT_EQ(alarms.size(), 3u);
  ASSERT_EQ(logged.size(), 3);
  for (std::size_t i = 0; i < alarms.size(); ++i) {
    const QJsonObject a = Json(alarms[i]);
    EXPECT_EQ(a[QStringLiteral("text")].toString(), logged[static_cast<int>(i)]);
    EXPECT_EQ(a[QStringLiteral("event")].toString(), QStringLiteral("high"));
    EXPECT_EQ(a[QStringLiteral("limit")].toDouble(), 90.0);
    EXPECT_EQ(a[QStringLiteral("sample")].toInt(), static_cast<int>(i) + 1);
    EXPECT_EQ(a[QStringLiteral("run")], Json(samples[0])[QStringLiteral("run")]);
  }

  // Status: recording (the logger's line ok, this run) ... stopped, offline at the clean end;
  // each names the recorder's client id.
  const std::vector<Received> status = sub.On(kPrefix + "status");
  const std::vector<QString> states = States(status);
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(std::vector<QString>(states.end() - 2, states.end()),
            (std::vector<QString>{QStringLiteral("stopped"), QStringLiteral("offline")}));
  const auto recording = std::find(states.begin(), states.end(), QStringLiteral("recording"));
  ASSERT_NE(recording, states.end());
  const QJsonObject recordingStatus =
      Json(status[static_cast<std::size_t>(recording - states.begin())]);
  EXPECT_EQ(recordingStatus[QStringLiteral("link")].toString(), QStringLiteral("ok"));
  EXPECT_EQ(recordingStatus[QStringLiteral("run")], Json(samples[0])[QStringLiteral("run")]);
  for (const Received& r : status) {
    EXPECT_TRUE(
        Json(r)[QStringLiteral("client_id")].toString().startsWith(QStringLiteral("qelvo-")))
        << r.payload.toStdString();
  }

  // A dashboard that comes later still finds the retained state and configuration.
  Subscriber late;
  ASSERT_TRUE(late.Subscribe(port_, "qelvo/#"));
  ASSERT_TRUE(WaitUntil(5000, [&] { return late.Messages().size() >= 3; }));
  std::map<std::string, Received> retained;
  for (const Received& r : late.Messages()) {
    EXPECT_TRUE(r.retained) << r.topic;
    retained[r.topic] = r;
  }
  EXPECT_EQ(Json(retained[kPrefix + "status"])[QStringLiteral("state")].toString(),
            QStringLiteral("offline"));
  EXPECT_TRUE(Json(retained[kPrefix + "status"])[QStringLiteral("link")].isNull());
  const QJsonObject config = Json(retained[kPrefix + "config"]);
  EXPECT_EQ(config[QStringLiteral("model")].toString(), QStringLiteral("QYXR-4400"));
  EXPECT_EQ(config[QStringLiteral("serial")].toString(), QStringLiteral("A30000"));
  EXPECT_EQ(config[QStringLiteral("type")].toString(), QStringLiteral("K"));
  EXPECT_EQ(config[QStringLiteral("channels")].toArray().size(), 7);
  EXPECT_FALSE(config[QStringLiteral("host")].toString().isEmpty());
}

// After a crash the broker's last will corrects the retained state: a dashboard that comes
// later reads offline, and no retained topic still says that the logger is being recorded.
TEST_F(CliPublishTest, AfterAKillNoRetainedTopicSaysRecording) {
  ASSERT_TRUE(StartBroker());
  StartLogger(150.0);
  Subscriber sub;
  ASSERT_TRUE(sub.Subscribe(port_, "qelvo/#"));
  StartRecorder({QStringLiteral("--publish"), Url()});
  ASSERT_TRUE(WaitUntil(20000, [&] { return !sub.On(kPrefix + "sample").empty(); }));
  ASSERT_TRUE(WaitUntil(5000, [&] {
    const std::vector<QString> states = States(sub.On(kPrefix + "status"));
    return !states.empty() && states.back() == QStringLiteral("recording");
  }));
  const QString clientId =
      Json(sub.On(kPrefix + "status").back())[QStringLiteral("client_id")].toString();
  cli_.kill();  // SIGKILL: no goodbye
  ASSERT_TRUE(cli_.waitForFinished(5000));
  // The live subscriber sees the will arrive.
  ASSERT_TRUE(WaitUntil(10000, [&] {
    return States(sub.On(kPrefix + "status")).back() == QStringLiteral("offline");
  }));

  Subscriber later;
  ASSERT_TRUE(later.Subscribe(port_, "qelvo/#"));
  ASSERT_TRUE(WaitUntil(5000, [&] { return !later.On(kPrefix + "status").empty(); }));
  const Received status = later.On(kPrefix + "status").back();
  EXPECT_TRUE(status.retained);
  EXPECT_EQ(Json(status)[QStringLiteral("state")].toString(), QStringLiteral("offline"));
  EXPECT_TRUE(Json(status)[QStringLiteral("link")].isNull());
  EXPECT_EQ(Json(status)[QStringLiteral("client_id")].toString(), clientId);
  ASSERT_TRUE(WaitUntil(5000, [&] { return !later.On(kPrefix + "config").empty(); }));
  for (const Received& r : later.Messages()) {
    EXPECT_FALSE(r.payload.contains("recording")) << r.topic << " " << r.payload.toStdString();
  }
}

// Two recorders publishing the same logger's topics (the same serial, two client ids): each
// reports the other once, with its client id, and records on.
TEST_F(CliPublishTest, ASecondPublisherOnTheSameTopicsIsReported) {
  ASSERT_TRUE(StartBroker());
  StartLogger(150.0);
  ASSERT_TRUE(QDir().mkpath(Path("other")));
  test::LoggerSimulator second({}, test::PlaceInFolder(Path("other"), QStringLiteral("COM7")));
  ASSERT_FALSE(second.Device().isEmpty());
  WritePublishConf(QStringLiteral("url=%1\nclient_id=kiln-pc\n").arg(Url()).toUtf8());
  ASSERT_TRUE(test::WriteAll(QDir(Path("other")).filePath(QStringLiteral("publish.conf")),
                             QStringLiteral("url=%1\nclient_id=office-pc\n").arg(Url()).toUtf8()));
  Subscriber sub;
  ASSERT_TRUE(sub.Subscribe(port_, "qelvo/#"));
  StartRecorder({QStringLiteral("--serial"), QStringLiteral("A30000")});
  ASSERT_TRUE(WaitUntil(20000, [&] { return !sub.On(kPrefix + "sample").empty(); }));

  QProcess other;
  other.setProgram(kBin + QStringLiteral("/qelvo-cli"));
  other.setArguments({QStringLiteral("record"), QStringLiteral("--settings"), Path("qelvo.DAT"),
                      QStringLiteral("--data"), Path("data-other"), QStringLiteral("--ports"),
                      QDir(Path("other")).filePath(QStringLiteral("ports.conf")),
                      QStringLiteral("--serial"), QStringLiteral("A30000"),
                      QStringLiteral("COM7")});
  other.start();
  QString otherErr;
  const QString seenByOther = QStringLiteral(
      "another publisher on the MQTT topics qelvo/A30000/# (client id kiln-pc, recording)");
  const QString seenByFirst =
      QStringLiteral("another publisher on the MQTT topics qelvo/A30000/# (client id office-pc, ");
  ASSERT_TRUE(test::WaitFor(other, 20000, [&] {
    otherErr += QString::fromUtf8(other.readAllStandardError());
    return otherErr.contains(seenByOther);
  })) << otherErr.toStdString();
  ASSERT_TRUE(test::WaitFor(cli_, 20000, [&] {
    Printed();
    return err_.contains(seenByFirst);
  })) << err_.toStdString();
  // Both go on recording; more status messages of the other are not said again.
  const int printed = Printed();
  ASSERT_TRUE(WaitPrinted(printed + 2, 20000));
  ::kill(static_cast<pid_t>(other.processId()), SIGINT);
  ASSERT_TRUE(other.waitForFinished(10000));
  otherErr += QString::fromUtf8(other.readAllStandardError());
  EXPECT_EQ(other.exitCode(), 0) << otherErr.toStdString();
  ASSERT_TRUE(WaitUntil(10000, [&] {
    for (const Received& r : sub.On(kPrefix + "status")) {
      if (Json(r)[QStringLiteral("client_id")] == QStringLiteral("office-pc") &&
          Json(r)[QStringLiteral("state")] == QStringLiteral("offline")) {
        return true;
      }
    }
    return false;
  }));
  EndRecorder();
  EXPECT_EQ(err_.count(QStringLiteral("another publisher")), 1) << err_.toStdString();
  EXPECT_EQ(otherErr.count(QStringLiteral("another publisher")), 1) << otherErr.toStdString();
}

TEST_F(CliPublishTest, SamplesOfABrokerOutageArriveInOrderOnce) {
  ASSERT_TRUE(StartBroker());
  StartLogger(150.0);
  Subscriber sub("qelvo-test-dashboard");  // a lasting session: it survives the restart
  ASSERT_TRUE(sub.Subscribe(port_, kPrefix + "sample"));
  StartRecorder({QStringLiteral("--publish"), Url()});
  ASSERT_TRUE(WaitUntil(20000, [&] { return sub.On(kPrefix + "sample").size() >= 2; }));

  broker_->Stop();
  const int atStop = Printed();
  ASSERT_TRUE(WaitPrinted(atStop + 4, 20000));  // four samples or more while it is away
  ASSERT_TRUE(StartBroker());
  const int atRestart = Printed();
  ASSERT_TRUE(WaitPrinted(atRestart + 2, 20000));
  EndRecorder();
  const int total = Printed();

  ASSERT_TRUE(WaitUntil(20000,
                        [&] {
                          const std::vector<Received> got = sub.On(kPrefix + "sample");
                          return !got.empty() && SampleNumbers(got).back() >= total;
                        }))
      << "last printed " << total << ", broker log:\n"
      << broker_->Log().toStdString();
  std::vector<int> expected(static_cast<std::size_t>(total));
  for (int i = 0; i < total; ++i) expected[static_cast<std::size_t>(i)] = i + 1;
  EXPECT_EQ(SampleNumbers(sub.On(kPrefix + "sample")), expected);
  // The outage was reported once, however often the reconnect was tried (the error log's
  // copy of a status message is not repeated on standard error).
  EXPECT_EQ(err_.count(QStringLiteral("unreachable")), 1) << err_.toStdString();
  // Connected at the start, and again once after the outage.
  EXPECT_EQ(err_.count(QStringLiteral("MQTT broker 127.0.0.1:%1 connected").arg(port_)), 2)
      << err_.toStdString();
}

// Past the bound of memory the oldest samples wait in the hour files: they arrive first, marked
// as replayed, then the rest; none is missing.
TEST_F(CliPublishTest, PastTheBoundTheOldestSamplesFollowFromTheHourFiles) {
  // The subscriber's lasting session exists before the broker goes away.
  ASSERT_TRUE(StartBroker());
  {
    Subscriber first("qelvo-test-bound");
    ASSERT_TRUE(first.Subscribe(port_, kPrefix + "sample"));
  }
  broker_->Stop();
  StartLogger(150.0);
  WritePublishConf(QStringLiteral("url=%1\nqueue_limit=2\n").arg(Url()).toUtf8());
  StartRecorder({});
  ASSERT_TRUE(WaitPrinted(5, 30000));
  ASSERT_TRUE(StartBroker());
  Subscriber sub("qelvo-test-bound");
  ASSERT_TRUE(sub.Subscribe(port_, kPrefix + "sample"));
  const int atRestart = Printed();
  ASSERT_TRUE(WaitUntil(20000, [&] {
    const std::vector<Received> got = sub.On(kPrefix + "sample");
    return !got.empty() && SampleNumbers(got).back() >= atRestart + 1;
  })) << err_.toStdString();
  EndRecorder();

  const std::vector<Received> got = sub.On(kPrefix + "sample");
  const std::vector<int> numbers = SampleNumbers(got);
  ASSERT_GE(numbers.size(), 5u);
  // From the first sample on, none is missing or repeated; the oldest came from the files.
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_EQ(numbers[i], static_cast<int>(i) + 1);
  }
  EXPECT_TRUE(Json(got.front())[QStringLiteral("replay")].toBool());
  EXPECT_FALSE(Json(got.back())[QStringLiteral("replay")].toBool());
  EXPECT_EQ(err_.count(QStringLiteral("MQTT queue full (2 messages)")), 1) << err_.toStdString();
  EXPECT_FALSE(err_.contains(QStringLiteral("dropped while the MQTT broker was away")));
  // The recording itself lost nothing.
  EXPECT_EQ(AllRecords().size(), static_cast<std::size_t>(Printed()));
}

// A small bound and an alarm at every sample: the samples make room, every alarm event of the
// outage arrives, and the report counts each kind.
TEST_F(CliPublishTest, AlarmEventsOutliveSamplesInAFullQueue) {
  ASSERT_TRUE(StartBroker());
  {
    Subscriber first("qelvo-test-alarms-kept");
    ASSERT_TRUE(first.Subscribe(port_, kPrefix + "#"));
  }
  broker_->Stop();
  StartLogger(90.0);  // 100 deg C: a high alarm at every sample
  // Samples are dropped from the 21st on; the reconnect comes at the latest about 31 s after
  // the start (pauses of 1, 2, 4, 8, 16 s), with fewer than 40 alarm events waiting.
  WritePublishConf(QStringLiteral("url=%1\nqueue_limit=40\n").arg(Url()).toUtf8());
  StartRecorder({});
  ASSERT_TRUE(WaitPrinted(22, 60000));
  ASSERT_TRUE(StartBroker());
  Subscriber sub("qelvo-test-alarms-kept");
  ASSERT_TRUE(sub.Subscribe(port_, kPrefix + "#"));
  const int atRestart = Printed();
  ASSERT_TRUE(WaitUntil(20000, [&] {
    const std::vector<Received> got = sub.On(kPrefix + "alarm");
    return !got.empty() && SampleNumbers(got).back() >= atRestart + 1;
  })) << err_.toStdString();
  EndRecorder();

  // Every alarm from the first sample on; the samples that made room follow from the files.
  const std::vector<int> alarms = SampleNumbers(sub.On(kPrefix + "alarm"));
  for (std::size_t i = 0; i < alarms.size(); ++i) {
    EXPECT_EQ(alarms[i], static_cast<int>(i) + 1);
  }
  const std::vector<int> samples = SampleNumbers(sub.On(kPrefix + "sample"));
  ASSERT_FALSE(samples.empty());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(samples[i], static_cast<int>(i) + 1);
  }
  EXPECT_FALSE(err_.contains(QStringLiteral("dropped while the MQTT broker")))
      << err_.toStdString();
}

// Publishes one retained message with QoS 1 and waits for the broker's acknowledgement.
bool PublishRetained(int port, const std::string& topic, const QByteArray& payload) {
  mosquitto_lib_init();
  mosquitto* client = mosquitto_new(nullptr, true, nullptr);
  std::atomic<bool> done{false};
  mosquitto_user_data_set(client, &done);
  mosquitto_publish_callback_set(client, [](mosquitto*, void* flag, int) {
    static_cast<std::atomic<bool>*>(flag)->store(true);
  });
  bool ok = mosquitto_connect(client, "127.0.0.1", port, 30) == MOSQ_ERR_SUCCESS &&
            mosquitto_loop_start(client) == MOSQ_ERR_SUCCESS &&
            mosquitto_publish(client, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                              payload.constData(), 1, true) == MOSQ_ERR_SUCCESS &&
            WaitUntil(5000, [&] { return done.load(); });
  mosquitto_disconnect(client);
  mosquitto_loop_stop(client, true);
  mosquitto_destroy(client);
  return ok;
}

// After the recording's clean end no retained alarm state says "high": each alarmed channel's
// says "ended". At Start the retained state of a channel no longer alarmed is cleared, and each
// alarmed channel's is published fresh.
TEST_F(CliPublishTest, RetainedAlarmStatesEndWithTheRecordingAndStaleOnesAreCleared) {
  ASSERT_TRUE(StartBroker());
  StartLogger(90.0);  // channel 1 at 100 deg C: high at every sample
  ASSERT_TRUE(test::WriteAll(Path("preferences.conf"), "ch3.alarm=on\n"));
  // Channel 4 was alarmed in an earlier set-up and left its state retained.
  ASSERT_TRUE(PublishRetained(port_, kPrefix + "alarm/state/ch4",
                              R"({"channel":4,"state":"high","limit":10})"));
  Subscriber sub;
  ASSERT_TRUE(sub.Subscribe(port_, kPrefix + "alarm/state/#"));
  StartRecorder(
      {QStringLiteral("--samples"), QStringLiteral("3"), QStringLiteral("--publish"), Url()});
  ASSERT_TRUE(cli_.waitForFinished(30000));
  Printed();
  ASSERT_EQ(cli_.exitCode(), 0) << err_.toStdString();
  const auto states = [&](const Subscriber& s, const std::string& topic) {
    std::vector<QString> out;
    for (const Received& r : s.On(kPrefix + topic)) {
      out.push_back(r.payload.isEmpty() ? QStringLiteral("(cleared)")
                                        : Json(r)[QStringLiteral("state")].toString());
    }
    return out;
  };
  ASSERT_TRUE(WaitUntil(5000, [&] {
    const std::vector<QString> got = states(sub, "alarm/state");
    return !got.empty() && got.back() == QStringLiteral("ended");
  })) << err_.toStdString();
  // Live: normal at Start, high from the first sample, ended at the end.
  EXPECT_EQ(states(sub, "alarm/state"),
            (std::vector<QString>{QStringLiteral("normal"), QStringLiteral("high"),
                                  QStringLiteral("ended")}));
  ASSERT_TRUE(WaitUntil(5000, [&] { return !states(sub, "alarm/state/ch3").empty(); }));
  EXPECT_EQ(states(sub, "alarm/state/ch3").front(), QStringLiteral("normal"));
  EXPECT_EQ(states(sub, "alarm/state/ch3").back(), QStringLiteral("ended"));
  EXPECT_EQ(states(sub, "alarm/state/ch4").back(), QStringLiteral("(cleared)"));

  // A dashboard that comes later: ended for channels 1 and 3, nothing for channel 4.
  Subscriber late;
  ASSERT_TRUE(late.Subscribe(port_, kPrefix + "alarm/state/#"));
  ASSERT_TRUE(WaitUntil(5000, [&] {
    return !late.On(kPrefix + "alarm/state").empty() &&
           !late.On(kPrefix + "alarm/state/ch3").empty();
  }));
  for (const char* topic : {"alarm/state", "alarm/state/ch3"}) {
    SCOPED_TRACE(topic);
    const Received r = late.On(kPrefix + topic).back();
    EXPECT_TRUE(r.retained);
    EXPECT_EQ(Json(r)[QStringLiteral("state")].toString(), QStringLiteral("ended"));
    EXPECT_TRUE(Json(r)[QStringLiteral("since")].isString());
  }
  EXPECT_TRUE(late.On(kPrefix + "alarm/state/ch4").empty());
  for (const char* topic : {"alarm/state/ch2", "alarm/state/ch5", "alarm/state/ch6"}) {
    EXPECT_TRUE(late.On(kPrefix + topic).empty()) << topic;
  }
}

// The samples a subscriber received against the hour files: each record once, in order, by its
// second; the number of those marked as replayed.
void ExpectEveryRecordOnce(const std::vector<Received>& got, const std::vector<LogRecord>& records,
                           int* replayed) {
  std::vector<QString> times;
  *replayed = 0;
  for (const Received& r : got) {
    const QJsonObject s = Json(r);
    times.push_back(DateTimeText(
        QDateTime::fromString(s[QStringLiteral("time")].toString(), Qt::ISODate).toLocalTime()));
    *replayed += s[QStringLiteral("replay")].toBool() ? 1 : 0;
    // Every field of a live sample, also in a replayed one.
    for (const char* key : {"ch1", "ch2", "ch3", "ch4", "ch5", "ch6", "reference"}) {
      EXPECT_TRUE(s[QLatin1String(key)].toObject().contains(QStringLiteral("status")))
          << r.payload.toStdString();
    }
    EXPECT_EQ(s[QStringLiteral("ch1")].toObject()[QStringLiteral("title")].toString(),
              QStringLiteral("kiln"));
  }
  std::vector<QString> stored;
  for (const LogRecord& record : records) {
    stored.push_back(DateTimeText(FromDateTimeValue(record.Time)));
  }
  EXPECT_EQ(times, stored);
}

// A recorder killed while the broker is away, started again, the broker back: the subscriber
// gets every sample the hour files hold, once each and in order, the outage's marked replayed.
TEST_F(CliPublishTest, AKilledRecorderSendsTheOutageFromTheHourFilesAtItsNextStart) {
  ASSERT_TRUE(StartBroker());
  StartLogger(150.0);
  Subscriber sub("qelvo-test-forward");  // a lasting session: it survives the restart
  ASSERT_TRUE(sub.Subscribe(port_, kPrefix + "sample"));
  StartRecorder({QStringLiteral("--publish"), Url()});
  ASSERT_TRUE(WaitUntil(20000, [&] { return sub.On(kPrefix + "sample").size() >= 2; }));
  broker_->Stop();
  const int atStop = Printed();
  ASSERT_TRUE(WaitPrinted(atStop + 3, 20000));
  cli_.kill();  // no goodbye, nothing delivered of the outage
  ASSERT_TRUE(cli_.waitForFinished(5000));

  out_.clear();
  StartRecorder({QStringLiteral("--publish"), Url()});
  ASSERT_TRUE(WaitPrinted(2, 20000));
  ASSERT_TRUE(StartBroker());
  ASSERT_TRUE(WaitPrinted(4, 30000));
  EndRecorder();
  const std::vector<LogRecord> records = AllRecords();
  ASSERT_TRUE(WaitUntil(20000, [&] { return sub.On(kPrefix + "sample").size() >= records.size(); }))
      << sub.On(kPrefix + "sample").size() << " of " << records.size() << "\n"
      << err_.toStdString();
  int replayed = 0;
  ExpectEveryRecordOnce(sub.On(kPrefix + "sample"), records, &replayed);
  EXPECT_GE(replayed, 1) << err_.toStdString();
  const QString cursor = QString::fromUtf8(
      test::ReadAll(QDir(Path("data")).filePath(QStringLiteral("publish.cursor"))));
  EXPECT_TRUE(cursor.contains(QStringLiteral("topic=qelvo/A30000\n"))) << cursor.toStdString();
}

// A clean end during an outage that ends within the wait: everything is delivered first.
TEST_F(CliPublishTest, AStopDuringAnOutageDeliversWhatItHoldsWhenTheBrokerIsBack) {
  ASSERT_TRUE(StartBroker());
  StartLogger(150.0);
  Subscriber sub("qelvo-test-forward-end");
  ASSERT_TRUE(sub.Subscribe(port_, kPrefix + "sample"));
  StartRecorder({QStringLiteral("--publish"), Url()});
  ASSERT_TRUE(WaitUntil(20000, [&] { return sub.On(kPrefix + "sample").size() >= 2; }));
  broker_->Stop();
  const int atStop = Printed();
  ASSERT_TRUE(WaitPrinted(atStop + 2, 20000));
  ::kill(static_cast<pid_t>(cli_.processId()), SIGTERM);
  ASSERT_TRUE(StartBroker());
  ASSERT_TRUE(cli_.waitForFinished(20000));
  Printed();
  EXPECT_EQ(cli_.exitCode(), 0) << err_.toStdString();
  EXPECT_FALSE(err_.contains(QStringLiteral("not everything was delivered"))) << err_.toStdString();
  const std::vector<LogRecord> records = AllRecords();
  ASSERT_TRUE(WaitUntil(10000, [&] { return sub.On(kPrefix + "sample").size() >= records.size(); }))
      << err_.toStdString();
  int replayed = 0;
  ExpectEveryRecordOnce(sub.On(kPrefix + "sample"), records, &replayed);
}

// A damaged cursor is said once, publishing goes on from the present end of the hour files
// (nothing sent twice), and the cursor is whole again afterwards.
TEST_F(CliPublishTest, ADamagedCursorIsSaidAndBegunAnew) {
  ASSERT_TRUE(StartBroker());
  StartLogger(150.0);
  ASSERT_TRUE(QDir().mkpath(Path("data")));
  const QString cursorPath = QDir(Path("data")).filePath(QStringLiteral("publish.cursor"));
  ASSERT_TRUE(test::WriteAll(cursorPath, "topic=qelvo/A30000\nat=\x1b[2J\n"));
  Subscriber sub;
  ASSERT_TRUE(sub.Subscribe(port_, kPrefix + "sample"));
  StartRecorder(
      {QStringLiteral("--samples"), QStringLiteral("2"), QStringLiteral("--publish"), Url()});
  ASSERT_TRUE(cli_.waitForFinished(30000));
  Printed();
  EXPECT_EQ(cli_.exitCode(), 0) << err_.toStdString();
  EXPECT_EQ(err_.count(QStringLiteral("MQTT cursor unusable")), 1) << err_.toStdString();
  EXPECT_TRUE(err_.contains(cursorPath)) << err_.toStdString();
  EXPECT_FALSE(err_.contains(QChar(0x1b)));
  ASSERT_TRUE(WaitUntil(5000, [&] { return sub.On(kPrefix + "sample").size() >= 2; }));
  EXPECT_EQ(SampleNumbers(sub.On(kPrefix + "sample")), (std::vector<int>{1, 2}));
  QString problem;
  const std::optional<PublishCursor> cursor =
      ParsePublishCursor(test::ReadAll(cursorPath), cursorPath, &problem);
  ASSERT_TRUE(cursor) << problem.toStdString();
  EXPECT_EQ(cursor->sample, 2);
  EXPECT_GE(cursor->at.record, 0);  // a record of an hour file
}

// A --publish that is no broker address is a usage error before anything starts; a login in
// it is refused without being repeated, pointing to where a password belongs.
TEST_F(CliPublishTest, APublishUrlThatIsNoBrokerIsAUsageError) {
  StartLogger(150.0);
  struct UrlCase {
    const char* url;
    const char* said;
  };
  for (const UrlCase& c : {UrlCase{"http://127.0.0.1:1883", "not a broker address"},
                           UrlCase{"mqtt://op:s3cret@127.0.0.1", "password_file="}}) {
    out_.clear();
    err_.clear();
    StartRecorder({QStringLiteral("--publish"), QString::fromUtf8(c.url)});
    ASSERT_TRUE(cli_.waitForFinished(10000));
    Printed();
    EXPECT_EQ(cli_.exitCode(), 2) << c.url;
    EXPECT_TRUE(err_.contains(QLatin1String(c.said))) << err_.toStdString();
    EXPECT_FALSE(err_.contains(QStringLiteral("s3cret"))) << err_.toStdString();
    EXPECT_TRUE(out_.isEmpty());
    EXPECT_FALSE(QDir(Path("data")).exists()) << "nothing recorded";
  }
}

// Topics are keyed by the serial number each logger answers, never by the settings file's
// (the default every fresh installation shares): two recorders with the same settings and two
// loggers publish apart, and a logger that does not answer is recorded but not published.
TEST_F(CliPublishTest, EachLoggerPublishesUnderItsOwnSerialAndAnUnknownOneNotAtAll) {
  ASSERT_TRUE(StartBroker());
  StartLogger(150.0);  // settings: serial A30000; this simulator answers Q1 below
  sim_ = std::make_unique<test::LoggerSimulator>(
      QStringList{QStringLiteral("--serial"), QStringLiteral("Q1")},
      test::PlaceInFolder(dir_.path(), QStringLiteral("COM7")));
  test::LoggerSimulator second({QStringLiteral("--serial"), QStringLiteral("Q2")},
                               test::PlaceInFolder(dir_.path(), QStringLiteral("COM8")));
  ASSERT_FALSE(second.Device().isEmpty());
  Subscriber sub;
  ASSERT_TRUE(sub.Subscribe(port_, "qelvo/#"));

  const auto recorder = [&](QProcess& p, const char* data, const char* port,
                            const QStringList& extra) {
    p.setProgram(kBin + QStringLiteral("/qelvo-cli"));
    p.setArguments(QStringList{QStringLiteral("record"), QStringLiteral("--settings"),
                               Path("qelvo.DAT"), QStringLiteral("--data"), Path(data),
                               QStringLiteral("--ports"), Path("ports.conf"),
                               QStringLiteral("--publish"), Url()} +
                   extra + QStringList{QLatin1String(port)});
    p.start();
  };
  QProcess one;
  QProcess two;
  recorder(one, "data1", "COM7", {QStringLiteral("--samples"), QStringLiteral("2")});
  recorder(two, "data2", "COM8", {QStringLiteral("--samples"), QStringLiteral("2")});
  ASSERT_TRUE(one.waitForFinished(30000));
  ASSERT_TRUE(two.waitForFinished(30000));
  EXPECT_EQ(one.exitCode(), 0) << one.readAllStandardError().toStdString();
  EXPECT_EQ(two.exitCode(), 0) << two.readAllStandardError().toStdString();
  ASSERT_TRUE(WaitUntil(5000, [&] {
    return sub.On("qelvo/Q1/sample").size() >= 2 && sub.On("qelvo/Q2/sample").size() >= 2;
  }));
  EXPECT_EQ(Json(sub.On("qelvo/Q1/config").back())[QStringLiteral("serial")].toString(),
            QStringLiteral("Q1"));

  // A logger that answers nothing: recorded, not published, and said why.
  ASSERT_TRUE(second.Request("silence"));
  QProcess silent;
  recorder(silent, "data3", "COM8", {});
  ASSERT_TRUE(test::WaitFor(silent, 20000, [&] {
    err_ += QString::fromUtf8(silent.readAllStandardError());
    return err_.contains(QStringLiteral("--serial"));
  })) << err_.toStdString();
  EXPECT_TRUE(err_.contains(QStringLiteral("MQTT publishing off"))) << err_.toStdString();
  EXPECT_EQ(silent.state(), QProcess::Running);  // recording goes on
  ::kill(static_cast<pid_t>(silent.processId()), SIGINT);
  ASSERT_TRUE(silent.waitForFinished(10000));
  for (const Received& r : sub.Messages()) {
    EXPECT_TRUE(r.topic.rfind("qelvo/Q1/", 0) == 0 || r.topic.rfind("qelvo/Q2/", 0) == 0)
        << r.topic;
  }

  // --serial names the logger without a readout.
  QProcess named;
  recorder(named, "data4", "COM8", {QStringLiteral("--serial"), QStringLiteral("kiln-9")});
  ASSERT_TRUE(WaitUntil(10000, [&] { return !sub.On("qelvo/kiln-9/status").empty(); }));
  ::kill(static_cast<pid_t>(named.processId()), SIGINT);
  ASSERT_TRUE(named.waitForFinished(10000));
}

// The logger's line as the status line reports it, in the retained status: ok, silent while the
// logger sends nothing, ok again when it is back.
TEST_F(CliPublishTest, LinkStateFollowsTheLoggersSilence) {
  ASSERT_TRUE(StartBroker());
  StartLogger(150.0);
  Subscriber sub;
  ASSERT_TRUE(sub.Subscribe(port_, kPrefix + "status"));
  StartRecorder({QStringLiteral("--publish"), Url()});
  const auto links = [&] {
    std::vector<QString> out;
    for (const Received& r : sub.On(kPrefix + "status")) {
      if (Json(r)[QStringLiteral("state")] == QStringLiteral("recording")) {
        out.push_back(Json(r)[QStringLiteral("link")].toString());
      }
    }
    return out;
  };
  const auto last = [&] {
    const std::vector<QString> got = links();
    return got.empty() ? QString() : got.back();
  };
  ASSERT_TRUE(WaitUntil(20000, [&] { return last() == "ok"; }));
  ASSERT_TRUE(sim_->Request("silence"));
  ASSERT_TRUE(test::WaitFor(cli_, 30000, [&] { return last() == "silent"; }));
  Printed();
  EXPECT_TRUE(err_.contains(QStringLiteral("no data from the logger"))) << err_.toStdString();
  ASSERT_TRUE(sim_->Request("resume"));
  ASSERT_TRUE(test::WaitFor(cli_, 20000, [&] { return last() == "ok"; }));
  EndRecorder();
  EXPECT_EQ(links(), (std::vector<QString>{QStringLiteral("ok"), QStringLiteral("silent"),
                                           QStringLiteral("ok")}));
}

// Home Assistant's value templates as discovery uses them, rendered against a payload:
// "{{ value_json.a.b }}" (null renders as None, as Home Assistant's Jinja does) and
// "{{ 'A' if value_json.a.b == 'X' else 'B' }}". Empty for any other template.
QString RenderTemplate(const QString& templ, const QByteArray& payload) {
  const auto lookup = [&](const QString& path) {
    QJsonValue value = QJsonDocument::fromJson(payload).object();
    for (const QString& key : path.split(QLatin1Char('.'))) {
      value = value.toObject().value(key);
    }
    return value;
  };
  static const QRegularExpression plain(QStringLiteral("^\\{\\{ value_json\\.([\\w.]+) \\}\\}$"));
  static const QRegularExpression choice(QStringLiteral(
      "^\\{\\{ '(\\w+)' if value_json\\.([\\w.]+) == '(\\w+)' else '(\\w+)' \\}\\}$"));
  if (const QRegularExpressionMatch m = plain.match(templ); m.hasMatch()) {
    const QJsonValue value = lookup(m.captured(1));
    return value.isNull()     ? QStringLiteral("None")
           : value.isDouble() ? QString::number(value.toDouble())
                              : value.toString();
  }
  if (const QRegularExpressionMatch m = choice.match(templ); m.hasMatch()) {
    return lookup(m.captured(2)) == m.captured(3) ? m.captured(1) : m.captured(4);
  }
  // "{{ 'ON' if value_json.state in ['high', 'low'] else 'OFF' }}"
  static const QRegularExpression among(QStringLiteral(
      "^\\{\\{ '(\\w+)' if value_json\\.([\\w.]+) in \\[([^\\]]*)\\] else '(\\w+)' \\}\\}$"));
  if (const QRegularExpressionMatch m = among.match(templ); m.hasMatch()) {
    QStringList values;
    for (const QString& item : m.captured(3).split(QLatin1Char(','))) {
      values << item.trimmed().remove(QLatin1Char('\''));
    }
    return values.contains(lookup(m.captured(2)).toString()) ? m.captured(1) : m.captured(4);
  }
  return {};
}

// discovery=homeassistant: retained discovery messages for the six channels, the reference
// junction and the alarm, one device named by the logger; each entity's state topic and value
// template give the reading of a real sample, its availability follows the status.
TEST_F(CliPublishTest, HomeAssistantDiscoveryResolvesAgainstRealPayloads) {
  ASSERT_TRUE(StartBroker());
  StartLogger(90.0);  // 100 deg C: the alarm is on
  // Channel 4 alarmed too, and past its high limit (50 against 45); channel 3 not alarmed.
  AlarmChannel(4, 45.0);
  WritePublishConf(QStringLiteral("url=%1\ndiscovery=homeassistant\n").arg(Url()).toUtf8());
  Subscriber sub;
  ASSERT_TRUE(sub.Subscribe(port_, "#"));
  StartRecorder({QStringLiteral("--samples"), QStringLiteral("3")});
  ASSERT_TRUE(cli_.waitForFinished(30000));
  Printed();
  ASSERT_EQ(cli_.exitCode(), 0) << err_.toStdString();
  ASSERT_TRUE(WaitUntil(5000, [&] {
    const std::vector<QString> states = States(sub.On(kPrefix + "status"));
    return !states.empty() && states.back() == QStringLiteral("offline");
  }));

  // A dashboard that comes later finds the discovery retained.
  Subscriber later;
  ASSERT_TRUE(later.Subscribe(port_, "homeassistant/#"));
  ASSERT_TRUE(WaitUntil(5000, [&] { return later.Messages().size() >= 9; }));
  std::map<std::string, QJsonObject> configs;
  for (const Received& r : later.Messages()) {
    EXPECT_TRUE(r.retained) << r.topic;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(r.payload, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.payload.toStdString();
    configs[r.topic] = document.object();
  }
  const std::string node = "qelvo_A30000";
  ASSERT_EQ(configs.size(), 9u);  // seven sensors, the alarms of channels 1 and 4
  const Received sample = sub.On(kPrefix + "sample").back();
  const QJsonObject sampleJson = Json(sample);
  struct Entity {
    std::string topic;
    double expected;
  };
  std::set<QString> uniqueIds;
  std::vector<Entity> entities;
  for (const char* key : {"ch1", "ch2", "ch3", "ch4", "ch5", "ch6", "reference"}) {
    entities.push_back(Entity{"homeassistant/sensor/" + node + "/" + key + "/config",
                              sampleJson[QLatin1String(key)][QStringLiteral("value")].toDouble()});
  }
  for (const Entity& e : entities) {
    SCOPED_TRACE(e.topic);
    ASSERT_EQ(configs.count(e.topic), 1u);
    const QJsonObject c = configs[e.topic];
    EXPECT_EQ(c[QStringLiteral("state_topic")].toString().toStdString(), kPrefix + "sample");
    EXPECT_EQ(c[QStringLiteral("unit_of_measurement")].toString(), QStringLiteral("°C"));
    EXPECT_EQ(c[QStringLiteral("device_class")].toString(), QStringLiteral("temperature"));
    const QString rendered =
        RenderTemplate(c[QStringLiteral("value_template")].toString(), sample.payload);
    ASSERT_FALSE(rendered.isEmpty())
        << c[QStringLiteral("value_template")].toString().toStdString();
    EXPECT_EQ(rendered.toDouble(), e.expected);
    uniqueIds.insert(c[QStringLiteral("unique_id")].toString());
  }
  EXPECT_NEAR(
      RenderTemplate(
          configs["homeassistant/sensor/" + node + "/ch1/config"][QStringLiteral("value_template")]
              .toString(),
          sample.payload)
          .toDouble(),
      100.0, 0.2);
  // Each channel's sensor reads its own channel's value.
  for (const auto& [channel, expected] :
       std::vector<std::pair<int, double>>{{3, 40.0}, {4, 50.0}, {5, 60.0}, {6, 70.0}}) {
    SCOPED_TRACE(channel);
    const QJsonObject c =
        configs["homeassistant/sensor/" + node + "/ch" + std::to_string(channel) + "/config"];
    EXPECT_NEAR(
        RenderTemplate(c[QStringLiteral("value_template")].toString(), sample.payload).toDouble(),
        expected, 0.2);
    EXPECT_TRUE(
        c[QStringLiteral("name")].toString().startsWith(QStringLiteral("CH%1").arg(channel)));
  }
  const QJsonObject alarm = configs["homeassistant/binary_sensor/" + node + "/alarm/config"];
  ASSERT_FALSE(alarm.isEmpty());
  EXPECT_EQ(alarm[QStringLiteral("state_topic")].toString().toStdString(), kPrefix + "alarm/state");
  EXPECT_EQ(RenderTemplate(alarm[QStringLiteral("value_template")].toString(),
                           LastEpisodeState(sub.On(kPrefix + "alarm/state"))),
            QStringLiteral("ON"));
  uniqueIds.insert(alarm[QStringLiteral("unique_id")].toString());
  // Channel 4's alarm on its own state; nothing for channel 3, which is not alarmed.
  const QJsonObject alarm4 = configs["homeassistant/binary_sensor/" + node + "/alarm_ch4/config"];
  ASSERT_FALSE(alarm4.isEmpty());
  EXPECT_EQ(alarm4[QStringLiteral("state_topic")].toString().toStdString(),
            kPrefix + "alarm/state/ch4");
  ASSERT_FALSE(sub.On(kPrefix + "alarm/state/ch4").empty());
  EXPECT_EQ(RenderTemplate(alarm4[QStringLiteral("value_template")].toString(),
                           LastEpisodeState(sub.On(kPrefix + "alarm/state/ch4"))),
            QStringLiteral("ON"));
  EXPECT_EQ(RenderTemplate(alarm4[QStringLiteral("value_template")].toString(),
                           R"({"channel":4,"state":"normal"})"),
            QStringLiteral("OFF"));
  EXPECT_EQ(configs.count("homeassistant/binary_sensor/" + node + "/alarm_ch3/config"), 0u);
  uniqueIds.insert(alarm4[QStringLiteral("unique_id")].toString());
  EXPECT_EQ(uniqueIds.size(), 9u);

  // One device, the logger; available while the recording hears it, not after its end.
  const auto recording = [&] {
    for (const Received& r : sub.On(kPrefix + "status")) {
      if (Json(r)[QStringLiteral("state")] == QStringLiteral("recording")) return r.payload;
    }
    return QByteArray();
  }();
  ASSERT_FALSE(recording.isEmpty());
  for (const auto& [topic, c] : configs) {
    SCOPED_TRACE(topic);
    const QJsonObject device = c[QStringLiteral("device")].toObject();
    EXPECT_EQ(device[QStringLiteral("serial_number")].toString(), QStringLiteral("A30000"));
    EXPECT_EQ(device[QStringLiteral("model")].toString(), QStringLiteral("QYXR-4400"));
    EXPECT_EQ(device[QStringLiteral("identifiers")].toArray().first().toString(),
              QString::fromStdString(node));
    const QJsonObject availability = c[QStringLiteral("availability")].toArray().first().toObject();
    EXPECT_EQ(availability[QStringLiteral("topic")].toString().toStdString(), kPrefix + "status");
    const QString templ = availability[QStringLiteral("value_template")].toString();
    EXPECT_EQ(RenderTemplate(templ, recording), QStringLiteral("online"));
    EXPECT_EQ(RenderTemplate(templ, sub.On(kPrefix + "status").back().payload),
              QStringLiteral("offline"));
  }
}

// The installed schema document names every topic a recording publishes and every field of
// its payloads (nested ones included).
TEST_F(CliPublishTest, TheSchemaDocumentNamesEveryTopicAndField) {
  const QString schema = QString::fromUtf8(
      test::ReadAll(QStringLiteral(QELVO_TEST_DATA "/../../docs/mqtt-schema.md")));
  ASSERT_FALSE(schema.isEmpty());
  ASSERT_TRUE(StartBroker());
  StartLogger(90.0);  // alarms too
  WritePublishConf(QStringLiteral("url=%1\ndiscovery=homeassistant\n").arg(Url()).toUtf8());
  Subscriber sub;
  ASSERT_TRUE(sub.Subscribe(port_, "#"));
  StartRecorder({QStringLiteral("--samples"), QStringLiteral("2")});
  ASSERT_TRUE(cli_.waitForFinished(30000));
  ASSERT_TRUE(WaitUntil(5000, [&] {
    const std::vector<QString> states = States(sub.On(kPrefix + "status"));
    return !states.empty() && states.back() == QStringLiteral("offline");
  }));
  std::set<std::string> topics;
  for (const Received& r : sub.Messages()) {
    const QString topic = QString::fromStdString(r.topic);
    if (topic.startsWith(QStringLiteral("homeassistant/"))) {
      continue;  // documented by their pattern
    }
    topics.insert(r.topic);
    EXPECT_TRUE(schema.contains(
        QLatin1Char('`') + topic.mid(static_cast<qsizetype>(kPrefix.size())) + QLatin1Char('`')))
        << r.topic;
    std::function<void(const QJsonObject&)> fields = [&](const QJsonObject& object) {
      for (auto it = object.begin(); it != object.end(); ++it) {
        EXPECT_TRUE(schema.contains(QLatin1Char('`') + it.key() + QLatin1Char('`')) ||
                    schema.contains(QStringLiteral("`….") + it.key() + QLatin1Char('`')))
            << r.topic << " field " << it.key().toStdString();
        if (it->isObject()) fields(it->toObject());
        if (it->isArray() && it->toArray().first().isObject())
          fields(it->toArray().first().toObject());
      }
    };
    fields(Json(r));
  }
  EXPECT_EQ(topics.size(), 6u);  // sample, alarm, status, alarm/state, config, seal
}

// A certificate for 127.0.0.1 signed by itself, made with the openssl tool.
bool MakeCertificate(const QString& folder, const QString& stem) {
  QProcess openssl;
  openssl.setWorkingDirectory(folder);
  openssl.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                 QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                 stem + QStringLiteral(".key"), QStringLiteral("-out"),
                 stem + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                 QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                 QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
  return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
}

TEST_F(CliPublishTest, TlsWithTheBrokersCertificateAndNotWithAnother) {
  if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
    GTEST_SKIP() << "the openssl tool is not installed";
  }
  ASSERT_TRUE(MakeCertificate(dir_.path(), QStringLiteral("broker")));
  ASSERT_TRUE(MakeCertificate(dir_.path(), QStringLiteral("stranger")));
  ASSERT_TRUE(StartBroker(
      QStringLiteral("certfile %1\nkeyfile %2\n").arg(Path("broker.pem"), Path("broker.key"))));
  StartLogger(150.0);
  Subscriber sub;
  ASSERT_TRUE(sub.SetTls(Path("broker.pem")));
  ASSERT_TRUE(sub.Subscribe(port_, "qelvo/#"));

  // A CA that did not sign the broker's certificate: refused, reported, recording goes on.
  WritePublishConf(QStringLiteral("url=mqtts://127.0.0.1:%1\nca_file=%2\n")
                       .arg(port_)
                       .arg(Path("stranger.pem"))
                       .toUtf8());
  StartRecorder({QStringLiteral("--samples"), QStringLiteral("2")});
  ASSERT_TRUE(cli_.waitForFinished(30000));
  Printed();
  EXPECT_EQ(cli_.exitCode(), 0);
  EXPECT_EQ(out_.count(QLatin1Char('\n')), 2);
  EXPECT_EQ(err_.count(QStringLiteral("MQTT broker")), 1) << err_.toStdString();
  EXPECT_TRUE(err_.contains(QStringLiteral("certificate verify failed"))) << err_.toStdString();
  // The end waited its while for the broker, and says that the rest follows later.
  EXPECT_TRUE(err_.contains(QStringLiteral(
      "not everything was delivered over MQTT within 10 s: the remaining samples follow")))
      << err_.toStdString();
  EXPECT_TRUE(sub.On(kPrefix + "sample").empty());

  // The broker's own certificate as the CA: the samples arrive encrypted.
  WritePublishConf(QStringLiteral("url=mqtts://127.0.0.1:%1\nca_file=%2\n")
                       .arg(port_)
                       .arg(Path("broker.pem"))
                       .toUtf8());
  out_.clear();
  err_.clear();
  StartRecorder({QStringLiteral("--samples"), QStringLiteral("2")});
  ASSERT_TRUE(cli_.waitForFinished(30000));
  Printed();
  EXPECT_EQ(cli_.exitCode(), 0) << err_.toStdString();
  ASSERT_TRUE(WaitUntil(5000, [&] { return sub.On(kPrefix + "sample").size() >= 4; }))
      << err_.toStdString();
  // The first run's samples, never acknowledged, come first from the hour files.
  const std::vector<Received> got = sub.On(kPrefix + "sample");
  EXPECT_EQ(SampleNumbers(got), (std::vector<int>{1, 2, 1, 2}));
  ASSERT_EQ(got.size(), 4u);
  EXPECT_TRUE(Json(got[0])[QStringLiteral("replay")].toBool());
  EXPECT_TRUE(Json(got[1])[QStringLiteral("replay")].toBool());
  EXPECT_FALSE(Json(got[2])[QStringLiteral("replay")].toBool());
}

// The retained messages the broker holds under `pattern`, as a new subscriber receives them:
// every one that comes before a message published after the subscription (the broker sends
// the retained ones first).
std::map<std::string, QByteArray> RetainedNow(int port, const std::string& pattern) {
  Subscriber fresh;
  std::map<std::string, QByteArray> out;
  if (!fresh.Subscribe(port, "#")) {
    ADD_FAILURE() << "no subscription";
    return out;
  }
  QProcess marker;
  marker.start(
      QStandardPaths::findExecutable(QStringLiteral("mosquitto_pub")),
      {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
       QString::number(port), QStringLiteral("-q"), QStringLiteral("1"), QStringLiteral("-t"),
       QStringLiteral("test/marker"), QStringLiteral("-m"), QStringLiteral("end")});
  EXPECT_TRUE(marker.waitForFinished(10000) && marker.exitCode() == 0);
  EXPECT_TRUE(WaitUntil(10000, [&] { return !fresh.On("test/marker").empty(); }));
  const QRegularExpression wanted(QRegularExpression::wildcardToRegularExpression(
      QString::fromStdString(pattern), QRegularExpression::UnanchoredWildcardConversion));
  for (const Received& r : fresh.Messages()) {
    if (r.topic == "test/marker") break;
    if (r.retained && QString::fromStdString(r.topic).contains(wanted)) out[r.topic] = r.payload;
  }
  return out;
}

// A retired logger's retained topics (status, alarm states, config, seal, discovery) outlived it
// on the broker for ever. publish --forget clears them with empty retained messages; a new
// subscriber gets none of them, and another logger's stay as they were.
TEST_F(CliPublishTest, ForgetClearsARetiredLoggersRetainedTopicsAndNoOthers) {
  if (QStandardPaths::findExecutable(QStringLiteral("mosquitto_pub")).isEmpty()) {
    GTEST_SKIP() << "mosquitto_pub is not installed (package mosquitto-clients)";
  }
  ASSERT_TRUE(StartBroker());
  StartLogger(90.0);      // channel 1 in alarm
  AlarmChannel(4, 45.0);  // and channel 4: alarm/state/ch4 and its discovery
  WritePublishConf(QStringLiteral("url=%1\ndiscovery=homeassistant\n").arg(Url()).toUtf8());
  for (const QString& serial : {QString(), QStringLiteral("B777")}) {
    StartRecorder(serial.isEmpty() ? QStringList{QStringLiteral("--samples"), QStringLiteral("2")}
                                   : QStringList{QStringLiteral("--samples"), QStringLiteral("2"),
                                                 QStringLiteral("--serial"), serial});
    ASSERT_TRUE(cli_.waitForFinished(30000));
    Printed();
    ASSERT_EQ(cli_.exitCode(), 0) << err_.toStdString();
  }
  // The seal ledger's retained head, as a recorder that seals publishes it.
  for (const char* topic : {"qelvo/A30000/seal", "qelvo/B777/seal"}) {
    QProcess seal;
    seal.start(QStandardPaths::findExecutable(QStringLiteral("mosquitto_pub")),
               {QStringLiteral("-p"), QString::number(port_), QStringLiteral("-h"),
                QStringLiteral("127.0.0.1"), QStringLiteral("-q"), QStringLiteral("1"),
                QStringLiteral("-r"), QStringLiteral("-t"), QLatin1String(topic),
                QStringLiteral("-m"), QStringLiteral("{\"records\":2}")});
    ASSERT_TRUE(seal.waitForFinished(10000) && seal.exitCode() == 0);
  }
  const std::map<std::string, QByteArray> before = RetainedNow(port_, "*A30000*");
  const std::map<std::string, QByteArray> otherBefore = RetainedNow(port_, "*B777*");
  for (const char* topic :
       {"qelvo/A30000/status", "qelvo/A30000/alarm/state", "qelvo/A30000/alarm/state/ch4",
        "qelvo/A30000/config", "qelvo/A30000/seal", "homeassistant/sensor/qelvo_A30000/ch1/config",
        "homeassistant/sensor/qelvo_A30000/reference/config",
        "homeassistant/binary_sensor/qelvo_A30000/alarm/config",
        "homeassistant/binary_sensor/qelvo_A30000/alarm_ch4/config"}) {
    EXPECT_EQ(before.count(topic), 1u) << topic;
  }
  ASSERT_EQ(otherBefore.size(), before.size());

  QProcess forget;
  forget.start(kBin + QStringLiteral("/qelvo-cli"),
               {QStringLiteral("publish"), QStringLiteral("--forget"), QStringLiteral("A30000"),
                QStringLiteral("--ports"), Path("ports.conf")});
  ASSERT_TRUE(forget.waitForFinished(30000));
  const QString printed = QString::fromUtf8(forget.readAllStandardOutput());
  EXPECT_EQ(forget.exitCode(), 0) << forget.readAllStandardError().toStdString();
  for (const auto& [topic, payload] : before) {
    EXPECT_TRUE(printed.contains(QString::fromStdString(topic) + QLatin1Char('\n'))) << topic;
  }

  EXPECT_TRUE(RetainedNow(port_, "*A30000*").empty());
  EXPECT_EQ(RetainedNow(port_, "*B777*"), otherBefore);

  // Without a broker: said, exit 1.
  broker_->Stop();
  QProcess away;
  away.start(kBin + QStringLiteral("/qelvo-cli"),
             {QStringLiteral("publish"), QStringLiteral("--forget"), QStringLiteral("B777"),
              QStringLiteral("--ports"), Path("ports.conf")});
  ASSERT_TRUE(away.waitForFinished(30000));
  EXPECT_EQ(away.exitCode(), 1);
  EXPECT_TRUE(away.readAllStandardError().contains("MQTT broker 127.0.0.1:"));
  // Usage errors: no serial, an unknown argument, no broker named.
  ASSERT_TRUE(test::WriteAll(Path("publish.conf"), "topic=qelvo\n"));
  for (const QStringList& arguments :
       {QStringList{QStringLiteral("publish")},
        QStringList{QStringLiteral("publish"), QStringLiteral("--forget")},
        QStringList{QStringLiteral("publish"), QStringLiteral("--forget"), QStringLiteral(" "),
                    QStringLiteral("--ports"), Path("ports.conf")},
        QStringList{QStringLiteral("publish"), QStringLiteral("--forget"), QStringLiteral("A30000"),
                    QStringLiteral("--frobnicate")},
        QStringList{QStringLiteral("publish"), QStringLiteral("--forget"), QStringLiteral("A30000"),
                    QStringLiteral("--ports"), Path("ports.conf")}}) {
    SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
    QProcess usage;
    usage.start(kBin + QStringLiteral("/qelvo-cli"), arguments);
    ASSERT_TRUE(usage.waitForFinished(10000));
    EXPECT_EQ(usage.exitCode(), 2);
    EXPECT_TRUE(usage.readAllStandardError().startsWith("qelvo-cli: publish: "));
  }
}

// Runs the openssl tool in `folder`; true when it succeeded.
bool Openssl(const QString& folder, const QStringList& arguments) {
  QProcess openssl;
  openssl.setWorkingDirectory(folder);
  openssl.start(QStringLiteral("openssl"), arguments);
  return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
}

// A key and a certificate `stem`.pem for `subject`, signed by the CA ca.pem / ca.key.
bool MakeSignedCertificate(const QString& folder, const QString& stem, const QString& subject,
                           const QByteArray& extensions) {
  const QString ext = stem + QStringLiteral(".ext");
  return test::WriteAll(QDir(folder).filePath(ext), extensions) &&
         Openssl(folder,
                 {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                  QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                  stem + QStringLiteral(".key"), QStringLiteral("-out"),
                  stem + QStringLiteral(".csr"), QStringLiteral("-subj"), subject}) &&
         Openssl(
             folder,
             {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
              stem + QStringLiteral(".csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
              QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
              QStringLiteral("-out"), stem + QStringLiteral(".pem"), QStringLiteral("-days"),
              QStringLiteral("2"), QStringLiteral("-extfile"), ext});
}

// A broker that asks every client for a certificate of its CA: certfile= and keyfile= give
// one; without them, or with a key that others may read, nothing is published and the
// recording goes on.
TEST_F(CliPublishTest, AClientCertificateForABrokerThatRequiresOne) {
  if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
    GTEST_SKIP() << "the openssl tool is not installed";
  }
  ASSERT_TRUE(Openssl(
      dir_.path(), {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                    QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                    QStringLiteral("ca.key"), QStringLiteral("-out"), QStringLiteral("ca.pem"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=Qelvo test CA")}));
  ASSERT_TRUE(MakeSignedCertificate(dir_.path(), QStringLiteral("broker"),
                                    QStringLiteral("/CN=127.0.0.1"),
                                    "subjectAltName=IP:127.0.0.1\n"));
  ASSERT_TRUE(MakeSignedCertificate(dir_.path(), QStringLiteral("client"),
                                    QStringLiteral("/CN=kiln-3"), "extendedKeyUsage=clientAuth\n"));
  // The TLS listener asks for a client certificate; the test reads on a plain one beside it.
  const int plainPort = test::FreeLoopbackPort();
  ASSERT_TRUE(StartBroker(QStringLiteral("cafile %1\ncertfile %2\nkeyfile %3\n"
                                         "require_certificate true\nlistener %4 127.0.0.1\n")
                              .arg(Path("ca.pem"), Path("broker.pem"), Path("broker.key"))
                              .arg(plainPort)));
  StartLogger(150.0);
  Subscriber sub;
  ASSERT_TRUE(sub.Subscribe(plainPort, "qelvo/#"));
  const QString tls =
      QStringLiteral("url=mqtts://127.0.0.1:%1\nca_file=%2\n").arg(port_).arg(Path("ca.pem"));
  const QString certificate =
      QStringLiteral("certfile=%1\nkeyfile=%2\n").arg(Path("client.pem"), Path("client.key"));
  const auto record = [&](const QString& conf) {
    WritePublishConf(conf.toUtf8());
    out_.clear();
    err_.clear();
    StartRecorder({QStringLiteral("--samples"), QStringLiteral("2")});
    ASSERT_TRUE(cli_.waitForFinished(30000));
    Printed();
    EXPECT_EQ(cli_.exitCode(), 0) << err_.toStdString();
    EXPECT_EQ(out_.count(QLatin1Char('\n')), 2);  // recorded all the same
  };

  // No certificate: the broker refuses the handshake.
  record(tls);
  EXPECT_TRUE(err_.contains(QStringLiteral("MQTT broker 127.0.0.1:"))) << err_.toStdString();
  EXPECT_TRUE(sub.On(kPrefix + "sample").empty());

  // A key that others may read: refused before any connection, and said why.
  ASSERT_TRUE(QFile::setPermissions(Path("client.key"),
                                    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
  record(tls + certificate);
  EXPECT_TRUE(err_.contains(QStringLiteral("MQTT publishing off: key file ")))
      << err_.toStdString();
  EXPECT_TRUE(err_.contains(QStringLiteral("chmod 600"))) << err_.toStdString();
  EXPECT_TRUE(sub.On(kPrefix + "sample").empty());

  // The client's certificate with its key for this user only: the samples arrive.
  ASSERT_TRUE(QFile::setPermissions(Path("client.key"), QFile::ReadOwner | QFile::WriteOwner));
  record(tls + certificate);
  // The two refused runs' samples come first, replayed from the hour files, then this run's.
  ASSERT_TRUE(WaitUntil(5000, [&] { return sub.On(kPrefix + "sample").size() >= 6; }))
      << err_.toStdString() << broker_->Log().toStdString();
  EXPECT_EQ(LiveSampleNumbers(sub.On(kPrefix + "sample")), (std::vector<int>{1, 2}));
  EXPECT_EQ(SampleNumbers(sub.On(kPrefix + "sample")), (std::vector<int>{1, 2, 3, 4, 1, 2}));
}

// ---- the seal ledger's head on the broker ----

// Each seal goes out retained on <prefix>/<serial>/seal: a subscriber that comes after the end
// reads the ledger's newest entry, and qelvo-cli verify --against the seals received agrees.
TEST_F(CliPublishTest, TheNewestSealIsRetainedAndVerifiesAgainstTheLedger) {
  ASSERT_TRUE(StartBroker());
  StartLogger(150.0);
  Subscriber sub;
  ASSERT_TRUE(sub.Subscribe(port_, kPrefix + "seal"));
  StartRecorder(
      {QStringLiteral("--publish"), Url(), QStringLiteral("--samples"), QStringLiteral("3")});
  ASSERT_TRUE(cli_.waitForFinished(30000));
  EXPECT_EQ(cli_.exitCode(), 0) << cli_.readAllStandardError().toStdString();
  ASSERT_TRUE(WaitUntil(5000, [&] { return !sub.On(kPrefix + "seal").empty(); }));

  QDirIterator it(Path("data"), {QStringLiteral("*.seal")}, QDir::Files,
                  QDirIterator::Subdirectories);
  ASSERT_TRUE(it.hasNext());
  const QByteArray ledger = test::ReadAll(it.next());
  const ParsedSealLedger parsed = ParseSealLedger(
      std::string_view(ledger.constData(), static_cast<std::size_t>(ledger.size())));
  ASSERT_FALSE(parsed.entries.empty());
  const Seal& newest = parsed.entries.back().seal;
  EXPECT_EQ(newest.records, 3);

  Subscriber later;
  ASSERT_TRUE(later.Subscribe(port_, kPrefix + "seal"));
  ASSERT_TRUE(WaitUntil(5000, [&] { return !later.On(kPrefix + "seal").empty(); }));
  const Received retained = later.On(kPrefix + "seal").back();
  EXPECT_TRUE(retained.retained);
  EXPECT_EQ(retained.payload.toStdString(), newest.Json());

  QByteArray jsonl;
  for (const Received& r : sub.On(kPrefix + "seal")) {
    jsonl += r.payload + '\n';
  }
  ASSERT_TRUE(test::WriteAll(Path("seals.jsonl"), jsonl));
  const test::ProcessRun run =
      test::RunCli({QStringLiteral("verify"), QStringLiteral("--data"), Path("data"),
                    QStringLiteral("--settings"), Path("qelvo.DAT"), QStringLiteral("--against"),
                    Path("seals.jsonl")});
  EXPECT_EQ(run.exitCode, 0) << run.OutText().toStdString();
  EXPECT_TRUE(run.OutText().contains(QStringLiteral("intact"))) << run.OutText().toStdString();
}

}  // namespace
}  // namespace qelvo
