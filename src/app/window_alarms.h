#pragma once
// The window's side of the alarm check: it carries out what the check decides (status line,
// grid marks by channel, sound, link indicator) and hands the check the interlock check box and
// the relay delay up-down of the Configuration page's relay group, and the user's choice of
// alarmed and relay channels (SettingsStore::UserPreferences, read at every check). MainWindow
// makes it with its handlers and hands it to the recording part (WindowRecording), which hangs
// it on its engine.

#include <QObject>

#include "record/alarm/alarm_listener.h"

namespace qelvo {

class AlarmSound;
class RecordingEngine;
class ChartPage;
class Clock;
class RelayGroup;
class SettingsStore;
class StatusSink;

class WindowAlarms final : public QObject, public AlarmHost {
 public:
  WindowAlarms(const Clock& clock, const SettingsStore& settings, StatusSink& status,
               ChartPage& chartPage, const RelayGroup& relay, QObject* parent = nullptr);
  ~WindowAlarms() override;

  // Hangs the check on the recording engine, which sends its relay commands; takes the data
  // folder and the language of this run. Attaching again is harmless.
  void AttachTo(RecordingEngine& engine);
  // The data folder and the language of this run, taken again at each Start.
  void TakeRunSettings();

  AlarmListener& Listener() { return listener_; }
  AlarmSound& Sound() { return *sound_; }

  // AlarmHost
  bool Interlock() const override;
  int RelayDelayMinutes() const override;
  void ShowStatus(const QString& text) override;
  void ClearStatus(const QString& text) override;
  void LogError(const QString& source, const QString& message) override;
  void MarkAlarmRow(int channel, bool alarm) override;
  void PlayAlarmSound() override;
  void MakeIndicatorPairCurrent(IndicatorPair pair) override;

 private:
  const SettingsStore& settings_;
  StatusSink& status_;
  ChartPage& chartPage_;
  const RelayGroup& relay_;
  AlarmListener listener_;
  AlarmSound* sound_;
};

}  // namespace qelvo
