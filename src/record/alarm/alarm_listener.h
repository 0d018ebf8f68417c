#pragma once
// The alarm check hung on the recording engine: after every sample it runs the alarm state
// machine of each alarmed channel (its own limits, its own episode) and carries out what they
// return that is not the window's own (event log, relay command); the status line, the grid
// marks, the sound and the link indicator go to the owner through AlarmHost. The window and
// the headless recorder share it. Every entry it writes into the event log also goes, as an
// AlarmEvent, to its event listeners (the publisher): the one decision, never taken again
// elsewhere.
//
// The relay follows the channels that drive it: it goes on once the alarm output of any of
// them has fired (its episode has lasted for the relay delay) and off when none of them has
// its output on any more. Every alarmed channel sounds once its delay has passed; the sound
// plays once a sample whatever the number of channels.

#include <QDateTime>
#include <QString>

#include <vector>

#include "core/clock.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "core/texts.h"
#include "record/alarm/alarm_monitor.h"
#include "record/recording_engine.h"
#include "record/recording_listener.h"

namespace qelvo {

// What the alarm check reads from its owner and what it leaves to it.
class AlarmHost {
 public:
  virtual ~AlarmHost() = default;
  // The relay interlock (ChbRelay1) and the relay delay in minutes (UDDOTime), read at
  // every check.
  virtual bool Interlock() const = 0;
  virtual int RelayDelayMinutes() const = 0;
  // ShowStatus: the alarm messages and a failed event log.
  virtual void ShowStatus(const QString& text) = 0;
  // A failed event log writes again: clears the status line if it still shows `text`.
  virtual void ClearStatus(const QString& /*text*/) {}
  // One line of the error log (the start and the end of an event log's failure).
  virtual void LogError(const QString& /*source*/, const QString& /*message*/) {}
  // The window's part; the headless recorder has no grid, sound or indicator.
  // The mark of `channel` in the grid row just appended (RowAlarmMarks[GridNextRow - 1]).
  virtual void MarkAlarmRow(int /*channel*/, bool /*alarm*/) {}
  virtual void PlayAlarmSound() {}
  // Hide both images of the current pair, make `pair` current, reset its phase.
  virtual void MakeIndicatorPairCurrent(IndicatorPair /*pair*/) {}
};

// Receives every entry of the event log as it is written (or was meant to be written: a
// failing event log does not hold the event back).
class AlarmEventListener {
 public:
  virtual ~AlarmEventListener() = default;
  virtual void AlarmRaised(const AlarmEvent& event) = 0;
};

class AlarmListener final : public RecordingListener {
 public:
  // `record0` is logger 0's settings record (limits, channel types) and `preferences` say
  // which channels are alarmed and which drive the relay; both are read at every check. They
  // and `host` must outlive the listener.
  AlarmListener(const Clock& clock, const LoggerSettings& record0, const Preferences& preferences,
                AlarmHost& host);
  // With the default preferences: channel 1 alarmed and driving the relay.
  AlarmListener(const Clock& clock, const LoggerSettings& record0, AlarmHost& host);

  // RuntimeDataFolder, already mapped to this platform: where the day folders are.
  void SetDataFolder(const QString& folder) { dataFolder_ = folder; }
  void SetKorean(bool isKorean) { isKorean_ = isKorean; }
  // Hangs the check on `engine`, through which its relay commands go (only while the engine's
  // port is open). Attaching again is harmless. The engine must outlive the listener.
  void AttachTo(RecordingEngine& engine);
  // Listeners of the events, in the order added; each must outlive its subscription.
  void AddEventListener(AlarmEventListener* listener);
  void RemoveEventListener(AlarmEventListener* listener);

  // The acquisition port opened: the episode is over, the red pair is current. The engine
  // itself switches the relay off right after.
  void PortOpened() override;
  // CheckAlarms(0), after the sample's grid row was appended: every alarmed channel in turn.
  void CheckSample(const Sample& sample) override;
  // The loss and the return of the port go to the event log; a relay the alarm had switched
  // on is switched on again when the port is back, the logger may have been reset meanwhile.
  void PortLost() override;
  void PortReconnected() override;

  // ChbRelay1Click: unchecking switches the alarm output and the relay off.
  void InterlockChanged(bool checked);

  // SetRelay(0, on), through the engine: only while the acquisition port is open; no reply is
  // awaited.
  void SetRelay(bool on);

  // AppendEventLog(0, text) with the day of `when`. Failures are said as the hour files'
  // are: once when they begin (or move to another day's file), in the status line and the
  // error log with the reason, and once when an entry is written again, with how many were
  // lost meanwhile.
  bool AppendEventLog(const QDateTime& when, const QString& text);
  // Entries meant for the event log, and those that did not reach it, since this listener
  // was made.
  long long EventLogEntries() const { return eventLogEntries_; }
  long long EventLogLost() const { return eventLogLost_; }

  // Whether `channel` 1..6 is checked against its limits (preferences.conf, as read now).
  bool Alarmed(int channel) const {
    return IsMeasuringChannel(channel) &&
           preferences_.Channels[static_cast<std::size_t>(channel)].Alarmed;
  }
  // The state machine of `channel` 1..6.
  const AlarmMonitor& monitor(int channel = 1) const;
  // The alarm output of a channel driving the relay is on: the relay is (meant to be) on.
  bool RelayOutputOn() const { return relayOutput_; }

 private:
  // The relay and the link indicator after the channels' checks: on while any channel that
  // drives the relay has its output on.
  void FollowRelayChannels(bool interlock, bool anyRelayEpisode);
  void CarryOutChannel(int channel, const AlarmActions& actions);
  void CarryOutLog(const AlarmActions& actions, const QDateTime& when);
  void LogPortEvent(AlarmEventKind kind, const TextPair& message);
  void Announce(const AlarmEvent& event);

  const Clock& clock_;
  const LoggerSettings& record0_;
  const Preferences& preferences_;
  AlarmHost& host_;
  RecordingEngine* engine_ = nullptr;
  QString dataFolder_;
  bool isKorean_ = false;
  PerChannel<AlarmMonitor> monitors_{};  // index 1..6
  bool relayOutput_ = false;
  IndicatorPair indicator_ = IndicatorPair::kRed;
  std::vector<AlarmEventListener*> eventListeners_;

  long long eventLogEntries_ = 0;
  long long eventLogLost_ = 0;
  QString failingEventLog_;        // the event log that cannot be written ("" when it can)
  QString failingEventLogStatus_;  // what the status line said of it
  long long outageEntriesLost_ = 0;
};

}  // namespace qelvo
