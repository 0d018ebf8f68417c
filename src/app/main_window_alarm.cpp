// MainWindow: alarm limits and the relay interlock.
#include <QCheckBox>
#include <QLineEdit>

#include "app/chart_page.h"
#include "app/configuration_page.h"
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
    alarms_ = new WindowAlarms(*this, *chartPage_, *configurationPage_);
  }
  return *alarms_;
}

// Carries out a limit edit's outcome. The stored value goes back into the edit before any
// message: putting it back runs the handler again, which clears the status line.
void MainWindow::ApplyLimitEdit(const std::function<void(const QString&)>& putBack,
                                const LimitEditResult& result, double& limit) {
  if (result.clearStatus) {
    ShowStatus(QString());
  }
  if (result.store) {
    limit = *result.store;
  }
  if (result.seriesTitle) {
    chartPage_->Chart().SetSeriesTitle(kHighLimitSeries, *result.seriesTitle);
  }
  if (result.putBack) {
    putBack(*result.putBack);
  }
  if (result.status) {
    ShowStatus(*result.status);
  }
}

void MainWindow::onHighLimitEdited(int channel) {
  if (!globals_.StartupDone) {
    return;
  }
  const int tag = channel;  // the edits of record 0: 10 x record index + channel
  const LimitEditTag t = DecodeLimitTag(tag);
  if (t.record < 0 || t.record > 1 || t.channel < 1 || t.channel >= kChannelCount) {
    return;
  }
  LoggerSettings& record = settings_[static_cast<std::size_t>(t.record)];
  const LimitEditResult result =
      HighLimitEdited(configurationPage_->HighLimitText(channel), tag, record.LowAlarm[t.channel],
                      record.HighAlarm[t.channel], globals_.IsKorean);
  ApplyLimitEdit(
      [this, channel](const QString& text) { configurationPage_->SetHighLimitText(channel, text); },
      result, record.HighAlarm[t.channel]);
}

void MainWindow::onLowLimitEdited(int channel) {
  const LimitEditTag t = DecodeLimitTag(channel);  // the edits of record 0
  if (t.record < 0 || t.record > 1 || t.channel < 1 || t.channel >= kChannelCount) {
    return;
  }
  LoggerSettings& record = settings_[static_cast<std::size_t>(t.record)];
  const LimitEditResult result =
      LowLimitEdited(configurationPage_->LowLimitText(channel), record.LowAlarm[t.channel],
                     record.HighAlarm[t.channel], globals_.IsKorean);
  ApplyLimitEdit(
      [this, channel](const QString& text) { configurationPage_->SetLowLimitText(channel, text); },
      result, record.LowAlarm[t.channel]);
}

void MainWindow::onRelayInterlockClicked() {
  AlarmCheck().Listener().InterlockChanged(configurationPage_->Interlock());
}

}  // namespace qelvo
