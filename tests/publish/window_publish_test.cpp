// The window publishes through the same listener as qelvo-cli: publish.conf beside the
// window's port map, the simulated logger on COM7, a real mosquitto broker and subscriber.
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <vector>

#include "app/window_harness.h"
#include "link/configuration_port.h"
#include "publish/broker_helpers.h"
#include "support/logger_simulator.h"
#include "support/process_helpers.h"
#include "support/qelvo_test_main.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {
// The state a status message says: recording, stopped, offline.
QString State(const Received& status) {
  return QJsonDocument::fromJson(status.payload).object()[QStringLiteral("state")].toString();
}
}  // namespace

class WindowPublishTest : public QObject {
  Q_OBJECT

 private slots:
  void StartPublishesSamplesAndStopSaysStopped();
  void NothingIsPublishedBeforeAReadoutNamedTheLogger();
  void AReadoutOfTheDefaultSerialPublishesAndIsRemembered();
  void PastTheBoundTheOldestSamplesFollowFromTheHourFiles();
};

void WindowPublishTest::StartPublishesSamplesAndStopSaysStopped() {
  if (MosquittoPath().isEmpty()) {
    QSKIP("mosquitto is not installed (scripts/setup.sh installs it)");
  }
  WindowHarness h;
  const int port = FreeLoopbackPort();
  QVERIFY(QDir().mkpath(h.Path(QStringLiteral("broker"))));
  Broker broker(h.Path(QStringLiteral("broker")), port);
  QVERIFY(broker.Start());
  Subscriber sub;
  QVERIFY(sub.Subscribe(port, "lab/#"));
  QVERIFY(WriteAll(QFileInfo(h.paths.PortMap).dir().filePath(QStringLiteral("publish.conf")),
                   QStringLiteral("url=mqtt://127.0.0.1:%1\ntopic=lab\n").arg(port).toUtf8()));

  LoggerSimulator sim(
      {QStringLiteral("--ranges"), QStringLiteral("0,6,6,6,6,6,6"), QStringLiteral("--channel"),
       QStringLiteral("1=120")},
      SimulatorPlace{.port = QStringLiteral("COM7"), .portMap = h.paths.PortMap, .logFile = {}});
  QVERIFY(!sim.Device().isEmpty());

  SettingsRecords records = TypeKLoggerRecords();
  records[0].PortIndex = 7;
  SetText(records[0].SerialNumber, QStringLiteral("Q12345"));  // as a readout stored it
  QVERIFY(SaveSettingsFile(h.paths.SettingsFile, records));
  QVERIFY(WriteAll(PreferencesFilePath(h.paths.SettingsFile), "readout.serial=Q12345\n"));
  MainWindow& window = h.Start();
  QObject::connect(&window.Recording().Session().SamplingTimer(), &QTimer::timeout, &window,
                   [&h] { h.clock.AdvanceMs(1000); });

  window.Recording().Start();
  QTRY_VERIFY_WITH_TIMEOUT(sub.On("lab/Q12345/sample").size() >= 2, 20000);
  const QJsonObject first =
      QJsonDocument::fromJson(sub.On("lab/Q12345/sample").front().payload).object();
  QCOMPARE(first[QStringLiteral("sample")].toInt(), 1);
  QVERIFY(qAbs(first[QStringLiteral("ch1")].toObject()[QStringLiteral("value")].toDouble() -
               120.0) < 0.2);
  QCOMPARE(State(sub.On("lab/Q12345/status").back()), QStringLiteral("recording"));
  QVERIFY(!sub.On("lab/Q12345/config").empty());

  h.asker.Answers.push_back(true);  // "Recording Stop?" Yes
  window.Recording().Stop();
  QTRY_VERIFY_WITH_TIMEOUT(State(sub.On("lab/Q12345/status").back()) == QStringLiteral("stopped"),
                           5000);
  // Closing the window says goodbye: "offline", retained.
  h.window.reset();
  QTRY_VERIFY_WITH_TIMEOUT(State(sub.On("lab/Q12345/status").back()) == QStringLiteral("offline"),
                           5000);
}

// A new settings file's serial number is every fresh installation's: recording goes on, nothing
// is published under it, and the status line says why.
void WindowPublishTest::NothingIsPublishedBeforeAReadoutNamedTheLogger() {
  if (MosquittoPath().isEmpty()) {
    QSKIP("mosquitto is not installed (scripts/setup.sh installs it)");
  }
  WindowHarness h;
  const int port = FreeLoopbackPort();
  QVERIFY(QDir().mkpath(h.Path(QStringLiteral("broker"))));
  Broker broker(h.Path(QStringLiteral("broker")), port);
  QVERIFY(broker.Start());
  Subscriber sub;
  QVERIFY(sub.Subscribe(port, "lab/#"));
  QVERIFY(WriteAll(QFileInfo(h.paths.PortMap).dir().filePath(QStringLiteral("publish.conf")),
                   QStringLiteral("url=mqtt://127.0.0.1:%1\ntopic=lab\n").arg(port).toUtf8()));
  LoggerSimulator sim(
      {QStringLiteral("--ranges"), QStringLiteral("0,6,6,6,6,6,6")},
      SimulatorPlace{.port = QStringLiteral("COM7"), .portMap = h.paths.PortMap, .logFile = {}});
  QVERIFY(!sim.Device().isEmpty());
  SettingsRecords records = TypeKLoggerRecords();  // the default serial, never read out
  records[0].PortIndex = 7;
  records[0].English = 1;
  QVERIFY(SaveSettingsFile(h.paths.SettingsFile, records));
  MainWindow& window = h.Start();
  QObject::connect(&window.Recording().Session().SamplingTimer(), &QTimer::timeout, &window,
                   [&h] { h.clock.AdvanceMs(1000); });

  window.Recording().Start();
  QVERIFY2(window.StatusText().contains(QStringLiteral("Get Configure")),
           qPrintable(window.StatusText()));
  QTRY_VERIFY_WITH_TIMEOUT(window.Recording().Session().Engine().SampleCount() >= 2, 20000);
  QVERIFY(sub.Messages().empty());
  h.asker.Answers.push_back(true);
  window.Recording().Stop();
}

// The simulator answers the serial number a new settings file holds (A30000): a Get Configure
// of it names the logger all the same, and the preferences file keeps that for the next run.
void WindowPublishTest::AReadoutOfTheDefaultSerialPublishesAndIsRemembered() {
  if (MosquittoPath().isEmpty()) {
    QSKIP("mosquitto is not installed (scripts/setup.sh installs it)");
  }
  WindowHarness h;
  const int port = FreeLoopbackPort();
  QVERIFY(QDir().mkpath(h.Path(QStringLiteral("broker"))));
  Broker broker(h.Path(QStringLiteral("broker")), port);
  QVERIFY(broker.Start());
  Subscriber sub;
  QVERIFY(sub.Subscribe(port, "lab/#"));
  QVERIFY(WriteAll(QFileInfo(h.paths.PortMap).dir().filePath(QStringLiteral("publish.conf")),
                   QStringLiteral("url=mqtt://127.0.0.1:%1\ntopic=lab\n").arg(port).toUtf8()));
  LoggerSimulator sim(
      {QStringLiteral("--ranges"), QStringLiteral("0,6,6,6,6,6,6")},
      SimulatorPlace{.port = QStringLiteral("COM7"), .portMap = h.paths.PortMap, .logFile = {}});
  QVERIFY(!sim.Device().isEmpty());
  // The defaults' serial number A30000, as the simulator's; a sample every second.
  const SettingsRecords records = TypeKLoggerRecords();
  QCOMPARE(GetText(records[0].SerialNumber), QStringLiteral("A30000"));
  QVERIFY(SaveSettingsFile(h.paths.SettingsFile, records));
  const std::string sampleTopic = "lab/A30000/sample";
  {
    MainWindow& window = h.Start();
    window.RevealConfigurationPage();
    Control<QComboBox>(window, "portCombo")->setCurrentIndex(7);
    QTest::mouseClick(Control<QPushButton>(window, "getConfigurationButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(window.StatusText().startsWith(QStringLiteral("OK")), 5000);
    QCOMPARE(GetText(window.Settings()[0].SerialNumber), QStringLiteral("A30000"));
    // Start at once: the readout has its reply, so its port gives way to the recording
    // rather than holding the logger until its 5 s are up.
    auto* readoutPort = window.findChild<ConfigurationPort*>();
    QVERIFY(readoutPort != nullptr);
    QVERIFY(readoutPort->IsOpen());
    QObject::connect(&window.Recording().Session().SamplingTimer(), &QTimer::timeout, &window,
                     [&h] { h.clock.AdvanceMs(1000); });
    window.Recording().Start();
    QTRY_VERIFY2_WITH_TIMEOUT(!sub.On(sampleTopic).empty(), qPrintable(window.StatusText()), 20000);
    QCOMPARE(State(sub.On("lab/A30000/status").back()), QStringLiteral("recording"));
    h.asker.Answers.push_back(true);  // "Recording Stop?" Yes
    window.Recording().Stop();
    h.asker.Answers.push_back(true);  // exit: the settings and the preferences saved
    QVERIFY(window.close());
    h.window.reset();
  }
  QVERIFY2(ReadAll(PreferencesFilePath(h.paths.SettingsFile)).contains("readout.serial=A30000"),
           ReadAll(PreferencesFilePath(h.paths.SettingsFile)).constData());
  // The next run of the window publishes without another readout.
  const std::size_t before = sub.On(sampleTopic).size();
  MainWindow& window = h.Start();
  QObject::connect(&window.Recording().Session().SamplingTimer(), &QTimer::timeout, &window,
                   [&h] { h.clock.AdvanceMs(1000); });
  window.Recording().Start();
  QTRY_VERIFY_WITH_TIMEOUT(sub.On(sampleTopic).size() > before, 20000);
  QCOMPARE(QJsonDocument::fromJson(sub.On(sampleTopic)[before].payload)
               .object()[QStringLiteral("sample")]
               .toInt(),
           1);
  h.asker.Answers.push_back(true);
  window.Recording().Stop();
}

// Store and forward in the window: with the broker away and room in memory for two messages,
// the oldest samples are sent from the hour files once it is back, marked replayed; none is
// missing or repeated.
void WindowPublishTest::PastTheBoundTheOldestSamplesFollowFromTheHourFiles() {
  if (MosquittoPath().isEmpty()) {
    QSKIP("mosquitto is not installed (scripts/setup.sh installs it)");
  }
  WindowHarness h;
  const int port = FreeLoopbackPort();
  QVERIFY(QDir().mkpath(h.Path(QStringLiteral("broker"))));
  Broker broker(h.Path(QStringLiteral("broker")), port);
  QVERIFY(broker.Start());
  {
    Subscriber first("qelvo-test-window-forward");  // a lasting session from before the outage
    QVERIFY(first.Subscribe(port, "lab/Q12345/sample"));
  }
  broker.Stop();
  QVERIFY(WriteAll(
      QFileInfo(h.paths.PortMap).dir().filePath(QStringLiteral("publish.conf")),
      QStringLiteral("url=mqtt://127.0.0.1:%1\ntopic=lab\nqueue_limit=2\n").arg(port).toUtf8()));
  LoggerSimulator sim(
      {QStringLiteral("--ranges"), QStringLiteral("0,6,6,6,6,6,6")},
      SimulatorPlace{.port = QStringLiteral("COM7"), .portMap = h.paths.PortMap, .logFile = {}});
  QVERIFY(!sim.Device().isEmpty());
  SettingsRecords records = TypeKLoggerRecords();
  records[0].PortIndex = 7;
  SetText(records[0].SerialNumber, QStringLiteral("Q12345"));
  QVERIFY(SaveSettingsFile(h.paths.SettingsFile, records));
  QVERIFY(WriteAll(PreferencesFilePath(h.paths.SettingsFile), "readout.serial=Q12345\n"));
  MainWindow& window = h.Start();
  QObject::connect(&window.Recording().Session().SamplingTimer(), &QTimer::timeout, &window,
                   [&h] { h.clock.AdvanceMs(1000); });

  window.Recording().Start();
  QTRY_VERIFY_WITH_TIMEOUT(window.Recording().Session().Engine().SampleCount() >= 5, 20000);
  QVERIFY(broker.Start());
  Subscriber sub("qelvo-test-window-forward");
  QVERIFY(sub.Subscribe(port, "lab/Q12345/sample"));
  const int atRestart = window.Recording().Session().Engine().SampleCount();
  const auto numbers = [&] {
    std::vector<int> out;
    for (const Received& r : sub.On("lab/Q12345/sample")) {
      out.push_back(QJsonDocument::fromJson(r.payload).object()[QStringLiteral("sample")].toInt());
    }
    return out;
  };
  QTRY_VERIFY_WITH_TIMEOUT(!numbers().empty() && numbers().back() >= atRestart + 1, 40000);
  const std::vector<int> got = numbers();
  for (std::size_t i = 0; i < got.size(); ++i) {
    QCOMPARE(got[i], static_cast<int>(i) + 1);
  }
  QVERIFY(QJsonDocument::fromJson(sub.On("lab/Q12345/sample").front().payload)
              .object()[QStringLiteral("replay")]
              .toBool());
  h.asker.Answers.push_back(true);
  window.Recording().Stop();
}

QELVO_QTEST_MAIN(WindowPublishTest)
#include "window_publish_test.moc"
