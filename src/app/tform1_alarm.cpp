// TForm1: alarm limits and the relay interlock.
#include <QCheckBox>
#include <QLineEdit>

#include "app/tform1.h"
#include "app/window_alarms.h"
#include "record/alarm/limit_edit.h"
#include "ui/line_chart.h"

namespace qelvo {
namespace {

// The chart series that draws channel 1's high limit.
constexpr int kHighLimitSeries = 0;

}  // namespace

WindowAlarms& TForm1::AlarmCheck() {
  if (alarms_ == nullptr) {
    alarms_ = new WindowAlarms(*this);
  }
  return *alarms_;
}

// Carries out a limit edit's outcome. The stored value goes back into the edit before any
// message: putting it back runs the handler again, which clears the status line.
void TForm1::ApplyLimitEdit(QLineEdit* edit, const LimitEditResult& result, double& limit) {
  if (result.clearStatus) {
    ShowStatus(QString());
  }
  if (result.store) {
    limit = *result.store;
  }
  if (result.seriesTitle) {
    Chart1->SetSeriesTitle(kHighLimitSeries, *result.seriesTitle);
  }
  if (result.putBack) {
    edit->setText(*result.putBack);
  }
  if (result.status) {
    ShowStatus(*result.status);
  }
}

void TForm1::EdHighA1Change() {
  auto* edit = qobject_cast<QLineEdit*>(sender());
  if (!Globals.StartupDone || edit == nullptr) {
    return;
  }
  const int tag = edit->property("Tag").toInt();
  const LimitEditTag t = DecodeLimitTag(tag);
  if (t.record < 0 || t.record > 1 || t.channel < 1 || t.channel >= kChannelCount) {
    return;
  }
  LoggerSettings& record = Settings[static_cast<std::size_t>(t.record)];
  const LimitEditResult result = HighLimitEdited(edit->text(), tag, record.LowAlarm[t.channel],
                                                 record.HighAlarm[t.channel], Globals.IsKorean);
  ApplyLimitEdit(edit, result, record.HighAlarm[t.channel]);
}

void TForm1::EdLowA1Change() {
  auto* edit = qobject_cast<QLineEdit*>(sender());
  if (edit == nullptr) {
    return;
  }
  const LimitEditTag t = DecodeLimitTag(edit->property("Tag").toInt());
  if (t.record < 0 || t.record > 1 || t.channel < 1 || t.channel >= kChannelCount) {
    return;
  }
  LoggerSettings& record = Settings[static_cast<std::size_t>(t.record)];
  const LimitEditResult result = LowLimitEdited(edit->text(), record.LowAlarm[t.channel],
                                                record.HighAlarm[t.channel], Globals.IsKorean);
  ApplyLimitEdit(edit, result, record.LowAlarm[t.channel]);
}

void TForm1::ChbRelay1Click() { AlarmCheck().Listener().InterlockChanged(ChbRelay1->isChecked()); }

}  // namespace qelvo
