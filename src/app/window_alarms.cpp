#include "app/window_alarms.h"
#include "app/chart_page.h"

#include <QCheckBox>
#include <QLabel>

#include "app/link_indicator.h"
#include "app/main_window.h"
#include "app/relay_group.h"
#include "record/recording_engine.h"
#include "ui/alarm_sound/alarm_sound.h"
#include "ui/grid_model.h"
#include "ui/live_grid.h"
#include "ui/widgets.h"

namespace qelvo {

WindowAlarms::WindowAlarms(MainWindow& form, ChartPage& chartPage, const RelayGroup& relay)
    : QObject(&form),
      form_(form),
      chartPage_(chartPage),
      relay_(relay),
      listener_(form.SystemTime(), form.Settings()[0], *this),
      sound_(new AlarmSound(form.Globals().AlarmSoundPath.isEmpty() ? DefaultAlarmSoundPath()
                                                                    : form.Globals().AlarmSoundPath,
                            this)) {}

WindowAlarms::~WindowAlarms() = default;

void WindowAlarms::AttachTo(RecordingEngine& engine, AcquisitionLink* link) {
  listener_.SetDataFolder(MappedDataFolder(form_.Globals(), 0));
  listener_.SetKorean(form_.Globals().IsKorean);
  listener_.SetLink(link);
  engine.AddListener(&listener_);
}

bool WindowAlarms::Interlock() const { return relay_.Interlock(); }

int WindowAlarms::RelayDelayMinutes() const { return ClampRelayDelay(relay_.RelayDelay()); }

void WindowAlarms::ShowStatus(const QString& text) { form_.ShowStatus(text); }

void WindowAlarms::MarkAlarmRow(bool alarm) {
  chartPage_.Grid().SetRowAlarmMark(chartPage_.Grid().Model().NextRow() - 1, alarm);
}

void WindowAlarms::PlayAlarmSound() { sound_->Play(); }

void WindowAlarms::MakeIndicatorPairCurrent(IndicatorPair pair) {
  if (pair == IndicatorPair::kGreen) {
    chartPage_.Indicator().MakeCurrent(LinkIndicator::Pair::Green);
  } else {
    chartPage_.Indicator().MakeCurrent(LinkIndicator::Pair::Red);
  }
}

}  // namespace qelvo
