// The main window's pages as a user meets them: what start-up restores from the settings,
// what the save keeps, the typed port name, the link lamps, the live grid's rows after a
// history draw, Qt's own texts in Korean, and errors thrown inside a handler.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <limits>
#include <stdexcept>

#include "app/configuration_page.h"
#include "app/error_log.h"
#include "app/window_harness.h"
#include "core/datetime.h"
#include "core/guarded_connect.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "record/log_format.h"
#include "record/log_store.h"
#include "support/logger_simulator.h"
#include "support/qelvo_test_main.h"
#include "ui/line_chart.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

// Defaults in English (or Korean), changed by `edit` before they are written.
template <typename Edit>
void WriteSettings(const WindowHarness& h, bool english, Edit edit) {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = english ? 1 : 0;
  edit(records[0]);
  if (!SaveSettingsFile(h.paths.SettingsFile, records)) {
    qFatal("cannot write the settings fixture");
  }
}

void WriteSettings(const WindowHarness& h, bool english) {
  WriteSettings(h, english, [](LoggerSettings&) {});
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

QList<QLabel*> Lamps(MainWindow& f) {
  return {Control<QLabel>(f, "redLampLit"), Control<QLabel>(f, "redLampDark"),
          Control<QLabel>(f, "greenLampLit"), Control<QLabel>(f, "greenLampDark")};
}

bool AnyLampVisible(MainWindow& f) {
  for (QLabel* lamp : Lamps(f)) {
    if (lamp->isVisible()) {
      return true;
    }
  }
  return false;
}

// An Asker whose input box fails: the error a handler meets halfway.
class FailingInputAsker final : public Asker {
 public:
  bool ConfirmOkCancel(QWidget*, const QString&, const QString&) override { return false; }
  bool ConfirmYesNo(QWidget*, const QString&, const QString&) override { return false; }
  void Inform(QWidget*, const QString&, const QString&) override {}
  void Critical(QWidget*, const QString&, const QString&) override {}
  QString Input(QWidget*, const QString&, const QString&, const QString&) override {
    throw std::runtime_error("the input box failed");
  }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
  void ShowReference(QWidget*, const QString&, const std::vector<ReferenceRow>&) override {}
  bool ChoosePrinter(QWidget*, QPrinter&) override { return false; }
  bool PreviewPrint(QWidget*, QPrinter&, const PrintPainter&) override { return false; }
  void Beep() override {}
};

}  // namespace

class MainWindowPageStateTest : public QObject {
  Q_OBJECT

 private slots:
  void StoredValueAxisRangeIsRestored_data();
  void StoredValueAxisRangeIsRestored();
  void DamagedReadOnlyFieldsDoNotBlockTheSave();
  void TypedPortNameThatNamesNoItemIsNoPort_data();
  void TypedPortNameThatNamesNoItemIsNoPort();
  void LinkLampsAreHiddenUntilARecordingStarts();
  void LinkLampsGoOutWhenDrawStopsTheRecording();
  void GridRowsAre15PixelsHigh();
  void ShortHistoryDrawScrollsToTheLastRow();
  void KoreanRunShowsQtsOwnTextsInKorean();
  void ExceptionInAHandlerStaysInTheHandler();
  void GuardedSlotsTakeTheSignalsArguments();
};

void MainWindowPageStateTest::StoredValueAxisRangeIsRestored_data() {
  QTest::addColumn<double>("min");
  QTest::addColumn<double>("max");
  QTest::newRow("above the design maximum of 120") << 200.0 << 800.0;
  QTest::newRow("minimum just above 120") << 130.5 << 131.0;
  QTest::newRow("below zero") << -500.0 << -100.0;
  QTest::newRow("around the design range") << -20.0 << 350.0;
}

void MainWindowPageStateTest::StoredValueAxisRangeIsRestored() {
  QFETCH(double, min);
  QFETCH(double, max);
  WindowHarness h;
  WriteSettings(h, true, [&](LoggerSettings& r) {
    r.YAxisMin = min;
    r.YAxisMax = max;
  });
  MainWindow& f = h.Start();
  QCOMPARE(Control<LineChart>(f, "chart")->LeftMin(), min);
  QCOMPARE(Control<LineChart>(f, "chart")->LeftMax(), max);
  QCOMPARE(Control<LineChart>(f, "chart")->yAxis->range().lower, min);
  QCOMPARE(Control<LineChart>(f, "chart")->yAxis->range().upper, max);
  // Esc in the Y-minimum box (the box's answer is then its proposal) keeps the stored value.
  Control<QAction>(f, "axisMinAction")->trigger();
  QCOMPARE(f.Settings()[0].YAxisMin, min);
  h.asker.Answers = {true};
  QVERIFY(f.close());
  SettingsRecords saved;
  QVERIFY(LoadSettings(h.paths.SettingsFile, saved));
  QCOMPARE(saved[0].YAxisMin, min);
  QCOMPARE(saved[0].YAxisMax, max);
}

// inf or nan in the file's read-only fields made the save fail with "Invalid data" at every
// exit, so nothing could be saved any more.
void MainWindowPageStateTest::DamagedReadOnlyFieldsDoNotBlockTheSave() {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  WindowHarness h;
  WriteSettings(h, true, [&](LoggerSettings& r) {
    r.SupplyVoltage = inf;
    r.CorrA1 = nan;
    r.CorrA0 = -inf;
  });
  MainWindow& f = h.Start();
  ChannelControl<QLineEdit>(f, "highLimitEdit", 1)->setText(QStringLiteral("77"));
  h.asker.Answers = {true};
  QVERIFY(f.close());
  QCOMPARE(h.asker.Beeps, 0);
  QCOMPARE(h.asker.Boxes.size(), std::size_t{1});  // the exit question only
  SettingsRecords saved;
  QVERIFY(LoadSettings(h.paths.SettingsFile, saved));
  QCOMPARE(saved[0].HighAlarm[1], 77.0);
  QVERIFY(SameBits(saved[0].SupplyVoltage, inf));
  QVERIFY(SameBits(saved[0].CorrA1, nan));
  QVERIFY(SameBits(saved[0].CorrA0, -inf));
}

void MainWindowPageStateTest::TypedPortNameThatNamesNoItemIsNoPort_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("saved");
  QTest::newRow("a port the box does not list") << QStringLiteral("COM77") << 0;
  QTest::newRow("nothing") << QString() << 0;
  QTest::newRow("another listed port") << QStringLiteral("COM5") << 5;
  QTest::newRow("a listed port in small letters") << QStringLiteral("com2") << 2;
}

// The box showed COM77 while Get Configure opened COM3 (the last item chosen), and the
// exit saved COM3.
void MainWindowPageStateTest::TypedPortNameThatNamesNoItemIsNoPort() {
  QFETCH(QString, typed);
  QFETCH(int, saved);
  WindowHarness h;
  WriteSettings(h, true, [](LoggerSettings& r) { r.PortIndex = 3; });
  MainWindow& f = h.Start();
  f.RevealConfigurationPage();
  QCOMPARE(Control<QComboBox>(f, "portCombo")->currentText(), QStringLiteral("COM3"));
  Control<QComboBox>(f, "portCombo")->lineEdit()->selectAll();
  QTest::keyClicks(Control<QComboBox>(f, "portCombo")->lineEdit(), typed);
  if (typed.isEmpty()) {
    QTest::keyClick(Control<QComboBox>(f, "portCombo")->lineEdit(), Qt::Key_Delete);
  }
  QCOMPARE(Control<QComboBox>(f, "portCombo")->currentText(), typed);
  QCOMPARE(Control<ConfigurationPage>(f, "configurationPage")->Port().ChosenPortIndex(), saved);
  if (saved == 0) {
    Control<QPushButton>(f, "getConfigurationButton")->click();
    QCOMPARE(f.StatusText(), QStringLiteral("Select your communication port."));
    QVERIFY(Control<QPushButton>(f, "getConfigurationButton")->isEnabled());
  }
  h.asker.Answers = {true};
  QVERIFY(f.close());
  SettingsRecords stored;
  QVERIFY(LoadSettings(h.paths.SettingsFile, stored));
  QCOMPARE(stored[0].PortIndex, saved);
}

// The red lamp was lit at idle after start-up.
void MainWindowPageStateTest::LinkLampsAreHiddenUntilARecordingStarts() {
  for (const bool english : {true, false}) {
    WindowHarness h;
    WriteSettings(h, english);
    MainWindow& f = h.Start(false);
    QVERIFY(!AnyLampVisible(f));  // before the start-up step
    f.onStartupTimer();
    QVERIFY(!AnyLampVisible(f));
    // A draw with nothing recorded leaves them dark too.
    f.History().Draw();
    QVERIFY(!AnyLampVisible(f));
  }
}

// A recording stopped through Draw left a lamp lit.
void MainWindowPageStateTest::LinkLampsGoOutWhenDrawStopsTheRecording() {
  WindowHarness h;
  WriteSettings(h, true, [](LoggerSettings& r) {
    r.PortIndex = 7;
    r.SampleIntervalMin = 0;
  });
  LoggerSimulator sim(
      {},
      SimulatorPlace{.port = QStringLiteral("COM7"), .portMap = h.paths.PortMap, .logFile = {}});
  QVERIFY(!sim.Device().isEmpty());  // it printed its pseudo-terminal: the map is written
  MainWindow& f = h.Start();
  Control<QPushButton>(f, "startButton")->click();
  QVERIFY2(f.Recording().PortOpen(), qPrintable(f.StatusText()));
  QTRY_VERIFY_WITH_TIMEOUT(AnyLampVisible(f), 10000);
  h.asker.Answers = {true};  // "stop the recording?"
  f.History().Draw();
  QVERIFY(!f.Recording().PortOpen());
  QVERIFY(!AnyLampVisible(f));
  // Lines still under way (posted before the port closed) change nothing.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QVERIFY(!AnyLampVisible(f));
}

// The rows were 23 pixels high (the font's minimum), so about 21 showed instead of 31.
void MainWindowPageStateTest::GridRowsAre15PixelsHigh() {
  WindowHarness h;
  WriteSettings(h, true);
  MainWindow& f = h.Start();
  QCOMPARE(Control<QTableView>(f, "sampleGrid")->verticalHeader()->defaultSectionSize(), 15);
  QCOMPARE(Control<QTableView>(f, "sampleGrid")->rowHeight(0), 15);
}

// After a draw that needed no pause the grid stayed at its top row.
void MainWindowPageStateTest::ShortHistoryDrawScrollsToTheLastRow() {
  WindowHarness h;
  WriteSettings(h, true);
  MainWindow& f = h.Start();
  const QDate day(2024, 1, 31);
  const QString folder = DayFolderPath(MappedDataFolder(f.Run(), 0), day);
  QVERIFY(QDir().mkpath(folder));
  const QString hourFile = folder + QStringLiteral("14.TLG");
  LogHeader header;
  SetText(header.JobTitle, QStringLiteral("kiln"));
  QVERIFY(WriteLogHeader(hourFile, header));
  for (int m = 0; m < 60; ++m) {
    const double t = ToDateTimeValue(QDateTime(day, QTime(14, m, 30)));
    QVERIFY(AppendLogRecord(hourFile, TwoChannelLogRecord(t, 100.0, 20.0 + m, 10.0, 24.5)));
  }
  Control<QDateTimeEdit>(f, "startDateEdit")->setDate(day);
  Control<QDateTimeEdit>(f, "endDateEdit")->setDate(day);
  Control<StepSpinBox>(f, "startHourBox")->setValue(14);
  Control<StepSpinBox>(f, "startMinuteBox")->setValue(0);
  Control<StepSpinBox>(f, "endHourBox")->setValue(14);
  Control<StepSpinBox>(f, "endMinuteBox")->setValue(59);
  f.History().Draw();
  QCOMPARE(Control<LineChart>(f, "chart")->PointCount(1), 60);
  QScrollBar* bar = Control<QTableView>(f, "sampleGrid")->verticalScrollBar();
  QVERIFY(bar->maximum() > 0);
  QTRY_COMPARE(bar->value(), bar->maximum());
  // The newest row is in view, as after a live sample.
  const int newest = Control<QTableView>(f, "sampleGrid")->currentIndex().row();
  QVERIFY(newest > 0);
  const QRect rowRect =
      Control<QTableView>(f, "sampleGrid")
          ->visualRect(Control<QTableView>(f, "sampleGrid")->model()->index(newest, 0));
  QVERIFY(Control<QTableView>(f, "sampleGrid")->viewport()->rect().contains(rowRect));
}

// The message boxes said "OK" and "Cancel" in a Korean run.
void MainWindowPageStateTest::KoreanRunShowsQtsOwnTextsInKorean() {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!QFile::exists(folder + QStringLiteral("/qtbase_ko.qm"))) {
    QSKIP("Qt's Korean translations are not installed (Debian: qt6-translations-l10n)");
  }
  const auto okText = [] { return QCoreApplication::translate("QPlatformTheme", "OK"); };
  {
    WindowHarness h;
    WriteSettings(h, false);
    MainWindow& f = h.Start();
    QCOMPARE(okText(), QStringLiteral("확인"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("취소"));
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("c"), QStringLiteral("t"),
                    QMessageBox::Ok | QMessageBox::Cancel, &f);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("확인"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("취소"));
  }
  // An English run, and a Korean window gone, keep Qt's English.
  QCOMPARE(okText(), QStringLiteral("OK"));
  WindowHarness h;
  WriteSettings(h, true);
  h.Start();
  QCOMPARE(okText(), QStringLiteral("OK"));
}

// The exception went on through the signal's delivery (undefined in Qt) and out of
// QAction::trigger.
void MainWindowPageStateTest::ExceptionInAHandlerStaysInTheHandler() {
  WindowHarness h;
  WriteSettings(h, true, [](LoggerSettings& r) { r.YAxisMax = 350; });
  FailingInputAsker asker;
  MainWindow f(h.paths, h.clock, asker);
  f.show();
  f.onStartupTimer();
  f.ShowStatus(QStringLiteral("before"));
  bool thrown = false;
  try {
    Control<QAction>(f, "axisMaxAction")->trigger();
  } catch (...) {
    thrown = true;
  }
  QVERIFY(!thrown);
  QCOMPARE(ReadAll(h.paths.ErrorLog),
           QByteArray(" 2024-01-31 14:03:09 : QAction ===> the input box failed\r\n"));
  // The rest of the handler was skipped; the window goes on.
  QCOMPARE(Control<LineChart>(f, "chart")->LeftMax(), 350.0);
  QCOMPARE(f.StatusText(), QStringLiteral("before"));
  Control<QAction>(f, "axisMinAction")->trigger();
  QCOMPARE(ReadAll(h.paths.ErrorLog).count('\n'), 2);
}

void MainWindowPageStateTest::GuardedSlotsTakeTheSignalsArguments() {
  WindowHarness h;
  WriteSettings(h, true);
  MainWindow& f = h.Start();
  // A slot that takes the signal's argument.
  QLineEdit edit;
  QString seen;
  ConnectGuarded(&edit, &QLineEdit::textChanged, &f, [&](const QString& text) {
    seen = text;
    throw std::runtime_error(text.toStdString());
  });
  edit.setText(QStringLiteral("Tref is not a number"));
  QCOMPARE(seen, QStringLiteral("Tref is not a number"));
  QCOMPARE(ReadAll(h.paths.ErrorLog),
           QByteArray(" 2024-01-31 14:03:09 : QLineEdit ===> Tref is not a number\r\n"));
  // A private signal (its tag argument never reaches the slot) delivered by the event loop.
  QTimer tick;
  tick.setSingleShot(true);
  int ticks = 0;
  ConnectGuarded(&tick, &QTimer::timeout, &f, [&] {
    ++ticks;
    throw std::out_of_range("tick");
  });
  tick.start(0);
  QTRY_COMPARE(ticks, 1);
  QTRY_COMPARE(ReadAll(h.paths.ErrorLog).count('\n'), 2);
  QVERIFY(ReadAll(h.paths.ErrorLog).endsWith(" : QTimer ===> tick\r\n"));
  // An error the window itself reports carries the window's name of old.
  QCOMPARE(ErrorLogClassName(&f), QStringLiteral("qelvo::TForm1"));
}

QELVO_QTEST_MAIN(MainWindowPageStateTest)
#include "main_window_page_state_test.moc"
