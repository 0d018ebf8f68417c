// The audit trail in the main window offscreen: a limit typed and a channel's alarm box
// clicked with real events, Start and Stop and Get Configure against the logger simulator on
// a pseudo-terminal and a CSV export each leave their lines; File -> Audit trail... lists the lines
// of the range below the chart, in both languages.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/window_audit.h"
#include "app/window_harness.h"
#include "core/hash_chain.h"
#include "record/audit_trail.h"
#include "support/logger_simulator.h"
#include "support/qelvo_test_main.h"
#include "ui/widgets.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

// Starts from the defaults and overrides only the first record, so values not set here, such as
// the high alarm of 56 that the tests expect, come from ApplyDefaults.
SettingsRecords Records(bool korean, int portIndex = 0) {
  SettingsRecords records;
  ApplyDefaults(records);
  LoggerSettings& r = records[0];
  r.English = korean ? 0 : 1;
  // Index 0 appears in the trail as port "none", 3 as COM3 and 7 as COM7.
  r.PortIndex = portIndex;
  r.TcType = kTypeK;
  // With every channel at type K, a readout that reports another type shows up as a change.
  r.ChannelType.fill(kTypeK);
  r.SampleIntervalMin = 0;
  return records;
}

// The settings file must be written before h.Start(), so that the window opens with these records.
// The harness has to be declared ahead of the returned reference.
MainWindow& Open(WindowHarness& h, bool korean, int portIndex = 0) {
  if (!SaveSettingsFile(h.paths.SettingsFile, Records(korean, portIndex))) {
    // QVERIFY returns without a value and cannot be used in a function that returns a reference,
    // so a failed write ends the whole program.
    qFatal("cannot write the settings fixture");
  }
  return h.Start();
}

// The data folder's trail, as the window's home folder maps "C:\Qelvo".
QString Folder(const WindowHarness& h) { return h.Path(QStringLiteral("Qelvo")); }

// The details of every line of the trail whose event is `event`.
QStringList Details(const WindowHarness& h, const char* event) {
  // Reads the trail from disk again at each call, which lets QTRY_COMPARE poll it. Whether the
  // chain is intact is not looked at here.
  QStringList out;
  for (const AuditLine& line : VerifyAuditTrail(Folder(h)).lines) {
    if (line.entry.event == QLatin1String(event)) {
      out << line.entry.details;
    }
  }
  return out;
}

// Select-all makes the first key replace the old text. The keys then arrive one by one, so "70"
// passes through "7", and no Return follows to end the edit.
void TypeInto(QLineEdit* edit, const QString& text) {
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
}

// Toggles from the present state, so an expected "off -> on" relies on the box being off by
// default.
void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center()); }

QStringList Column(const QTableWidget& table, int column) {
  QStringList out;
  for (int row = 0; row < table.rowCount(); ++row) {
    // QTableWidget::item returns null for a cell never filled, so each row needs an item in this
    // column.
    out << table.item(row, column)->text();
  }
  return out;
}

}  // namespace

// Each test builds its own WindowHarness and window, and the class has no members to carry state
// from one test to the next.
class AuditTrailWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ALimitTypedAndAnAlarmBoxClickedLeaveTheirLines();
  void TheMenuListsTheShownRangeInBothLanguages_data();
  void TheMenuListsTheShownRangeInBothLanguages();
  void ABrokenChainIsSaidAboveTheTable();
  void StartAndStopAgainstTheSimulatorLeaveTheirLines();
  void GetConfigureLeavesTheLoggersIdentityAndWhatChanged();
  void AnAppendThatFailsIsSaidAndTheEditStays();
};

void AuditTrailWindowTest::ALimitTypedAndAnAlarmBoxClickedLeaveTheirLines() {
  WindowHarness h;
  MainWindow& f = Open(h, false);
  f.RevealConfigurationPage();
  // HighAlarm is indexed by channel number, so [1] belongs to channel 1. The old value is read
  // before typing because the trail line must quote it.
  const QString before = QString::number(f.Settings()[0].HighAlarm[1]);
  TypeInto(ChannelControl<QLineEdit>(f, "highLimitEdit", 1), QStringLiteral("70"));
  Click(ChannelControl<QCheckBox>(f, "alarmCheck", 2));
  // The setting must hold at once, while the trail below is polled without a Flush: the lines have
  // to reach the file by themselves.
  QCOMPARE(f.Settings()[0].HighAlarm[1], 70.0);
  // The keystrokes of one edit are one change, from the value before to the value typed.
  QTRY_COMPARE(Details(h, audit_event::kSetting),
               (QStringList{QStringLiteral("ch1.high: %1 -> 70").arg(before),
                            QStringLiteral("ch2.alarm: off -> on")}));
  const AuditTrailCheck check = VerifyAuditTrail(Folder(h));
  QVERIFY(check.intact);
  QCOMPARE(check.lines[0].entry.user, CurrentAuditActor().user);
  QCOMPARE(check.lines[0].entry.host, CurrentAuditActor().host);
  // An exact match is possible because the harness clock has not been advanced.
  QCOMPARE(check.lines[0].entry.time, h.clock.Now());

  // Typed back to where it was: nothing more.
  TypeInto(ChannelControl<QLineEdit>(f, "highLimitEdit", 3), QStringLiteral("60"));
  // No Flush stands between the two entries, so they count as one pending edit: 56 to 60 and back
  // to 56 is no change.
  TypeInto(ChannelControl<QLineEdit>(f, "highLimitEdit", 3), QStringLiteral("56"));
  f.Audit().Flush();
  // Still the two lines from before, ch1.high and ch2.alarm.
  QCOMPARE(VerifyAuditTrail(Folder(h)).lines.size(), std::size_t{2});
}

void AuditTrailWindowTest::TheMenuListsTheShownRangeInBothLanguages_data() {
  QTest::addColumn<bool>("korean");
  QTest::newRow("english") << false;
  QTest::newRow("korean") << true;
}

void AuditTrailWindowTest::TheMenuListsTheShownRangeInBothLanguages() {
  QFETCH(bool, korean);
  WindowHarness h;
  MainWindow& f = Open(h, korean);
  f.RevealConfigurationPage();
  TypeInto(ChannelControl<QLineEdit>(f, "highLimitEdit", 2), QStringLiteral("80"));
  // Written out before the clock moves, so this line stays at 14:03:09, inside the range.
  f.Audit().Flush();
  // An hour later, outside the range below the chart (14:00 to 15:00).
  h.clock.AdvanceMs(2 * 3600 * 1000);
  // The clock now stands at 16:03:09, so this edit lies past the end hour of 15 chosen next.
  TypeInto(ChannelControl<QLineEdit>(f, "highLimitEdit", 3), QStringLiteral("90"));
  f.Audit().Flush();
  Control<StepSpinBox>(f, "endHourBox")->setValue(15);

  ClickMenuItem(f, "fileMenu", "auditTrailAction");
  // The pointer may still be null right after the click; the first condition keeps isVisible()
  // from being called on it.
  QTRY_VERIFY(f.Audit().TrailDialog() != nullptr && f.Audit().TrailDialog()->isVisible());
  QDialog* dialog = f.Audit().TrailDialog();
  QCOMPARE(Control<QAction>(f, "auditTrailAction")->text(),
           korean ? QStringLiteral("감사 추적…") : QStringLiteral("Audit trail…"));
  QCOMPARE(dialog->windowTitle(),
           korean ? QStringLiteral("감사 추적") : QStringLiteral("Audit trail"));
  auto* table = Control<QTableWidget>(*dialog, "auditTrailTable");
  QStringList headers;
  for (int column = 0; column < table->columnCount(); ++column) {
    headers << table->horizontalHeaderItem(column)->text();
  }
  QCOMPARE(
      headers,
      korean
          ? (QStringList{QStringLiteral("시각"), QStringLiteral("사용자"), QStringLiteral("호스트"),
                         QStringLiteral("이벤트"), QStringLiteral("내용")})
          : (QStringList{QStringLiteral("Time"), QStringLiteral("User"), QStringLiteral("Host"),
                         QStringLiteral("Event"), QStringLiteral("Details")}));
  // One row, although the state label below counts 2 lines: the table is cut to the range, while
  // the chain is checked over the whole trail.
  QCOMPARE(table->rowCount(), 1);
  // Only the last five characters come from the present clock, so its later hour does not enter
  // the expected text.
  QCOMPARE(table->item(0, 0)->text(),
           QStringLiteral("2024-01-31 14:03:09 ") + AuditTimeText(h.clock.Now()).right(5));
  QCOMPARE(table->item(0, 1)->text(), CurrentAuditActor().user);
  QCOMPARE(table->item(0, 3)->text(),
           korean ? QStringLiteral("설정 변경") : QStringLiteral("Setting changed"));
  QCOMPARE(table->item(0, 4)->text(), QStringLiteral("ch2.high: 56 -> 80"));
  QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
  QCOMPARE(Control<QLabel>(*dialog, "auditTrailState")->text(),
           korean ? QStringLiteral("체인 정상: 2줄") : QStringLiteral("Chain intact: 2 lines"));
  dialog->close();
}

void AuditTrailWindowTest::ABrokenChainIsSaidAboveTheTable() {
  WindowHarness h;
  MainWindow& f = Open(h, false);
  f.RevealConfigurationPage();
  Click(ChannelControl<QCheckBox>(f, "showCheck", 4));
  Click(ChannelControl<QCheckBox>(f, "showCheck", 5));
  // Both lines must be on disk before the file is altered by hand.
  f.Audit().Flush();
  const QString path = AuditTrailPath(Folder(h));
  QByteArray bytes = ReadAll(path);
  // QByteArray::replace does nothing when the text is not found, so this makes sure that there is
  // something to alter.
  QVERIFY(bytes.contains("ch4.shown: off -> on"));
  bytes.replace("ch4.shown: off -> on", "ch4.shown: on -> on");
  QVERIFY(WriteAll(path, bytes));
  // Extends the range to 15:00, so that the lines of 14:03 are listed.
  Control<StepSpinBox>(f, "endHourBox")->setValue(15);
  ClickMenuItem(f, "fileMenu", "auditTrailAction");
  QTRY_VERIFY(f.Audit().TrailDialog() != nullptr);
  QDialog* dialog = f.Audit().TrailDialog();
  QVERIFY2(Control<QLabel>(*dialog, "auditTrailState")
               ->text()
               .startsWith(QStringLiteral("Chain broken at line 1")),
           qPrintable(Control<QLabel>(*dialog, "auditTrailState")->text()));
  auto* table = Control<QTableWidget>(*dialog, "auditTrailTable");
  // A broken chain hides nothing: both lines are listed, the first with its altered text, and its
  // details are shown in red.
  QCOMPARE(Column(*table, 4), (QStringList{QStringLiteral("ch4.shown: on -> on"),
                                           QStringLiteral("ch5.shown: off -> on")}));
  QCOMPARE(table->item(0, 4)->foreground().color(), QColor(Qt::red));
  dialog->close();
}

void AuditTrailWindowTest::StartAndStopAgainstTheSimulatorLeaveTheirLines() {
  WindowHarness h;
  // The simulator enters itself as COM7 through the harness's port map, so it is started before
  // the window that will open port index 7.
  LoggerSimulator logger({QStringLiteral("--ranges"), QStringLiteral("0,6,6,6,6,6,6")},
                         SimulatorPlace{.port = QStringLiteral("COM7"),
                                        .portMap = h.paths.PortMap,
                                        .logFile = h.Path(QStringLiteral("sim.err"))});
  QVERIFY(!logger.Device().isEmpty());
  MainWindow& f = Open(h, false, 7);
  // Each tick of the sampling timer moves the harness clock on by one second, so the samples get
  // different times.
  connect(&f.Recording().Session().SamplingTimer(), &QTimer::timeout, &f,
          [&h] { h.clock.AdvanceMs(1000); });
  // An edit just before Start is in the trail before it.
  f.RevealConfigurationPage();
  // The value must differ from the default of 56, or the edit would leave no line.
  TypeInto(ChannelControl<QLineEdit>(f, "highLimitEdit", 1), QStringLiteral("60"));
  // There is no Flush before this call: Start itself has to write the pending edit ahead of its
  // own line.
  f.Recording().Start();
  QVERIFY(f.Recording().PortOpen());
  // Two samples are awaited so that the count in the stop line cannot be zero.
  QTRY_VERIFY_WITH_TIMEOUT(f.Recording().Engine().SampleCount() >= 2, 8000);
  // Queued beforehand, because Stop runs to its end within the call and the port is checked
  // straight after.
  h.asker.Answers.push_back(true);
  f.Recording().Stop();
  QVERIFY(!f.Recording().PortOpen());

  const AuditTrailCheck check = VerifyAuditTrail(Folder(h));
  QVERIFY2(check.intact, qPrintable(check.problem));
  QStringList events;
  for (const AuditLine& line : check.lines) {
    events << line.entry.event;
  }
  QCOMPARE(events, (QStringList{QStringLiteral("setting"), QStringLiteral("start"),
                                QStringLiteral("stop")}));
  // The interval of 0 is the SampleIntervalMin set in Records.
  QVERIFY2(check.lines[1].entry.details.startsWith(QStringLiteral("port=COM7 interval=0")),
           qPrintable(check.lines[1].entry.details));
  QVERIFY2(check.lines[2].entry.details.startsWith(QStringLiteral("samples=")),
           qPrintable(check.lines[2].entry.details));
  // The prefix check above would also accept a count of zero.
  QVERIFY(check.lines[2].entry.details != QStringLiteral("samples=0"));

  // The recording's points exported as CSV: the file's path and digest.
  const QString csv = h.Path(QStringLiteral("run.csv"));
  // The path is queued first, since the menu click asks for it.
  h.asker.SavePaths.push_back(csv);
  ClickMenuItem(f, "fileMenu", "saveCsvAction");
  QVERIFY(QFile::exists(csv));
  // The digest is computed again from the bytes on disk, so the trail must describe the file
  // exactly as written.
  QCOMPARE(Details(h, audit_event::kExport),
           QStringList{csv + QStringLiteral(" sha256=") +
                       QString::fromStdString(Sha256Hex(ReadAll(csv).toStdString()))});
}

void AuditTrailWindowTest::GetConfigureLeavesTheLoggersIdentityAndWhatChanged() {
  WindowHarness h;
  // The type letters stand for the channels in order: the second is J, which against the K of
  // Records gives "ch2.type: K -> J".
  LoggerSimulator sim(
      {QStringLiteral("--model"), QStringLiteral("QYXR-4400B"), QStringLiteral("--serial"),
       QStringLiteral("B71234"), QStringLiteral("--types"), QStringLiteral("KJJKRTB")},
      SimulatorPlace{.port = QStringLiteral("COM3"), .portMap = h.paths.PortMap, .logFile = {}});
  QVERIFY(!sim.Device().isEmpty());
  MainWindow& f = Open(h, false);
  f.RevealConfigurationPage();
  // Chosen by hand after opening with no port, yet expected in the readout's line as "port: none
  // -> COM3" and not as a setting line of its own.
  Control<QComboBox>(f, "portCombo")->setCurrentIndex(3);
  QTest::mouseClick(Control<QPushButton>(f, "getConfigurationButton"), Qt::LeftButton);
  // The answer arrives through the event loop, so the trail is polled for up to four seconds.
  QTRY_COMPARE_WITH_TIMEOUT(Details(h, audit_event::kReadout).size(), 1, 4000);
  const QString details = Details(h, audit_event::kReadout)[0];
  QVERIFY2(details.startsWith(QStringLiteral("model=\"QYXR-4400B\" serial=\"B71234\"; ")),
           qPrintable(details));
  QVERIFY2(details.contains(QStringLiteral("; port: none -> COM3")), qPrintable(details));
  QVERIFY2(details.contains(QStringLiteral("; ch2.type: K -> J")), qPrintable(details));
  // The readout's changes are in its line, not again as edits.
  f.Audit().Flush();
  QVERIFY(Details(h, audit_event::kSetting).isEmpty());
  f.Readout().onTimeout();
}

void AuditTrailWindowTest::AnAppendThatFailsIsSaidAndTheEditStays() {
  WindowHarness h;
  MainWindow& f = Open(h, false);
  // A directory at the file's path makes opening it for writing fail whatever the user's
  // permissions, which read-only flags would not ensure.
  QVERIFY(QDir().mkpath(AuditTrailPath(Folder(h))));  // a folder where the file goes
  f.RevealConfigurationPage();
  TypeInto(ChannelControl<QLineEdit>(f, "highLimitEdit", 1), QStringLiteral("70"));
  f.Audit().Flush();
  // The failed append must not roll back the setting; the message goes to both the status text and
  // the error log.
  QCOMPARE(f.Settings()[0].HighAlarm[1], 70.0);
  QVERIFY2(f.StatusText().startsWith(QStringLiteral("Cannot write the audit trail ")),
           qPrintable(f.StatusText()));
  QVERIFY(QString::fromUtf8(ReadAll(h.paths.ErrorLog))
              .contains(QStringLiteral("Cannot write the audit trail ")));
}

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QELVO_QTEST_MAIN(AuditTrailWindowTest)
#include "audit_trail_window_test.moc"
