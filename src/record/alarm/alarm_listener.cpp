#include "record/alarm/alarm_listener.h"

#include <algorithm>

#include "core/datetime.h"
#include "core/texts.h"
#include "record/alarm/event_log.h"

namespace qelvo {
namespace {

constexpr int kAlarmChannel = 1;

}  // namespace

AlarmListener::AlarmListener(const Clock& clock, const LoggerSettings& record0, AlarmHost& host)
    : clock_(clock), record0_(record0), host_(host) {}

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
  in.sample = sample.count;
  CarryOut(monitor_.Check(in), sample.time);
}

void AlarmListener::PortLost() { LogPortEvent(AlarmEventKind::kPortLost, texts::kDaq1PortLost); }

void AlarmListener::PortReconnected() {
  if (monitor_.outputOn() && host_.Interlock()) {
    SetRelay(true);
  }
  LogPortEvent(AlarmEventKind::kPortReconnected, texts::kDaq1PortReconnected);
}

void AlarmListener::InterlockChanged(bool checked) {
  CarryOut(monitor_.InterlockChanged(checked), clock_.Now());
}

void AlarmListener::SetRelay(bool on) {
  if (engine_ != nullptr) {
    engine_->SetRelay(on);
  }
}

bool AlarmListener::AppendEventLog(const QDateTime& when, const QString& text) {
  ++eventLogEntries_;
  const EventLogResult result = qelvo::AppendEventLog(dataFolder_, when, text);
  if (result.written) {
    if (!failingEventLog_.isEmpty()) {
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
  if (failingEventLog_ != result.path) {
    failingEventLog_ = result.path;
    failingEventLogStatus_ = EventLogFailureMessage(result, isKorean_);
    host_.ShowStatus(failingEventLogStatus_);
    host_.LogError(QStringLiteral("AlarmListener"), failingEventLogStatus_);
  }
  return false;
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
  if (actions.event) {
    Announce(*actions.event);
  }
}

void AlarmListener::LogPortEvent(AlarmEventKind kind, const TextPair& message) {
  AlarmEvent event;
  event.kind = kind;
  event.time = clock_.Now();
  const QString time = DateTimeText(event.time) + QLatin1Char(' ');
  event.text = time + Pick(message, isKorean_);
  event.englishText = time + Pick(message, false);
  AppendEventLog(event.time, event.text + QStringLiteral("\r\n"));
  Announce(event);
}

void AlarmListener::Announce(const AlarmEvent& event) {
  for (AlarmEventListener* listener : eventListeners_) {
    listener->AlarmRaised(event);
  }
}

}  // namespace qelvo
