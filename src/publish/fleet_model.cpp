/*
 * Keeps a table of loggers up to date from MQTT messages and answers questions about it. Feed
 * parses the topic, refuses what it cannot use, and only then finds or creates the logger and
 * passes the message to the reader for its topic. The queries combine what separate messages left
 * behind: an alarm counts only while the status says recording, and freshness depends on the
 * status, the last sample, the interval and the clock. The model takes no lock, so a Feed must not
 * overlap with other calls on the same model.
 */
#include "publish/fleet_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <utility>

#include "core/texts.h"
#include "publish/sample_payload_reader.h"
#include "record/log_format.h"

namespace qelvo {
namespace {

constexpr int kStaleIntervals = 3;
constexpr int kDefaultIntervalSeconds = 60;

std::optional<QJsonObject> ObjectOf(const QByteArray& payload) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
  // An empty payload is a parse error too, so it needs its own handling in Feed before this point,
  // where it can mean a removal.
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return std::nullopt;
  }
  return document.object();
}

// The comparison is exact and case-sensitive. Other text, including the empty string that a
// missing or non-string field yields, becomes kUnknown, which does not count as recording.
FleetState StateOf(const QString& text) {
  if (text == QLatin1String("recording")) return FleetState::kRecording;
  if (text == QLatin1String("stopped")) return FleetState::kStopped;
  if (text == QLatin1String("offline")) return FleetState::kOffline;
  return FleetState::kUnknown;
}

// A JSON number that is an integer of the range asked, else nothing.
std::optional<qint64> IntegerOf(const QJsonValue& value, qint64 low, qint64 high) {
  if (!value.isDouble()) {
    return std::nullopt;
  }
  const double d = value.toDouble();
  // The range is checked before the cast because converting a double that does not fit the integer
  // type is undefined behaviour.
  if (!(d >= static_cast<double>(low) && d <= static_cast<double>(high))) {
    return std::nullopt;
  }
  return static_cast<qint64>(d);
}

void ReadStatus(const QJsonObject& o, FleetLogger& logger) {
  logger.state = StateOf(o.value(QLatin1String("state")).toString());
  logger.link = o.value(QLatin1String("link")).toString();
  // Unlike state and link, which each status replaces even when the field is missing, the client
  // id keeps its earlier value.
  if (const QString id = o.value(QLatin1String("client_id")).toString(); !id.isEmpty()) {
    logger.clientId = id;
  }
}

void ReadConfig(const QJsonObject& o, FleetLogger& logger) {
  logger.model = o.value(QLatin1String("model")).toString();
  logger.host = o.value(QLatin1String("host")).toString();
  // A missing or out-of-range interval leaves the earlier one in place. The upper bound also
  // guarantees that the value fits an int.
  if (const std::optional<qint64> seconds =
          IntegerOf(o.value(QLatin1String("interval")), 1, 1'000'000)) {
    logger.intervalSeconds = static_cast<int>(*seconds);
  }
  const QJsonArray channels = o.value(QLatin1String("channels")).toArray();
  for (const QJsonValue& entry : channels) {
    const QJsonObject c = entry.toObject();
    const std::optional<qint64> n =
        IntegerOf(c.value(QLatin1String("channel")), 1, kFleetChannelCount);
    // The range 1 to 6 keeps the index n - 1 inside the array. An entry that is no object reads as
    // an empty one and is skipped, while an empty title is a string and does replace the old one.
    if (n && c.value(QLatin1String("title")).isString()) {
      logger.channels[static_cast<std::size_t>(*n - 1)].title =
          c.value(QLatin1String("title")).toString();
    }
  }
}

// The sample's readings (as the archive reads them: publish/sample_payload_reader.h).
void TakeSample(const SampleMessage& message, FleetLogger& logger, std::size_t recentLimit) {
  const qint64 ts = message.utcMs;
  // An equal time counts as latest, so a second sample for the same moment replaces the channels'
  // values. lastSampleMs therefore never goes backwards.
  const bool latest = !logger.lastSampleMs || ts >= *logger.lastSampleMs;
  FleetSample sample{.epochMs = ts, .values = {}};
  for (int n = 1; n <= kFleetChannelCount; ++n) {
    const std::optional<StoredReading>& reading = message.record.Channel(n);
    auto& slot = sample.values[static_cast<std::size_t>(n - 1)];
    if (reading && reading->valid) {
      slot = reading->value;
    }
    // The latest sample overwrites every channel: one without a valid reading loses its old value
    // instead of showing it as new. Alarm and limit are left to the alarm messages.
    if (latest) {
      FleetChannel& channel = logger.channels[static_cast<std::size_t>(n - 1)];
      channel.value = slot;
      channel.title = message.titles[static_cast<std::size_t>(n - 1)];
      channel.unit = reading ? UnitText(reading->unit) : QString();
    }
  }
  if (latest) {
    logger.lastSampleMs = ts;
    logger.sampleNumber = message.number;
    logger.recent.push_back(sample);
  } else {
    // The binary search needs recent in time order, which both branches keep. With samples at 10,
    // 20 and 30, a late one at 20 goes after the existing 20.
    const auto at = std::upper_bound(logger.recent.begin(), logger.recent.end(), ts,
                                     [](qint64 t, const FleetSample& s) { return t < s.epochMs; });
    logger.recent.insert(at, sample);
  }
  // A late sample can be the one dropped: with a limit of 3 and samples at 10, 20 and 30, one at 5
  // is inserted at the front and removed again here.
  while (logger.recent.size() > recentLimit) {
    logger.recent.pop_front();
  }
}

// `alarm/state` (channel 1) or `alarm/state/ch<N>`.
bool ReadAlarmState(const QString& rest, const QJsonObject& o, FleetLogger& logger) {
  int channel = 1;
  if (rest != QLatin1String("alarm/state")) {
    const QString tail = rest.mid(static_cast<qsizetype>(qstrlen("alarm/state/ch")));
    bool ok = false;
    channel = tail.toInt(&ok);
    // Converting the number back to text refuses other spellings of it: "02" parses as 2 but
    // differs from "2". Channel 1 is refused because its topic has no suffix.
    if (!ok || channel < 2 || channel > kFleetChannelCount || tail != QString::number(channel)) {
      return false;
    }
  }
  FleetChannel& c = logger.channels[static_cast<std::size_t>(channel - 1)];
  const QString state = o.value(QLatin1String("state")).toString();
  c.alarm = state == QLatin1String("high")  ? FleetAlarm::kHigh
            : state == QLatin1String("low") ? FleetAlarm::kLow
                                            : FleetAlarm::kNormal;
  const QJsonValue limit = o.value(QLatin1String("limit"));
  // The limit is cleared when the alarm ends, so an old limit never stays beside a normal state.
  c.limit = c.alarm != FleetAlarm::kNormal && limit.isDouble()
                ? std::optional<double>(limit.toDouble())
                : std::nullopt;
  return true;
}

}  // namespace

bool FleetLogger::Alarmed() const { return !AlarmedChannels().empty(); }

std::vector<int> FleetLogger::AlarmedChannels() const {
  std::vector<int> alarmed;
  // The stored alarm states are only hidden here, not cleared: they count again as soon as a
  // status says recording.
  if (state != FleetState::kRecording) {
    return alarmed;
  }
  for (int n = 1; n <= kFleetChannelCount; ++n) {
    if (Channel(n).alarm != FleetAlarm::kNormal) {
      alarmed.push_back(n);
    }
  }
  return alarmed;
}

FleetModel::FleetModel(const Clock& clock, QString topicPrefix, std::size_t recentLimit)
    : clock_(clock),
      prefix_(std::move(topicPrefix)),
      recentLimit_(std::max<std::size_t>(recentLimit, 1)) {
  // Without this, a prefix "qelvo/" would give the pattern "qelvo//#", which has an empty topic
  // level and matches different topics.
  while (prefix_.endsWith(QLatin1Char('/'))) {
    prefix_.chop(1);
  }
  prefixBytes_ = prefix_.toUtf8();
}

QString FleetModel::SubscriptionPattern() const { return prefix_ + QStringLiteral("/#"); }

// The pointer goes into the vector, so a Feed that adds or removes a logger can invalidate it.
// Look the logger up again instead of keeping it.
const FleetLogger* FleetModel::Find(const QString& serial) const {
  const auto it = std::find_if(loggers_.begin(), loggers_.end(),
                               [&](const FleetLogger& l) { return l.serial == serial; });
  return it == loggers_.end() ? nullptr : &*it;
}

FleetLogger& FleetModel::Logger(const QString& serial, bool& created) {
  const auto it = std::find_if(loggers_.begin(), loggers_.end(),
                               [&](const FleetLogger& l) { return l.serial == serial; });
  created = it == loggers_.end();
  if (!created) {
    return *it;
  }
  FleetLogger logger;
  logger.serial = serial;
  loggers_.push_back(std::move(logger));
  return loggers_.back();
}

std::optional<FleetModel::Change> FleetModel::Feed(const QByteArray& topicBytes,
                                                   const QByteArray& payload) {
  const std::optional<LoggerTopic> parsed = ParseLoggerTopic(topicBytes, prefixBytes_);
  if (!parsed) {
    return std::nullopt;
  }
  const QString& serial = parsed->serial;
  const QString rest = QString::fromUtf8(parsed->leaf);
  const bool known = rest == QLatin1String("status") || rest == QLatin1String("config") ||
                     rest == QLatin1String("sample") || rest == QLatin1String("alarm/state") ||
                     rest.startsWith(QLatin1String("alarm/state/ch"));
  if (!known) {
    return std::nullopt;
  }
  // This comes before the JSON parsing, which would refuse an empty payload. A serial that is not
  // in the table reports no change.
  if (payload.isEmpty() && rest == QLatin1String("status")) {
    const auto it = std::find_if(loggers_.begin(), loggers_.end(),
                                 [&](const FleetLogger& l) { return l.serial == serial; });
    if (it == loggers_.end()) {
      return std::nullopt;
    }
    loggers_.erase(it);
    return Change{.serial = serial, .newLogger = false, .removed = true, .sample = false};
  }
  const std::optional<QJsonObject> object = ObjectOf(payload);
  if (!object) {
    return std::nullopt;
  }
  if (rest.startsWith(QLatin1String("alarm/state"))) {
    // Checked before a logger is made for it: a stray topic makes no row.
    if (rest != QLatin1String("alarm/state")) {
      FleetLogger probe;
      // Acceptance depends only on the topic, not on the JSON or the logger, so the second call
      // further down can ignore the result.
      if (!ReadAlarmState(rest, *object, probe)) {
        return std::nullopt;
      }
    }
  }
  std::optional<SampleMessage> sample;
  if (rest == QLatin1String("sample")) {
    QString error;  // a malformed sample shows nothing: the last good values stay
    sample = ReadSamplePayload(payload, &error);
    if (!sample) {
      return std::nullopt;
    }
  }
  bool created = false;
  // Every refusal has returned by now, so a newly created logger always gets the content of the
  // message that created it.
  FleetLogger& logger = Logger(serial, created);
  Change change{.serial = serial, .newLogger = created, .removed = false, .sample = false};
  if (rest == QLatin1String("status")) {
    ReadStatus(*object, logger);
  } else if (rest == QLatin1String("config")) {
    ReadConfig(*object, logger);
  } else if (rest == QLatin1String("sample")) {
    TakeSample(*sample, logger, recentLimit_);
    change.sample = true;
  } else {
    ReadAlarmState(rest, *object, logger);
  }
  return change;
}

std::vector<std::size_t> FleetModel::SortedOrder() const {
  std::vector<std::size_t> order(loggers_.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  // If only the third of the loggers A, B and C has an alarm, the result is 2, 0, 1. The stored
  // order stays untouched.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const bool alarmA = loggers_[a].Alarmed();
    const bool alarmB = loggers_[b].Alarmed();
    if (alarmA != alarmB) {
      return alarmA;
    }
    return loggers_[a].serial < loggers_[b].serial;
  });
  return order;
}

std::optional<qint64> FleetModel::AgeMs(const FleetLogger& logger) const {
  if (!logger.lastSampleMs) {
    return std::nullopt;
  }
  // A recorder's clock may run ahead of this one; its sample then has age 0.
  return std::max<qint64>(0, clock_.Now().toMSecsSinceEpoch() - *logger.lastSampleMs);
}

int FleetModel::IntervalSeconds(const FleetLogger& logger) const {
  if (logger.intervalSeconds) {
    return *logger.intervalSeconds;
  }
  if (logger.recent.size() >= 2) {
    const qint64 gap = logger.recent[logger.recent.size() - 1].epochMs -
                       logger.recent[logger.recent.size() - 2].epochMs;
    // A gap under a second, as between samples with equal times, would round to an interval of 0
    // and make samples stale at once. A gap of 10,500 ms gives 10 s.
    if (gap >= 1000) {
      return static_cast<int>(std::min<qint64>(gap / 1000, 1'000'000));
    }
  }
  return kDefaultIntervalSeconds;
}

FleetFreshness FleetModel::Freshness(const FleetLogger& logger) const {
  if (logger.state == FleetState::kOffline) {
    return FleetFreshness::kOffline;
  }
  const std::optional<qint64> age = AgeMs(logger);
  // With a 60 s interval the threshold is 180,000 ms, and exactly that age is still current. The
  // 64-bit arithmetic matters: the largest interval gives 3,000,000,000 ms, too much for a 32-bit
  // int.
  if (!age || *age > qint64{kStaleIntervals} * IntervalSeconds(logger) * 1000) {
    return FleetFreshness::kStale;
  }
  return FleetFreshness::kCurrent;
}

QString AgeText(qint64 ms, bool korean) {
  const qint64 seconds = std::max<qint64>(0, ms) / 1000;
  if (seconds < 60) {
    return Pick(texts::kFleetAgeSeconds, korean).arg(seconds);
  }
  if (seconds < 3600) {
    return Pick(texts::kFleetAgeMinutes, korean).arg(seconds / 60).arg(seconds % 60);
  }
  if (seconds < 86400) {
    // The remainder is evaluated left to right and the rest is cut off, not rounded: 7,530 s gives
    // 2 h, then 330 / 60 = 5 min.
    return Pick(texts::kFleetAgeHours, korean).arg(seconds / 3600).arg(seconds % 3600 / 60);
  }
  return Pick(texts::kFleetAgeDays, korean).arg(seconds / 86400).arg(seconds % 86400 / 3600);
}

}  // namespace qelvo
