#include "app/window_alarms.h"

#include <QCheckBox>
#include <QLabel>

#include "app/tform1.h"
#include "record/recording_engine.h"
#include "ui/alarm_sound/alarm_sound.h"
#include "ui/grid_model.h"
#include "ui/live_grid.h"
#include "ui/widgets.h"

namespace qelvo {

WindowAlarms::WindowAlarms(TForm1& form)
    : QObject(&form),
      form_(form),
      listener_(form.SystemTime(), form.Settings[0], *this),
      sound_(new AlarmSound(form.Globals.AlarmSoundPath.isEmpty() ? DefaultAlarmSoundPath()
                                                                  : form.Globals.AlarmSoundPath,
                            this)) {}

WindowAlarms::~WindowAlarms() = default;

void WindowAlarms::AttachTo(RecordingEngine& engine, AcquisitionLink* link) {
  listener_.SetDataFolder(MappedDataFolder(form_.Globals, 0));
  listener_.SetKorean(form_.Globals.IsKorean);
  listener_.SetLink(link);
  engine.AddListener(&listener_);
}

bool WindowAlarms::Interlock() const { return form_.ChbRelay1->isChecked(); }

int WindowAlarms::RelayDelayMinutes() const { return ClampRelayDelay(form_.UDDOTime->value()); }

void WindowAlarms::ShowStatus(const QString& text) { form_.ShowStatus(text); }

void WindowAlarms::MarkAlarmRow(bool alarm) {
  form_.GridRows().SetRowAlarmMark(form_.Grid->NextRow() - 1, alarm);
}

void WindowAlarms::PlayAlarmSound() { sound_->Play(); }

void WindowAlarms::MakeIndicatorPairCurrent(IndicatorPair pair) {
  if (pair == IndicatorPair::kGreen) {
    form_.SetLinkIndicatorPair(form_.ImgGreen1, form_.ImgGreen2);
  } else {
    form_.SetLinkIndicatorPair(form_.ImgRed1, form_.ImgRed2);
  }
}

}  // namespace qelvo
