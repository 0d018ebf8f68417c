// The preferences file: defaults, entries over them, malformed lines, damaged files.
#include "core/preferences.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/files.h"

namespace qelvo {
namespace {

// Channels is indexed by the channel number itself, so the entries checked are 1 to 6 and not 0 to
// 5.
TEST(PreferencesTest, DefaultsShowChannelsOneAndTwoAndAlarmOnlyChannelOne) {
  const Preferences p = Preferences::Defaults();
  EXPECT_EQ(p.Channels[1], (ChannelChoices{true, true, true}));
  EXPECT_EQ(p.Channels[2], (ChannelChoices{true, false, false}));
  for (int n = 3; n <= 6; ++n) {
    EXPECT_EQ(p.Channels[static_cast<std::size_t>(n)], ChannelChoices{}) << n;
  }
}

TEST(PreferencesTest, EntriesReplaceTheDefaultsAndALaterEntryWins) {
  QStringList warnings;
  // The text mixes a comment, an empty line, a CRLF ending, capitals, spaces around the name and
  // the value, and the spellings on, yes, 1, off and 0. Channel 4's alarm is set on, then off,
  // then 1, so the last entry leaves it on; an earlier one winning could leave it off.
  const Preferences p = ParsePreferences(
      "# comment\n\nch4.alarm=on\r\n  CH4.Relay = yes \nch1.shown=off\nch2.shown=0\nch4.alarm=off\n"
      "ch4.alarm=1\n",
      QStringLiteral("preferences.conf"), &warnings);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(p.Channels[4], (ChannelChoices{false, true, true}));
  EXPECT_FALSE(p.Channels[1].Shown);
  EXPECT_TRUE(p.Channels[1].Alarmed);
  EXPECT_FALSE(p.Channels[2].Shown);
}

TEST(PreferencesTest, MalformedLinesAreIgnoredWithAWarningEach) {
  // The bad lines cover channel numbers outside 1 to 6, a missing or non-numeric channel, an
  // unknown choice, a missing point, a missing value and a value with an escape sequence in it.
  const char* bad[] = {"ch0.shown=on", "ch7.alarm=on",       "ch3.shown=maybe", "ch3.color=on",
                       "ch.shown=on",  "shown=on",           "ch3shown=on",     "ch3.shown",
                       "chx.shown=on", "ch3.shown=on\x1b[2J"};
  for (const char* line : bad) {
    QStringList warnings;
    const Preferences p =
        ParsePreferences(QByteArray(line) + "\n", QStringLiteral("preferences.conf"), &warnings);
    // Each line is parsed alone, so equality with the defaults shows that nothing of it was
    // applied, not even a valid first half such as the "on" before the escape byte.
    EXPECT_EQ(p, Preferences::Defaults()) << line;
    ASSERT_EQ(warnings.size(), 1) << line;
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("preferences.conf line 1 ignored: ")))
        << warnings[0].toStdString();
    EXPECT_FALSE(warnings[0].contains(QChar(0x1b))) << "control bytes are escaped";
  }
}

TEST(PreferencesTest, AFileOfBadLinesGivesAFewWarningsAndACount) {
  QByteArray text;
  for (int i = 0; i < 500; ++i) text += "nonsense\n";
  QStringList warnings;
  ParsePreferences(text, QStringLiteral("preferences.conf"), &warnings);
  // The first 20 bad lines get a warning each and the last entry counts the rest: 500 - 20 = 480,
  // which makes 21 entries.
  ASSERT_EQ(warnings.size(), 21);
  EXPECT_EQ(warnings.back(), QStringLiteral("preferences.conf: 480 more lines ignored"));
}

TEST(PreferencesTest, SaveAndLoadRoundTripEveryChoice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The preferences lie in the same folder as the settings file, under a fixed name that does not
  // follow the settings file's own.
  const QString path = PreferencesFilePath(dir.filePath(QStringLiteral("qelvo.DAT")));
  EXPECT_EQ(path, dir.filePath(QStringLiteral("preferences.conf")));
  // Every choice of every channel on its own.
  for (int n = 1; n <= 6; ++n) {
    for (const ChannelChoice choice :
         {ChannelChoice::Shown, ChannelChoice::Alarmed, ChannelChoice::DrivesRelay}) {
      Preferences p = Preferences::Defaults();
      // Flipping one default makes the saved value differ from what a missing entry would give. A
      // choice that is not written, not read or mixed up with another one then fails the
      // comparison.
      p.Choice(n, choice) = !p.Choice(n, choice);
      QString error;
      ASSERT_TRUE(SavePreferences(path, p, &error)) << error.toStdString();
      QStringList warnings;
      EXPECT_EQ(LoadPreferences(path, &warnings), p) << n;
      EXPECT_TRUE(warnings.isEmpty());
    }
  }
}

// A readout's serial number is kept apart from its value: the defaults' A30000 is a logger's
// too. Only record 0 holding exactly that serial is named by the readout.
TEST(PreferencesTest, TheReadoutsSerialNumberRoundTripsAndNamesOnlyThatLogger) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("preferences.conf"));
  SettingsRecords records;
  ApplyDefaults(records);
  EXPECT_FALSE(ReadoutNamedLogger(Preferences::Defaults(), records[0]));
  // Without a readout serial no entry is written for it, not even an empty one, which the parser
  // would refuse with a warning.
  EXPECT_FALSE(FormatPreferences(Preferences::Defaults()).contains("readout"));

  Preferences p = Preferences::Defaults();
  p.ReadoutSerial = GetText(records[0].SerialNumber).trimmed();
  ASSERT_TRUE(SavePreferences(path, p));
  QStringList warnings;
  const Preferences loaded = LoadPreferences(path, &warnings);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(loaded, p);
  // The match is made with the loaded preferences, so the serial has to survive the file exactly
  // for the logger to be recognised.
  EXPECT_TRUE(ReadoutNamedLogger(loaded, records[0]));
  SetText(records[0].SerialNumber, QStringLiteral("B71234"));  // another logger's settings
  EXPECT_FALSE(ReadoutNamedLogger(loaded, records[0]));

  // An empty serial, one of eleven characters and one with a control byte are each refused, and
  // the serial stays unset as in the defaults.
  for (const char* bad :
       {"readout.serial=", "readout.serial=ABCDEFGHIJK", "readout.serial=A\x01"}) {
    QStringList lineWarnings;
    EXPECT_EQ(
        ParsePreferences(QByteArray(bad) + "\n", QStringLiteral("preferences.conf"), &lineWarnings),
        Preferences::Defaults())
        << bad;
    EXPECT_EQ(lineWarnings.size(), 1) << bad;
  }
}

TEST(PreferencesTest, AMissingFileIsTheDefaultsAndADamagedOneSaysWhy) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList warnings;
  EXPECT_EQ(LoadPreferences(dir.filePath(QStringLiteral("none.conf")), &warnings),
            Preferences::Defaults());
  // A missing file is an ordinary state and gives no warning, unlike one that is there but cannot
  // be read.
  EXPECT_TRUE(warnings.isEmpty());

  // A folder in the file's place.
  const QString folder = dir.filePath(QStringLiteral("preferences.conf"));
  ASSERT_TRUE(QDir().mkdir(folder));
  EXPECT_EQ(LoadPreferences(folder, &warnings), Preferences::Defaults());
  // The list is the one used for the missing file above, so a count of one relies on that load
  // having added nothing.
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains(QStringLiteral("cannot be read"))) << warnings[0].toStdString();
  EXPECT_TRUE(warnings[0].endsWith(QStringLiteral("the defaults are used")));
}

TEST(PreferencesTest, AFileLongerThanTheLimitIsReadToItsLastWholeLine) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("preferences.conf"));
  QByteArray text = "ch5.shown=on\n";
  while (text.size() < kMaxPreferencesBytes - 5) text += "# padding padding padding\n";
  // The padding ends no earlier than five bytes before the limit and this line has 13 bytes, so
  // its end lies at least eight bytes past the limit wherever the padding stopped.
  text += "ch6.shown=on\n";  // crosses the limit: not read
  ASSERT_TRUE(test::WriteAll(path, text));
  QStringList warnings;
  const Preferences p = LoadPreferences(path, &warnings);
  // The entry at the start of the file still counts: a file that is too long loses its tail, not
  // all of its choices.
  EXPECT_TRUE(p.Channels[5].Shown);
  EXPECT_FALSE(p.Channels[6].Shown);
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains(QStringLiteral("and the lines after it ignored")));
}

}  // namespace
}  // namespace qelvo
