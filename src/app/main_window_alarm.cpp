// MainWindow: alarm limits and the relay interlock.
#include <QCheckBox>
#include <QLineEdit>

#include "app/main_window.h"
#include "app/window_alarms.h"
#include "record/alarm/limit_edit.h"
#include "ui/line_chart.h"

namespace qelvo {
namespace {

// The chart series that draws channel 1's high limit.
constexpr int kHighLimitSeries = 0;

}  // namespace

WindowAlarms& MainWindow::AlarmCheck() {
  if (alarms_ == nullptr) {
    alarms_ = new WindowAlarms(*this);
  }
  return *alarms_;
}

// Carries out a limit edit's outcome. The stored value goes back into the edit before any
// message: putting it back runs the handler again, which clears the status line.
void MainWindow::ApplyLimitEdit(QLineEdit* edit, const LimitEditResult& result, double& limit) {
  if (result.clearStatus) {
    ShowStatus(QString());
  }
  if (result.store) {
    limit = *result.store;
  }
  if (result.seriesTitle) {
    chart_->SetSeriesTitle(kHighLimitSeries, *result.seriesTitle);
  }
  if (result.putBack) {
    edit->setText(*result.putBack);
  }
  if (result.status) {
    ShowStatus(*result.status);
  }
}

void MainWindow::onHighLimitEdited(int channel) {
  if (!globals_.StartupDone) {
    return;
  }
  QLineEdit* edit = highLimitEdits_[static_cast<std::size_t>(channel)];
  const int tag = channel;  // the edits of record 0: 10 x record index + channel
  const LimitEditTag t = DecodeLimitTag(tag);
  if (t.record < 0 || t.record > 1 || t.channel < 1 || t.channel >= kChannelCount) {
    return;
  }
  LoggerSettings& record = settings_[static_cast<std::size_t>(t.record)];
  const LimitEditResult result = HighLimitEdited(edit->text(), tag, record.LowAlarm[t.channel],
                                                 record.HighAlarm[t.channel], globals_.IsKorean);
  ApplyLimitEdit(edit, result, record.HighAlarm[t.channel]);
}

void MainWindow::onLowLimitEdited(int channel) {
  QLineEdit* edit = lowLimitEdits_[static_cast<std::size_t>(channel)];
  const LimitEditTag t = DecodeLimitTag(channel);  // the edits of record 0
  if (t.record < 0 || t.record > 1 || t.channel < 1 || t.channel >= kChannelCount) {
    return;
  }
  LoggerSettings& record = settings_[static_cast<std::size_t>(t.record)];
  const LimitEditResult result = LowLimitEdited(edit->text(), record.LowAlarm[t.channel],
                                                record.HighAlarm[t.channel], globals_.IsKorean);
  ApplyLimitEdit(edit, result, record.LowAlarm[t.channel]);
}

void MainWindow::onRelayInterlockClicked() {
  AlarmCheck().Listener().InterlockChanged(relayInterlockCheck_->isChecked());
}

}  // namespace qelvo
