#include "app/window_alarm_limits.h"

#include "app/channel_groups.h"
#include "app/chart_page.h"
#include "app/main_window.h"
#include "app/relay_group.h"
#include "app/window_alarms.h"
#include "record/alarm/limit_edit.h"
#include "ui/line_chart.h"

namespace qelvo {
namespace {

// The chart series that draws channel 1's high limit.
constexpr int kHighLimitSeries = 0;

}  // namespace

WindowAlarmLimits::WindowAlarmLimits(MainWindow& window, ChartPage& chartPage,
                                     AlarmLimitGroup& limits, RelayGroup& relay)
    : QObject(&window), window_(window), chartPage_(chartPage), limits_(limits), relay_(relay) {
  for (int n = 1; n < kChannelCount; ++n) {
    limits_.OnHighLimitEdited(n, this, [this, n] { onHighLimitEdited(n); });
  }
  limits_.OnLowLimitEdited(1, this, [this] { onLowLimitEdited(1); });
  relay_.OnInterlockClicked(this, &WindowAlarmLimits::onRelayInterlockClicked);
}

// Carries out a limit edit's outcome. The stored value goes back into the edit before any
// message: putting it back runs the handler again, which clears the status line.
void WindowAlarmLimits::Apply(const std::function<void(const QString&)>& putBack,
                              const LimitEditResult& result, double& limit) {
  if (result.clearStatus) {
    window_.ShowStatus(QString());
  }
  if (result.store) {
    limit = *result.store;
  }
  if (result.seriesTitle) {
    chartPage_.Chart().SetSeriesTitle(kHighLimitSeries, *result.seriesTitle);
  }
  if (result.putBack) {
    putBack(*result.putBack);
  }
  if (result.status) {
    window_.ShowStatus(*result.status);
  }
}

void WindowAlarmLimits::onHighLimitEdited(int channel) {
  if (!window_.Globals().StartupDone) {
    return;
  }
  LoggerSettings& record = window_.Settings()[0];
  const auto n = static_cast<std::size_t>(channel);
  const LimitEditResult result =
      HighLimitEdited(limits_.HighLimitText(channel), channel, record.LowAlarm[n],
                      record.HighAlarm[n], window_.Globals().IsKorean);
  Apply([this, channel](const QString& text) { limits_.SetHighLimitText(channel, text); }, result,
        record.HighAlarm[n]);
}

void WindowAlarmLimits::onLowLimitEdited(int channel) {
  LoggerSettings& record = window_.Settings()[0];
  const auto n = static_cast<std::size_t>(channel);
  const LimitEditResult result = LowLimitEdited(limits_.LowLimitText(channel), record.LowAlarm[n],
                                                record.HighAlarm[n], window_.Globals().IsKorean);
  Apply([this, channel](const QString& text) { limits_.SetLowLimitText(channel, text); }, result,
        record.LowAlarm[n]);
}

void WindowAlarmLimits::onRelayInterlockClicked() {
  window_.AlarmCheck().Listener().InterlockChanged(relay_.Interlock());
}

}  // namespace qelvo
