#include "record/alarm/alarm_monitor.h"

#include <cmath>

#include "core/datetime.h"
#include "core/numbers.h"
#include "core/texts.h"

namespace qelvo {
namespace {

// Only the first logger is checked; its number leads every message.
constexpr int kLogger = 0;
constexpr qint64 kMsPerMinute = 60'000;

struct Crossing {
  bool low = false;
  double shown = 0.0;  // the value the message reports
  double limit = 0.0;
};

// Which limit the reading crossed, if any. Both limits include equality; a value that is not a
// number counts as low. An emf beyond the type's inverse range still says which side the
// temperature lies on: above the top (status 4) it is at least the range's highest
// temperature, below the bottom (status 3) at most its lowest, and that is an alarm whenever the
// limit lies inside the range. A thermocouple past the end of the logger's input range (the
// logger's full-scale markers) is too hot or too cold to measure at all: that is an alarm on its
// side whatever the limit, reported at the limit, since its temperature is not known. Any other
// invalid reading is no alarm.
std::optional<Crossing> Classify(const AlarmInput& in) {
  if (in.status == 0) {
    if (std::isnan(in.value) || in.value <= in.lowLimit) {
      return Crossing{true, in.value, in.lowLimit};
    }
    if (in.value >= in.highLimit) {
      return Crossing{false, in.value, in.highLimit};
    }
    return std::nullopt;
  }
  if (in.range) {
    if (in.overRange == OverRange::kAbove) {
      return Crossing{false, in.highLimit, in.highLimit};
    }
    if (in.overRange == OverRange::kBelow) {
      return Crossing{true, in.lowLimit, in.lowLimit};
    }
    if (in.status == 4 && in.highLimit <= in.range->highest) {
      return Crossing{false, in.range->highest, in.highLimit};
    }
    if (in.status == 3 && in.lowLimit >= in.range->lowest) {
      return Crossing{true, in.range->lowest, in.lowLimit};
    }
  }
  return std::nullopt;
}

}  // namespace

QString AlarmMessage(bool low, const QDateTime& now, int channel, double value, double limit,
                     bool isKorean) {
  const TextPair& text = low ? texts::kLowAlarm : texts::kHighAlarm;
  const QByteArray format = Pick(text, isKorean).toUtf8();
  const QByteArray time = DateTimeText(now).toUtf8();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  return QFormatC(format.constData(), kLogger, time.constData(), channel, value, limit);
#pragma GCC diagnostic pop
}

QString AlarmClearedMessage(const QDateTime& now, int channel, bool isKorean) {
  return DateTimeText(now) + QLatin1Char(' ') + Pick(texts::kAlarmCleared, isKorean).arg(channel);
}

AlarmState AlarmMonitor::state() const {
  if (!active_) {
    return AlarmState::kNoAlarm;
  }
  return outputOn_ ? AlarmState::kAlarmOutputOn : AlarmState::kAlarmOutputOff;
}

AlarmActions AlarmMonitor::Check(const AlarmInput& in) {
  AlarmActions out;
  outputWasOn_ = outputOn_;
  const std::optional<Crossing> crossing = Classify(in);
  active_ = crossing.has_value();
  if (active_ && !startTime_.isValid()) {
    startTime_ = in.now;
  }
  out.mark = active_;

  if (!active_) {
    if (startTime_.isValid()) {
      AlarmEvent& cleared = out.event.emplace();
      cleared.kind = AlarmEventKind::kCleared;
      cleared.channel = in.channel;
      cleared.time = in.now;
      cleared.sample = in.sample;
      cleared.since = startTime_;
      out.message = AlarmClearedMessage(in.now, in.channel, in.isKorean);
    }
    startTime_ = QDateTime();
    outputOn_ = false;
    if (in.interlock && outputWasOn_) {
      out.relay = RelayCommand::kOff;
    }
    // The green pair also goes when the interlock was unchecked during the episode: it stood
    // for an output that is off by now.
    if (outputWasOn_ || indicator_ == IndicatorPair::kGreen) {
      indicator_ = IndicatorPair::kRed;
      out.indicator = IndicatorPair::kRed;
    }
    return out;
  }

  AlarmEvent& event = out.event.emplace();
  event.kind = crossing->low ? AlarmEventKind::kLow : AlarmEventKind::kHigh;
  event.channel = in.channel;
  event.time = in.now;
  event.sample = in.sample;
  event.value = crossing->shown;
  event.limit = crossing->limit;
  event.since = startTime_;
  event.englishText =
      AlarmMessage(crossing->low, in.now, in.channel, crossing->shown, crossing->limit, false);
  event.text = in.isKorean ? AlarmMessage(crossing->low, in.now, in.channel, crossing->shown,
                                          crossing->limit, true)
                           : event.englishText;
  out.message = event.text;
  out.eventLogEntry = out.message + QStringLiteral("\r\n");

  if (in.interlock) {
    // Whole minutes, counted to the millisecond, across days.
    const qint64 elapsedMin = startTime_.msecsTo(in.now) / kMsPerMinute;
    if (elapsedMin >= in.delayMin) {
      out.sound = true;
      outputOn_ = true;
      if (!outputWasOn_) {
        out.relay = RelayCommand::kOn;
        indicator_ = IndicatorPair::kGreen;
        out.indicator = IndicatorPair::kGreen;
      }
    }
  }
  return out;
}

AlarmActions AlarmMonitor::Reset() {
  active_ = false;
  startTime_ = QDateTime();
  outputOn_ = false;
  outputWasOn_ = false;
  indicator_ = IndicatorPair::kRed;
  AlarmActions out;
  out.relay = RelayCommand::kOff;
  out.indicator = IndicatorPair::kRed;
  return out;
}

AlarmActions AlarmMonitor::InterlockChanged(bool checked) {
  AlarmActions out;
  if (!checked) {
    outputOn_ = false;
    outputWasOn_ = false;
    out.relay = RelayCommand::kOff;
  }
  return out;
}

}  // namespace qelvo
