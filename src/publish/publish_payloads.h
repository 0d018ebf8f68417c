#pragma once
// The JSON the recording publishes, one compact object per message. Times are local
// ISO 8601 with their UTC offset ("2024-01-31T14:03:22+01:00") in "time", and UTC epoch
// milliseconds in "ts"; "run" names the recording (one per Start). A channel without a valid
// reading has "value": null and its nonzero status, never a marker number. Values are written
// at their resolution (core/figures.h): channels 1 to 6 to 0.1 as converted, in the samples
// and the alarms alike, the reference input to 0.001, never with the noise of binary
// fractions (240.6, not 240.60000000000002); limits as typed.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

#include "core/settings.h"
#include "record/alarm/alarm_monitor.h"
#include "record/log_format.h"
#include "record/recording_listener.h"

namespace qelvo {

// "2024-01-31T14:03:22+01:00" for a local date-time.
QString IsoLocalTime(const QDateTime& time);

// "°C", or "mV" for a logger that records raw voltages.
QString UnitOf(const LoggerSettings& record0);

// One sample: time, sample number, unit, channels 1 to 6 with title, value and status, the
// reference input and the high limit of channel 1.
QByteArray SamplePayload(const Sample& sample, const LoggerSettings& record0,
                         const QByteArray& run = {});

// The same, written by hand for the sampling cycle: it keeps the titles and the UTC offset of
// the latest sample, so that a sample costs a few microseconds.
class SamplePayloadWriter {
 public:
  // The recording the samples belong to, from its Start on.
  void SetRun(const QByteArray& run) { run_ = run; }
  // Every payload says "replay":true (samples sent again from the hour files).
  void SetReplay(bool replay) { replay_ = replay; }
  QByteArray Write(const Sample& sample, const LoggerSettings& record0);
  // An event-log entry, as AlarmPayload writes it.
  QByteArray WriteAlarm(const AlarmEvent& event);

 private:
  const QByteArray& Title(int channel, const LoggerSettings& record0);
  // "{"time":...,"ts":...[,"run":...]": the start of every payload.
  void AppendTimeAndRun(QByteArray& out, const QDateTime& when);
  // The offset of `time`, whose UTC epoch milliseconds are `epochMs`.
  const QByteArray& Offset(const QDateTime& time, qint64 epochMs);

  // Per channel 1..6, at index channel - 1.
  static constexpr int kTitled = kChannelCount - 1;
  TextField<21> titleFields_[kTitled]{};
  QByteArray titles_[kTitled];
  bool titlesKnown_[kTitled]{};
  qint64 offsetSlot_ = -1;  // the quarter hour (UTC) whose offset is kept
  QByteArray offset_;
  QByteArray run_;
  bool replay_ = false;
};

// ---- store and forward: samples replayed from the hour files ----
// A stored record as the sample it was: its time, sample number `number`, the six channels
// with their stored value, validity (status 0, or 1 without a valid reading: the hour file
// keeps no finer reason) and unit (the settings' for a record that does not say), the reference
// and the high limit in force. `record0` gives what the record does not hold (the low limit).
Sample SampleOfRecord(const LogRecord& record, long long number, const LoggerSettings& record0);
// The sample payload of a replayed record, as SamplePayloadWriter writes a live one, with the
// titles of its hour file's `header` and "replay":true.
QByteArray ReplayedSamplePayload(const LogRecord& record, long long number, const LogHeader& header,
                                 const LoggerSettings& record0, const QByteArray& run);

// An entry of the event log, as the alarm check raised it; its text in English.
QByteArray AlarmPayload(const AlarmEvent& event, const QByteArray& run = {});

// The retained alarm state of channel 1: "high" / "low" with the limit and the episode's start,
// or "normal" since `event`'s time (a kCleared event, or any other that is no alarm).
QByteArray AlarmStatePayload(const AlarmEvent& event);

// The retained alarm state of `channel` once its recording ended at `time` (a clean Stop, the
// end of qelvo-cli record): "ended" since then, so that no stale "high" outlives the recording.
QByteArray AlarmStateEndedPayload(int channel, const QDateTime& time);

// "ok", "silent", "unreadable" or "lost".
const char* LinkName(LinkState state);

// The retained state of a logger's publisher, the topic `status`, the one its last will
// overwrites: so that after a crash no retained topic says that anything is still recorded.
//   {"state":"recording","link":"ok","run":"…","client_id":"kiln-3"}  recording, and the
//                                      logger's line as the status line reports it
//   {"state":"stopped","link":null,"client_id":"kiln-3"}   connected, between two recordings
//   {"state":"offline","link":null,"client_id":"kiln-3"}   a clean end, and the last will
enum class PublisherState { kRecording, kStopped, kOffline };
QByteArray StatusPayload(PublisherState state, const QString& clientId,
                         std::optional<LinkState> link = std::nullopt, const QByteArray& run = {});

// The other publisher a `status` payload names: its client id and state, when it is another
// than `ownClientId`. Nothing for our own status or a payload that names no client.
struct OtherPublisher {
  QString clientId;
  QString state;
};
std::optional<OtherPublisher> OtherPublisherOf(const QByteArray& statusPayload,
                                               const QString& ownClientId);

// "<prefix>/<serial>/<leaf>": a topic of one logger. The serial number is one topic level:
// '/', '+' and '#' in it become '_', and an empty one is "unknown".
QByteArray TopicOfLogger(const QString& topicPrefix, const QString& serial, QLatin1StringView leaf);

// The leaf of a channel's retained alarm state: "alarm/state" for channel 1, "alarm/state/chN"
// for channel N of 2..6.
QByteArray AlarmStateLeaf(int channel);

// Home Assistant's MQTT discovery for one logger: a retained config message per entity under
// homeassistant/<component>/qelvo_<serial>/<entity>/config: the sensors of channels 1 to 6
// and of the reference junction (their values from the `sample` topic, in the unit of this
// sample's conversion), and the alarm of each of the `alarmedChannels` as a binary sensor on
// its alarm state: entity "alarm" on `alarm/state` for channel 1, "alarm_chN" on
// `alarm/state/chN` for channel N. The alarm entity of a channel that is not alarmed has an
// empty payload, which removes it from Home Assistant (left from an earlier choice). All are
// available while the `status` says the logger's line is ok, and belong to one device named by
// the logger's model and serial number. `topicBase` is "<prefix>/<serial>".
struct RetainedMessage {
  QByteArray topic;
  QByteArray payload;
};
std::vector<RetainedMessage> HomeAssistantDiscovery(const QByteArray& topicBase,
                                                    const LoggerSettings& logger,
                                                    const Sample& sample,
                                                    const std::vector<int>& alarmedChannels);

// Every retained topic a recorder may leave for the logger `serial` under `topicPrefix`:
// status, alarm/state and alarm/state/ch2..6, config, seal, and the configs of its Home
// Assistant discovery. What `qelvo-cli publish --forget` clears.
std::vector<QByteArray> RetainedTopicsOf(const QString& topicPrefix, const QString& serial);

// The logger as its configuration readout left it: model, serial, logger-wide type and, per
// channel, type letter and range in mV; and the host name of the PC that records it.
QByteArray ConfigPayload(const LoggerSettings& record0);

}  // namespace qelvo
