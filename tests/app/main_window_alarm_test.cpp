// The window's alarm side offscreen: the limit edits as a table of typed texts, the start-up
// guard, and an alarm carried out on the status line, the grid, the link indicator, the relay
// and the event log.
#include <QCheckBox>
#include <QColor>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <string>

#include "app/link_indicator.h"
#include "app/window_alarms.h"
#include "app/window_harness.h"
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

QLineEdit* Edit(MainWindow& form, const QString& name) { return form.findChild<QLineEdit*>(name); }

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
  // Needed where a test drives an engine of its own: the rows of that engine's samples must still
  // land in the window's grid, where the alarm marks are looked up.
  explicit GridRows(MainWindow& form) : form_(form) {}
  void ListSample(const Sample& s) override {
    form_.GridRows().AppendGridRow(s.time, s.values[1], s.values[2]);
  }

 private:
  MainWindow& form_;
};

// The link indicator's current pair of lamps.
LinkIndicator::Pair Indicator(MainWindow& form) {
  return Control<LinkIndicator>(form, "linkIndicator")->Current();
}

// By data row, from 0.
bool RedCell(MainWindow& form, int row) { return form.GridRows().RowAlarmMark(row); }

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

// Record 0 in English, type K, one sample per line, on COM7; channel 1's limits -100 / 200.
MainWindow& OpenOnCom7(WindowHarness& h) {
  SettingsRecords records;
  ApplyDefaults(records);
  LoggerSettings& r = records[0];
  r.English = 1;
  r.PortIndex = 7;
  r.TcType = kTypeK;
  r.ChannelType.fill(kTypeK);
  r.SampleIntervalMin = 0;
  r.HighAlarm[1] = 200.0;
  r.LowAlarm[1] = -100.0;
  r.RelayDelayMin = 0;
  // QVERIFY returns from the function without a value, which one that returns a reference cannot
  // do, so a failed write ends the whole program.
  if (!SaveSettingsFile(h.paths.SettingsFile, records)) {
    qFatal("cannot write the settings fixture");
  }
  // The settings file has to be on disk before the window starts. The lambda below holds the
  // harness by reference, so the harness must outlive the sampling timer's ticks.
  MainWindow& form = h.Start();
  // The fake clock moves with the sampling timer, one second a tick.
  QObject::connect(&form.Recording().Session().SamplingTimer(), &QTimer::timeout, &form,
                   [&h] { h.clock.AdvanceMs(1000); });
  return form;
}

// Alarm entries of the event logs of the data folder.
int EventLogEntries(MainWindow& form) {
  int n = 0;
  QDirIterator it(MappedDataFolder(form.Run(), 0), {QStringLiteral("*.eve")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    // Counts occurrences of the text in each log found, subfolders included, so entries spread
    // over several files add up.
    n += static_cast<int>(ReadAll(it.next()).count(" CH1 High Alarm("));
  }
  return n;
}

}  // namespace

// Qt Test runs each private slot as a test, in the order of declaration. A slot whose name ends in
// _data is not a test: it fills the table for the slot of the same name, which then runs once per
// row.
class MainWindowAlarmTest : public QObject {
  Q_OBJECT

 private slots:
  void LimitEditsTakeOrRefuseTypedText_data();
  void LimitEditsTakeOrRefuseTypedText();
  void HighLimitEditsWaitForTheStartUp();
  void AnAlarmIsCarriedOutInTheWindow();
  void SimulatedLoggerCrossingTheHighLimit();
  void SimulatedLoggerWithTheInterlockUnchecked();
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

  // The test puts this text on the status line before typing. A row that expects it says the edit
  // left the status alone, while an empty status says the edit cleared it.
  const QString keep = QStringLiteral("(before)");
  QTest::newRow("high taken") << false << "highLimitEdit1"
                              << "120" << 120.0 << -100.0 << "120"
                              << ""
                              << "120";
  // The limit of channel 3 is taken, but the title stays at 56: the chart's high-limit line is
  // named after channel 1's limit.
  QTest::newRow("high of channel 3") << false << "highLimitEdit3"
                                     << "75.5" << 75.5 << -100.0 << "75.5"
                                     << ""
                                     << "56";
  // A refused text is replaced in the edit by the limit still in force, here 56.
  QTest::newRow("high not a number") << false << "highLimitEdit1"
                                     << "-" << 56.0 << -100.0 << "56"
                                     << "Invalid data"
                                     << "56";
  // Equal limits are refused too: -100 is not above the low limit of -100.
  QTest::newRow("high not above low") << false << "highLimitEdit2"
                                      << "-100" << 56.0 << -100.0 << "56"
                                      << "High alarm must be greater than low alarm."
                                      << "56";
  QTest::newRow("high korean") << true << "highLimitEdit1"
                               << "x1" << 56.0 << -100.0 << "56"
                               << "상한치가 올바르지 않습니다."
                               << "56";
  // An emptied edit is neither taken nor refused: it stays empty without a message, so a user can
  // clear it before typing a new number.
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
  // The mirror case of the high limit: 56 equals the high limit and is refused.
  QTest::newRow("low not below high") << false << "lowLimitEdit1"
                                      << "56" << 56.0 << -100.0 << "-100"
                                      << "Low alarm must be less than high alarm."
                                      << "56";
  QTest::newRow("low korean refused") << true << "lowLimitEdit1"
                                      << "60" << 56.0 << -100.0 << "-100"
                                      << "하한치는 상한치보다 작아야 합니다."
                                      << "56";
  // Unlike channel 1's, this low limit is not applied while typing: the edit shows 10, but the
  // record keeps -100 and no message appears.
  QTest::newRow("low of channel 2 waits for the save")
      << false << "lowLimitEdit2"
      << "10" << 56.0 << -100.0 << "10" << keep << "56";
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
  MainWindow& form = h.Start();
  // Before the start-up is done a typed high limit is ignored, and the rows that expect a change
  // would fail for the wrong reason.
  QVERIFY(form.Run().StartupDone);
  // The channel is the last digit of the edit's name, so highLimitEdit3 gives 3. This holds for
  // one-digit channels only.
  const int channel = edit.right(1).toInt();
  form.ShowStatus(QStringLiteral("(before)"));

  QLineEdit* e = Edit(form, edit);
  QVERIFY(e != nullptr);
  // setText() emits textChanged but not textEdited, so this reaches the window only through a
  // handler of the former.
  e->setText(typed);

  QCOMPARE(form.Settings()[0].HighAlarm[channel], high);
  QCOMPARE(form.Settings()[0].LowAlarm[channel], low);
  QCOMPARE(e->text(), shown);
  QCOMPARE(form.StatusText(), status);
  QCOMPARE(Control<LineChart>(form, "chart")->SeriesTitle(0), title);
}

void MainWindowAlarmTest::HighLimitEditsWaitForTheStartUp() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(false)));
  MainWindow& form = h.Start(false);
  const double before = form.Settings()[0].HighAlarm[1];
  // The same text is taken in the first row of the table above, once the start-up is done; here
  // the limit must stay as it was.
  Edit(form, QStringLiteral("highLimitEdit1"))->setText(QStringLiteral("120"));
  QCOMPARE(form.Settings()[0].HighAlarm[1], before);
}

void MainWindowAlarmTest::AnAlarmIsCarriedOutInTheWindow() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(false)));
  MainWindow& form = h.Start();
  // With no delay the relay has to follow each sample at once, and the checks below can read the
  // wire right after TakeSample().
  Control<StepSpinBox>(form, "relayDelayBox")->setValue(0);

  double value = 25.0;
  // The converter ignores the line it is given and returns the captured variable for channel 1, so
  // assigning to value decides what the next TakeSample() reads.
  RecordingEngine engine(h.clock, form.Settings()[0], [&](const std::string&, int) {
    ConvertedLine c;
    c.values[1] = value;
    return c;
  });
  Wire wire;
  GridRows rows(form);
  // The link, the folder and the listeners are all in place before the recording begins, so the
  // first command and the first row are not missed.
  engine.SetLink(&wire);
  engine.SetDataFolder(MappedDataFolder(form.Run(), 0));
  engine.AddListener(&rows);
  form.AlarmCheck().AttachTo(engine, &wire);
  engine.BeginRecording();
  engine.PortOpened();
  // The relay is switched off once at the opening, before any sample has been taken.
  QCOMPARE(wire.bytes, std::string("D0\r"));

  // 60 lies above the default high limit of 56, so this one sample must show in the grid, on the
  // wire, in the indicator and on the status line.
  value = 60.0;
  engine.TakeSample();
  QVERIFY(RedCell(form, 0));
  QCOMPARE(wire.bytes, std::string("D0\rD1\r"));
  QVERIFY(Indicator(form) == LinkIndicator::Pair::Green);
  QCOMPARE(form.StatusText(),
           QStringLiteral("[0] 2024-01-31 14:03:09 CH1 High Alarm(60.000), Max is 56.000. "));

  // Back between -100 and 56: the relay goes off and the indicator changes from the Green pair to
  // Red, while the mark on row 0 stays as a record of the alarm.
  value = 25.0;
  h.clock.AdvanceMs(60'000);
  engine.TakeSample();
  QVERIFY(!RedCell(form, 1));
  QVERIFY(RedCell(form, 0));
  QCOMPARE(wire.bytes, std::string("D0\rD1\rD0\r"));
  QVERIFY(Indicator(form) == LinkIndicator::Pair::Red);

  // Unchecking the interlock during an alarm switches the relay off at once.
  value = 70.0;
  engine.TakeSample();
  QCOMPARE(wire.bytes, std::string("D0\rD1\rD0\rD1\r"));
  // The click goes near the corner because the centre of a wide check box can lie outside the part
  // that reacts. The next check proves that the box was toggled.
  QTest::mouseClick(Control<QCheckBox>(form, "relayInterlockCheck"), Qt::LeftButton, {},
                    QPoint(5, 5));
  QVERIFY(!Control<QCheckBox>(form, "relayInterlockCheck")->isChecked());
  QCOMPARE(wire.bytes, std::string("D0\rD1\rD0\rD1\rD0\r"));

  // Two entries, for the samples at 60 and 70; neither the return to 25 nor the unchecking adds
  // one.
  const QByteArray log = ReadAll(EventLogPath(MappedDataFolder(form.Run(), 0), h.clock.Now()));
  QCOMPARE(log.count("CH1 High Alarm("), 2);
}

void MainWindowAlarmTest::SimulatedLoggerCrossingTheHighLimit() {
  WindowHarness h;
  // 150 +/- 100 deg C over 40 s: above 200 from about 3 s to 17 s after the logger started.
  Simulator sim(h, QStringLiteral("sine:150:100:40"));
  QVERIFY(sim.ready);
  MainWindow& form = OpenOnCom7(h);
  form.Recording().Start();
  QVERIFY(form.Recording().PortOpen());
  // The wait keeps the event loop running, which the sampling needs, and 40 s spans one full
  // period of the sine, with its rise above the limit and its fall.
  QTRY_VERIFY_WITH_TIMEOUT(sim.RelayCommands().size() >= 2, 40000);
  // No events are processed from here until the checks are done, so this count, the grid and the
  // log all describe the same samples.
  const int n = form.Recording().Engine().SampleCount();
  // One command per change: the samples in between, still above the limit, do not send D1 again.
  QCOMPARE(sim.RelayCommands(), (QStringList{"D1", "D0"}));

  int red = 0;
  for (int row = 0; row < n; ++row) {
    red += RedCell(form, row) ? 1 : 0;
  }
  QVERIFY(red >= 3);
  // The sample that switched the relay off is within the limits, so the newest row has no mark.
  QVERIFY(!RedCell(form, n - 1));
  QCOMPARE(EventLogEntries(form), red);
  QVERIFY(Indicator(form) == LinkIndicator::Pair::Red);
  // Locals are destroyed in reverse order, the simulator before the harness, so the window lets go
  // of the port while the logger is still there.
  form.Recording().ClosePort();
}

void MainWindowAlarmTest::SimulatedLoggerWithTheInterlockUnchecked() {
  WindowHarness h;
  // A steady 300 is above the limit of 200 at every sample, so the alarm never ends during the
  // test.
  Simulator sim(h, QStringLiteral("300"));
  QVERIFY(sim.ready);
  MainWindow& form = OpenOnCom7(h);
  // Unchecked before the recording starts, so that even the first alarm finds the interlock off.
  QTest::mouseClick(Control<QCheckBox>(form, "relayInterlockCheck"), Qt::LeftButton, {},
                    QPoint(5, 5));
  QVERIFY(!Control<QCheckBox>(form, "relayInterlockCheck")->isChecked());
  form.Recording().Start();
  QTRY_VERIFY_WITH_TIMEOUT(form.Recording().Engine().SampleCount() >= 3, 15000);
  QVERIFY(RedCell(form, 0) && RedCell(form, 2));
  QVERIFY(form.StatusText().contains(QStringLiteral("CH1 High Alarm(")));
  QVERIFY(EventLogEntries(form) >= 3);
  // The marks, the status and the log above show that the alarm was raised; only the relay must
  // stay silent.
  QVERIFY(sim.RelayCommands().isEmpty());
  form.Recording().ClosePort();
}

// The test class with Q_OBJECT is defined in this source file, so moc's output has to be included
// below it; otherwise the class's meta object would be missing at link time.
QELVO_QTEST_MAIN(MainWindowAlarmTest)
#include "main_window_alarm_test.moc"
