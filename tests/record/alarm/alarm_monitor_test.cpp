// The alarm check of channel 1: its state table, the relay delay in real time, an episode longer
// than a day, and readings beyond the thermocouple's range.
#include "record/alarm/alarm_monitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/clock.h"

namespace qelvo {
namespace {

// Feeds hand-built samples to an AlarmMonitor and compares the AlarmActions it returns, and the
// state it keeps, with expected values. The monitor remembers the current episode between calls,
// so the order of checks matters and a new monitor is made for every case. Time comes in with the
// sample, so delays of minutes or days pass without waiting. The table test goes through Enter,
// which sets up a state, and Apply, which sends one event; the later tests send longer sequences
// and look at the texts, the relay, the sound and the indicator.
const QDateTime kTen(QDate(2024, 1, 31), QTime(10, 0, 0));
constexpr double kLow = -100.0;
constexpr double kHigh = 100.0;
constexpr double kInside = 25.0;
constexpr double kAbove = 150.0;

// Status 0 makes the value count as a usable reading. The fields not set here (language,
// thermocouple range, full-scale marker) keep AlarmInput's defaults, and tests that need them set
// them on the returned input.
AlarmInput Sample(const QDateTime& now, double value, bool interlock = true, int delayMin = 2) {
  AlarmInput in;
  in.now = now;
  in.value = value;
  in.status = 0;
  in.lowLimit = kLow;
  in.highLimit = kHigh;
  in.interlock = interlock;
  in.delayMin = delayMin;
  return in;
}

// The value 0.0 lies inside -100..100, so it raises no alarm of its own. With no range set, status
// 1 ends a running episode just as a reading back inside the limits does.
AlarmInput Invalid(const QDateTime& now) {
  AlarmInput in = Sample(now, 0.0);
  in.status = 1;
  return in;
}

// ---- the state table ----

enum class Event {
  kOutsideDelayZero,       // outside the limits, interlock on, delay 0
  kOutsideDelayPassed,     // outside, interlock on, the episode's delay has passed
  kOutsideDelayNotPassed,  // outside, interlock on, delay not passed
  kOutsideInterlockOff,    // outside, interlock off, delay passed
  kBackInside,             // inside the limits again
  kInvalid,
  // The one event that reaches the monitor through InterlockChanged instead of Check, so it
  // carries neither a time nor a value.
  kInterlockUnchecked,
};

// Brings a fresh monitor into `state` with an episode begun at 10:00 (delay 2 minutes).
void Enter(AlarmMonitor& m, AlarmState state) {
  if (state == AlarmState::kNoAlarm) {
    return;
  }
  // Starts the episode: no time has passed yet, 0 of 2 minutes, so the output stays off.
  m.Check(Sample(kTen, kAbove));
  if (state == AlarmState::kAlarmOutputOn) {
    // 120 s is exactly the 2 minute delay, which is enough to switch the output on.
    m.Check(Sample(kTen.addSecs(120), kAbove));
  }
  // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on with
  // its row.
  ASSERT_EQ(m.state(), state);
}

// Sends one event at 10:03. For an episode begun at 10:00 three minutes have passed, so a delay of
// 2 is over and one of 60 is not. From kNoAlarm the episode only begins at 10:03 with nothing
// elapsed, which is why the table switches the output on from there with delay 0 alone.
AlarmActions Apply(AlarmMonitor& m, Event e) {
  const QDateTime later = kTen.addSecs(180);
  switch (e) {
    case Event::kOutsideDelayZero:
      return m.Check(Sample(later, kAbove, true, 0));
    case Event::kOutsideDelayPassed:
      return m.Check(Sample(later, kAbove, true, 2));
    case Event::kOutsideDelayNotPassed:
      return m.Check(Sample(later, kAbove, true, 60));
    case Event::kOutsideInterlockOff:
      return m.Check(Sample(later, kAbove, false, 2));
    case Event::kBackInside:
      return m.Check(Sample(later, kInside));
    case Event::kInvalid:
      return m.Check(Invalid(later));
    case Event::kInterlockUnchecked:
      return m.InterlockChanged(false);
  }
  // Every enumerator returns inside the switch; this gives the function a result on the remaining
  // path.
  return {};
}

// What the status line and the event log get from a check.
enum class Said {
  kNothing,
  kAlarm,    // the alarm message, also the event log's entry
  kCleared,  // "CH1 alarm cleared" on the status line only
};

struct Row {
  AlarmState from;
  Event event;
  AlarmState to;
  Said said;
  bool sound;
  // A command to send now, not the relay's position: kNone while the output is on means that it
  // stays on.
  RelayCommand relay;
  // Empty means that the indicator is left as it is.
  std::optional<IndicatorPair> indicator;
};

using S = AlarmState;
using E = Event;
constexpr auto kAlarm = Said::kAlarm;
constexpr auto kCleared = Said::kCleared;
constexpr auto kNothing = Said::kNothing;
constexpr auto kNone = RelayCommand::kNone;
constexpr auto kOn = RelayCommand::kOn;
constexpr auto kOff = RelayCommand::kOff;
constexpr auto kGreen = IndicatorPair::kGreen;
constexpr auto kRed = IndicatorPair::kRed;
constexpr std::nullopt_t kSame = std::nullopt;

// clang-format off
const Row kTable[] = {
  // from                  event                      to                   said      sound  relay indicator
  {S::kNoAlarm,        E::kOutsideDelayZero,      S::kAlarmOutputOn,  kAlarm,   true,  kOn,   kGreen},
  {S::kNoAlarm,        E::kOutsideDelayNotPassed, S::kAlarmOutputOff, kAlarm,   false, kNone, kSame},
  {S::kNoAlarm,        E::kOutsideInterlockOff,   S::kAlarmOutputOff, kAlarm,   false, kNone, kSame},
  {S::kNoAlarm,        E::kBackInside,            S::kNoAlarm,        kNothing, false, kNone, kSame},
  {S::kNoAlarm,        E::kInvalid,               S::kNoAlarm,        kNothing, false, kNone, kSame},
  {S::kAlarmOutputOff, E::kOutsideDelayPassed,    S::kAlarmOutputOn,  kAlarm,   true,  kOn,   kGreen},
  {S::kAlarmOutputOff, E::kOutsideDelayNotPassed, S::kAlarmOutputOff, kAlarm,   false, kNone, kSame},
  {S::kAlarmOutputOff, E::kOutsideInterlockOff,   S::kAlarmOutputOff, kAlarm,   false, kNone, kSame},
  {S::kAlarmOutputOff, E::kBackInside,            S::kNoAlarm,        kCleared, false, kNone, kSame},
  {S::kAlarmOutputOff, E::kInvalid,               S::kNoAlarm,        kCleared, false, kNone, kSame},
  {S::kAlarmOutputOn,  E::kOutsideDelayPassed,    S::kAlarmOutputOn,  kAlarm,   true,  kNone, kSame},
  {S::kAlarmOutputOn,  E::kInterlockUnchecked,    S::kAlarmOutputOff, kNothing, false, kOff,  kSame},
  {S::kAlarmOutputOn,  E::kBackInside,            S::kNoAlarm,        kCleared, false, kOff,  kRed},
  {S::kAlarmOutputOn,  E::kInvalid,               S::kNoAlarm,        kCleared, false, kOff,  kRed},
};
// clang-format on

TEST(AlarmMonitor, FollowsTheStateTable) {
  int line = 0;
  for (const Row& row : kTable) {
    SCOPED_TRACE("row " + std::to_string(line++));
    // A new monitor for each row, so that no episode carries over from the row before.
    AlarmMonitor m;
    Enter(m, row.from);
    const AlarmActions a = Apply(m, row.event);
    EXPECT_EQ(m.state(), row.to);
    // Unchecking the interlock gives no text even though it changes the state, so the message
    // follows `said` and not the change of state.
    EXPECT_EQ(!a.message.isEmpty(), row.said != kNothing);
    EXPECT_EQ(a.message.endsWith(QStringLiteral(" CH1 alarm cleared")), row.said == kCleared);
    EXPECT_EQ(!a.eventLogEntry.isEmpty(), row.said == kAlarm);
    EXPECT_EQ(a.sound, row.sound);
    EXPECT_EQ(a.relay, row.relay);
    EXPECT_EQ(a.indicator, row.indicator);
    // A check marks its sample as alarmed or not. InterlockChanged has no sample to mark, so its
    // mark must be empty rather than false.
    if (row.event != E::kInterlockUnchecked) {
      EXPECT_EQ(a.mark, std::optional<bool>(row.to != S::kNoAlarm));
    } else {
      EXPECT_FALSE(a.mark.has_value());
    }
    // The start time is valid exactly while an episode runs. Unchecking the interlock takes
    // kAlarmOutputOn to kAlarmOutputOff but does not end the episode, so the start time stays.
    EXPECT_EQ(m.startTime().isValid(), row.to != S::kNoAlarm);
  }
}

// ---- limits and messages ----

struct LimitCase {
  double value;
  bool alarm;
  const char* english;
};

TEST(AlarmMonitor, BothLimitsIncludeEqualityAndNotANumberIsLow) {
  // NaN compares false with either limit, so a plain `value <= low` would miss it; the expected
  // result is still a low alarm, printed as "nan".
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const LimitCase cases[] = {
      {-100.0, true, "[0] 2024-01-31 10:00:00 CH1 Low Alarm(-100.000), Min is -100.000. "},
      {-99.9, false, ""},
      {99.9, false, ""},
      {100.0, true, "[0] 2024-01-31 10:00:00 CH1 High Alarm(100.000), Max is 100.000. "},
      {nan, true, "[0] 2024-01-31 10:00:00 CH1 Low Alarm(nan), Min is -100.000. "},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.value);
    AlarmMonitor m;
    // The first sample already gives its message, although the delay is 2 minutes: the delay holds
    // back the relay and the sound, not the text.
    const AlarmActions a = m.Check(Sample(kTen, c.value));
    EXPECT_EQ(a.mark, std::optional<bool>(c.alarm));
    EXPECT_EQ(a.message.toStdString(), c.english);
  }
}

TEST(AlarmMonitor, EventLogEntryOfALowAlarm) {
  AlarmMonitor m;
  AlarmInput in = Sample(QDateTime(QDate(2024, 1, 31), QTime(14, 3, 22)), -101.3);
  const AlarmActions a = m.Check(in);
  EXPECT_EQ(a.eventLogEntry.toStdString(),
            "[0] 2024-01-31 14:03:22 CH1 Low Alarm(-101.300), Min is -100.000. \r\n");
  // The log entry is the message plus CR LF, with the message's trailing space kept.
  EXPECT_EQ(a.message + QStringLiteral("\r\n"), a.eventLogEntry);
}

TEST(AlarmMonitor, KoreanMessages) {
  AlarmMonitor m;
  AlarmInput in = Sample(kTen, 123.45);
  in.isKorean = true;
  EXPECT_EQ(m.Check(in).message,
            QStringLiteral("[0] 2024-01-31 10:00:00 CH1 상한 알람(123.450), 상한치: 100.000. "));
  // Goes from above to below within the same episode: the text names the limit that the current
  // sample crosses, not the one that began the episode.
  in.value = -123.45;
  EXPECT_EQ(m.Check(in).message,
            QStringLiteral("[0] 2024-01-31 10:00:00 CH1 하한 알람(-123.450), 하한치: -100.000. "));
}

// The status line would otherwise keep the episode's last alarm message after it ended.
TEST(AlarmMonitor, TheFirstCheckAfterAnEpisodeSaysOnceThatItCleared) {
  for (const bool korean : {false, true}) {
    SCOPED_TRACE(korean);
    AlarmMonitor m;
    AlarmInput in = Sample(kTen, kAbove);
    in.isKorean = korean;
    m.Check(in);
    // 65 s is short of the 2 minute delay, so the output never came on; the end of the episode is
    // announced all the same.
    in.now = kTen.addSecs(65);
    in.value = kInside;
    const AlarmActions cleared = m.Check(in);
    EXPECT_EQ(cleared.message, korean ? QStringLiteral("2024-01-31 10:01:05 CH1 알람 해제")
                                      : QStringLiteral("2024-01-31 10:01:05 CH1 alarm cleared"));
    EXPECT_TRUE(cleared.eventLogEntry.isEmpty());
    ASSERT_TRUE(cleared.event.has_value());
    EXPECT_EQ(cleared.event->kind, AlarmEventKind::kCleared);
    EXPECT_TRUE(cleared.event->englishText.isEmpty());  // the broker's cleared text stays empty
    // A second reading inside the limits must stay silent, since the episode is already over.
    in.now = kTen.addSecs(125);
    EXPECT_TRUE(m.Check(in).message.isEmpty());
  }
}

// At exactly 00:00:00 the time part is dropped, giving "2024-02-01 CH1" with a single space
// between.
TEST(AlarmMonitor, AMessageAtMidnightShowsTheDateAlone) {
  AlarmMonitor m;
  const AlarmActions a = m.Check(Sample(QDateTime(QDate(2024, 2, 1), QTime(0, 0)), kAbove));
  EXPECT_EQ(a.message.toStdString(), "[0] 2024-02-01 CH1 High Alarm(150.000), Max is 100.000. ");
}

// ---- the relay delay in time ----

struct Step {
  int minute;  // after 10:00
  double value;
  bool sound;
  RelayCommand relay;
};

// The episode begins at minute 0. Minute 1 is too early, minute 2 reaches the delay and sends kOn
// once, and minutes 3 and 4 repeat only the sound. Minute 5 is back inside and sends kOff once, so
// minute 6 sends nothing.
TEST(AlarmMonitor, RelayAfterTwoMinutesOfAlarmWithOneSampleAMinute) {
  FakeClock clock(kTen);
  AlarmMonitor m;
  const Step steps[] = {
      {0, kAbove, false, kNone},  {1, kAbove, false, kNone}, {2, kAbove, true, kOn},
      {3, kAbove, true, kNone},   {4, kAbove, true, kNone},  {5, kInside, false, kOff},
      {6, kInside, false, kNone},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.minute);
    clock.Set(kTen.addSecs(60 * s.minute));
    const AlarmActions a = m.Check(Sample(clock.Now(), s.value));
    EXPECT_EQ(a.eventLogEntry.isEmpty(), s.value == kInside);
    EXPECT_EQ(a.sound, s.sound);
    EXPECT_EQ(a.relay, s.relay);
  }
  EXPECT_EQ(m.indicator(), IndicatorPair::kRed);
}

TEST(AlarmMonitor, ElapsedMinutesCountToTheMillisecond) {
  FakeClock clock(kTen);
  AlarmMonitor m;
  m.Check(Sample(clock.Now(), kAbove));
  // 119,999 ms is still under two minutes, so elapsed time must not be rounded up; one millisecond
  // more sends the command.
  clock.AdvanceMs(2 * 60'000 - 1);
  EXPECT_EQ(m.Check(Sample(clock.Now(), kAbove)).relay, kNone);
  clock.AdvanceMs(1);
  EXPECT_EQ(m.Check(Sample(clock.Now(), kAbove)).relay, kOn);
}

TEST(AlarmMonitor, AnAlarmOverADayKeepsItsOutputAndCountsWholeDays) {
  // Delay 100 minutes; the second sample falls at the same time of day one day later.
  FakeClock clock(QDateTime(QDate(2024, 1, 31), QTime(23, 30)));
  AlarmMonitor m;
  EXPECT_EQ(m.Check(Sample(clock.Now(), kAbove, true, 100)).relay, kNone);
  // One day is 1440 minutes, well over the delay of 100. Subtracting the times of day alone would
  // give 0 minutes and leave the relay off.
  clock.AdvanceMs(24LL * 3600 * 1000);
  const AlarmActions first = m.Check(Sample(clock.Now(), kAbove, true, 100));
  EXPECT_TRUE(first.sound);
  EXPECT_EQ(first.relay, kOn);
  // Every hour for two more days: the output stays on, the relay is never sent again.
  for (int hour = 1; hour <= 48; ++hour) {
    clock.AdvanceMs(3600 * 1000);
    const AlarmActions a = m.Check(Sample(clock.Now(), kAbove, true, 100));
    ASSERT_TRUE(a.sound) << hour;
    ASSERT_EQ(a.relay, kNone) << hour;
    ASSERT_EQ(m.state(), AlarmState::kAlarmOutputOn);
  }
  // The start remains that of the first sample, three days earlier; the hourly checks do not move
  // it.
  EXPECT_EQ(m.startTime(), QDateTime(QDate(2024, 1, 31), QTime(23, 30)));
  EXPECT_EQ(m.Check(Sample(clock.Now(), kInside)).relay, kOff);
}

TEST(AlarmMonitor, WithTheInterlockOffNoRelayAndNoSoundEver) {
  AlarmMonitor m;
  for (int minute = 0; minute < 200; ++minute) {
    // Four rounds of 40 minutes outside and 10 inside, so episodes begin and end repeatedly. With
    // delay 0 the interlock alone holds the output back.
    const double value = minute % 50 < 40 ? kAbove : kInside;
    const AlarmActions a = m.Check(Sample(kTen.addSecs(60 * minute), value, false, 0));
    ASSERT_FALSE(a.sound);
    ASSERT_EQ(a.relay, kNone);
    ASSERT_FALSE(a.indicator.has_value());
  }
}

TEST(AlarmMonitor, UncheckingSwitchesOffAtOnceAndRecheckingOnAtTheNextSample) {
  AlarmMonitor m;
  m.Check(Sample(kTen, kAbove, true, 0));
  const AlarmActions off = m.InterlockChanged(false);
  EXPECT_EQ(off.relay, kOff);
  EXPECT_FALSE(off.indicator.has_value());
  // Checking the interlock again sends nothing by itself; the next sample decides whether the
  // relay goes on.
  EXPECT_EQ(m.InterlockChanged(true).relay, kNone);
  // Unchecking put the state back to kAlarmOutputOff, so this sample sends kOn anew instead of
  // kNone.
  const AlarmActions again = m.Check(Sample(kTen.addSecs(60), kAbove, true, 0));
  EXPECT_EQ(again.relay, kOn);
  EXPECT_TRUE(again.sound);
}

TEST(AlarmMonitor, GreenPairLeftByUncheckingTurnsRedWhenTheEpisodeEnds) {
  AlarmMonitor m;
  m.Check(Sample(kTen, kAbove, true, 0));
  m.InterlockChanged(false);
  EXPECT_EQ(m.indicator(), IndicatorPair::kGreen);
  const AlarmActions end = m.Check(Sample(kTen.addSecs(60), kInside, false, 0));
  // The relay was already switched off by the unchecking, so the end of the episode sends no
  // second kOff; only the indicator still has to change.
  EXPECT_EQ(end.relay, kNone);
  EXPECT_EQ(end.indicator, std::optional(kRed));
}

TEST(AlarmMonitor, ResetEndsTheEpisodeAndSwitchesTheRelayOff) {
  AlarmMonitor m;
  m.Check(Sample(kTen, kAbove, true, 0));
  const AlarmActions r = m.Reset();
  EXPECT_EQ(r.relay, kOff);
  EXPECT_EQ(r.indicator, std::optional(kRed));
  // Like InterlockChanged, Reset has no sample to mark.
  EXPECT_FALSE(r.mark.has_value());
  EXPECT_EQ(m.state(), AlarmState::kNoAlarm);
  EXPECT_FALSE(m.startTime().isValid());
  // The next alarm begins a new episode and waits its delay again.
  const QDateTime later = kTen.addSecs(600);
  // Had the start at 10:00 survived the reset, ten minutes would have passed by now and the 2
  // minute delay would be over at once.
  EXPECT_EQ(m.Check(Sample(later, kAbove, true, 2)).relay, kNone);
  EXPECT_EQ(m.startTime(), later);
}

// ---- readings beyond the thermocouple's range ----

const InverseRange kTypeK{-200.0, 1372.0};
// This range begins at 250, so room temperature lies below its bottom and is reported as status 3
// in the cases below.
const InverseRange kTypeB{250.0, 1820.0};

struct RangeCase {
  const char* name;
  std::optional<InverseRange> range;
  int status;
  OverRange overRange;
  double low;
  double high;
  const char* english;  // empty: no alarm
};

// With a range set, status 4 means at or above its top and status 3 at or below its bottom, and
// that end stands in for the reading. Type K above 1372 therefore alarms at limits 100 and 1372,
// but not at 1400, which it may not have reached. A full-scale marker alarms whatever the limit
// and prints the limit as the value, as in 1200.000 against 1200.000. Without a range neither
// gives an alarm.
TEST(AlarmMonitor, ReadingsBeyondTheTypesRange) {
  const RangeCase cases[] = {
      {"K above its top", kTypeK, 4, OverRange::kNone, 0.0, 100.0,
       "[0] 2024-01-31 10:00:00 CH1 High Alarm(1372.000), Max is 100.000. "},
      {"K above, limit at the top", kTypeK, 4, OverRange::kNone, 0.0, 1372.0,
       "[0] 2024-01-31 10:00:00 CH1 High Alarm(1372.000), Max is 1372.000. "},
      {"K above, limit beyond the top", kTypeK, 4, OverRange::kNone, 0.0, 1400.0, ""},
      {"K below its bottom", kTypeK, 3, OverRange::kNone, -100.0, 100.0,
       "[0] 2024-01-31 10:00:00 CH1 Low Alarm(-200.000), Min is -100.000. "},
      {"K below, limit beyond the bottom", kTypeK, 3, OverRange::kNone, -250.0, 100.0, ""},
      {"B at room temperature", kTypeB, 3, OverRange::kNone, 0.0, 1000.0, ""},
      {"B below, low limit 250", kTypeB, 3, OverRange::kNone, 250.0, 1000.0,
       "[0] 2024-01-31 10:00:00 CH1 Low Alarm(250.000), Min is 250.000. "},
      {"no reading", kTypeK, 1, OverRange::kNone, 0.0, 100.0, ""},
      {"voltage channel", std::nullopt, 4, OverRange::kNone, 0.0, 100.0, ""},
      // The logger's full-scale markers: too hot or too cold to measure, whatever the limit.
      {"K past the input range's top", kTypeK, 1, OverRange::kAbove, 0.0, 1200.0,
       "[0] 2024-01-31 10:00:00 CH1 High Alarm(1200.000), Max is 1200.000. "},
      {"K past the input range's bottom", kTypeK, 1, OverRange::kBelow, -250.0, 100.0,
       "[0] 2024-01-31 10:00:00 CH1 Low Alarm(-250.000), Min is -250.000. "},
      {"marker on a voltage channel", std::nullopt, 1, OverRange::kAbove, 0.0, 100.0, ""},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    AlarmMonitor m;
    // Where the low limit is also 0.0, this value equals it, so a check that used the value
    // despite the status would wrongly report a low alarm.
    AlarmInput in = Sample(kTen, 0.0);
    in.range = c.range;
    in.status = c.status;
    in.overRange = c.overRange;
    in.lowLimit = c.low;
    in.highLimit = c.high;
    const AlarmActions a = m.Check(in);
    EXPECT_EQ(a.message.toStdString(), c.english);
    EXPECT_EQ(a.mark, std::optional<bool>(*c.english != '\0'));
  }
}

// On the default 39.0625 mV range a type K channel saturates near 969 deg C: the logger then
// sends its full-scale marker, which once ended the episode and sent "D0" at the hottest moment.
TEST(AlarmMonitor, ChannelPastTheTopOfItsInputRangeKeepsTheRelayOn) {
  AlarmMonitor m;
  AlarmInput in = Sample(kTen, 950.0, true, 0);
  in.range = kTypeK;
  in.highLimit = 900.0;
  EXPECT_EQ(m.Check(in).relay, kOn);
  in.now = kTen.addSecs(60);
  in.status = 1;
  // 0.0 lies between -100 and 900 and would end the episode if it were used; the marker in
  // overRange is what keeps the alarm.
  in.value = 0.0;  // channel 1's truncated marker
  in.overRange = OverRange::kAbove;
  const AlarmActions hot = m.Check(in);
  EXPECT_EQ(hot.relay, kNone);
  EXPECT_TRUE(hot.sound);
  EXPECT_EQ(hot.mark, std::optional<bool>(true));
  EXPECT_EQ(m.state(), AlarmState::kAlarmOutputOn);
  in.now = kTen.addSecs(120);
  in.overRange = OverRange::kNone;  // no reading at all (a broken line): no alarm
  // Status and value are the same as a minute before; only the marker is gone, and that is enough
  // to end the episode and switch the relay off.
  EXPECT_EQ(m.Check(in).relay, kOff);
}

}  // namespace
}  // namespace qelvo
