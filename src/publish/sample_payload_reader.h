#pragma once
// Reading what the recorders publish, for the receivers of their topics (the archive, the
// fleet view): a `sample` payload (publish_payloads.h writes it, docs/mqtt-schema.md describes
// it) back into the record the recorder stored for it, and the topics of one logger.
//
// A payload is checked whole before anything of it is taken: a malformed one (not a JSON
// object, a field missing or of the wrong type, a time whose "time" and "ts" disagree, a value
// that contradicts its status) is refused with a message that names the field.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "record/log_format.h"

namespace qelvo {

// One sample as a recorder published it.
struct SampleMessage {
  // As the recorder's hour file holds it: the time (the recorder's local wall clock, to the
  // millisecond), channel 1's high limit, the reference and channels 1 to 6 with validity and
  // unit. Values are those of the payload: channels to 0.1, the reference to 0.001; a
  // channel without a reading holds 0.0, a reference without one InvalidReading.
  LogRecord record;
  // The recorder's local wall clock as milliseconds since 1970-01-01 00:00 (its fields read as
  // UTC): the key of the sample's time, also of its hour file.
  std::int64_t wallClockMs = 0;
  std::int64_t utcMs = 0;    // "ts"
  int utcOffsetMinutes = 0;  // of "time"
  // The channels' titles, channel n at n - 1.
  std::array<QString, kStoredChannelCount> titles;
  bool replay = false;      // "replay": true, sent again from the hour files
  std::int64_t number = 0;  // "sample", 0 when absent
  QByteArray run;           // "run", empty when absent
  QString serial;           // "serial", empty when absent (the topic names the logger)
};

// The sample of `payload`; nothing, with `error` naming what is wrong, for a malformed one.
std::optional<SampleMessage> ReadSamplePayload(const QByteArray& payload, QString* error);

// A topic of one logger, "<prefix>/<serial>/<leaf>" ("qelvo/A30000/sample", "…/alarm/state").
struct LoggerTopic {
  QString serial;
  QByteArray serialBytes;  // the level as it came, before its reading as UTF-8
  QByteArray leaf;
};
// The serial and leaf of `topic` under `prefix` (without a trailing '/'); nothing for a
// topic elsewhere, or with an empty serial or leaf.
std::optional<LoggerTopic> ParseLoggerTopic(const QByteArray& topic, const QByteArray& prefix);

}  // namespace qelvo
