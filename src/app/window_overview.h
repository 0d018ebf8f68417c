#pragma once
// WindowOverview: the Chart menu's Overview, the whole range below the chart at once.
//
// The range's hour files are read in steps from the event loop (OverviewLoader) and thinned
// to the chart's pixel columns, min/max per column so every peak stays visible; no record
// list of the range is held. A reading that runs beyond 300 ms shows a progress box with
// Cancel (SteppedWork). A new request ends a running one (another Overview, Draw Chart, Start,
// closing).
//
// Once drawn, zooming or panning into a part that holds at most the draw's 10,000 records
// reloads that part at full resolution (the rest of the range keeps its thinned points);
// zooming out of it again shows the thinned points. Draw Chart and its grid stay as they
// are: the overview leaves the grid empty.
//
// The thinned points are no samples: the statistics of the shown range come from the
// records (the loader's statistics of the whole pixel columns shown, the records of a column
// the view cuts read again), the cursor reads a thinned column as its lowest and highest
// reading, and the text export is refused while an overview is shown; the CSV table and the
// workbook are of every record of the range (WindowExports, from ShownRange).

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "analysis/history/history_range.h"
#include "analysis/history/overview_loader.h"
#include "app/stepped_work.h"
#include "record/range_statistics.h"
#include "ui/chart_statistics_panel.h"

class QWidget;

namespace qelvo {

class ChartPage;
class RecordingSession;
class SettingsStore;
class StatusSink;

class WindowOverview final : public QObject {
  Q_OBJECT

 public:
  // A reading shows its progress box once it has run this long.
  static constexpr int kProgressDelayMs = SteppedWork::kProgressDelayMs;

  // `drawRunning` is true while Draw Chart is loading (the overview is refused then);
  // `window` owns the progress box.
  WindowOverview(const SettingsStore& settings, StatusSink& status, ChartPage& chartPage,
                 const RecordingSession& session, std::function<bool()> drawRunning,
                 QWidget& window, QObject* parent = nullptr);
  ~WindowOverview() override;

  // Overview: stops a recording (after asking), then reads the range below the chart.
  void Show();
  // Ends a running reading and forgets a drawn overview (the chart is someone else's now).
  void Cancel();

  bool Loading() const { return work_.Running(); }
  // A change of the view waits to be looked at (whether its part is loaded at full
  // resolution); it is, in the event loop's next pass.
  bool ViewCheckPending() const { return viewTimer_.isActive(); }
  // The chart shows an overview (thinned, or in part at full resolution).
  bool Shown() const { return shown_; }
  // The range of the overview shown: its hour files and times, and how many records they
  // hold; nothing while no overview is shown. The exports write every record of it.
  struct Range {
    HistoryFiles files;
    RecordWindow window;
    std::int64_t records = 0;
  };
  std::optional<Range> ShownRange() const;
  // The part of the range shown at full resolution, if any.
  const std::optional<RecordWindow>& FullResolutionPart() const { return detail_; }

  // The statistics of the records of the shown range (within the overview's range); over
  // thinned points with the time at the limits the overview was read with. Nothing when the
  // chart's points are the records themselves (no overview, or a view beside its range).
  std::optional<SourcedStatistics> ShownStatistics(const ChannelLimitsTable& limits) const;
  // The statistics of channel 1..6 in the thinned pixel column at `time`; nothing where
  // the chart shows records.
  std::optional<ChannelStatistics> ColumnAt(int channel, double time) const;

 signals:
  // A running recording is to stop, after asking.
  void stopWanted();
  // An overview has been drawn (the status line says how many records).
  void drawn();

 private:
  void Finish();
  void OnProgressCancelled();
  void OnViewChanged();
  void LoadPart(const RecordWindow& part);
  // The thinned points, with `part`'s records at full resolution in place of its own.
  void ShowPoints(const std::vector<LogRecord>& part);
  // True where the chart's points are records: outside the overview's range or inside the
  // part at full resolution.
  bool RecordsShownWithin(double from, double to) const;

  const SettingsStore& settings_;
  StatusSink& status_;
  ChartPage& chartPage_;
  const RecordingSession& session_;
  std::function<bool()> drawRunning_;
  SteppedWork work_;
  QTimer viewTimer_;
  std::unique_ptr<OverviewLoader> loader_;
  OverviewPoints points_;
  bool shown_ = false;
  std::optional<RecordWindow> detail_;
  std::vector<LogRecord> detailRecords_;  // the records of detail_
};

}  // namespace qelvo
