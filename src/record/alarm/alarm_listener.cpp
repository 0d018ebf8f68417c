#include "record/alarm/alarm_listener.h"

#include "core/datetime.h"
#include "core/texts.h"
#include "record/alarm/event_log.h"

namespace qelvo {
namespace {

constexpr int kAlarmChannel = 1;

}  // namespace

AlarmListener::AlarmListener(const Clock& clock, const LoggerSettings& record0, AlarmHost& host)
    : clock_(clock), record0_(record0), host_(host) {}

void AlarmListener::PortOpened() {
  const AlarmActions actions = monitor_.Reset();
  if (actions.indicator) {
    host_.MakeIndicatorPairCurrent(*actions.indicator);
  }
}

void AlarmListener::CheckSample(const Sample& sample) {
  AlarmInput in;
  in.now = sample.time;
  in.value = sample.values[kAlarmChannel];
  in.status = sample.status[kAlarmChannel];
  in.overRange = sample.overRange[kAlarmChannel];
  in.lowLimit = record0_.LowAlarm[kAlarmChannel];
  in.highLimit = record0_.HighAlarm[kAlarmChannel];
  in.interlock = host_.Interlock();
  in.delayMin = host_.RelayDelayMinutes();
  in.isKorean = isKorean_;
  in.range = InverseRangeOfType(record0_.ChannelType[kAlarmChannel]);
  CarryOut(monitor_.Check(in), sample.time);
}

void AlarmListener::PortLost() { LogPortEvent(Pick(texts::kDaq1PortLost, isKorean_)); }

void AlarmListener::PortReconnected() {
  if (monitor_.outputOn() && host_.Interlock()) {
    SetRelay(true);
  }
  LogPortEvent(Pick(texts::kDaq1PortReconnected, isKorean_));
}

void AlarmListener::InterlockChanged(bool checked) {
  CarryOut(monitor_.InterlockChanged(checked), clock_.Now());
}

void AlarmListener::SetRelay(bool on) {
  if (link_ != nullptr && link_->IsOpen()) {
    link_->SetRelay(on);
  }
}

bool AlarmListener::AppendEventLog(const QDateTime& when, const QString& text) {
  const EventLogResult result = qelvo::AppendEventLog(dataFolder_, when, text);
  if (!result.written) {
    host_.ShowStatus(EventLogFailureMessage(result, isKorean_));
  }
  return result.written;
}

void AlarmListener::CarryOut(const AlarmActions& actions, const QDateTime& when) {
  if (actions.mark) {
    host_.MarkAlarmRow(*actions.mark);
  }
  if (!actions.message.isEmpty()) {
    host_.ShowStatus(actions.message);
  }
  if (actions.sound) {
    host_.PlayAlarmSound();
  }
  if (actions.relay != RelayCommand::kNone) {
    SetRelay(actions.relay == RelayCommand::kOn);
  }
  if (actions.indicator) {
    host_.MakeIndicatorPairCurrent(*actions.indicator);
  }
  if (!actions.eventLogEntry.isEmpty()) {
    AppendEventLog(when, actions.eventLogEntry);
  }
}

void AlarmListener::LogPortEvent(const QString& message) {
  const QDateTime now = clock_.Now();
  AppendEventLog(now, DateTimeText(now) + QLatin1Char(' ') + message + QStringLiteral("\r\n"));
}

}  // namespace qelvo
