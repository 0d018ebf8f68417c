/*
 * Runs the alarm check of every alarmed channel after each sample and turns the results into host
 * calls, relay commands, log entries and events. CheckSample drives it: each channel's monitor
 * decides, then sound, relay and log follow in that order. `relayOutput_` holds the combined
 * output of the relay's channels, so a check commands the relay only when it changes; `indicator_`
 * can lag behind it after the interlock is unchecked. AppendEventLog keeps the state of an outage,
 * so that repeated failures are not reported one by one.
 */
#include "record/alarm/alarm_listener.h"

#include <algorithm>

#include "core/datetime.h"
#include "core/texts.h"
#include "record/alarm/event_log.h"

namespace qelvo {
namespace {

// A function-local static, because the listener keeps only a reference to its preferences and a
// temporary would be gone after construction.
const Preferences& DefaultPreferences() {
  static const Preferences defaults = Preferences::Defaults();
  return defaults;
}

}  // namespace

AlarmListener::AlarmListener(const Clock& clock, const LoggerSettings& record0,
                             const Preferences& preferences, AlarmHost& host)
    : clock_(clock), record0_(record0), preferences_(preferences), host_(host) {}

AlarmListener::AlarmListener(const Clock& clock, const LoggerSettings& record0, AlarmHost& host)
    : AlarmListener(clock, record0, DefaultPreferences(), host) {}

// A number outside the measuring channels yields channel 1's monitor instead of indexing out of
// range.
const AlarmMonitor& AlarmListener::monitor(int channel) const {
  return monitors_[static_cast<std::size_t>(IsMeasuringChannel(channel) ? channel : 1)];
}

void AlarmListener::AttachTo(RecordingEngine& engine) {
  engine_ = &engine;
  engine.AddListener(this);
}

void AlarmListener::AddEventListener(AlarmEventListener* listener) {
  if (listener != nullptr && std::find(eventListeners_.begin(), eventListeners_.end(), listener) ==
                                 eventListeners_.end()) {
    eventListeners_.push_back(listener);
  }
}

void AlarmListener::RemoveEventListener(AlarmEventListener* listener) {
  eventListeners_.erase(std::remove(eventListeners_.begin(), eventListeners_.end(), listener),
                        eventListeners_.end());
}

void AlarmListener::PortOpened() {
  for (AlarmMonitor& monitor : monitors_) {
    monitor.Reset();
  }
  relayOutput_ = false;
  indicator_ = IndicatorPair::kRed;
  host_.MakeIndicatorPairCurrent(IndicatorPair::kRed);
}

void AlarmListener::CheckSample(const Sample& sample) {
  // Read once per sample, so all channels are judged with the same interlock and delay.
  const bool interlock = host_.Interlock();
  const int delayMin = host_.RelayDelayMinutes();
  std::vector<AlarmActions> checked;
  bool sound = false;
  bool anyRelayEpisode = false;
  for (int channel = kFirstMeasuringChannel; channel <= kLastMeasuringChannel; ++channel) {
    const auto i = static_cast<std::size_t>(channel);
    AlarmMonitor& monitor = monitors_[i];
    const ChannelChoices& choices = preferences_.Channels[i];
    if (!choices.Alarmed) {
      // No longer alarmed: its episode ends without a word and leaves the relay to the others.
      if (monitor.active() || monitor.outputOn()) {
        monitor.Reset();
      }
      continue;
    }
    AlarmInput in;
    in.now = sample.time;
    in.channel = channel;
    in.value = sample.values[i];
    in.status = sample.status[i];
    in.overRange = sample.overRange[i];
    in.lowLimit = record0_.LowAlarm[i];
    in.highLimit = record0_.HighAlarm[i];
    in.interlock = interlock;
    in.delayMin = delayMin;
    in.isKorean = isKorean_;
    in.range = InverseRangeOfType(record0_.ChannelType[i]);
    in.sample = sample.count;
    AlarmActions actions = monitor.Check(in);
    CarryOutChannel(channel, actions);
    sound = sound || actions.sound;
    anyRelayEpisode = anyRelayEpisode || (choices.DrivesRelay && monitor.active());
    checked.push_back(std::move(actions));
  }
  if (sound) {
    host_.PlayAlarmSound();
  }
  // The relay is commanded before the log is written, so a slow or failing file does not hold it
  // up.
  FollowRelayChannels(interlock, anyRelayEpisode);
  for (const AlarmActions& actions : checked) {
    CarryOutLog(actions, sample.time);
  }
}

void AlarmListener::FollowRelayChannels(bool interlock, bool anyRelayEpisode) {
  bool wanted = false;
  for (int channel = kFirstMeasuringChannel; channel <= kLastMeasuringChannel; ++channel) {
    const auto i = static_cast<std::size_t>(channel);
    const ChannelChoices& choices = preferences_.Channels[i];
    // With channels 1 and 3 both driving the relay, channel 1 going off while 3 stays on leaves
    // this true, and no command is sent.
    wanted = wanted || (choices.Alarmed && choices.DrivesRelay && monitors_[i].outputOn());
  }
  if (wanted && !relayOutput_) {
    relayOutput_ = true;
    SetRelay(true);
    indicator_ = IndicatorPair::kGreen;
    host_.MakeIndicatorPairCurrent(IndicatorPair::kGreen);
    return;
  }
  if (wanted) {
    return;
  }
  const bool wasOn = relayOutput_;
  relayOutput_ = false;
  // With the interlock unchecked no command goes from here; InterlockChanged sends its own.
  if (wasOn && interlock) {
    SetRelay(false);
  }
  // The green pair also goes when the interlock was unchecked during the episodes: it stood
  // for an output that is off by now.
  if (wasOn || (!anyRelayEpisode && indicator_ == IndicatorPair::kGreen)) {
    indicator_ = IndicatorPair::kRed;
    host_.MakeIndicatorPairCurrent(IndicatorPair::kRed);
  }
}

void AlarmListener::PortLost() { LogPortEvent(AlarmEventKind::kPortLost, texts::kDaq1PortLost); }

void AlarmListener::PortReconnected() {
  if (relayOutput_ && host_.Interlock()) {
    SetRelay(true);
  }
  LogPortEvent(AlarmEventKind::kPortReconnected, texts::kDaq1PortReconnected);
}

void AlarmListener::InterlockChanged(bool checked) {
  if (checked) {
    return;  // nothing until the next check
  }
  for (AlarmMonitor& monitor : monitors_) {
    monitor.InterlockChanged(false);
  }
  // With this cleared, the next check sees no falling edge and sends no second command. The
  // indicator is left as it is; FollowRelayChannels returns it to red once no relay channel has an
  // episode.
  relayOutput_ = false;
  SetRelay(false);
}

void AlarmListener::SetRelay(bool on) {
  if (engine_ != nullptr) {
    engine_->SetRelay(on);
  }
}

bool AlarmListener::AppendEventLog(const QDateTime& when, const QString& text) {
  ++eventLogEntries_;
  // Unqualified, the name would find this member and not the free function.
  const EventLogResult result = qelvo::AppendEventLog(dataFolder_, when, text);
  if (result.written) {
    if (!failingEventLog_.isEmpty()) {
      // ClearStatus needs the old text to recognise its own message, so the strings are emptied
      // only afterwards.
      host_.ClearStatus(failingEventLogStatus_);
      host_.LogError(QStringLiteral("AlarmListener"),
                     failingEventLogStatus_ + QStringLiteral(": ") +
                         Pick(texts::kEventLogWrittenAgain, isKorean_) +
                         QString::number(outageEntriesLost_));
      failingEventLog_.clear();
      failingEventLogStatus_.clear();
      outageEntriesLost_ = 0;
    }
    return true;
  }
  ++eventLogLost_;
  ++outageEntriesLost_;
  // Three entries lost in one day's file and two in the next give two messages, and the line on
  // recovery ends in 5, as the count runs on over the change of file.
  if (failingEventLog_ != result.path) {
    failingEventLog_ = result.path;
    failingEventLogStatus_ = EventLogFailureMessage(result, isKorean_);
    host_.ShowStatus(failingEventLogStatus_);
    host_.LogError(QStringLiteral("AlarmListener"), failingEventLogStatus_);
  }
  return false;
}

void AlarmListener::CarryOutChannel(int channel, const AlarmActions& actions) {
  if (actions.mark) {
    host_.MarkAlarmRow(channel, *actions.mark);
  }
  if (!actions.message.isEmpty()) {
    host_.ShowStatus(actions.message);
  }
}

void AlarmListener::CarryOutLog(const AlarmActions& actions, const QDateTime& when) {
  if (!actions.eventLogEntry.isEmpty()) {
    AppendEventLog(when, actions.eventLogEntry);
  }
  // Goes out whether or not the entry was written.
  if (actions.event) {
    Announce(*actions.event);
  }
}

void AlarmListener::LogPortEvent(AlarmEventKind kind, const TextPair& message) {
  AlarmEvent event;
  event.kind = kind;
  // One clock reading serves the texts and the choice of the day's file, so they agree at
  // midnight.
  event.time = clock_.Now();
  const QString time = DateTimeText(event.time) + QLatin1Char(' ');
  event.text = time + Pick(message, isKorean_);
  event.englishText = time + Pick(message, false);
  AppendEventLog(event.time, event.text + QStringLiteral("\r\n"));
  Announce(event);
}

void AlarmListener::Announce(const AlarmEvent& event) {
  // A listener must not add or remove listeners from AlarmRaised: changing the vector would
  // invalidate this loop's iterators.
  for (AlarmEventListener* listener : eventListeners_) {
    listener->AlarmRaised(event);
  }
}

}  // namespace qelvo
