// The main window offscreen: first run, normal run, closing with and without saving, the
// reveal shortcut, the Configuration page's handlers and the error log.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <stdexcept>

#include "app/recording_status_label.h"
#include "app/window_harness.h"
#include "core/clock.h"
#include "core/settings.h"
#include "support/qelvo_test_main.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

// A hand-built settings file (tests/data/make_settings_fixture.py) in English mode whose
// every value the page shows exactly, so a confirmed exit writes it back byte for byte.
QByteArray CanonicalFixture() {
  // QELVO_TEST_DATA has to expand to a string literal, because it is joined to the file name at
  // compile time. The tests that cut or compare this file rely on it being in English mode and
  // 1920 bytes long.
  return ReadAll(QStringLiteral(QELVO_TEST_DATA "/settings_cp949.dat"));
}

// Returns the bytes of a settings file built from ApplyDefaults and writes nothing itself; the
// caller places them with WriteAll before Start. The flag, 0 for Korean and 1 for English, goes
// into record 0 alone, and record 1 stays as ApplyDefaults left it.
QByteArray DefaultsFile(int english) {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = english;
  return SettingsFileBytes(records);
}

}  // namespace

// QTest runs the private slots in the order they are declared here. A slot ending in _data is not
// a test of its own but fills the rows for the slot of the same name, which then runs once per
// row. The window tests each build their own WindowHarness, so settings file, clock, queued
// answers and log do not carry over from one to the next. A new slot has to be declared here to be
// run at all.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void FirstRunShowsDefaultsInKoreanOnTheConfigurationPage();
  void FirstRunStartsFromTheRealTimer();
  void SettingsFileThatIsAFifoStartsWithTheDefaults();
  void NormalRunShowsTheFixture();
  void ConfirmedExitSavesTheFileBackByteForByte_data();
  void ConfirmedExitSavesTheFileBackByteForByte();
  void FirstRunExitWritesTheDefaults();
  void CancelKeepsTheWindowAndSavesNothing();
  void ExitConfirmationTextsByLanguage_data();
  void ExitConfirmationTextsByLanguage();
  void InvalidNumberAtExitBeepsWritesNothingAndStillEnds();
  void FailedWriteIsShown();
  void ShortcutRevealsAndEscHides();
  void ThermocoupleTypeChoiceDrivesTheTypeCombos();
  void TypeChosenOnThePageSaysItWaitsForTheNextStart_data();
  void TypeChosenOnThePageSaysItWaitsForTheNextStart();
  void ChannelTypeChosenWithHWaitsForTheNextStart();
  void IntervalArrowsStoreAtOnceTypingDoesNot();
  void ExceptionInATimerTickWritesOneErrorLogLine();
  void FortyCaptionsByLanguage();
  void ShortSettingsFileIsANormalRun();
  void ShortSettingsFileIsSaidOnce_data();
  void ShortSettingsFileIsSaidOnce();
  void DamagedIndexesDoNotCrash();
  void RecordingPanelFitsItsTextAsItGrows();
};

// No settings file is written before Start, and that alone makes this a first run. The checks
// cover both halves of that state: the Korean captions and default values on the page, and the
// things a first run leaves undone, such as the chart axis, the grid header and the settings file
// itself.
void MainWindowTest::FirstRunShowsDefaultsInKoreanOnTheConfigurationPage() {
  WindowHarness h;
  MainWindow& f = h.Start();
  QVERIFY(f.FirstRun());
  QVERIFY(f.Run().IsKorean);
  // StartupDone stays false on a first run; NormalRunShowsTheFixture expects true once a settings
  // file has been loaded, even a short one (ShortSettingsFileIsANormalRun).
  QVERIFY(!f.Run().StartupDone);
  QVERIFY(f.ConfigurationPageVisible());
  QCOMPARE(Control<QTabWidget>(f, "pages")->currentIndex(), 1);
  QCOMPARE(Control<QTabWidget>(f, "pages")->tabText(1), QStringLiteral("설정"));
  QCOMPARE(Control<QTabWidget>(f, "pages")->tabText(0), QStringLiteral("차트보기"));
  QCOMPARE(Control<QPushButton>(f, "okButton")->text(), QStringLiteral("저장"));
  QCOMPARE(Control<QPushButton>(f, "getConfigurationButton")->text(),
           QStringLiteral("프로그램 초기화 "));
  QCOMPARE(Control<QAction>(f, "saveTextAction")->text(), QStringLiteral("텍스트 파일로  저장"));
  QCOMPARE(Control<LineChart>(f, "chart")->BottomTitle(), QStringLiteral("기록시각"));
  QVERIFY(!Control<QCheckBox>(f, "englishCheck")->isChecked());
  // The defaults on the page, in the start-up formats.
  QCOMPARE(Control<QLabel>(f, "modelLabel")->text(), QStringLiteral("QYXR-4400"));
  // The formats differ by field: supply voltage, correction and conversion values carry six
  // decimals (5.000000), while the alarm limits below are written as short as possible (56, -100).
  QCOMPARE(Control<QLineEdit>(f, "serialNumberEdit")->text(), QStringLiteral("A30000"));
  QCOMPARE(Control<QComboBox>(f, "portCombo")->currentIndex(), 1);
  QCOMPARE(Control<RadioGroup>(f, "thermocoupleTypeGroup")->ItemIndex(), 0);
  QCOMPARE(Control<QLineEdit>(f, "supplyVoltageEdit")->text(), QStringLiteral("5.000000"));
  QCOMPARE(Control<QLineEdit>(f, "correctionA1Edit")->text(), QStringLiteral("1.000000"));
  QCOMPARE(ChannelControl<QLineEdit>(f, "t1Edit", 1)->text(), QStringLiteral("1.000000"));
  QCOMPARE(ChannelControl<QLineEdit>(f, "highLimitEdit", 1)->text(), QStringLiteral("56"));
  QCOMPARE(ChannelControl<QLineEdit>(f, "lowLimitEdit", 2)->text(), QStringLiteral("-100"));
  QCOMPARE(ChannelControl<QComboBox>(f, "rangeCombo", 1)->currentIndex(), 6);
  QCOMPARE(Control<StepSpinBox>(f, "intervalBox")->value(), 1);
  QCOMPARE(Control<StepSpinBox>(f, "relayDelayBox")->value(), 35);
  QCOMPARE(Control<QLineEdit>(f, "channelTitle1Edit")->text(), QStringLiteral("심부온도"));
  QCOMPARE(Control<QLineEdit>(f, "jobTitleEdit")->text(), QStringLiteral("온도 차트(Type-K)"));
  QCOMPARE(Control<LineChart>(f, "chart")->Title(), QStringLiteral("온도 차트(Type-K)"));
  // The first series is named after the high limit of channel 1, so it repeats the text of
  // highLimitEdit 1. With the fixture the same rule gives 120.5.
  QCOMPARE(Control<LineChart>(f, "chart")->SeriesTitle(0), QStringLiteral("56"));
  // The chart page keeps its design state: value axis 0 to 120, grid not reset.
  QCOMPARE(Control<LineChart>(f, "chart")->LeftMax(), 120.0);
  QCOMPARE(GridOf(f)->HeaderText(1), QString());
  // The scale is the full span of the chosen range in mV divided by 8388607, which is 2^23 - 1.
  // Here range item 6 gives 39.0625; the fixture's channel 1 shows 19.5313 mV and its scale uses
  // that number. QCOMPARE compares doubles with a relative tolerance, so such small values are
  // still told apart.
  QCOMPARE(f.Run().CountScale[0][1], 39.0625 / 8388607.0);
  QCOMPARE(f.Run().CurrentTypeName[0], QStringLiteral("mV"));
  QVERIFY(QDir(h.Path(QStringLiteral("Qelvo"))).exists());  // "C:\Qelvo" under the home folder
  // Starting up does not create the settings file; FirstRunExitWritesTheDefaults shows that it
  // appears at a confirmed exit.
  QVERIFY(!QFile::exists(h.paths.SettingsFile));
}

// Start(false) returns while the start-up timer is still pending, so the test can see the state
// before and after it fires. With the plain Start() of the other tests the start-up work is
// already done on return, and they check its results at once.
void MainWindowTest::FirstRunStartsFromTheRealTimer() {
  WindowHarness h;
  MainWindow& f = h.Start(false);
  // This and the next check must come before anything that runs the event loop, since a QTimer can
  // fire only from there. QTRY_VERIFY_WITH_TIMEOUT then runs the loop until the page appears or
  // two seconds pass.
  QVERIFY(!f.ConfigurationPageVisible());
  QVERIFY(Control<QTimer>(f, "startupTimer")->isActive());
  QTRY_VERIFY_WITH_TIMEOUT(f.ConfigurationPageVisible(), 2000);
  // The timer must not stay active after its first shot, or the start-up work would be repeated.
  QVERIFY(!Control<QTimer>(f, "startupTimer")->isActive());
}

// A FIFO in place of the settings file froze the window at start-up (the open waited for a
// writer). Now it is refused at once: the defaults, and the reason in the status line and
// the error log.
void MainWindowTest::SettingsFileThatIsAFifoStartsWithTheDefaults() {
  WindowHarness h;
  // The FIFO has to be in place before Start, which reads the settings. It has no writer, so a
  // plain blocking open for reading would hang here instead of failing.
  QVERIFY(::mkfifo(QFile::encodeName(h.paths.SettingsFile).constData(), 0600) == 0);
  MainWindow& f = h.Start();
  // Something exists at the path, yet this counts as a first run, because no settings could be
  // read from it. The message is in Korean for the same reason: the defaults are Korean.
  QVERIFY(f.FirstRun());
  QVERIFY(f.ConfigurationPageVisible());
  const QString message = QStringLiteral("설정 파일을 읽을 수 없어 기본값을 씁니다: ") +
                          h.paths.SettingsFile + QStringLiteral(": not a regular file");
  QCOMPARE(f.StatusText(), message);
  // Only the path and the ASCII reason are looked for, so this check does not depend on how the
  // log encodes the Korean words before them.
  QVERIFY(ReadAll(h.paths.ErrorLog)
              .contains(QFile::encodeName(h.paths.SettingsFile) + ": not a regular file"));
}

// The counterpart of the first run: a complete file in English mode hides the Configuration page,
// leaves the chart page in front and sets up chart, grid, dates and data folder. The fixture's
// values differ from the defaults in most fields, so a value that was not loaded shows up as a
// default.
void MainWindowTest::NormalRunShowsTheFixture() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, CanonicalFixture()));
  MainWindow& f = h.Start();
  QVERIFY(!f.FirstRun());
  QVERIFY(!f.Run().IsKorean);
  QVERIFY(f.Run().StartupDone);
  QVERIFY(!f.ConfigurationPageVisible());
  QCOMPARE(Control<QTabWidget>(f, "pages")->currentIndex(), 0);
  // English mode keeps the design captions.
  QCOMPARE(Control<QPushButton>(f, "okButton")->text(), QStringLiteral("OK"));
  QCOMPARE(Control<LineChart>(f, "chart")->BottomTitle(), QStringLiteral("Date Time"));
  QVERIFY(Control<QCheckBox>(f, "englishCheck")->isChecked());
  QCOMPARE(Control<QComboBox>(f, "portCombo")->currentText(), QStringLiteral("COM3"));
  QCOMPARE(Control<RadioGroup>(f, "thermocoupleTypeGroup")->ItemIndex(), 7);
  // Channels count from 1, so the loop runs to kChannelCount - 1. The fixture gives channel n the
  // type with index n; as each channel differs, a combo filled from the wrong channel would be
  // caught. The combos are enabled because type 7 is "H", which leaves the choice to each channel.
  for (int n = 1; n < kChannelCount; ++n) {
    QVERIFY(ChannelControl<QComboBox>(f, "channelTypeCombo", n)->isEnabled());
    QCOMPARE(ChannelControl<QComboBox>(f, "channelTypeCombo", n)->currentIndex(), n);
  }
  QCOMPARE(ChannelControl<QComboBox>(f, "rangeCombo", 1)->currentText(),
           QStringLiteral("19.5313 mV"));
  // The trailing spaces belong to the item's text. Code that looks an item up by its text has to
  // keep them.
  QCOMPARE(ChannelControl<QComboBox>(f, "rangeCombo", 6)->currentText(),
           QStringLiteral("625 mV    "));
  QCOMPARE(ChannelControl<QLineEdit>(f, "t1Edit", 1)->text(), QStringLiteral("1.500000"));
  QCOMPARE(ChannelControl<QLineEdit>(f, "t0Edit", 6)->text(), QStringLiteral("0.125000"));
  QCOMPARE(Control<QLineEdit>(f, "supplyVoltageEdit")->text(), QStringLiteral("4.980000"));
  QCOMPARE(Control<QLineEdit>(f, "correctionA0Edit")->text(), QStringLiteral("-0.003100"));
  QCOMPARE(ChannelControl<QLineEdit>(f, "highLimitEdit", 1)->text(), QStringLiteral("120.5"));
  QCOMPARE(Control<StepSpinBox>(f, "intervalBox")->value(), 5);
  QCOMPARE(Control<StepSpinBox>(f, "relayDelayBox")->value(), 12);
  QVERIFY(!Control<QCheckBox>(f, "smoothingCheck")->isChecked());
  QVERIFY(Control<QCheckBox>(f, "relayInterlockCheck")->isChecked());
  QVERIFY(!Control<QCheckBox>(f, "coldJunctionCheck")->isChecked());
  QCOMPARE(Control<QLineEdit>(f, "jobTitleEdit")->text(), QStringLiteral("가마 3호 시험"));
  // Here the job title and the chart title differ, which shows that the chart title does not come
  // from jobTitleEdit. On a first run both hold the same default text, so that test could not tell
  // them apart.
  QCOMPARE(Control<LineChart>(f, "chart")->Title(), QStringLiteral("온도 차트(Type-K)"));
  QCOMPARE(Control<LineChart>(f, "chart")->LeftTitle(), QStringLiteral("온도(C)"));
  QCOMPARE(Control<LineChart>(f, "chart")->SeriesTitle(0), QStringLiteral("120.5"));
  QCOMPARE(Control<LineChart>(f, "chart")->SeriesTitle(1), QStringLiteral("가나다라마바사아자차"));
  QCOMPARE(Control<LineChart>(f, "chart")->BottomLabelFormat(), QStringLiteral("hh:mm"));
  QCOMPARE(Control<LineChart>(f, "chart")->LeftMin(), -20.0);
  QCOMPARE(Control<LineChart>(f, "chart")->LeftMax(), 350.0);
  // The grid has been reset for a new recording: a single row, and row 0 is the next one to be
  // filled. A first run leaves the headers empty instead.
  QCOMPARE(GridOf(f)->rowCount(), 1);
  QCOMPARE(GridOf(f)->NextRow(), 0);
  QCOMPARE(GridOf(f)->HeaderText(0), QStringLiteral("     Time  "));
  QCOMPARE(GridOf(f)->HeaderText(2), QStringLiteral("   실내온도"));
  // Date and hours come from the harness clock, which stands at 2024-01-31 14:03:09, as the log
  // and status texts in other tests show. Start and end hour are both the current hour, 14.
  QCOMPARE(Control<QDateTimeEdit>(f, "startDateEdit")->date(), QDate(2024, 1, 31));
  QCOMPARE(Control<StepSpinBox>(f, "startHourBox")->value(), 14);
  QCOMPARE(Control<StepSpinBox>(f, "endHourBox")->value(), 14);
  // The Windows path is kept as stored in the run state, while the folder on disk is made below
  // the harness's home: the drive letter goes and backslashes become separators, so D:\실험\Data
  // turns into 실험/Data.
  QCOMPARE(f.Run().RuntimeDataFolder[0], QStringLiteral("D:\\실험\\Data"));
  QVERIFY(QDir(h.Path(QStringLiteral("실험/Data"))).exists());
  QCOMPARE(f.Run().CurrentTypeName[0], QStringLiteral("H"));
  QCOMPARE(f.Run().CountScale[0][1], 19.5313 / 8388607.0);
}

// Each row is a complete file that must survive loading, display on the page and saving. The
// fixture brings mixed channel types and CP949 text; the two default files differ only in the
// language flag of record 0.
void MainWindowTest::ConfirmedExitSavesTheFileBackByteForByte_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::newRow("English, mixed types, CP949 titles") << CanonicalFixture();
  QTest::newRow("Korean defaults") << DefaultsFile(0);
  QTest::newRow("English defaults") << DefaultsFile(1);
}

void MainWindowTest::ConfirmedExitSavesTheFileBackByteForByte() {
  QFETCH(QByteArray, file);
  // Checked first because shorter input is accepted too, with the absent fields read as zero. The
  // file holds two records of 960 bytes.
  QCOMPARE(file.size(), 1920);
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, file));
  MainWindow& f = h.Start();
  // The spy has to exist before the close, since QSignalSpy records only signals emitted after its
  // construction.
  QSignalSpy terminated(&f, &MainWindow::Terminated);
  // The confirmation box takes its reply from this queue, so the answer must be set before close()
  // is called.
  h.asker.Answers = {true};
  QVERIFY(f.close());
  // The file is compared right after close() returns, so the save must be finished by then.
  // Terminated, however, has to come later from the event loop: wait() succeeds only for a signal
  // that arrives during the wait, not for one already recorded.
  QCOMPARE(ReadAll(h.paths.SettingsFile), file);
  QVERIFY(terminated.wait(2000));
  // One box means the confirmation alone: a rejected value or a failed write would have added a
  // second.
  QCOMPARE(h.asker.Boxes.size(), std::size_t{1});
}

// The expected bytes come straight from ApplyDefaults, while the saved ones have passed through
// the page as text and back. A format that drops digits, or a control that shows a default
// wrongly, would make them differ. This exit goes through the OK button rather than close(), and
// still asks for confirmation.
void MainWindowTest::FirstRunExitWritesTheDefaults() {
  WindowHarness h;
  MainWindow& f = h.Start();
  h.asker.Answers = {true};
  Control<QPushButton>(f, "okButton")->click();
  QCOMPARE(ReadAll(h.paths.SettingsFile), DefaultsFile(0));
}

void MainWindowTest::CancelKeepsTheWindowAndSavesNothing() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, CanonicalFixture()));
  MainWindow& f = h.Start();
  QSignalSpy terminated(&f, &MainWindow::Terminated);
  // Without this edit the test would prove little: the fixture is written back unchanged, so an
  // unwanted save would leave the same bytes. With 77 in the limit, any save alters the file.
  ChannelControl<QLineEdit>(f, "highLimitEdit", 1)->setText(QStringLiteral("77"));
  h.asker.Answers = {false};
  Control<QAction>(f, "exitAction")->trigger();
  QVERIFY(f.isVisible());
  QCOMPARE(ReadAll(h.paths.SettingsFile), CanonicalFixture());
  QVERIFY(!f.Closing());  // nothing released, no end of the application scheduled
  QCOMPARE(terminated.count(), 0);
  // Asked again, the exit goes through and now saves; the application ends once.
  h.asker.Answers = {true};
  Control<QAction>(f, "exitAction")->trigger();
  QVERIFY(!f.isVisible());
  QVERIFY(f.Closing());
  // The differing bytes show that the edited limit outlived the cancelled exit and was saved by
  // the confirmed one.
  QVERIFY(ReadAll(h.paths.SettingsFile) != CanonicalFixture());
  // The spy has been counting since before the cancelled attempt, so the count of 1 covers both
  // attempts.
  QTRY_COMPARE(terminated.count(), 1);
}

void MainWindowTest::ExitConfirmationTextsByLanguage_data() {
  QTest::addColumn<int>("english");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("text");
  QTest::newRow("Korean") << 0 << QStringLiteral("종료 확인") << QStringLiteral("프로그램 종료?");
  QTest::newRow("English") << 1 << QStringLiteral("Exit Confirmation")
                           << QStringLiteral("Program Terminating... ");
}

// The language comes from the file's flag. No answer is queued and the result of close() is
// ignored, because only the box that was asked matters here.
void MainWindowTest::ExitConfirmationTextsByLanguage() {
  QFETCH(int, english);
  QFETCH(QString, caption);
  QFETCH(QString, text);
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(english)));
  MainWindow& f = h.Start();
  f.close();
  QCOMPARE(h.asker.Boxes.size(), std::size_t{1});
  QCOMPARE(h.asker.Boxes[0].kind, QStringLiteral("okcancel"));
  QCOMPARE(h.asker.Boxes[0].caption, caption);
  QCOMPARE(h.asker.Boxes[0].text, text);
}

// A value that cannot be read as a number stops the save but not the exit. The sequence is
// confirmation, one beep, the "Invalid data" box, then the end of the application.
void MainWindowTest::InvalidNumberAtExitBeepsWritesNothingAndStillEnds() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, CanonicalFixture()));
  MainWindow& f = h.Start();
  QSignalSpy terminated(&f, &MainWindow::Terminated);
  // A limit edit left empty: a text typed there is checked at once, an empty one only here.
  ChannelControl<QLineEdit>(f, "lowLimitEdit", 2)->setText(QString());
  h.asker.Answers = {true};
  QVERIFY(f.close());
  QCOMPARE(h.asker.Beeps, 1);
  // Box 0 is the exit confirmation, so the error is box 1.
  QCOMPARE(h.asker.Boxes.size(), std::size_t{2});
  QCOMPARE(h.asker.Boxes[1].text, QStringLiteral("Invalid data"));
  // The whole save is given up, not just the bad field: the file on disk stays as it was.
  QCOMPARE(ReadAll(h.paths.SettingsFile), CanonicalFixture());
  QVERIFY(terminated.wait(2000));
}

// The file must be valid while Start reads it, so that this is a normal run in Korean; only
// afterwards is its path taken over. A rename cannot replace a folder that has something in it,
// hence the extra folder inside, and this holds whatever rights the test runs with.
void MainWindowTest::FailedWriteIsShown() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(0)));
  MainWindow& f = h.Start();
  // The file's place is taken by a folder that nothing can be renamed over.
  QVERIFY(QFile::remove(h.paths.SettingsFile));
  QVERIFY(QDir().mkpath(h.paths.SettingsFile + QStringLiteral("/inside")));
  QSignalSpy terminated(&f, &MainWindow::Terminated);
  h.asker.Answers = {true};
  QVERIFY(f.close());
  QCOMPARE(h.asker.Boxes.size(), std::size_t{2});
  QCOMPARE(h.asker.Boxes[1].kind, QStringLiteral("critical"));
  QCOMPARE(h.asker.Boxes[1].text, QStringLiteral("설정을 저장하지 못했습니다."));
  // No beep sets a failed write apart from an invalid number, which beeps once and shows a
  // different box.
  QCOMPARE(h.asker.Beeps, 0);
  QVERIFY(terminated.wait(2000));  // the exit goes on
}

// The shortcut acts when the key is released, so the test sends releases without presses. Ctrl+G
// reveals the Configuration page and brings it to the front; Esc hides it and returns to the Chart
// page. Shift held as well makes no difference to either.
void MainWindowTest::ShortcutRevealsAndEscHides() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, CanonicalFixture()));
  MainWindow& f = h.Start();
  QVERIFY(!f.ConfigurationPageVisible());
  // Esc on the Chart page changes nothing visible.
  QTest::keyRelease(Control<QLineEdit>(f, "jobTitleEdit"), Qt::Key_Escape);
  QCOMPARE(Control<QTabWidget>(f, "pages")->currentIndex(), 0);
  // A letter without Ctrl, or another letter with it, does nothing.
  QTest::keyRelease(Control<QLineEdit>(f, "jobTitleEdit"), Qt::Key_G);
  QTest::keyRelease(Control<QLineEdit>(f, "jobTitleEdit"), Qt::Key_H, Qt::ControlModifier);
  QVERIFY(!f.ConfigurationPageVisible());
  // Released in any control of the window, also with Shift held.
  QTest::keyRelease(Control<QTableView>(f, "sampleGrid"), Qt::Key_G,
                    Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(f.ConfigurationPageVisible());
  QCOMPARE(Control<QTabWidget>(f, "pages")->currentIndex(), 1);
  QTest::keyRelease(ChannelControl<QLineEdit>(f, "highLimitEdit", 1), Qt::Key_Escape,
                    Qt::ShiftModifier);
  QVERIFY(!f.ConfigurationPageVisible());
  QCOMPARE(Control<QTabWidget>(f, "pages")->currentIndex(), 0);
  // Revealing works again after a hide, so the shortcut is not used up by its first use.
  QTest::keyRelease(Control<QLineEdit>(f, "jobTitleEdit"), Qt::Key_G, Qt::ControlModifier);
  QVERIFY(f.ConfigurationPageVisible());
}

// Item 7, "H", enables the channel combos and leaves each channel's choice alone. Another type,
// here item 1, "K", is forced on all channels and their combos are disabled.
void MainWindowTest::ThermocoupleTypeChoiceDrivesTheTypeCombos() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(1)));
  MainWindow& f = h.Start();
  f.RevealConfigurationPage();
  // Channel 3 gets a type of its own before "H" is clicked; the later check for index 4 shows that
  // the click did not overwrite it.
  ChannelControl<QComboBox>(f, "channelTypeCombo", 3)->setCurrentIndex(4);
  Control<RadioGroup>(f, "thermocoupleTypeGroup")->Item(7)->click();  // "H"
  // The click alone changes the record held in memory. The file is not touched until a confirmed
  // exit.
  QCOMPARE(f.Settings()[0].TcType, 7);
  for (int n = 1; n < kChannelCount; ++n) {
    QVERIFY(ChannelControl<QComboBox>(f, "channelTypeCombo", n)->isEnabled());
  }
  QCOMPARE(ChannelControl<QComboBox>(f, "channelTypeCombo", 3)->currentIndex(), 4);
  Control<RadioGroup>(f, "thermocoupleTypeGroup")->Item(1)->click();  // "K"
  QCOMPARE(f.Settings()[0].TcType, 1);
  for (int n = 1; n < kChannelCount; ++n) {
    QVERIFY(!ChannelControl<QComboBox>(f, "channelTypeCombo", n)->isEnabled());
    QCOMPARE(ChannelControl<QComboBox>(f, "channelTypeCombo", n)->currentText(),
             QStringLiteral("K"));
  }
}

// The conversion takes its type at start-up: a type clicked on the page (a first run's K
// over the defaults' mV) says that it waits for the next start, and the notice goes when the
// type of this run is clicked again. A recording started meanwhile says it again.
void MainWindowTest::TypeChosenOnThePageSaysItWaitsForTheNextStart_data() {
  QTest::addColumn<bool>("firstRun");  // no settings file: the defaults, in Korean
  QTest::addColumn<QString>("notice");
  QTest::addColumn<QString>("started");
  QTest::newRow("first run, Korean")
      << true << QStringLiteral("새 형식은 다음 시작부터 적용됩니다")
      << QStringLiteral(
             "2024-01-31 14:03:09 기록이 시작되었습니다. - 새 형식은 다음 시작부터 "
             "적용됩니다");
  QTest::newRow("English") << false << QStringLiteral("The new type takes effect at the next start")
                           << QStringLiteral(
                                  "2024-01-31 14:03:09, Recording Start.  - The new "
                                  "type takes effect at the next start");
}

// The notice depends on comparing the clicked type with the one this run converts with, not with
// the previous click. In both rows that type is mV, so K and then J keep the notice, and only mV
// clears it.
void MainWindowTest::TypeChosenOnThePageSaysItWaitsForTheNextStart() {
  QFETCH(bool, firstRun);
  QFETCH(QString, notice);
  QFETCH(QString, started);
  WindowHarness h;
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = 1;
  records[0].PortIndex = 0;  // "No Use": Start records without a port
  // On a first run the left side is true, so WriteAll is not called and the harness starts without
  // a file. The prepared records, with English and port 0, therefore count only for the English
  // row.
  QVERIFY(firstRun || WriteAll(h.paths.SettingsFile, SettingsFileBytes(records)));
  MainWindow& f = h.Start();
  QCOMPARE(f.FirstRun(), firstRun);
  QCOMPARE(f.Run().CurrentTypeName[0], QStringLiteral("mV"));
  f.RevealConfigurationPage();
  auto* types = Control<RadioGroup>(f, "thermocoupleTypeGroup");
  // A click on the item's round mark, as a user's.
  const auto click = [types](int item) {
    QAbstractButton* button = types->Item(item);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  };
  // A marker text makes it visible whether a click changed the status line. It is not restored
  // later: when the notice goes, the line ends up empty.
  f.ShowStatus(QStringLiteral("(before)"));

  click(1);  // "K"
  QCOMPARE(f.Settings()[0].TcType, 1);
  QCOMPARE(f.StatusText(), notice);
  click(3);  // "J": still not this run's
  QCOMPARE(f.StatusText(), notice);
  click(0);  // "mV": this run's type again
  QCOMPARE(f.StatusText(), QString());

  // The notice was just cleared, so K is chosen again to have a type waiting when the recording
  // starts.
  click(1);
  // Start is pressed only in the run with a file, where the port index is 0. A first run has the
  // default port, index 1.
  if (!firstRun) {
    QTest::mouseClick(Control<QPushButton>(f, "startButton"), Qt::LeftButton);
    QCOMPARE(f.StatusText(), started);
  }
}

// With "H" each channel's type combo is the user's: a type other than the one record 0's
// channel converts with waits for the save and the next start as well.
void MainWindowTest::ChannelTypeChosenWithHWaitsForTheNextStart() {
  WindowHarness h;
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = 1;
  records[0].TcType = kTypeK;
  // All channels are stored as K, the same as the group's type, so switching from "K" to "H"
  // leaves each channel's conversion unchanged.
  records[0].ChannelType.fill(kTypeK);
  QVERIFY(WriteAll(h.paths.SettingsFile, SettingsFileBytes(records)));
  MainWindow& f = h.Start();
  f.RevealConfigurationPage();
  f.ShowStatus(QStringLiteral("(before)"));
  QAbstractButton* h7 = Control<RadioGroup>(f, "thermocoupleTypeGroup")->Item(7);
  QTest::mouseClick(h7, Qt::LeftButton, {}, QPoint(6, h7->height() / 2));  // "H"
  QCOMPARE(f.StatusText(), QStringLiteral("(before)"));                    // every channel still K
  auto* channel1 = ChannelControl<QComboBox>(f, "channelTypeCombo", 1);
  QVERIFY(channel1->isEnabled());
  channel1->setFocus();
  QTest::keyClick(channel1, Qt::Key_Down);  // K to R
  QCOMPARE(channel1->currentText(), QStringLiteral("R"));
  QCOMPARE(f.StatusText(), QStringLiteral("The new type takes effect at the next start"));
  // One step back up restores this run's type, which must clear the notice just as clicking mV
  // does in the test before.
  QTest::keyClick(channel1, Qt::Key_Up);
  QCOMPARE(channel1->currentText(), QStringLiteral("K"));
  QCOMPARE(f.StatusText(), QString());
}

// A step, by key or by stepBy, changes both the box and the record in memory. Typed digits change
// the box alone and reach the record at the exit. Worked through: 1 is stepped to 2 and then 3;
// typing 15 leaves the record at 3, and the saved file holds 15.
void MainWindowTest::IntervalArrowsStoreAtOnceTypingDoesNot() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(1)));
  MainWindow& f = h.Start();
  f.RevealConfigurationPage();
  QCOMPARE(f.Settings()[0].SampleIntervalMin, 1);
  Control<StepSpinBox>(f, "intervalBox")->setFocus();
  QTest::keyClick(Control<StepSpinBox>(f, "intervalBox"), Qt::Key_Up);  // the arrow, by keyboard
  QCOMPARE(Control<StepSpinBox>(f, "intervalBox")->value(), 2);
  QCOMPARE(f.Settings()[0].SampleIntervalMin, 2);
  Control<StepSpinBox>(f, "intervalBox")->stepBy(1);  // what the arrow button does
  QCOMPARE(f.Settings()[0].SampleIntervalMin, 3);
  // Selecting everything first makes the typed digits replace the 3 instead of being added to it.
  Control<StepSpinBox>(f, "intervalBox")->selectAll();
  QTest::keyClicks(Control<StepSpinBox>(f, "intervalBox"), QStringLiteral("15"));
  QCOMPARE(Control<StepSpinBox>(f, "intervalBox")->value(), 15);
  QCOMPARE(f.Settings()[0].SampleIntervalMin, 3);
  // The typed number reaches the record at the exit.
  h.asker.Answers = {true};
  f.close();
  SettingsRecords saved;
  // The value is read from the file and not from the window, which proves that it was really
  // saved.
  QVERIFY(LoadSettings(h.paths.SettingsFile, saved));
  QCOMPARE(saved[0].SampleIntervalMin, 15);
}

// An exception that escapes a timer handler must not end the program or open a box. It ends that
// handler, leaves one line in the error log, and the event loop carries on. The status line keeps
// its text.
void MainWindowTest::ExceptionInATimerTickWritesOneErrorLogLine() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, CanonicalFixture()));
  MainWindow& f = h.Start();
  f.ShowStatus(QStringLiteral("before"));
  bool restRan = false;
  QTimer tick;
  // Single shot matters: a repeating timer with interval 0 would fire on every pass of the loop,
  // throw each time and fill the log with lines.
  tick.setSingleShot(true);
  QObject::connect(&tick, &QTimer::timeout, &f, [&] {
    throw std::runtime_error("Tref is not a number");
    restRan = true;  // never reached: the rest of the handler is skipped
  });
  tick.start(0);
  QTRY_VERIFY(QFile::exists(h.paths.ErrorLog));
  QTest::qWait(50);  // the loop goes on
  // The whole log is compared, so a second line written during the wait would fail the test. The
  // line holds the clock's time, the name QTimer, the exception's text and a CR LF ending.
  QCOMPARE(ReadAll(h.paths.ErrorLog),
           QByteArray(" 2024-01-31 14:03:09 : QTimer ===> Tref is not a number\r\n"));
  QVERIFY(!restRan);
  QVERIFY(h.asker.Boxes.empty());
  QCOMPARE(f.StatusText(), QStringLiteral("before"));
  // A second error appends a second line.
  h.clock.Set(QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
  tick.start(0);
  QTRY_COMPARE(ReadAll(h.paths.ErrorLog).count('\n'), 2);
  QVERIFY(ReadAll(h.paths.ErrorLog).endsWith(" 2024-02-01 : QTimer ===> Tref is not a number\r\n"));
}

void MainWindowTest::FortyCaptionsByLanguage() {
  // The forty captions in the order the Korean interface applies them.
  const auto captions = [](MainWindow& f) {
    // Position links this list to the two expected ones below, so all three must change together.
    // The title of fileMenu stands twice, as the 20th and the 33rd entry, and so does its expected
    // text.
    return QStringList{Control<LineChart>(f, "chart")->BottomTitle(),
                       Control<QLabel>(f, "restartNoteLabel")->text(),
                       Control<QLabel>(f, "modelCaption")->text(),
                       Control<QLabel>(f, "serialNumberCaption")->text(),
                       Control<QGroupBox>(f, "portGroup")->title(),
                       Control<RadioGroup>(f, "thermocoupleTypeGroup")->title(),
                       Control<QGroupBox>(f, "correctionGroup")->title(),
                       Control<QGroupBox>(f, "supplyVoltageGroup")->title(),
                       Control<QGroupBox>(f, "intervalGroup")->title(),
                       Control<QGroupBox>(f, "channelTitleGroup")->title(),
                       Control<QCheckBox>(f, "smoothingCheck")->text(),
                       Control<QCheckBox>(f, "englishCheck")->text(),
                       Control<QGroupBox>(f, "rangeGroup")->title(),
                       Control<QGroupBox>(f, "conversionGroup")->title(),
                       Control<QGroupBox>(f, "relayGroup")->title(),
                       Control<QCheckBox>(f, "relayInterlockCheck")->text(),
                       Control<QPushButton>(f, "getConfigurationButton")->text(),
                       Control<QGroupBox>(f, "coldJunctionGroup")->title(),
                       Control<QPushButton>(f, "okButton")->text(),
                       Control<QMenu>(f, "fileMenu")->title(),
                       Control<QAction>(f, "exitAction")->text(),
                       Control<QAction>(f, "saveTextAction")->text(),
                       Control<QAction>(f, "savePictureAction")->text(),
                       Control<QGroupBox>(f, "alarmGroup")->title(),
                       Control<QLabel>(f, "startDateLabel")->text(),
                       Control<QLabel>(f, "endDateLabel")->text(),
                       Control<QLabel>(f, "startHourLabel")->text(),
                       Control<QLabel>(f, "endHourLabel")->text(),
                       Control<QPushButton>(f, "startButton")->text(),
                       Control<QPushButton>(f, "stopButton")->text(),
                       Control<QPushButton>(f, "drawButton")->text(),
                       Control<QLabel>(f, "relayDelayLabel")->text(),
                       Control<QMenu>(f, "fileMenu")->title(),
                       Control<QMenu>(f, "chartMenu")->title(),
                       Control<QAction>(f, "axisMaxAction")->text(),
                       Control<QAction>(f, "axisMinAction")->text(),
                       Control<QAction>(f, "chartTitleAction")->text(),
                       Control<QAction>(f, "axisTitleAction")->text(),
                       Control<QTabWidget>(f, "pages")->tabText(0),
                       Control<QTabWidget>(f, "pages")->tabText(1)};
  };
  // Trailing and double spaces are part of the captions and are compared exactly; trimming them
  // here would fail the test.
  const QStringList korean{"기록시각",
                           "프로그램을 다시 시작하면 적용됩니다.         ",
                           "모델명 :",
                           "일련번호 :",
                           "통신 포트 ",
                           "열전대 타입",
                           "보정 계수",
                           "인가 전압",
                           "측정 주기(분) ",
                           "채널 제목 ",
                           "노이즈 억제 ",
                           "영어 버전 ",
                           "채널 측정 범위 ",
                           "조정/변환 계수 ",
                           "D/O 릴레이",
                           "알람 D/O 연동 ",
                           "프로그램 초기화 ",
                           "기준냉점 온도",
                           "저장",
                           "파일",
                           "종료",
                           "텍스트 파일로  저장",
                           "그림 저장(JPG)",
                           "알람설정",
                           "시작 날짜 : ",
                           "종료 날짜 : ",
                           "시간 :  ",
                           "시간 :  ",
                           "시작",
                           "멈춤",
                           "차트 그리기",
                           "시간(분) : ",
                           "파일",
                           "차트",
                           "Y축 최대값",
                           "Y축 최소값",
                           "차트 제목",
                           "Y축 제목",
                           "차트보기",
                           "설정"};
  // The second entry is written as two adjacent literals that the compiler joins into one caption.
  const QStringList english{
      "Date Time",
      " To apply this values, you must restart this program.                     "
      "                ",
      "Model : ",
      "Serial Number : ",
      "Communication Port",
      "Thermocouple type",
      "Voltage Correction Parameter",
      "Supply Voltage",
      "Sampling Interval",
      "Channel Title",
      "Data Smoothing",
      "English ",
      "Range Parameters",
      "Conversion Parameter",
      "D/O Relay",
      "Interlock D/O Relay",
      "Get Configure",
      "Cold Junction Temperature",
      "OK",
      "File",
      "Exit",
      "Save To TXT",
      "Save To JPG",
      "Alarm Set",
      "Start Date : ",
      "End Date : ",
      "Time : ",
      "Time : ",
      "Start",
      "Stop",
      "Draw Chart",
      "Time(min) : ",
      "File",
      "Chart",
      "Y-Axis Max",
      "Y-Axis Min",
      "Chart Title",
      "Y-Axis Title",
      "Chart",
      "Configuration"};
  // Adjacent string literals are joined silently, so a forgotten comma would merge two captions.
  // Checking the count first points to the list at fault instead of to the window.
  QCOMPARE(korean.size(), 40);
  QCOMPARE(english.size(), 40);
  // Each language gets a fresh harness and window, as the language is taken from the file at
  // start-up.
  for (const int englishFlag : {0, 1}) {
    WindowHarness h;
    QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(englishFlag)));
    MainWindow& f = h.Start();
    QCOMPARE(captions(f), englishFlag ? english : korean);
  }
}

// At 208 bytes the cut falls before the English field, the supply voltage and the data folder.
// Those read as zero or empty, not as the defaults: the voltage shows 0.000000 where a first run
// shows 5.000000. The existing file is enough to make this a normal run.
void MainWindowTest::ShortSettingsFileIsANormalRun() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, CanonicalFixture().left(208)));
  MainWindow& f = h.Start();
  QVERIFY(!f.FirstRun());
  QVERIFY(f.Run().StartupDone);
  QVERIFY(f.Run().IsKorean);  // English reads as 0
  QCOMPARE(Control<QLineEdit>(f, "supplyVoltageEdit")->text(), QStringLiteral("0.000000"));
  QCOMPARE(Control<StepSpinBox>(f, "intervalBox")->value(), 0);
  QVERIFY(QDir(h.Path(QStringLiteral("Qelvo"))).exists());  // an empty data folder
}

// A settings file cut short (0 bytes after a crash) was used without a word, so a recording
// stored no reading on any channel. It is still loaded as it is, and said once in the status
// line and the error log, in the language the file gives.
void MainWindowTest::ShortSettingsFileIsSaidOnce_data() {
  QTest::addColumn<int>("bytes");
  QTest::addColumn<QString>("notice");  // empty: nothing to say
  QTest::newRow("empty") << 0
                         << QStringLiteral(
                                "설정 파일 %1의 크기가 1920바이트가 아니라 "
                                "0바이트입니다: 없는 항목은 0으로 읽습니다");
  QTest::newRow("up to the English field")
      << 324
      << QStringLiteral("the settings file %1 is 324 bytes, not 1920: missing fields read as zero");
  QTest::newRow("record 1 missing")
      << 960
      << QStringLiteral("the settings file %1 is 960 bytes, not 1920: missing fields read as zero");
  QTest::newRow("whole") << 1920 << QString();
}

void MainWindowTest::ShortSettingsFileIsSaidOnce() {
  QFETCH(int, bytes);
  QFETCH(QString, notice);
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, CanonicalFixture().left(bytes)));
  MainWindow& f = h.Start();
  QVERIFY(!f.FirstRun());
  QVERIFY(f.Run().StartupDone);
  // The log may not exist if nothing has been reported, so an absent file stands for an empty log.
  const QByteArray log = QFile::exists(h.paths.ErrorLog) ? ReadAll(h.paths.ErrorLog) : QByteArray();
  if (notice.isEmpty()) {
    // Other status texts are allowed for a whole file; the expected size, 1920, is what identifies
    // this notice.
    QVERIFY(!f.StatusText().contains(QStringLiteral("1920")));
    QVERIFY(!log.contains("1920"));
    return;
  }
  const QString message = notice.arg(h.paths.SettingsFile);
  // The status line holds the notice alone, while the log is searched for it, since each log line
  // has other text around it. A count of exactly 1 also rules out a repeat.
  QCOMPARE(f.StatusText(), message);
  QCOMPARE(log.count(QByteArray::fromStdString(ToCp949(message))), 1);  // the log is CP949
}

// Index values outside their lists and a text field without an end mark must not stop the
// start-up. The bytes are altered in place and the length is kept, so the file still counts as
// complete and only these fields are bad.
void MainWindowTest::DamagedIndexesDoNotCrash() {
  QByteArray file = DefaultsFile(1);
  const qint32 port = 99, type = -5;
  // Offsets 4 and 8 are PortIndex and TcType of record 0, as the values read back at the end
  // confirm. memcpy writes them in the byte order of the machine running the test.
  memcpy(file.data() + 4, &port, 4);
  memcpy(file.data() + 8, &type, 4);
  // The folder field takes 80 bytes from offset 232 to 311. Replacing 80 bytes with 80 keeps all
  // later fields in place, and reading the text has to stop at the field's end because no NUL
  // stops it.
  file.replace(232, 80, QByteArray(80, 'x'));  // a data folder without its NUL
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, file));
  MainWindow& f = h.Start();
  QVERIFY(f.Run().StartupDone);
  // A stored type of -5 matches no button, so none is selected, while the run itself falls back to
  // K.
  QCOMPARE(Control<RadioGroup>(f, "thermocoupleTypeGroup")->ItemIndex(), -1);
  QCOMPARE(f.Run().CurrentTypeName[0], QStringLiteral("K"));
  // Saving keeps the stored type rather than writing "nothing selected".
  h.asker.Answers = {true};
  f.close();
  SettingsRecords saved;
  QVERIFY(LoadSettings(h.paths.SettingsFile, saved));
  // The two bad fields are saved differently. The type stays at its stored -5, but the port is
  // written as the page has it: 99 matches no item, and a combo box without a selection has index
  // -1.
  QCOMPARE(saved[0].TcType, -5);
  QCOMPARE(saved[0].PortIndex, -1);
}

// Supplies the program's main for this test class. The .moc file included at the very end is
// needed because the Q_OBJECT class is declared in a .cpp file; without it the class's meta-object
// code would not be linked in.
QELVO_QTEST_MAIN(MainWindowTest)
// The status bar's recording panel keeps one size while its texts keep their shape, and grows
// whenever a text needs more: a count or an elapsed time with a digit more.
void MainWindowTest::RecordingPanelFitsItsTextAsItGrows() {
  // Declared before the bar so that it is destroyed after it: the panel is a child of the bar, is
  // deleted with it, and was given this clock.
  FakeClock clock(QDateTime(QDate(2024, 1, 31), QTime(8, 0)));
  QWidget bar;
  auto* panel = new RecordingStatusLabel(clock, &bar);
  bar.show();
  panel->PortOpened();
  Sample sample;
  sample.stored = true;
  // Starts at 1 for the width the panel has before the first sample.
  int sizes = 1;
  int width = panel->width();
  for (int i = 1; i <= 1100; ++i) {
    // The first 1090 samples are a second apart and make 18 minutes 10 seconds. The last ten add
    // an hour each, so the elapsed time ends at 10:18:10, with two digits for the hours, without
    // needing thousands of samples.
    clock.AdvanceMs(i <= 1090 ? 1000 : 3'600'000);  // the last ones an hour apart: 10:…:…
    sample.time = clock.Now();
    panel->ListSample(sample);
    // A minimum width of at least the size hint means that the layout cannot squeeze the panel
    // until its text is cut off. This is checked after each sample, not just at the end.
    QVERIFY2(panel->minimumWidth() >= panel->sizeHint().width(),
             qPrintable(QStringLiteral("%1: %2").arg(i).arg(panel->text())));
    // Any change counts, a shrinking one too, so a panel that jumped back and forth between two
    // widths would soon go over the limit checked below.
    if (panel->minimumWidth() != width) {
      width = panel->minimumWidth();
      ++sizes;
    }
  }
  QVERIFY2(panel->text().contains(QStringLiteral("1100 samples")), qPrintable(panel->text()));
  QVERIFY2(panel->text().startsWith(QStringLiteral("recording 10:")), qPrintable(panel->text()));
  // The text gains a digit at the 10th, 100th and 1000th sample and when the hours reach 10. With
  // the starting width that makes five sizes, and the limit leaves room for one more. A panel
  // resized for each new text would go far beyond it.
  QVERIFY2(sizes <= 6, qPrintable(QString::number(sizes)));
}

#include "main_window_test.moc"
