#pragma once
// The alarm check of one channel: one decision per sample, from the sample's value and status,
// the limits, the relay interlock and its delay, returning what to carry out. The window and
// the headless recorder only carry the actions out (status line, grid mark, event log, sound,
// relay command, link indicator); no state lives outside this class.

#include <QDateTime>
#include <QString>

#include <optional>

#include "convert/readings.h"

namespace qelvo {

// The temperatures at both ends of a thermocouple type's emf-to-temperature range (deg C).
// A reading below the range's lowest emf has status 3, one above its highest emf status 4.
struct InverseRange {
  double lowest = 0.0;
  double highest = 0.0;
};

// The inverse range of the thermocouple type index 1..6 (K, R, J, S, T, B); none for a voltage
// channel (0) or any other index.
std::optional<InverseRange> InverseRangeOfType(int typeIndex);

// The relay delay's range in minutes (the up-down of the configuration page).
inline constexpr int kMaxRelayDelayMin = 100;
inline constexpr int ClampRelayDelay(int minutes) {
  return minutes < 0 ? 0 : (minutes > kMaxRelayDelayMin ? kMaxRelayDelayMin : minutes);
}

// Everything the check reads, taken at the moment of the check.
struct AlarmInput {
  QDateTime now;                      // local date-time of the check
  int channel = 1;                    // the channel checked, 1..6
  double value = 0.0;                 // its converted value
  int status = 1;                     // its conversion status; 0 is a valid reading
  double lowLimit = 0.0;              // its LowAlarm
  double highLimit = 0.0;             // its HighAlarm
  bool interlock = true;              // the relay interlock is checked
  int delayMin = 0;                   // whole minutes an alarm lasts before sound and relay
  bool isKorean = false;              // language of the message
  std::optional<InverseRange> range;  // the channel's thermocouple type; none for a voltage one
  // Without a reading (status 1): the side of the input range the channel is past, from the
  // logger's full-scale markers.
  OverRange overRange = OverRange::kNone;
  int sample = 0;  // SampleCount of the sample checked, for the event it raises
};

// What an entry of the event log is about.
// kCleared ends an alarm episode: it is no entry of the event log, and goes to the event
// listeners only.
enum class AlarmEventKind { kLow, kHigh, kPortLost, kPortReconnected, kCleared };

// One entry of the event log, as every listener of the alarm check receives it: the event
// log, the status line, the relay and the broker all learn the side, the value and the limit
// from here, never from the text.
struct AlarmEvent {
  AlarmEventKind kind = AlarmEventKind::kHigh;
  int channel = 1;  // the channel checked (alarms only)
  QDateTime time;
  int sample = 0;       // the sample that raised it; 0 for a port event
  double value = 0.0;   // the value the text reports (alarms only)
  double limit = 0.0;   // the limit crossed (alarms only)
  QDateTime since;      // when the episode began (alarms and kCleared)
  QString text;         // the entry in the language of the run, without its CR LF
  QString englishText;  // the same entry in English

  bool IsAlarm() const { return kind == AlarmEventKind::kLow || kind == AlarmEventKind::kHigh; }
};

enum class RelayCommand { kNone, kOn, kOff };

// The link indicator's image pairs: red normally, green while the alarm output is on.
enum class IndicatorPair { kRed, kGreen };

struct AlarmActions {
  // Set by a check only: whether the channel is outside its limits, the mark of the sample's
  // grid row in the channel's column (drawn red when set).
  std::optional<bool> mark;
  // For the status line: the alarm message, or at the first check after an episode the date-time
  // text and "CHn alarm cleared" (which no event log entry repeats); empty otherwise.
  QString message;
  QString eventLogEntry;  // the message and CR LF, for the day's event log; empty when none
  bool sound = false;     // play the alarm sound
  // What this channel alone asks of the relay and the link indicator. The alarm listener,
  // which checks several channels, decides for the logger from the channels' outputOn()
  // instead (AlarmListener::FollowRelayChannels); for one channel driving the relay the two
  // agree.
  RelayCommand relay = RelayCommand::kNone;
  // Make this pair current: hide both images of the current pair, switch, reset the phase.
  std::optional<IndicatorPair> indicator;
  // The alarm of this check, whenever there is a message: what message and event log entry
  // say, as data; or kCleared at the first check after an episode.
  std::optional<AlarmEvent> event;
};

// Where an alarm episode stands.
enum class AlarmState {
  kNoAlarm,         // the latest check found the channel inside its limits (or had none)
  kAlarmOutputOff,  // outside its limits; sound and relay not (or no longer) on
  kAlarmOutputOn,   // outside its limits; the delay has passed and the output fired
};

class AlarmMonitor {
 public:
  // One check per sample, after the sample's grid row was appended.
  AlarmActions Check(const AlarmInput& input);

  // The acquisition port has opened: no episode, output off, red pair, relay off.
  AlarmActions Reset();

  // The user toggled the relay interlock. Unchecking switches the output and the relay off
  // at once; checking does nothing until the next check.
  AlarmActions InterlockChanged(bool checked);

  AlarmState state() const;
  bool active() const { return active_; }
  // When the running episode began; invalid when there is none.
  const QDateTime& startTime() const { return startTime_; }
  bool outputOn() const { return outputOn_; }
  IndicatorPair indicator() const { return indicator_; }

 private:
  bool active_ = false;
  QDateTime startTime_;
  bool outputOn_ = false;
  bool outputWasOn_ = false;
  IndicatorPair indicator_ = IndicatorPair::kRed;
};

// The alarm message of `channel` for a value at or below the low limit (low) or at or above the
// high limit.
QString AlarmMessage(bool low, const QDateTime& now, int channel, double value, double limit,
                     bool isKorean);
// The date-time text and "CHn alarm cleared".
QString AlarmClearedMessage(const QDateTime& now, int channel, bool isKorean);

}  // namespace qelvo
