// The main window offscreen: first run, normal run, closing with and without saving, the
// reveal shortcut, the Configuration page's handlers and the error log.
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

#include <stdexcept>

#include "app/window_harness.h"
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
  return ReadAll(QStringLiteral(QELVO_TEST_DATA "/settings_cp949.dat"));
}

// Builds a settings file image in memory: two default records encoded back to back, with the
// language flag set in the first only (0 Korean, 1 English). Tests write it before the start to
// get a normal run, or compare it with what an exit saved.
QByteArray DefaultsFile(int english) {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = english;
  // Zero-filled, so a byte that neither encoding touches is the same in each call and two images
  // can be compared byte for byte.
  QByteArray bytes(static_cast<qsizetype>(kSettingsFileSize), '\0');
  // A span of fixed extent needs a count equal to that extent, and the constructor does not turn a
  // wrong one into an error. The buffer must therefore hold both records in full, the second
  // starting right where the first ends.
  EncodeSettings(records[0],
                 std::span<char, kSettingsRecordSize>(bytes.data(), kSettingsRecordSize));
  EncodeSettings(records[1], std::span<char, kSettingsRecordSize>(
                                 bytes.data() + kSettingsRecordSize, kSettingsRecordSize));
  return bytes;
}

}  // namespace

// Each test builds its own WindowHarness, so settings file, clock, answers and window start fresh
// and the tests do not depend on their order. A settings file written before Start() makes a
// normal run, none makes a first run. Qt Test calls a slot ending in _data first and then runs the
// slot of the same name once per row.
class TForm1Test : public QObject {
  Q_OBJECT

 private slots:
  void FirstRunShowsDefaultsInKoreanOnTheConfigurationPage();
  void FirstRunStartsFromTheRealTimer();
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
  void IntervalArrowsStoreAtOnceTypingDoesNot();
  void ExceptionInATimerTickWritesOneErrorLogLine();
  void FortyCaptionsByLanguage();
  void ShortSettingsFileIsANormalRun();
  void DamagedIndexesDoNotCrash();
};

// No settings file is written before Start(), which is what makes this a first run. StartupDone
// stays false and the window opens on the Configuration page, filled with the defaults.
void TForm1Test::FirstRunShowsDefaultsInKoreanOnTheConfigurationPage() {
  WindowHarness h;
  TForm1& f = h.Start();
  QVERIFY(f.FirstRun());
  QVERIFY(f.Globals.IsKorean);
  QVERIFY(!f.Globals.StartupDone);
  QVERIFY(f.ConfigurationPageVisible());
  QCOMPARE(f.PageControl1->currentIndex(), 1);
  QCOMPARE(f.PageControl1->tabText(1), QStringLiteral("설정"));
  QCOMPARE(f.PageControl1->tabText(0), QStringLiteral("차트보기"));
  QCOMPARE(f.OKBtn1->text(), QStringLiteral("저장"));
  // The spaces in the captions, here the one at the end, are part of the expected text; trimming
  // either side fails the comparison.
  QCOMPARE(f.BtnGet1->text(), QStringLiteral("프로그램 초기화 "));
  QCOMPARE(f.MMSaveTXT->text(), QStringLiteral("텍스트 파일로  저장"));
  QCOMPARE(f.Chart1->BottomTitle(), QStringLiteral("기록시각"));
  QVERIFY(!f.ChbEnglish->isChecked());
  // The defaults on the page, in the start-up formats.
  QCOMPARE(f.LblModel1->text(), QStringLiteral("QYXR-4400"));
  QCOMPARE(f.EdSNum1->text(), QStringLiteral("A30000"));
  QCOMPARE(f.CBPort1->currentIndex(), 1);
  QCOMPARE(f.RgTC1->ItemIndex(), 0);
  // Factors and voltages are shown with six decimals, while the limits below use the shortest
  // form, such as 56 and -100.
  QCOMPARE(f.EdVs1->text(), QStringLiteral("5.000000"));
  QCOMPARE(f.EdP1A1->text(), QStringLiteral("1.000000"));
  QCOMPARE(f.T1Edits[1]->text(), QStringLiteral("1.000000"));
  QCOMPARE(f.HighLimitEdits[1]->text(), QStringLiteral("56"));
  QCOMPARE(f.LowLimitEdits[2]->text(), QStringLiteral("-100"));
  QCOMPARE(f.RangeCombos[1]->currentIndex(), 6);
  QCOMPARE(f.UDInt1->value(), 1);
  QCOMPARE(f.UDDOTime->value(), 35);
  QCOMPARE(f.Ed1->text(), QStringLiteral("심부온도"));
  QCOMPARE(f.Edit1->text(), QStringLiteral("온도 차트(Type-K)"));
  QCOMPARE(f.Chart1->Title(), QStringLiteral("온도 차트(Type-K)"));
  // Series 0 is the high limit line and has the limit itself as its title, so the default of 56
  // appears here as text.
  QCOMPARE(f.Chart1->SeriesTitle(0), QStringLiteral("56"));
  // The chart page keeps its design state: value axis 0 to 120, grid not reset.
  QCOMPARE(f.Chart1->LeftMax(), 120.0);
  QCOMPARE(f.Grid->HeaderText(1), QString());
  // The scale is the selected range divided by 8388607 (2^23 - 1): 39.0625 / 8388607 is about
  // 0.0000046566 per count. QCOMPARE allows doubles a tiny relative difference, so the last bits
  // need not agree.
  QCOMPARE(f.Globals.CountScale[0][1], 39.0625 / 8388607.0);
  QCOMPARE(f.Globals.CurrentTypeName[0], QStringLiteral("mV"));
  QVERIFY(QDir(h.Path(QStringLiteral("Qelvo"))).exists());  // "C:\Qelvo" under the home folder
  // The start alone leaves no settings file behind; it is the confirmed exit that writes one.
  QVERIFY(!QFile::exists(h.paths.SettingsFile));
}

// Start(false) leaves the start-up work to TimerS, whereas the other tests rely on it being done
// when Start() returns. The page must still be hidden here, because the timer can fire only once
// the event loop runs, which the polling check below lets happen.
void TForm1Test::FirstRunStartsFromTheRealTimer() {
  WindowHarness h;
  TForm1& f = h.Start(false);
  QVERIFY(!f.ConfigurationPageVisible());
  QVERIFY(f.TimerS->isActive());
  QTRY_VERIFY_WITH_TIMEOUT(f.ConfigurationPageVisible(), 2000);
  // The timer must have stopped after its work, or the start-up would run again over the user's
  // changes.
  QVERIFY(!f.TimerS->isActive());
}

// The counterpart of the first run: a complete file exists, so the window stays on the Chart page
// and shows the stored values. The fixture's values differ from the defaults in many fields, so a
// field that was not loaded shows up.
void TForm1Test::NormalRunShowsTheFixture() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, CanonicalFixture()));
  TForm1& f = h.Start();
  QVERIFY(!f.FirstRun());
  QVERIFY(!f.Globals.IsKorean);
  QVERIFY(f.Globals.StartupDone);
  QVERIFY(!f.ConfigurationPageVisible());
  QCOMPARE(f.PageControl1->currentIndex(), 0);
  // English mode keeps the design captions.
  QCOMPARE(f.OKBtn1->text(), QStringLiteral("OK"));
  QCOMPARE(f.Chart1->BottomTitle(), QStringLiteral("Date Time"));
  QVERIFY(f.ChbEnglish->isChecked());
  QCOMPARE(f.CBPort1->currentText(), QStringLiteral("COM3"));
  QCOMPARE(f.RgTC1->ItemIndex(), 7);
  // Channels count from 1. The fixture gives channel n the type with index n, so a mix-up between
  // channels is caught. The combos are enabled because the type choice is 7, the one that lets
  // each channel have its own type.
  for (int n = 1; n < kChannelCount; ++n) {
    QVERIFY(f.TypeCombos[n]->isEnabled());
    QCOMPARE(f.TypeCombos[n]->currentIndex(), n);
  }
  QCOMPARE(f.RangeCombos[1]->currentText(), QStringLiteral("19.5313 mV"));
  QCOMPARE(f.RangeCombos[6]->currentText(), QStringLiteral("625 mV    "));
  QCOMPARE(f.T1Edits[1]->text(), QStringLiteral("1.500000"));
  QCOMPARE(f.T0Edits[6]->text(), QStringLiteral("0.125000"));
  QCOMPARE(f.EdVs1->text(), QStringLiteral("4.980000"));
  QCOMPARE(f.EdP1A0->text(), QStringLiteral("-0.003100"));
  QCOMPARE(f.HighLimitEdits[1]->text(), QStringLiteral("120.5"));
  QCOMPARE(f.UDInt1->value(), 5);
  QCOMPARE(f.UDDOTime->value(), 12);
  QVERIFY(!f.ChbSmth1->isChecked());
  QVERIFY(f.ChbRelay1->isChecked());
  QVERIFY(!f.ChbTref->isChecked());
  QCOMPARE(f.Edit1->text(), QStringLiteral("가마 3호 시험"));
  // In this fixture the chart's title is not the text in Edit1, so the check also shows that the
  // start does not copy one to the other.
  QCOMPARE(f.Chart1->Title(), QStringLiteral("온도 차트(Type-K)"));
  QCOMPARE(f.Chart1->LeftTitle(), QStringLiteral("온도(C)"));
  QCOMPARE(f.Chart1->SeriesTitle(0), QStringLiteral("120.5"));
  QCOMPARE(f.Chart1->SeriesTitle(1), QStringLiteral("가나다라마바사아자차"));
  QCOMPARE(f.Chart1->BottomLabelFormat(), QStringLiteral("hh:mm"));
  QCOMPARE(f.Chart1->LeftMin(), -20.0);
  QCOMPARE(f.Chart1->LeftMax(), 350.0);
  // Unlike on a first run the grid has been reset: one row, the next record going to row 0, and
  // header texts set.
  QCOMPARE(f.Grid->rowCount(), 1);
  QCOMPARE(f.Grid->NextRow(), 0);
  QCOMPARE(f.Grid->HeaderText(0), QStringLiteral("     Time  "));
  QCOMPARE(f.Grid->HeaderText(2), QStringLiteral("   실내온도"));
  // Date and hours come from the harness clock, which stands at 2024-01-31 14:03:09, and not from
  // the machine's time.
  QCOMPARE(f.DateTimePicker1->date(), QDate(2024, 1, 31));
  QCOMPARE(f.UDStart->value(), 14);
  QCOMPARE(f.UDEnd->value(), 14);
  QCOMPARE(f.Globals.RuntimeDataFolder[0], QStringLiteral("D:\\실험\\Data"));
  // A stored Windows path is mapped below the harness's home folder: the drive letter goes and
  // backslashes become separators, so D:\실험\Data becomes 실험/Data. The runtime setting keeps the
  // original spelling.
  QVERIFY(QDir(h.Path(QStringLiteral("실험/Data"))).exists());
  QCOMPARE(f.Globals.CurrentTypeName[0], QStringLiteral("H"));
  // The same rule as on a first run with the fixture's range: 19.5313 / 8388607.
  QCOMPARE(f.Globals.CountScale[0][1], 19.5313 / 8388607.0);
}

// The rows cover both languages and both kinds of type choice, one common type and one type per
// channel, since the save reads the values back from the page's controls.
void TForm1Test::ConfirmedExitSavesTheFileBackByteForByte_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::newRow("English, mixed types, CP949 titles") << CanonicalFixture();
  QTest::newRow("Korean defaults") << DefaultsFile(0);
  QTest::newRow("English defaults") << DefaultsFile(1);
}

// A full round trip: file to records, records to page, page to records, records to file. Any
// format that drops digits, or any text that does not survive its encoding, changes a byte and
// fails the test.
void TForm1Test::ConfirmedExitSavesTheFileBackByteForByte() {
  QFETCH(QByteArray, file);
  QCOMPARE(file.size(), 1920);
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, file));
  TForm1& f = h.Start();
  // The spy has to exist before close(), or a signal sent during it would be missed.
  QSignalSpy terminated(&f, &TForm1::Terminated);
  h.asker.Answers = {true};
  QVERIFY(f.close());
  // The file is read straight after close(), so the save must be finished by then; Terminated may
  // come later, from the event loop.
  QCOMPARE(ReadAll(h.paths.SettingsFile), file);
  QVERIFY(terminated.wait(2000));
  // Only the confirmation was shown; a second box would mean a failed check or write.
  QCOMPARE(h.asker.Boxes.size(), std::size_t{1});
}

// Goes out through the OK button instead of closing the window; it asks the same question and must
// save before click() returns. The untouched first-run page has to produce the plain Korean
// defaults.
void TForm1Test::FirstRunExitWritesTheDefaults() {
  WindowHarness h;
  TForm1& f = h.Start();
  h.asker.Answers = {true};
  f.OKBtn1->click();
  QCOMPARE(ReadAll(h.paths.SettingsFile), DefaultsFile(0));
}

void TForm1Test::CancelKeepsTheWindowAndSavesNothing() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, CanonicalFixture()));
  TForm1& f = h.Start();
  QSignalSpy terminated(&f, &TForm1::Terminated);
  // The changed limit makes an unwanted save visible: without it, saving would write the same
  // bytes and the file check would pass anyway.
  f.HighLimitEdits[1]->setText(QStringLiteral("77"));
  h.asker.Answers = {false};
  f.MMExit->trigger();
  QVERIFY(f.isVisible());
  QCOMPARE(ReadAll(h.paths.SettingsFile), CanonicalFixture());
  // Terminated can arrive after the window has closed, so the event loop runs for a while before
  // its absence counts.
  QTest::qWait(700);
  QCOMPARE(terminated.count(), 0);
  // Asked again, the exit goes through and now saves.
  h.asker.Answers = {true};
  f.MMExit->trigger();
  QVERIFY(!f.isVisible());
  // The limit is now 77 where the fixture has 120.5, so the saved bytes must differ.
  QVERIFY(ReadAll(h.paths.SettingsFile) != CanonicalFixture());
}

void TForm1Test::ExitConfirmationTextsByLanguage_data() {
  QTest::addColumn<int>("english");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("text");
  QTest::newRow("Korean") << 0 << QStringLiteral("종료 확인") << QStringLiteral("프로그램 종료?");
  QTest::newRow("English") << 1 << QStringLiteral("Exit Confirmation")
                           << QStringLiteral("Program Terminating... ");
}

void TForm1Test::ExitConfirmationTextsByLanguage() {
  QFETCH(int, english);
  QFETCH(QString, caption);
  QFETCH(QString, text);
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(english)));
  TForm1& f = h.Start();
  // No answer is scripted, because only the question's kind, caption and text matter here.
  f.close();
  QCOMPARE(h.asker.Boxes.size(), std::size_t{1});
  QCOMPARE(h.asker.Boxes[0].kind, QStringLiteral("okcancel"));
  QCOMPARE(h.asker.Boxes[0].caption, caption);
  QCOMPARE(h.asker.Boxes[0].text, text);
}

// One bad number stops the whole save, not just its own field, but not the exit. Box 0 is the
// confirmation and box 1 the message, which comes with a single beep.
void TForm1Test::InvalidNumberAtExitBeepsWritesNothingAndStillEnds() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, CanonicalFixture()));
  TForm1& f = h.Start();
  QSignalSpy terminated(&f, &TForm1::Terminated);
  f.LowLimitEdits[2]->setText(QStringLiteral("abc"));
  h.asker.Answers = {true};
  QVERIFY(f.close());
  QCOMPARE(h.asker.Beeps, 1);
  QCOMPARE(h.asker.Boxes.size(), std::size_t{2});
  QCOMPARE(h.asker.Boxes[1].text, QStringLiteral("Invalid data"));
  QCOMPARE(ReadAll(h.paths.SettingsFile), CanonicalFixture());
  QVERIFY(terminated.wait(2000));
}

void TForm1Test::FailedWriteIsShown() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(0)));
  TForm1& f = h.Start();
  // The file's place is taken by a folder that nothing can be renamed over.
  QVERIFY(QFile::remove(h.paths.SettingsFile));
  // The folder has a child because renaming a file over an empty folder could succeed on some
  // systems.
  QVERIFY(QDir().mkpath(h.paths.SettingsFile + QStringLiteral("/inside")));
  QSignalSpy terminated(&f, &TForm1::Terminated);
  h.asker.Answers = {true};
  QVERIFY(f.close());
  // Box 0 is the confirmation and box 1 the failure, in Korean because the file says so. Unlike an
  // invalid number, a failed write does not beep.
  QCOMPARE(h.asker.Boxes.size(), std::size_t{2});
  QCOMPARE(h.asker.Boxes[1].kind, QStringLiteral("critical"));
  QCOMPARE(h.asker.Boxes[1].text, QStringLiteral("설정을 저장하지 못했습니다."));
  QCOMPARE(h.asker.Beeps, 0);
  QVERIFY(terminated.wait(2000));  // the exit goes on
}

// The tests send key releases without a press, so the shortcut has to act on the release. The keys
// go to controls inside the window, not to the window itself, which must see them wherever the
// focus is.
void TForm1Test::ShortcutRevealsAndEscHides() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, CanonicalFixture()));
  TForm1& f = h.Start();
  QVERIFY(!f.ConfigurationPageVisible());
  // Esc on the Chart page changes nothing visible.
  QTest::keyRelease(f.Edit1, Qt::Key_Escape);
  QCOMPARE(f.PageControl1->currentIndex(), 0);
  // A letter without Ctrl, or another letter with it, does nothing.
  QTest::keyRelease(f.Edit1, Qt::Key_G);
  QTest::keyRelease(f.Edit1, Qt::Key_H, Qt::ControlModifier);
  QVERIFY(!f.ConfigurationPageVisible());
  // Released in any control of the window, also with Shift held.
  QTest::keyRelease(f.SG1, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(f.ConfigurationPageVisible());
  QCOMPARE(f.PageControl1->currentIndex(), 1);
  QTest::keyRelease(f.HighLimitEdits[1], Qt::Key_Escape, Qt::ShiftModifier);
  QVERIFY(!f.ConfigurationPageVisible());
  QCOMPARE(f.PageControl1->currentIndex(), 0);
  QTest::keyRelease(f.Edit1, Qt::Key_G, Qt::ControlModifier);
  QVERIFY(f.ConfigurationPageVisible());
}

// Type 7 ("H") frees the channel combos and keeps what they held; a common type such as "K" is
// forced on all of them and locks them. The choice reaches the settings record at once.
void TForm1Test::ThermocoupleTypeChoiceDrivesTheTypeCombos() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(1)));
  TForm1& f = h.Start();
  f.RevealConfigurationPage();
  // A value other than the default in one channel, so that the check after choosing "H" can tell
  // keeping from resetting.
  f.TypeCombos[3]->setCurrentIndex(4);
  f.RgTC1->Item(7)->click();  // "H"
  QCOMPARE(f.Settings[0].TcType, 7);
  for (int n = 1; n < kChannelCount; ++n) {
    QVERIFY(f.TypeCombos[n]->isEnabled());
  }
  QCOMPARE(f.TypeCombos[3]->currentIndex(), 4);
  f.RgTC1->Item(1)->click();  // "K"
  QCOMPARE(f.Settings[0].TcType, 1);
  for (int n = 1; n < kChannelCount; ++n) {
    QVERIFY(!f.TypeCombos[n]->isEnabled());
    QCOMPARE(f.TypeCombos[n]->currentText(), QStringLiteral("K"));
  }
}

// The record follows steps but not typed digits: two steps take it from 1 to 3, then typing 15
// changes the box alone. The exit reads the box, so 15 is what gets saved.
void TForm1Test::IntervalArrowsStoreAtOnceTypingDoesNot() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(1)));
  TForm1& f = h.Start();
  f.RevealConfigurationPage();
  QCOMPARE(f.Settings[0].SampleIntervalMin, 1);
  f.UDInt1->setFocus();
  QTest::keyClick(f.UDInt1, Qt::Key_Up);  // the arrow, by keyboard
  QCOMPARE(f.UDInt1->value(), 2);
  QCOMPARE(f.Settings[0].SampleIntervalMin, 2);
  f.UDInt1->stepBy(1);  // what the arrow button does
  QCOMPARE(f.Settings[0].SampleIntervalMin, 3);
  // With the old text selected, the typed digits replace it instead of being added to it.
  f.UDInt1->selectAll();
  QTest::keyClicks(f.UDInt1, QStringLiteral("15"));
  QCOMPARE(f.UDInt1->value(), 15);
  QCOMPARE(f.Settings[0].SampleIntervalMin, 3);
  // The typed number reaches the record at the exit.
  h.asker.Answers = {true};
  f.close();
  SettingsRecords saved;
  QVERIFY(LoadSettings(h.paths.SettingsFile, saved));
  QCOMPARE(saved[0].SampleIntervalMin, 15);
}

// An exception that leaves a handler must be caught around the event's delivery, logged as one
// line and not shown to the user, with the event loop still running. The line names QTimer because
// the event was delivered to the timer, although the connection's context is the window.
void TForm1Test::ExceptionInATimerTickWritesOneErrorLogLine() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, CanonicalFixture()));
  TForm1& f = h.Start();
  f.ShowStatus(QStringLiteral("before"));
  bool restRan = false;
  QTimer tick;
  tick.setSingleShot(true);
  QObject::connect(&tick, &QTimer::timeout, &f, [&] {
    throw std::runtime_error("Tref is not a number");
    restRan = true;  // never reached: the rest of the handler is skipped
  });
  tick.start(0);
  QTRY_VERIFY(QFile::exists(h.paths.ErrorLog));
  // The extra loop time would also reveal a second line if the one-shot timer's error were logged
  // twice.
  QTest::qWait(50);  // the loop goes on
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

void TForm1Test::FortyCaptionsByLanguage() {
  // The forty captions in the order the Korean interface applies them.
  const auto captions = [](TForm1& f) {
    // The three lists are matched by position, so a caption added or moved here must be added or
    // moved in both languages. MMFile's title is read twice, as entries 20 and 33, and both lists
    // repeat it there.
    return QStringList{
        f.Chart1->BottomTitle(),   f.LblMsg1->text(),      f.LblM1->text(),
        f.LblSN1->text(),          f.GBCPort1->title(),    f.RgTC1->title(),
        f.GBVCP1->title(),         f.GBSVol1->title(),     f.GBSInterval1->title(),
        f.GBChTitle->title(),      f.ChbSmth1->text(),     f.ChbEnglish->text(),
        f.GBRP1->title(),          f.GBCP1->title(),       f.GBDO1->title(),
        f.ChbRelay1->text(),       f.BtnGet1->text(),      f.GBCJT->title(),
        f.OKBtn1->text(),          f.MMFile->title(),      f.MMExit->text(),
        f.MMSaveTXT->text(),       f.MMSaveToJPG1->text(), f.GBAlarm->title(),
        f.LblSDate->text(),        f.LblEDate->text(),     f.LblStart->text(),
        f.LblEnd->text(),          f.BtnStart->text(),     f.BtnStop->text(),
        f.BtnDraw->text(),         f.LblTime->text(),      f.MMFile->title(),
        f.MMChart->title(),        f.YMax1->text(),        f.YMin1->text(),
        f.ChartTitle1->text(),     f.YAxisTitle1->text(),  f.PageControl1->tabText(0),
        f.PageControl1->tabText(1)};
  };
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
  // The second entry is two adjacent literals that the compiler joins into one string, so the list
  // has 40 entries and not 41.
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
  // A forgotten comma would silently join two captions; the counts catch that before the
  // comparison reports a confusing difference.
  QCOMPARE(korean.size(), 40);
  QCOMPARE(english.size(), 40);
  // The language is read at the start, so each one needs its own settings file and a new window.
  for (const int englishFlag : {0, 1}) {
    WindowHarness h;
    QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(englishFlag)));
    TForm1& f = h.Start();
    QCOMPARE(captions(f), englishFlag ? english : korean);
  }
}

// Only the first 208 bytes of the fixture are kept. The file still counts as present, so this is
// not a first run, and what cannot be read is 0: the voltage 4.98, the interval 5 and the English
// flag all show as zero.
void TForm1Test::ShortSettingsFileIsANormalRun() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, CanonicalFixture().left(208)));
  TForm1& f = h.Start();
  QVERIFY(!f.FirstRun());
  QVERIFY(f.Globals.StartupDone);
  QVERIFY(f.Globals.IsKorean);  // English reads as 0
  QCOMPARE(f.EdVs1->text(), QStringLiteral("0.000000"));
  QCOMPARE(f.UDInt1->value(), 0);
  QVERIFY(QDir(h.Path(QStringLiteral("Qelvo"))).exists());  // an empty data folder
}

void TForm1Test::DamagedIndexesDoNotCrash() {
  QByteArray file = DefaultsFile(1);
  const qint32 port = 99, type = -5;
  // The port index is at byte 4 and the type index at byte 8 of the first record. They are written
  // in the machine's own byte order, so the test expects a little-endian machine like the file.
  memcpy(file.data() + 4, &port, 4);
  memcpy(file.data() + 8, &type, 4);
  // The replacement is as long as the field, so later fields keep their offsets. With all 80 bytes
  // filled, a reader that looks for a NUL would run on into the next field.
  file.replace(232, 80, QByteArray(80, 'x'));  // a data folder without its NUL
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, file));
  TForm1& f = h.Start();
  QVERIFY(f.Globals.StartupDone);
  // Type -5 selects nothing on the page, while the type name used at run time falls back to "K".
  QCOMPARE(f.RgTC1->ItemIndex(), -1);
  QCOMPARE(f.Globals.CurrentTypeName[0], QStringLiteral("K"));
  // Saving keeps the stored type rather than writing "nothing selected".
  h.asker.Answers = {true};
  f.close();
  SettingsRecords saved;
  QVERIFY(LoadSettings(h.paths.SettingsFile, saved));
  QCOMPARE(saved[0].TcType, -5);
  // The two indexes are treated differently: the type keeps its stored -5, while port 99 is saved
  // as -1, the index of a combo box with no selection.
  QCOMPARE(saved[0].PortIndex, -1);
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included below,
// after the class is complete.
QELVO_QTEST_MAIN(TForm1Test)
#include "tform1_test.moc"
