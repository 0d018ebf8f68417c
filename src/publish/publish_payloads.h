#pragma once
// The JSON the recording publishes, one compact object per message. Times are local
// ISO 8601 with their UTC offset ("2024-01-31T14:03:22+01:00"); a channel without a valid
// reading has "value": null and its nonzero status, never a marker number.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "core/settings.h"
#include "record/alarm/alarm_monitor.h"
#include "record/recording_listener.h"

namespace qelvo {

// "2024-01-31T14:03:22+01:00" for a local date-time.
QString IsoLocalTime(const QDateTime& time);

// "°C", or "mV" for a logger that records raw voltages.
QString UnitOf(const LoggerSettings& record0);

// One sample: time, sample number, unit, channels 1 and 2 with title, value and status, the
// reference input and the high limit of channel 1.
QByteArray SamplePayload(const Sample& sample, const LoggerSettings& record0);

// The same, written by hand for the sampling cycle: it keeps the titles and the UTC offset of
// the latest sample, so that a sample costs a few microseconds.
class SamplePayloadWriter {
 public:
  QByteArray Write(const Sample& sample, const LoggerSettings& record0);

 private:
  const QByteArray& Title(int channel, const LoggerSettings& record0);
  const QByteArray& Offset(const QDateTime& time);

  TextField<21> titleFields_[2]{};
  QByteArray titles_[2];
  bool titlesKnown_[2] = {false, false};
  qint64 offsetSlot_ = -1;  // the quarter hour (UTC) whose offset is kept
  QByteArray offset_;
};

// An entry of the event log, as the alarm check raised it; its text in English.
QByteArray AlarmPayload(const AlarmEvent& event);

// The logger as its configuration readout left it: model, serial, logger-wide type and, per
// channel, type letter and range in mV.
QByteArray ConfigPayload(const LoggerSettings& record0);

}  // namespace qelvo
