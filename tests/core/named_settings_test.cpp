// Settings by name: what each name changes, and what is refused with nothing changed.
#include "core/named_settings.h"

#include <gtest/gtest.h>

namespace qelvo {
namespace {

// One settings record and one set of preferences, both at their defaults, so each test starts from
// known values. Get hands out a target through which the changes reach these members, since the
// tests read the results back from here; it must not be used after its Target is gone.
struct Target {
  SettingsRecords records;
  Preferences preferences = Preferences::Defaults();
  Target() { ApplyDefaults(records); }
  NamedSettingsTarget Get() { return {records[0], preferences}; }
};

TEST(NamedSettingsTest, EachNameChangesItsField) {
  Target t;
  const std::optional<QString> problem = ApplyNamedSettings(
      {QStringLiteral("interval=0"), QStringLiteral("language=en"), QStringLiteral("relay-delay=7"),
       QStringLiteral("job=가마 3호"), QStringLiteral("ch4.title=Kiln top"),
       QStringLiteral("ch4.high=400"), QStringLiteral("ch4.low=-5.5"),
       QStringLiteral("ch4.shown=on"), QStringLiteral("ch4.alarm=on"),
       QStringLiteral("ch4.relay=on"), QStringLiteral("ch1.relay=off")},
      t.Get());
  ASSERT_FALSE(problem) << problem->toStdString();
  const LoggerSettings& r = t.records[0];
  EXPECT_EQ(r.SampleIntervalMin, 0);
  EXPECT_EQ(r.English, 1);
  EXPECT_EQ(r.RelayDelayMin, 7);
  EXPECT_EQ(GetText(r.JobTitle), QStringLiteral("가마 3호"));
  EXPECT_EQ(GetText(r.ChannelTitle[4]), QStringLiteral("Kiln top"));
  EXPECT_EQ(r.HighAlarm[4], 400);
  EXPECT_EQ(r.LowAlarm[4], -5.5);
  // The three flags stand in the order Shown, Alarmed, DrivesRelay.
  EXPECT_EQ(t.preferences.Channels[4], (ChannelChoices{true, true, true}));
  // Channel 1 starts with all its choices on, so the relay going off is a real change, and the
  // alarm still being on shows that its neighbour was left alone.
  EXPECT_FALSE(t.preferences.Channels[1].DrivesRelay);
  EXPECT_TRUE(t.preferences.Channels[1].Alarmed);

  // The first call left English at 1, so this second call on the same target has a value to change
  // back.
  ASSERT_FALSE(ApplyNamedSettings({QStringLiteral("language=ko")}, t.Get()));
  EXPECT_EQ(t.records[0].English, 0);
}

TEST(NamedSettingsTest, WrongNamesChannelsAndValuesAreRefusedNamingThem) {
  struct Case {
    const char* assignment;
    const char* named;  // in the message
  };
  // The title limit counts CP949 bytes, not characters: 21 digits are 21 bytes, while eleven
  // Hangul syllables are 22 bytes, and both exceed 20.
  const Case cases[] = {
      {"colour=red", "unknown setting: colour"},
      {"ch7.high=1", "no channel 7"},
      {"ch0.alarm=on", "no channel 0"},
      {"ch3.colour=on", "unknown setting: ch3.colour"},
      {"ch3.alarm=perhaps", "ch3.alarm"},
      {"ch3.high=abc", "ch3.high: not a number"},
      {"ch3.high=inf", "ch3.high"},
      {"interval=3601", "interval"},
      {"interval=-1", "interval"},
      {"interval=1.5", "interval"},
      {"relay-delay=101", "relay-delay"},
      {"language=de", "language"},
      {"ch2.title=123456789012345678901", "at most 20"},
      {"ch2.title=한글한글한글한글한글한", "at most 20"},  // 22 bytes in CP949
      {"ch2.title=snow\u2603man", "CP949"},
      {"job=line\x01", "control"},
      {"ch2.high=-200", "greater than the low limit"},  // below the default low -100
      {"ch2.low=100", "greater than the low limit"},    // equal to the default high
      {"=5", "NAME=VALUE"},
  };
  for (const Case& c : cases) {
    // A new Target for each case keeps the limits at their defaults, on which the two limit cases
    // depend: high=-200 is refused because low is still -100.
    Target t;
    const std::optional<QString> problem =
        ApplyNamedSettings({QString::fromUtf8(c.assignment)}, t.Get());
    ASSERT_TRUE(problem) << c.assignment;
    EXPECT_TRUE(problem->contains(QString::fromUtf8(c.named)))
        << c.assignment << ": " << problem->toStdString();
  }
}

TEST(NamedSettingsTest, LimitsAreJudgedTogetherSoBothMayMovePastEachOther) {
  Target t;  // defaults: high 100, low -100
  // Judged one at a time, low=500 would meet the default high of 100 and be refused. The pair
  // passes only when the limits are compared after both assignments, as 500 against 600.
  ASSERT_FALSE(
      ApplyNamedSettings({QStringLiteral("ch3.low=500"), QStringLiteral("ch3.high=600")}, t.Get()));
  EXPECT_EQ(t.records[0].LowAlarm[3], 500);
  EXPECT_EQ(t.records[0].HighAlarm[3], 600);
}

TEST(NamedSettingsTest, TheHelpNamesEveryName) {
  const QString help = NamedSettingsHelp().join(QLatin1Char('\n'));
  // A name added to the parser needs its line in the help and an entry here, as this list is
  // written by hand.
  for (const char* name :
       {"interval=", "language=", "relay-delay=", "job=", "ch<N>.title=", "ch<N>.high=",
        "ch<N>.low=", "ch<N>.shown=", "ch<N>.alarm=", "ch<N>.relay="}) {
    EXPECT_TRUE(help.contains(QLatin1String(name))) << name;
  }
}

}  // namespace
}  // namespace qelvo
