// The window's alarm side offscreen: the limit edits as a table of typed texts, the start-up
// guard, and an alarm carried out on the status line, the grid, the link indicator, the relay
// and the event log.
#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>

#include "app/link_indicator.h"
#include "app/window_alarms.h"
#include "app/window_harness.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "record/alarm/event_log.h"
#include "record/recording_engine.h"
#include "support/logger_simulator.h"
#include "support/qelvo_test_main.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

// Defaults (high 56, low -100 on every channel) in the chosen language.
QByteArray DefaultsFile(bool korean) {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = korean ? 0 : 1;
  return SettingsFileBytes(records);
}

QLineEdit* Edit(MainWindow& window, const QString& name) {
  return window.findChild<QLineEdit*>(name);
}

// The port as the logger sees it: the relay commands that went out.
class Wire : public AcquisitionLink {
 public:
  bool IsOpen() const override { return true; }
  bool Reopen() override { return true; }
  // Commands are appended and never cleared, so a test compares the whole sequence and notices an
  // extra or repeated command.
  void SetRelay(bool on) override { bytes += on ? "D1\r" : "D0\r"; }
  std::string bytes;
};

// The live grid's row of each sample, as the window's recording appends it.
class GridRows : public RecordingListener {
 public:
  explicit GridRows(MainWindow& window) : window_(window) {}
  void ListSample(const Sample& s) override {
    window_.GridRows().AppendGridRow(s.time, s.values[1], s.values[2]);
  }

 private:
  MainWindow& window_;
};

// The link indicator's current pair of lamps.
IndicatorPair Indicator(MainWindow& window) {
  return Control<LinkIndicator>(window, "linkIndicator")->Current();
}

// By data row, from 0.
bool RedCell(MainWindow& window, int row) { return window.GridRows().RowAlarmMark(row); }

// The simulated logger on a pseudo-terminal as COM7 of the window's port map, channel 1
// following `profile`.
class Simulator {
 public:
  // Takes its port map path from the harness, so the logger and the window agree on what COM7 is.
  // An empty device name means that the logger did not come up; tests check ready before they go
  // on.
  Simulator(const WindowHarness& h, const QString& profile)
      : logger({QStringLiteral("--ranges"), QStringLiteral("0,6,6,6,6,6,6"),
                QStringLiteral("--channel"), QStringLiteral("1=") + profile},
               SimulatorPlace{.port = QStringLiteral("COM7"),
                              .portMap = h.paths.PortMap,
                              .logFile = h.Path(QStringLiteral("sim.err"))}),
        ready(!logger.Device().isEmpty()) {}
  // The relay commands the logger heard after its stream was started.
  QStringList RelayCommands() { return logger.RelayCommandsSinceStreamStart(); }

  // Declared before ready, whose initializer asks the logger for its device: members are
  // initialized in the order of declaration.
  LoggerSimulator logger;
  bool ready = false;
};

// Record 0 in English (or Korean), type K, one sample per line, on COM7; channel 1's limits
// -100 / 200, the relay at once.
MainWindow& OpenOnCom7(WindowHarness& h, bool korean = false) {
  SettingsRecords records;
  ApplyDefaults(records);
  LoggerSettings& r = records[0];
  r.English = korean ? 0 : 1;
  r.PortIndex = 7;
  r.TcType = kTypeK;
  r.ChannelType.fill(kTypeK);
  r.SampleIntervalMin = 0;
  r.HighAlarm[1] = 200.0;
  r.LowAlarm[1] = -100.0;
  r.RelayDelayMin = 0;
  if (!SaveSettingsFile(h.paths.SettingsFile, records)) {
    qFatal("cannot write the settings fixture");
  }
  MainWindow& window = h.Start();
  // The fake clock moves with the sampling timer, one second a tick.
  QObject::connect(&window.Recording().Session().SamplingTimer(), &QTimer::timeout, &window,
                   [&h] { h.clock.AdvanceMs(1000); });
  return window;
}

// Alarm entries of the event logs of the data folder.
int EventLogEntries(MainWindow& window) {
  int n = 0;
  QDirIterator it(MappedDataFolder(window.Run(), 0), {QStringLiteral("*.eve")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    n += static_cast<int>(ReadAll(it.next()).count(" CH1 High Alarm("));
  }
  return n;
}

// The label beside the link indicator: the relay as last commanded.
QString RelayLabel(MainWindow& window) {
  return Control<QLabel>(window, "relayStateLabel")->text();
}

// The simulator's relay and stream commands up to the stream's second start ("DK"), which
// the window sends only after everything before it: what came between is complete there.
QStringList CommandsToTheSecondStart(LoggerSimulator& logger) {
  QStringList commands = logger.Commands();
  const qsizetype second = commands.indexOf(QStringLiteral("DK"), commands.indexOf("DK") + 1);
  return second < 0 ? QStringList() : commands.mid(0, second + 1);
}

}  // namespace

class MainWindowAlarmTest : public QObject {
  Q_OBJECT

 private slots:
  void LimitEditsTakeOrRefuseTypedText_data();
  void LimitEditsTakeOrRefuseTypedText();
  void HighLimitEditsWaitForTheStartUp();
  void AnAlarmIsCarriedOutInTheWindow();
  void AChannelThreeAlarmIsShownAndMarkedInItsColumn();
  void AFailingEventLogIsReportedAndClearedInTheWindow();
  void SimulatedLoggerCrossingTheHighLimit();
  void SimulatedLoggerWithTheInterlockUnchecked();
  void StopAsksToSwitchOffTheAlarmsRelay_data();
  void StopAsksToSwitchOffTheAlarmsRelay();
  void ExitAsksToSwitchOffTheAlarmsRelay();
};

void MainWindowAlarmTest::LimitEditsTakeOrRefuseTypedText_data() {
  QTest::addColumn<bool>("korean");
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<double>("high");  // channel's limits afterwards
  QTest::addColumn<double>("low");
  QTest::addColumn<QString>("shown");  // the edit's text afterwards
  QTest::addColumn<QString>("status");
  QTest::addColumn<QString>("title");  // the high-limit line's title

  const QString keep = QStringLiteral("(before)");
  QTest::newRow("high taken") << false << "highLimitEdit1"
                              << "120" << 120.0 << -100.0 << "120"
                              << ""
                              << "120";
  QTest::newRow("high of channel 3") << false << "highLimitEdit3"
                                     << "75.5" << 75.5 << -100.0 << "75.5"
                                     << ""
                                     << "56";
  QTest::newRow("high not a number") << false << "highLimitEdit1"
                                     << "-" << 56.0 << -100.0 << "56"
                                     << "Invalid data"
                                     << "56";
  QTest::newRow("high not above low") << false << "highLimitEdit2"
                                      << "-100" << 56.0 << -100.0 << "56"
                                      << "High alarm must be greater than low alarm."
                                      << "56";
  QTest::newRow("high korean") << true << "highLimitEdit1"
                               << "x1" << 56.0 << -100.0 << "56"
                               << "상한치가 올바르지 않습니다."
                               << "56";
  QTest::newRow("high emptied") << false << "highLimitEdit1"
                                << "" << 56.0 << -100.0 << "" << keep << "56";
  QTest::newRow("low taken") << false << "lowLimitEdit1"
                             << "-20.5" << 56.0 << -20.5 << "-20.5"
                             << ""
                             << "56";
  QTest::newRow("low not a number") << false << "lowLimitEdit1"
                                    << "abc" << 56.0 << -100.0 << "-100"
                                    << "Invalid data"
                                    << "56";
  QTest::newRow("low not below high") << false << "lowLimitEdit1"
                                      << "56" << 56.0 << -100.0 << "-100"
                                      << "Low alarm must be less than high alarm."
                                      << "56";
  QTest::newRow("low korean refused") << true << "lowLimitEdit1"
                                      << "60" << 56.0 << -100.0 << "-100"
                                      << "하한치는 상한치보다 작아야 합니다."
                                      << "56";
  QTest::newRow("low of channel 2 taken at once") << false << "lowLimitEdit2"
                                                  << "10" << 56.0 << 10.0 << "10"
                                                  << ""
                                                  << "56";
  QTest::newRow("low of channel 6 not below high") << false << "lowLimitEdit6"
                                                   << "57" << 56.0 << -100.0 << "-100"
                                                   << "Low alarm must be less than high alarm."
                                                   << "56";
}

void MainWindowAlarmTest::LimitEditsTakeOrRefuseTypedText() {
  QFETCH(bool, korean);
  QFETCH(QString, edit);
  QFETCH(QString, typed);
  QFETCH(double, high);
  QFETCH(double, low);
  QFETCH(QString, shown);
  QFETCH(QString, status);
  QFETCH(QString, title);

  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(korean)));
  MainWindow& window = h.Start();
  QVERIFY(window.Run().StartupDone);
  const int channel = edit.right(1).toInt();
  window.ShowStatus(QStringLiteral("(before)"));

  QLineEdit* e = Edit(window, edit);
  QVERIFY(e != nullptr);
  e->setText(typed);

  QCOMPARE(window.Settings()[0].HighAlarm[channel], high);
  QCOMPARE(window.Settings()[0].LowAlarm[channel], low);
  QCOMPARE(e->text(), shown);
  QCOMPARE(window.StatusText(), status);
  QCOMPARE(Control<LineChart>(window, "chart")->SeriesTitle(0), title);
}

void MainWindowAlarmTest::HighLimitEditsWaitForTheStartUp() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(false)));
  MainWindow& window = h.Start(false);
  const double before = window.Settings()[0].HighAlarm[1];
  Edit(window, QStringLiteral("highLimitEdit1"))->setText(QStringLiteral("120"));
  QCOMPARE(window.Settings()[0].HighAlarm[1], before);
}

void MainWindowAlarmTest::AnAlarmIsCarriedOutInTheWindow() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(false)));
  MainWindow& window = h.Start();
  Control<StepSpinBox>(window, "relayDelayBox")->setValue(0);

  double value = 25.0;
  RecordingEngine engine(h.clock, window.Settings()[0], [&](const std::string&, int) {
    ConvertedLine c;
    c.values[1] = value;
    return c;
  });
  Wire wire;
  GridRows rows(window);
  engine.SetLink(&wire);
  engine.SetDataFolder(MappedDataFolder(window.Run(), 0));
  engine.AddListener(&rows);
  window.AlarmCheck().AttachTo(engine);
  engine.BeginRecording();
  engine.PortOpened();
  QCOMPARE(wire.bytes, std::string("D0\r"));

  value = 60.0;
  engine.TakeSample();
  QVERIFY(RedCell(window, 0));
  QCOMPARE(wire.bytes, std::string("D0\rD1\r"));
  QVERIFY(Indicator(window) == IndicatorPair::kGreen);
  QCOMPARE(window.StatusText(),
           QStringLiteral("[0] 2024-01-31 14:03:09 CH1 High Alarm(60.000), Max is 56.000. "));

  value = 25.0;
  h.clock.AdvanceMs(60'000);
  engine.TakeSample();
  QVERIFY(!RedCell(window, 1));
  QVERIFY(RedCell(window, 0));
  QCOMPARE(wire.bytes, std::string("D0\rD1\rD0\r"));
  QVERIFY(Indicator(window) == IndicatorPair::kRed);

  // Unchecking the interlock during an alarm switches the relay off at once.
  value = 70.0;
  engine.TakeSample();
  QCOMPARE(wire.bytes, std::string("D0\rD1\rD0\rD1\r"));
  QTest::mouseClick(Control<QCheckBox>(window, "relayInterlockCheck"), Qt::LeftButton, {},
                    QPoint(5, 5));
  QVERIFY(!Control<QCheckBox>(window, "relayInterlockCheck")->isChecked());
  QCOMPARE(wire.bytes, std::string("D0\rD1\rD0\rD1\rD0\r"));

  const QByteArray log = ReadAll(EventLogPath(MappedDataFolder(window.Run(), 0), h.clock.Now()));
  QCOMPARE(log.count("CH1 High Alarm("), 2);
}

// Channel 3 alarmed (preferences.conf beside the settings file) besides channel 1: its alarm
// goes to the status line, marks the row in its own column only, and its end is said.
void MainWindowAlarmTest::AChannelThreeAlarmIsShownAndMarkedInItsColumn() {
  WindowHarness h;
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = 1;
  records[0].HighAlarm[3] = 80.0;
  records[0].LowAlarm[3] = 0.0;
  QVERIFY(SaveSettingsFile(h.paths.SettingsFile, records));
  Preferences preferences = Preferences::Defaults();
  preferences.Channels[3].Alarmed = true;
  QVERIFY(SavePreferences(PreferencesFilePath(h.paths.SettingsFile), preferences));
  MainWindow& window = h.Start();
  QVERIFY(window.Settings()[0].HighAlarm[3] == 80.0);

  double value3 = 85.0;
  RecordingEngine engine(h.clock, window.Settings()[0], [&](const std::string&, int) {
    ConvertedLine c;
    c.values[1] = 25.0;  // inside channel 1's -100 / 56
    c.values[3] = value3;
    return c;
  });
  Wire wire;
  GridRows rows(window);
  engine.SetLink(&wire);
  engine.SetDataFolder(MappedDataFolder(window.Run(), 0));
  engine.AddListener(&rows);
  window.AlarmCheck().AttachTo(engine);
  engine.BeginRecording();
  engine.PortOpened();

  engine.TakeSample();
  QCOMPARE(window.StatusText(),
           QStringLiteral("[0] 2024-01-31 14:03:09 CH3 High Alarm(85.000), Max is 80.000. "));
  QVERIFY(window.GridRows().AlarmMark(0, 3));
  QVERIFY(!window.GridRows().AlarmMark(0, 1));
  QVERIFY(!RedCell(window, 0));

  value3 = 50.0;
  h.clock.AdvanceMs(60'000);
  engine.TakeSample();
  QVERIFY(!window.GridRows().AlarmMark(1, 3));
  QVERIFY(window.GridRows().AlarmMark(0, 3));
  QCOMPARE(window.StatusText(), QStringLiteral("2024-01-31 14:04:09 CH3 alarm cleared"));
  // Channel 3 does not drive the relay: only the opening's switch-off went out.
  QCOMPARE(wire.bytes, std::string("D0\r"));
  const QByteArray log = ReadAll(EventLogPath(MappedDataFolder(window.Run(), 0), h.clock.Now()));
  QCOMPARE(log, QByteArray("[0] 2024-01-31 14:03:09 CH3 High Alarm(85.000), Max is 80.000. \r\n"));
}

// The event log cannot be written (a folder in its place), then can again: the window says so
// in the status line and the error log when it starts and when it ends, and clears the line.
void MainWindowAlarmTest::AFailingEventLogIsReportedAndClearedInTheWindow() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(false)));
  MainWindow& window = h.Start();
  double value = 60.0;
  RecordingEngine engine(h.clock, window.Settings()[0], [&](const std::string&, int) {
    ConvertedLine c;
    c.values[1] = value;
    return c;
  });
  Wire wire;
  engine.SetLink(&wire);
  engine.SetDataFolder(MappedDataFolder(window.Run(), 0));
  window.AlarmCheck().AttachTo(engine);
  engine.BeginRecording();
  engine.PortOpened();
  const QString eventLog = EventLogPath(MappedDataFolder(window.Run(), 0), h.clock.Now());
  QVERIFY(QDir().mkpath(eventLog));  // a folder where the file should be

  engine.TakeSample();
  const QString failing = window.StatusText();
  QVERIFY2(failing.contains(QStringLiteral("directory")), qPrintable(failing));
  const qsizetype linesWhileFailing = ReadAll(h.paths.ErrorLog).count('\n');
  QVERIFY2(linesWhileFailing >= 1, ReadAll(h.paths.ErrorLog).constData());

  QVERIFY(QDir(eventLog).removeRecursively());
  value = 25.0;  // the episode ends, and a new one writes an entry
  h.clock.AdvanceMs(60'000);
  engine.TakeSample();
  value = 60.0;
  h.clock.AdvanceMs(60'000);
  engine.TakeSample();
  QVERIFY(!window.StatusText().contains(QStringLiteral("directory")));
  QVERIFY2(ReadAll(h.paths.ErrorLog).count('\n') > linesWhileFailing,
           ReadAll(h.paths.ErrorLog).constData());
}

void MainWindowAlarmTest::SimulatedLoggerCrossingTheHighLimit() {
  WindowHarness h;
  // 150 +/- 100 deg C over 40 s: above 200 from about 3 s to 17 s after the logger started.
  Simulator sim(h, QStringLiteral("sine:150:100:40"));
  QVERIFY(sim.ready);
  MainWindow& window = OpenOnCom7(h);
  QCOMPARE(RelayLabel(window), QString());  // nothing commanded yet
  window.Recording().Start();
  QVERIFY(window.Recording().PortOpen());
  QCOMPARE(RelayLabel(window), QStringLiteral("Relay off"));  // the opening's "D0"
  QTRY_COMPARE_WITH_TIMEOUT(RelayLabel(window), QStringLiteral("Relay on"), 20000);
  QTRY_VERIFY_WITH_TIMEOUT(sim.RelayCommands().size() >= 2, 40000);
  const int n = window.Recording().Engine().SampleCount();
  QCOMPARE(sim.RelayCommands(), (QStringList{"D1", "D0"}));
  QCOMPARE(RelayLabel(window), QStringLiteral("Relay off"));
  // The status line no longer shows the episode's last alarm: it says the episode ended.
  const QString status = window.StatusText();
  QVERIFY2(status.startsWith(QStringLiteral("2024-01-31 ")) &&
               status.endsWith(QStringLiteral(" CH1 alarm cleared")),
           qPrintable(status));

  int red = 0;
  for (int row = 0; row < n; ++row) {
    red += RedCell(window, row) ? 1 : 0;
  }
  QVERIFY(red >= 3);
  QVERIFY(!RedCell(window, n - 1));
  QCOMPARE(EventLogEntries(window), red);
  QVERIFY(Indicator(window) == IndicatorPair::kRed);
  window.Recording().ClosePort();
}

void MainWindowAlarmTest::SimulatedLoggerWithTheInterlockUnchecked() {
  WindowHarness h;
  Simulator sim(h, QStringLiteral("300"));
  QVERIFY(sim.ready);
  MainWindow& window = OpenOnCom7(h);
  QTest::mouseClick(Control<QCheckBox>(window, "relayInterlockCheck"), Qt::LeftButton, {},
                    QPoint(5, 5));
  QVERIFY(!Control<QCheckBox>(window, "relayInterlockCheck")->isChecked());
  window.Recording().Start();
  QTRY_VERIFY_WITH_TIMEOUT(window.Recording().Engine().SampleCount() >= 3, 15000);
  QVERIFY(RedCell(window, 0) && RedCell(window, 2));
  QVERIFY(window.StatusText().contains(QStringLiteral("CH1 High Alarm(")));
  QVERIFY(EventLogEntries(window) >= 3);
  QVERIFY(sim.RelayCommands().isEmpty());
  window.Recording().ClosePort();
}

// Once the recording stops, nothing watches the alarm: a relay it switched on may be switched
// off first ("D0" before the port closes), or left on as the user says. A relay that is off
// asks nothing and sends nothing. What the simulator heard is complete up to the next
// Start's "DK".
void MainWindowAlarmTest::StopAsksToSwitchOffTheAlarmsRelay_data() {
  QTest::addColumn<bool>("korean");
  QTest::addColumn<QString>("profile");  // channel 1
  QTest::addColumn<bool>("switchOff");   // the answer to the relay question
  QTest::addColumn<QStringList>("boxes");
  QTest::addColumn<QString>("label");  // the relay label after Stop
  QTest::addColumn<QStringList>("commands");
  const QString stop = QStringLiteral("Recording Stop?");
  const QString relay = QStringLiteral(
      "The D/O relay is on, switched on by an alarm. Nothing watches the alarm after this.\n"
      "Switch the relay off?");
  QTest::newRow("relay on, switched off")
      << false << "300" << true << QStringList{stop, relay} << "Relay off"
      << QStringList{"D0", "DK", "D1", "D0", "D0", "DK"};
  QTest::newRow("relay on, left on") << false << "300" << false << QStringList{stop, relay}
                                     << "Relay on" << QStringList{"D0", "DK", "D1", "D0", "DK"};
  QTest::newRow("relay on, Korean")
      << true << "300" << true
      << QStringList{QStringLiteral("기록을 중지하시겠습니까?"),
                     QStringLiteral("알람으로 켜진 D/O 릴레이가 켜져 있습니다. 이후에는 알람을 "
                                    "감시하지 않습니다.\n릴레이를 끄시겠습니까?")}
      << QStringLiteral("릴레이 꺼짐") << QStringList{"D0", "DK", "D1", "D0", "D0", "DK"};
  QTest::newRow("relay off") << false << "25" << true << QStringList{stop} << "Relay off"
                             << QStringList{"D0", "DK", "D0", "DK"};
}

void MainWindowAlarmTest::StopAsksToSwitchOffTheAlarmsRelay() {
  QFETCH(bool, korean);
  QFETCH(QString, profile);
  QFETCH(bool, switchOff);
  QFETCH(QStringList, boxes);
  QFETCH(QString, label);
  QFETCH(QStringList, commands);
  WindowHarness h;
  Simulator sim(h, profile);
  QVERIFY(sim.ready);
  MainWindow& window = OpenOnCom7(h, korean);
  auto* start = Control<QPushButton>(window, "startButton");
  QTest::mouseClick(start, Qt::LeftButton);
  QVERIFY(window.Recording().PortOpen());
  QTRY_VERIFY_WITH_TIMEOUT(window.Recording().Engine().SampleCount() >= 1, 15000);
  const bool alarm = profile == QStringLiteral("300");
  QCOMPARE(RelayLabel(window),
           korean ? QStringLiteral("릴레이 켜짐")
                  : (alarm ? QStringLiteral("Relay on") : QStringLiteral("Relay off")));

  h.asker.Answers = {true, switchOff};
  QTest::mouseClick(Control<QPushButton>(window, "stopButton"), Qt::LeftButton);
  QVERIFY(!window.Recording().PortOpen());
  QStringList asked;
  for (const ScriptedAsker::Shown& box : h.asker.Boxes) {
    QCOMPARE(box.kind, QStringLiteral("yesno"));
    asked << box.text;
  }
  QCOMPARE(asked, boxes);
  QCOMPARE(RelayLabel(window), label);

  h.asker.Answers.clear();
  QTest::mouseClick(start, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!CommandsToTheSecondStart(sim.logger).isEmpty(), 10000);
  QCOMPARE(CommandsToTheSecondStart(sim.logger), commands);
  window.Recording().ClosePort();
}

// At the exit as at Stop: the relay question after the exit's, and "D0" before the port closes.
void MainWindowAlarmTest::ExitAsksToSwitchOffTheAlarmsRelay() {
  WindowHarness h;
  Simulator sim(h, QStringLiteral("300"));
  QVERIFY(sim.ready);
  MainWindow& window = OpenOnCom7(h);
  window.Recording().Start();
  QTRY_COMPARE_WITH_TIMEOUT(RelayLabel(window), QStringLiteral("Relay on"), 15000);
  h.asker.Answers = {true, true};
  QVERIFY(window.close());
  QCOMPARE(h.asker.Boxes.size(), 2u);
  QCOMPARE(h.asker.Boxes[0].kind, QStringLiteral("okcancel"));
  QCOMPARE(h.asker.Boxes[1].kind, QStringLiteral("yesno"));
  QVERIFY(h.asker.Boxes[1].text.startsWith(QStringLiteral("The D/O relay is on")));
  QVERIFY(!window.Recording().PortOpen());
  QTRY_COMPARE_WITH_TIMEOUT(sim.logger.Commands(), (QStringList{"D0", "DK", "D1", "D0"}), 5000);
}

// The test class with Q_OBJECT is defined in this source file, so moc's output has to be included
// below it; otherwise the class's meta object would be missing at link time.
QELVO_QTEST_MAIN(MainWindowAlarmTest)
#include "main_window_alarm_test.moc"
