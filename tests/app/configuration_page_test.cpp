// The Configuration page's six channel rows in a real window, used with the mouse and the
// keyboard: every row visible inside the window at its usual size in both languages, a
// channel title and the limits of any channel taken into record 0 at once, and the Show,
// Alarm and Relay boxes of each channel changing the preferences that are saved at exit.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>

#include "app/settings_store.h"
#include "app/window_harness.h"
#include "core/preferences.h"
#include "support/qelvo_test_main.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

// The defaults (high 56, low -100 on every channel) in the chosen language.
QByteArray DefaultsFile(bool korean) {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = korean ? 0 : 1;
  return SettingsFileBytes(records);
}

// The window started on the defaults with the Configuration page shown.
MainWindow& OpenOnTheConfigurationPage(WindowHarness& h, bool korean = false) {
  if (!WriteAll(h.paths.SettingsFile, DefaultsFile(korean))) {
    qFatal("cannot write the settings fixture");
  }
  MainWindow& f = h.Start();
  f.RevealConfigurationPage();
  return f;
}

QLineEdit* TitleEdit(const MainWindow& f, int channel) {
  const QByteArray name = "channelTitle" + QByteArray::number(channel) + "Edit";
  return Control<QLineEdit>(f, name.constData());
}

// Replaces the text of `edit` as a user does: a click into it, Ctrl+A, then the keys.
void TypeInto(QLineEdit* edit, const QString& text) {
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
}

void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center()); }

// The controls of one channel row, by object name without the channel number.
const char* const kRowControls[] = {"rangeCombo",   "t1Edit",     "t0Edit",     "highLimitEdit",
                                    "lowLimitEdit", "alarmCheck", "relayCheck", "showCheck"};

}  // namespace

class ConfigurationPageTest : public QObject {
  Q_OBJECT

 private slots:
  void SixRowsFitTheWindow_data();
  void SixRowsFitTheWindow();
  void StartUpShowsTheSixStoredTitles();
  void ATitleTypedForChannel4ReachesRecordZero();
  void LimitsOfChannel5AreTakenOrRefusedAtOnce();
  void ChoiceBoxesOfChannel3ChangeThePreferences();
  void ChoiceBoxesShowThePreferencesFile();
  void AClickBeforeTheStartUpIsNotTaken();
};

void ConfigurationPageTest::SixRowsFitTheWindow_data() {
  QTest::addColumn<bool>("korean");
  QTest::newRow("korean") << true;
  QTest::newRow("english") << false;
}

void ConfigurationPageTest::SixRowsFitTheWindow() {
  QFETCH(bool, korean);
  WindowHarness h;
  MainWindow& f = OpenOnTheConfigurationPage(h, korean);
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  QCoreApplication::processEvents();
  // The window keeps the size it was built with.
  QCOMPARE(f.size(), QSize(1032, 748));
  QWidget* page = Control<QTabWidget>(f, "pages")->currentWidget();
  QCOMPARE(page->objectName(), QStringLiteral("configurationPage"));
  QVERIFY2(page->minimumSizeHint().width() <= page->width(),
           qPrintable(QString::number(page->minimumSizeHint().width())));
  const QRect inside(page->mapTo(&f, QPoint(0, 0)), page->size());

  for (int n = 1; n <= 6; ++n) {
    QList<QWidget*> row;
    for (const char* name : kRowControls) {
      row << ChannelControl<QWidget>(f, name, n);
    }
    row << ChannelControl<QComboBox>(f, "channelTypeCombo", n) << TitleEdit(f, n);
    const int rowCentre = TitleEdit(f, n)->mapTo(&f, TitleEdit(f, n)->rect().center()).y();
    for (QWidget* control : row) {
      const QRect area(control->mapTo(&f, QPoint(0, 0)), control->size());
      QVERIFY2(control->isVisible() && inside.contains(area), qPrintable(control->objectName()));
      // One channel's row lines up across the groups.
      QVERIFY2(std::abs(control->mapTo(&f, control->rect().center()).y() - rowCentre) <= 2,
               qPrintable(control->objectName()));
    }
    for (QLineEdit* edit : {ChannelControl<QLineEdit>(f, "highLimitEdit", n),
                            ChannelControl<QLineEdit>(f, "lowLimitEdit", n), TitleEdit(f, n)}) {
      QVERIFY2(edit->isEnabled() && !edit->isReadOnly(), qPrintable(edit->objectName()));
    }
    // The conversion coefficients are the logger's: never typed into.
    QVERIFY(!ChannelControl<QLineEdit>(f, "t1Edit", n)->isEnabled() ||
            ChannelControl<QLineEdit>(f, "t1Edit", n)->isReadOnly());
  }
  // The choice columns' captions and tool tips in the run's language.
  QCOMPARE(Control<QLabel>(f, "showChoiceCaption")->text(),
           korean ? QStringLiteral("표시") : QStringLiteral("Show"));
  QCOMPARE(Control<QLabel>(f, "alarmChoiceCaption")->text(),
           korean ? QStringLiteral("알람") : QStringLiteral("Alarm"));
  QCOMPARE(Control<QLabel>(f, "relayChoiceCaption")->text(),
           korean ? QStringLiteral("릴레이") : QStringLiteral("Relay"));
  QVERIFY(ChannelControl<QCheckBox>(f, "relayCheck", 6)
              ->toolTip()
              .contains(korean ? QStringLiteral("릴레이") : QStringLiteral("relay")));
  QVERIFY(Control<QLabel>(f, "atOnceNoteLabel")->isVisible());
  // The channels' types follow the logger-wide type; "H" lets each be chosen.
  QVERIFY(!ChannelControl<QComboBox>(f, "channelTypeCombo", 4)->isEnabled());
}

void ConfigurationPageTest::StartUpShowsTheSixStoredTitles() {
  WindowHarness h;
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = 1;
  for (std::size_t n = 1; n < kChannelCount; ++n) {
    SetText(records[0].ChannelTitle[n], QStringLiteral("노 %1").arg(n));
  }
  QVERIFY(WriteAll(h.paths.SettingsFile, SettingsFileBytes(records)));
  MainWindow& f = h.Start();
  for (int n = 1; n <= 6; ++n) {
    QCOMPARE(TitleEdit(f, n)->text(), QStringLiteral("노 %1").arg(n));
  }
}

void ConfigurationPageTest::ATitleTypedForChannel4ReachesRecordZero() {
  WindowHarness h;
  MainWindow& f = OpenOnTheConfigurationPage(h);
  QSignalSpy outdated(&f.Store(), &SettingsStore::logHeaderOutdated);
  TypeInto(TitleEdit(f, 4), QStringLiteral("Kiln 4 top"));
  QCOMPARE(TitleEdit(f, 4)->text(), QStringLiteral("Kiln 4 top"));
  QCOMPARE(GetText(f.Settings()[0].ChannelTitle[4]), QStringLiteral("Kiln 4 top"));
  QVERIFY(outdated.count() > 0);
  // The other channels' titles stay.
  QCOMPARE(GetText(f.Settings()[0].ChannelTitle[3]), TitleEdit(f, 3)->text());
  QCOMPARE(GetText(f.Settings()[0].ChannelTitle[5]), TitleEdit(f, 5)->text());

  // Saved with the settings at exit.
  h.asker.Answers = {true};
  QVERIFY(f.close());
  SettingsRecords saved;
  QVERIFY(LoadSettings(h.paths.SettingsFile, saved));
  QCOMPARE(GetText(saved[0].ChannelTitle[4]), QStringLiteral("Kiln 4 top"));
}

void ConfigurationPageTest::LimitsOfChannel5AreTakenOrRefusedAtOnce() {
  WindowHarness h;
  MainWindow& f = OpenOnTheConfigurationPage(h);
  auto* high = ChannelControl<QLineEdit>(f, "highLimitEdit", 5);
  auto* low = ChannelControl<QLineEdit>(f, "lowLimitEdit", 5);

  TypeInto(high, QStringLiteral("250"));
  QCOMPARE(f.Settings()[0].HighAlarm[5], 250.0);
  TypeInto(low, QStringLiteral("60"));
  QCOMPARE(f.Settings()[0].LowAlarm[5], 60.0);
  QCOMPARE(f.StatusText(), QString());

  // A high limit below the low one: refused, the stored one back in the edit.
  TypeInto(high, QStringLiteral("5"));
  QCOMPARE(f.Settings()[0].HighAlarm[5], 250.0);
  QCOMPARE(high->text(), QStringLiteral("250"));
  QCOMPARE(f.StatusText(), QStringLiteral("High alarm must be greater than low alarm."));
  // A low limit that is no number, likewise.
  TypeInto(low, QStringLiteral("x"));
  QCOMPARE(f.Settings()[0].LowAlarm[5], 60.0);
  QCOMPARE(low->text(), QStringLiteral("60"));
  QCOMPARE(f.StatusText(), QStringLiteral("Invalid data"));
  // The other channels keep theirs.
  QCOMPARE(f.Settings()[0].HighAlarm[4], 56.0);
  QCOMPARE(f.Settings()[0].LowAlarm[6], -100.0);
}

void ConfigurationPageTest::ChoiceBoxesOfChannel3ChangeThePreferences() {
  WindowHarness h;
  MainWindow& f = OpenOnTheConfigurationPage(h);
  QSignalSpy changed(&f.Store(), &SettingsStore::channelChoicesChanged);
  auto* show = ChannelControl<QCheckBox>(f, "showCheck", 3);
  auto* alarm = ChannelControl<QCheckBox>(f, "alarmCheck", 3);
  auto* relay = ChannelControl<QCheckBox>(f, "relayCheck", 3);
  const auto choices = [&f] { return f.Store().UserPreferences().Channels[3]; };
  QCOMPARE(choices(), (ChannelChoices{false, false, false}));
  QVERIFY(!show->isChecked() && !alarm->isChecked() && !relay->isChecked());
  // Relay only with Alarm: a click on the disabled box does nothing.
  QVERIFY(!relay->isEnabled());
  Click(relay);
  QCOMPARE(changed.count(), 0);

  Click(show);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(choices(), (ChannelChoices{true, false, false}));
  Click(alarm);
  QCOMPARE(changed.count(), 2);
  QCOMPARE(choices(), (ChannelChoices{true, true, false}));
  QVERIFY(relay->isEnabled());
  Click(relay);
  QCOMPARE(changed.count(), 3);
  QCOMPARE(choices(), (ChannelChoices{true, true, true}));
  QVERIFY(relay->isChecked());
  // Alarm off again: the relay choice is kept in the file, its box disabled.
  Click(alarm);
  QCOMPARE(changed.count(), 4);
  QCOMPARE(choices(), (ChannelChoices{true, false, true}));
  QVERIFY(!relay->isEnabled());
  // The other channels keep the defaults.
  Preferences expected = Preferences::Defaults();
  expected.Channels[3] = {true, false, true};
  QCOMPARE(f.Store().UserPreferences(), expected);

  // preferences.conf beside the settings file holds them after the exit.
  h.asker.Answers = {true};
  QVERIFY(f.close());
  const QString file = PreferencesFilePath(h.paths.SettingsFile);
  const QByteArray text = ReadAll(file);
  QVERIFY2(text.contains("ch3.shown=on\n") && text.contains("ch3.alarm=off\n") &&
               text.contains("ch3.relay=on\n"),
           text.constData());
  QStringList warnings;
  QCOMPARE(LoadPreferences(file, &warnings), expected);
  QVERIFY(warnings.isEmpty());
}

void ConfigurationPageTest::ChoiceBoxesShowThePreferencesFile() {
  // Without a file: the defaults, channels 1 and 2 shown, channel 1 alarmed with the relay.
  {
    WindowHarness h;
    MainWindow& f = OpenOnTheConfigurationPage(h);
    for (int n = 1; n <= 6; ++n) {
      QCOMPARE(ChannelControl<QCheckBox>(f, "showCheck", n)->isChecked(), n <= 2);
      QCOMPARE(ChannelControl<QCheckBox>(f, "alarmCheck", n)->isChecked(), n == 1);
      QCOMPARE(ChannelControl<QCheckBox>(f, "relayCheck", n)->isChecked(), n == 1);
      QCOMPARE(ChannelControl<QCheckBox>(f, "relayCheck", n)->isEnabled(), n == 1);
    }
  }
  WindowHarness h;
  QVERIFY(WriteAll(PreferencesFilePath(h.paths.SettingsFile),
                   "ch1.relay=off\nch2.shown=off\nch5.shown=on\nch5.alarm=on\nch5.relay=on\n"
                   "ch6.relay=on\n"));
  MainWindow& f = OpenOnTheConfigurationPage(h);
  QVERIFY(ChannelControl<QCheckBox>(f, "alarmCheck", 1)->isChecked());
  QVERIFY(!ChannelControl<QCheckBox>(f, "relayCheck", 1)->isChecked());
  QVERIFY(!ChannelControl<QCheckBox>(f, "showCheck", 2)->isChecked());
  QVERIFY(ChannelControl<QCheckBox>(f, "showCheck", 5)->isChecked());
  QVERIFY(ChannelControl<QCheckBox>(f, "alarmCheck", 5)->isChecked());
  QVERIFY(ChannelControl<QCheckBox>(f, "relayCheck", 5)->isChecked());
  QVERIFY(ChannelControl<QCheckBox>(f, "relayCheck", 5)->isEnabled());
  // A relay choice without the alarm: shown as stored, disabled.
  QVERIFY(ChannelControl<QCheckBox>(f, "relayCheck", 6)->isChecked());
  QVERIFY(!ChannelControl<QCheckBox>(f, "relayCheck", 6)->isEnabled());
}

void ConfigurationPageTest::AClickBeforeTheStartUpIsNotTaken() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(false)));
  MainWindow& f = h.Start(false);
  f.RevealConfigurationPage();
  QSignalSpy changed(&f.Store(), &SettingsStore::channelChoicesChanged);
  auto* show = ChannelControl<QCheckBox>(f, "showCheck", 4);
  Click(show);
  QVERIFY(!show->isChecked());
  QCOMPARE(changed.count(), 0);
  QCOMPARE(f.Store().UserPreferences(), Preferences::Defaults());
  // Once started, the same click is taken.
  f.onStartupTimer();
  Click(show);
  QVERIFY(show->isChecked());
  QCOMPARE(changed.count(), 1);
  QVERIFY(f.Store().UserPreferences().Channels[4].Shown);
}

QELVO_QTEST_MAIN(ConfigurationPageTest)
#include "configuration_page_test.moc"
