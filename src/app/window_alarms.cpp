/*
 * Carries the alarm check's decisions out to the window and feeds it the page's relay inputs. The
 * flow runs both ways: AttachTo hangs listener_ on the engine, and the listener calls back through
 * the AlarmHost overrides, which pass each call on to the status sink, chart page, relay group or
 * sound.
 */
#include "app/window_alarms.h"

#include <QCheckBox>
#include <QLabel>

#include "app/chart_page.h"
#include "app/link_indicator.h"
#include "app/relay_group.h"
#include "app/settings_store.h"
#include "app/status_sink.h"
#include "record/recording_engine.h"
#include "ui/alarm_sound/alarm_sound.h"
#include "ui/grid_model.h"
#include "ui/live_grid.h"
#include "ui/widgets.h"

namespace qelvo {

// The listener gets *this while sound_ is still unset, so host calls may come only after
// construction. The sound path is picked once here, the default standing in for an empty setting.
WindowAlarms::WindowAlarms(const Clock& clock, const SettingsStore& settings, StatusSink& status,
                           ChartPage& chartPage, const RelayGroup& relay, QObject* parent)
    : QObject(parent),
      settings_(settings),
      status_(status),
      chartPage_(chartPage),
      relay_(relay),
      listener_(clock, settings.RecordZero(), settings.UserPreferences(), *this),
      sound_(new AlarmSound(settings.Run().AlarmSoundPath.isEmpty() ? DefaultAlarmSoundPath()
                                                                    : settings.Run().AlarmSoundPath,
                            this)) {}

WindowAlarms::~WindowAlarms() = default;

void WindowAlarms::AttachTo(RecordingEngine& engine) {
  // Folder and language go in before attaching, so the first checked sample already has this run's
  // values.
  TakeRunSettings();
  listener_.AttachTo(engine);
}

void WindowAlarms::TakeRunSettings() {
  listener_.SetDataFolder(MappedDataFolder(settings_.Run(), 0));
  listener_.SetKorean(settings_.Korean());
}

bool WindowAlarms::Interlock() const { return relay_.Interlock(); }

int WindowAlarms::RelayDelayMinutes() const { return ClampRelayDelay(relay_.RelayDelay()); }

void WindowAlarms::ShowStatus(const QString& text) { status_.ShowStatus(text); }

void WindowAlarms::ClearStatus(const QString& text) { status_.ClearStatus(text); }

void WindowAlarms::LogError(const QString& source, const QString& message) {
  status_.LogError(source, message);
}

void WindowAlarms::MarkAlarmRow(int channel, bool alarm) {
  // NextRow() - 1 is the row filled last: with NextRow() at 8 the mark lands on row 7. The
  // sample's row must therefore be appended before its alarm is marked.
  chartPage_.Grid().SetAlarmMark(chartPage_.Grid().Model().NextRow() - 1, channel, alarm);
}

void WindowAlarms::PlayAlarmSound() { sound_->Play(); }

void WindowAlarms::MakeIndicatorPairCurrent(IndicatorPair pair) {
  chartPage_.Indicator().MakeCurrent(pair);
}

}  // namespace qelvo
