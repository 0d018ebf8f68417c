#pragma once
// The Chart page: the job title, the chart, the live grid, the history range with Draw
// Chart, the link indicator and Start and Stop. It owns the live grid's rows (LiveGrid over
// the grid model) and the chart's own gestures (a dragged rectangle zooms, a double click
// shows everything again). What the user does on it reaches the window through the On...
// methods, each a guarded connection to the control.

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <vector>

#include "core/guarded_connect.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "ui/asker.h"
#include "ui/history_view.h"

class QTableView;

namespace qelvo {

class ChartCursor;
class ChartNavigator;
class ChartStatisticsPanel;
class GridModel;
struct GridChannel;
class HistoryRangeBox;
class LineChart;
class LinkIndicator;
class LiveGrid;

class ChartPage : public QWidget {
  Q_OBJECT

 public:
  explicit ChartPage(QWidget* parent = nullptr);

  // The chart's mouse gestures (the navigator's, the cursor's and the page's own) and what
  // each does, in the chart's tool tip and the window's list of keys.
  static std::vector<ReferenceRow> GestureRows(bool korean);

  LineChart& Chart() { return *chart_; }
  // What the chart shows, as whoever draws sets it (emptied with the chart); the statistics
  // panel, the cursor and the exports read it.
  ShownRange& Shown() { return shown_; }
  const ShownRange& Shown() const { return shown_; }
  // Zoom and pan of the chart (wheel, middle or Ctrl drag, the Chart menu's view items).
  ChartNavigator& Navigator() { return *navigator_; }
  // The statistics of the shown points below the chart; hidden until the Chart menu shows it.
  ChartStatisticsPanel& Statistics() { return *statisticsPanel_; }
  // The cursor that follows the pointer over the chart and the second one a click sets.
  ChartCursor& Cursor() { return *cursor_; }
  // The live grid: its rows (the model), their alarm marks, history mode and the archive.
  LiveGrid& Grid() { return *liveGrid_; }
  HistoryRangeBox& HistoryRange() { return *historyRangeBox_; }
  LinkIndicator& Indicator() { return *linkIndicator_; }

  QString JobTitle() const;
  void SetJobTitle(const QString& title);
  // The titles of record 0: job, chart, value axis, channels 1 and 2, and channel 1's high
  // limit on its line.
  void ShowTitles(const LoggerSettings& record);
  void SetStartEnabled(bool enabled);
  // Start stays disabled from now on, whatever SetStartEnabled is told (a data folder opened
  // read-only).
  void LockStart();
  // Where the grid's channel headers come from when it is emptied: the title of each channel
  // (those of channels 1 and 2 as the Configuration page shows them).
  void SetChannelTitleSource(std::function<QString(int)> channelTitle);
  // Empties the live grid under the titles of the channels it shows.
  void ResetGrid();
  // Empties it with a column for each channel `preferences` show.
  void ResetGrid(const Preferences& preferences);
  // A column for each channel `preferences` show, over the rows the grid holds.
  void ShowChannels(const Preferences& preferences);
  // Where a history draw puts titles and records: the job title, the chart and the grid.
  // `pause` lets the event loop run and says whether the draw may go on.
  ChartGridSink HistorySink(std::function<bool()> pause);
  void ApplyKoreanCaptions();

  template <typename Receiver, typename Slot>
  void OnStartClicked(Receiver* receiver, Slot slot) {
    ConnectGuarded(startButton_, &QPushButton::clicked, receiver, slot);
  }
  template <typename Receiver, typename Slot>
  void OnStopClicked(Receiver* receiver, Slot slot) {
    ConnectGuarded(stopButton_, &QPushButton::clicked, receiver, slot);
  }
  template <typename Receiver, typename Slot>
  void OnJobTitleEdited(Receiver* receiver, Slot slot) {
    ConnectGuarded(jobTitleEdit_, &QLineEdit::textChanged, receiver, slot);
  }

 private:
  void OnSampleGridClicked();
  // The shown channels of `preferences` with their titles.
  std::vector<GridChannel> GridChannels(const Preferences& preferences) const;
  // The grid's width follows its columns.
  void FitGridWidth();

  ShownRange shown_;
  QLineEdit* jobTitleEdit_;
  LineChart* chart_;
  ChartNavigator* navigator_;
  ChartStatisticsPanel* statisticsPanel_;
  ChartCursor* cursor_;
  GridModel* gridModel_;
  QTableView* sampleGrid_;
  HistoryRangeBox* historyRangeBox_;
  QPushButton* startButton_;
  QPushButton* stopButton_;
  LinkIndicator* linkIndicator_;
  LiveGrid* liveGrid_;
  std::function<QString(int)> channelTitle_;
  bool startLocked_ = false;
};

}  // namespace qelvo
