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
// What the chart shows goes into the page's shown range (record/shown_range.h) each time it
// changes: the thinned points with the loader's columns, and the part at full resolution
// with its records. The thinned points are no samples: the statistics panel, the cursor and
// the exports read the shown range, which says so (the statistics from the records or the
// columns' statistics, a thinned column as its lowest and highest reading, the text export
// refused, the CSV table and the workbook of every record of the range).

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
  // The part of the range shown at full resolution, if any.
  const std::optional<RecordWindow>& FullResolutionPart() const { return detail_; }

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
  // The chart's series as the shown range has them.
  void ShowPoints();

  const SettingsStore& settings_;
  StatusSink& status_;
  ChartPage& chartPage_;
  const RecordingSession& session_;
  std::function<bool()> drawRunning_;
  SteppedWork work_;
  QTimer viewTimer_;
  // Shared with the shown range, whose columns it answers for while the overview is shown.
  std::shared_ptr<OverviewLoader> loader_;
  bool shown_ = false;
  std::optional<RecordWindow> detail_;
};

}  // namespace qelvo
