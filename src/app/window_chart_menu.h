#pragma once
// WindowChartMenu: the Chart menu of the main window (value-axis maximum and minimum, chart
// title, value-axis title; the view items zoom in, zoom out, fit all, fit values and reset,
// carried out by the chart page's ChartNavigator; Overview, carried out by WindowOverview) and what
// its items do. The titles go into record 0 of the settings (saved at exit) and mark the log header
// for rewriting; the value-axis range is stored too.

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

namespace qelvo {

class ChartPage;
class DialogAsker;
class SettingsStore;
class StatusSink;

class WindowChartMenu final : public QObject {
  Q_OBJECT

 public:
  // Adds the menu and its items to `bar` with English captions.
  WindowChartMenu(SettingsStore& settings, StatusSink& status, DialogAsker& asker, QMenuBar& bar,
                  QObject* parent = nullptr);

  // Connects the items to their handlers, which act on the chart of `chartPage`.
  void Connect(ChartPage& chartPage);
  void ApplyKoreanCaptions();
  // Overview: the whole range below the chart (carried out by WindowOverview).
  QAction& OverviewAction() { return *overviewAction_; }

  void onAxisMaxTriggered();
  void onAxisMinTriggered();
  void onChartTitleTriggered();
  void onAxisTitleTriggered();

 private:
  SettingsStore& settings_;
  StatusSink& status_;
  DialogAsker& asker_;
  ChartPage* chartPage_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* axisMaxAction_ = nullptr;
  QAction* axisMinAction_ = nullptr;
  QAction* chartTitleAction_ = nullptr;
  QAction* axisTitleAction_ = nullptr;
  QAction* overviewAction_ = nullptr;
  QAction* zoomInAction_ = nullptr;
  QAction* zoomOutAction_ = nullptr;
  QAction* fitAllAction_ = nullptr;
  QAction* fitValuesAction_ = nullptr;
  QAction* resetViewAction_ = nullptr;
  QAction* statisticsAction_ = nullptr;
};

}  // namespace qelvo
