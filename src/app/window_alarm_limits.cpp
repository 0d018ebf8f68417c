#include "app/window_alarm_limits.h"

#include "app/channel_groups.h"
#include "app/chart_page.h"
#include "app/relay_group.h"
#include "app/settings_store.h"
#include "app/status_sink.h"
#include "record/alarm/limit_edit.h"
#include "ui/line_chart.h"

namespace qelvo {
namespace {

// The chart series that draws channel 1's high limit.
constexpr int kHighLimitSeries = 0;

}  // namespace

WindowAlarmLimits::WindowAlarmLimits(SettingsStore& settings, StatusSink& status,
                                     ChartPage& chartPage, AlarmLimitGroup& limits,
                                     RelayGroup& relay, QObject* parent)
    : QObject(parent),
      settings_(settings),
      status_(status),
      chartPage_(chartPage),
      limits_(limits),
      relay_(relay) {
  for (int n = 1; n < kChannelCount; ++n) {
    limits_.OnHighLimitEdited(n, this, [this, n] { onHighLimitEdited(n); });
    limits_.OnLowLimitEdited(n, this, [this, n] { onLowLimitEdited(n); });
  }
  relay_.OnInterlockClicked(this, &WindowAlarmLimits::onRelayInterlockClicked);
}

// Carries out a limit edit's outcome. The stored value goes back into the edit before any
// message: putting it back runs the handler again, which clears the status line.
void WindowAlarmLimits::Apply(const std::function<void(const QString&)>& putBack,
                              const LimitEditResult& result,
                              const std::function<void(double)>& store) {
  // Clearing comes first so that a message further down in the same result is not wiped.
  if (result.clearStatus) {
    status_.ShowStatus(QString());
  }
  if (result.store) {
    store(*result.store);
  }
  if (result.seriesTitle) {
    chartPage_.Chart().SetSeriesTitle(kHighLimitSeries, *result.seriesTitle);
  }
  if (result.putBack) {
    putBack(*result.putBack);
  }
  if (result.status) {
    status_.ShowStatus(*result.status);
  }
}

void WindowAlarmLimits::onHighLimitEdited(int channel) {
  // Until StartupDone is set, a change of the high limit text is ignored: nothing is judged,
  // stored or put back.
  if (!settings_.Run().StartupDone) {
    return;
  }
  const LoggerSettings& record = settings_.RecordZero();
  const auto n = static_cast<std::size_t>(channel);
  // Both stored limits go in, since a new high limit can only be judged against the low limit of
  // the same channel.
  const LimitEditResult result =
      HighLimitEdited(limits_.HighLimitText(channel), channel, record.LowAlarm[n],
                      record.HighAlarm[n], settings_.Korean());
  Apply([this, channel](const QString& text) { limits_.SetHighLimitText(channel, text); }, result,
        [this, channel](double limit) { settings_.SetHighLimit(channel, limit); });
}

void WindowAlarmLimits::onLowLimitEdited(int channel) {
  // Channel 1's low limit has always been taken from the first change on; the others, new
  // at once, wait for the start-up as the high limits do (a damaged stored pair then says
  // nothing while the page is filled).
  if (channel != 1 && !settings_.Run().StartupDone) {
    return;
  }
  const LoggerSettings& record = settings_.RecordZero();
  const auto n = static_cast<std::size_t>(channel);
  const LimitEditResult result = LowLimitEdited(limits_.LowLimitText(channel), record.LowAlarm[n],
                                                record.HighAlarm[n], settings_.Korean());
  Apply([this, channel](const QString& text) { limits_.SetLowLimitText(channel, text); }, result,
        [this, channel](double limit) { settings_.SetLowLimit(channel, limit); });
}

void WindowAlarmLimits::onRelayInterlockClicked() { emit interlockChanged(relay_.Interlock()); }

}  // namespace qelvo
