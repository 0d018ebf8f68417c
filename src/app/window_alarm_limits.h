#pragma once
// WindowAlarmLimits: the alarm limits on the Configuration page. Typing into a high or low
// limit edit of any channel stores the limit into record 0 of the settings at once (the
// alarm check reads record 0 at every sample) when it keeps high above low; otherwise the
// stored limit goes back into the edit and the status line says why. The high limit of
// channel 1 also titles the chart's limit line. The interlock check box goes to the alarm
// check (interlockChanged()).

#include <QObject>

#include <functional>

namespace qelvo {

class ChartPage;
class AlarmLimitGroup;
class SettingsStore;
class StatusSink;
class RelayGroup;
struct LimitEditResult;

class WindowAlarmLimits final : public QObject {
  Q_OBJECT

 public:
  // Connects the limit edits of `limits` and the interlock check box of `relay`.
  WindowAlarmLimits(SettingsStore& settings, StatusSink& status, ChartPage& chartPage,
                    AlarmLimitGroup& limits, RelayGroup& relay, QObject* parent = nullptr);

  void onHighLimitEdited(int channel);
  void onLowLimitEdited(int channel);
  void onRelayInterlockClicked();

 signals:
  void interlockChanged(bool interlock);

 private:
  void Apply(const std::function<void(const QString&)>& putBack, const LimitEditResult& result,
             const std::function<void(double)>& store);

  SettingsStore& settings_;
  StatusSink& status_;
  ChartPage& chartPage_;
  AlarmLimitGroup& limits_;
  RelayGroup& relay_;
};

}  // namespace qelvo
