#pragma once
// The fleet: every logger whose recorder publishes under one topic prefix, as a subscriber to
// `<prefix>/#` sees it. Each message (topic and payload, in the order the broker delivers
// them) updates the one logger its topic names:
//
//   <prefix>/<serial>/status               state (recording, stopped, offline), link, client id
//   <prefix>/<serial>/config               model, serial, host, sampling interval, titles
//   <prefix>/<serial>/sample               the channels' last values and units, the time
//   <prefix>/<serial>/alarm/state[/ch<N>]  each channel's alarm state
//
// An empty retained status (the recorder's topics were cleared) removes the logger. A sample
// older than the last one (a replay of stored samples) joins the chart's samples in time order
// but leaves the last values as they are. Other topics (`alarm` events, `seal`, Home Assistant's),
// payloads that are no JSON object and samples that the archive's reader refuses
// (publish/sample_payload_reader.h) change nothing. The recorders decide the alarms; the fleet
// only shows their retained state, and counts it while the status says recording (an alarm state is
// current only then).
//
// The age of a logger's last sample comes from the injected clock: a sample older than three
// sampling intervals is stale (shown greyed), and a logger whose status is offline is offline
// whatever its age. No widgets: the window's table and chart read this model.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "core/clock.h"

namespace qelvo {

inline constexpr int kFleetChannelCount = 6;  // channels 1 to 6, index n-1 for channel n

enum class FleetState { kUnknown, kRecording, kStopped, kOffline };
enum class FleetAlarm { kNormal, kHigh, kLow };
// How the last sample is shown: current, stale (older than three intervals) or offline.
enum class FleetFreshness { kCurrent, kStale, kOffline };

struct FleetChannel {
  QString title;
  QString unit;
  std::optional<double> value;  // a valid reading of the last sample
  FleetAlarm alarm = FleetAlarm::kNormal;
  std::optional<double> limit;  // the limit passed (high or low)
};

// One sample's readings, for the live chart.
struct FleetSample {
  qint64 epochMs = 0;
  std::array<std::optional<double>, kFleetChannelCount> values;
};

struct FleetLogger {
  QString serial;  // the topic level: the logger's serial as its recorder publishes it
  QString model;
  QString host;
  QString clientId;
  FleetState state = FleetState::kUnknown;
  QString link;                        // "ok", "silent", "unreadable", "lost"; empty for null
  std::optional<int> intervalSeconds;  // from the config
  std::optional<qint64> lastSampleMs;  // the last sample's ts
  qint64 sampleNumber = 0;
  std::array<FleetChannel, kFleetChannelCount> channels;
  std::deque<FleetSample> recent;  // the latest samples, oldest first

  const FleetChannel& Channel(int n) const { return channels[static_cast<std::size_t>(n - 1)]; }
  // A channel in alarm while the status says recording.
  bool Alarmed() const;
  // The channels in alarm (1..6, ascending), while recording.
  std::vector<int> AlarmedChannels() const;
};

class FleetModel {
 public:
  // `topicPrefix` as publish.conf's topic= ("qelvo" by default); `recentLimit` samples are
  // kept per logger for the chart (the oldest go first).
  explicit FleetModel(const Clock& clock, QString topicPrefix = QStringLiteral("qelvo"),
                      std::size_t recentLimit = 3600);

  // The pattern to subscribe to: "<prefix>/#".
  QString SubscriptionPattern() const;
  const QString& TopicPrefix() const { return prefix_; }

  // A message as the broker delivered it. The serial of the logger it changed; nothing when
  // it changed none (a topic outside the fleet's, an unread payload).
  struct Change {
    QString serial;
    bool newLogger = false;
    bool removed = false;  // its retained status was cleared (the logger was forgotten)
    bool sample = false;   // a sample arrived (the chart takes it)
  };
  std::optional<Change> Feed(const QByteArray& topic, const QByteArray& payload);

  // The loggers in the order they were first seen.
  const std::vector<FleetLogger>& Loggers() const { return loggers_; }
  const FleetLogger* Find(const QString& serial) const;
  // Indices into Loggers(): loggers with an alarm first, then by serial.
  std::vector<std::size_t> SortedOrder() const;

  // The last sample's age by the clock (nothing before a sample; never negative).
  std::optional<qint64> AgeMs(const FleetLogger& logger) const;
  // The interval between two samples: the config's, else the gap between the last two
  // samples received, else a minute.
  int IntervalSeconds(const FleetLogger& logger) const;
  FleetFreshness Freshness(const FleetLogger& logger) const;

 private:
  FleetLogger& Logger(const QString& serial, bool& created);

  const Clock& clock_;
  QString prefix_;
  QByteArray prefixBytes_;
  std::size_t recentLimit_;
  std::vector<FleetLogger> loggers_;
};

// "12 s", "4 min 3 s", "2 h 5 min", "3 d 4 h" (Korean "12초" ...) for an age in milliseconds.
QString AgeText(qint64 ms, bool korean);

}  // namespace qelvo
