/*
 * Loads the records of the chosen range into the chart and grid, and writes what the chart holds
 * to a text or picture file. Loading and text export run on the calling thread and pump the event
 * loop, so other commands can arrive in the middle of them; the running flags turn those away, and
 * drawEnd_ carries a request to stop into the next pause. Each flag is restored by a scoped
 * rollback, which covers every early return. Outcomes go to the status line, and a finished file
 * is also announced by a signal.
 */
#include "app/window_history.h"

#include <QAction>
#include <QApplication>
#include <QScopedValueRollback>

#include <functional>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/history/chart_text.h"
#include "analysis/history/history_loader.h"
#include "analysis/history/history_range.h"
#include "app/chart_page.h"
#include "app/history_range_box.h"
#include "app/link_indicator.h"
#include "app/settings_store.h"
#include "app/shown_channels.h"
#include "app/status_sink.h"
#include "core/runtime.h"
#include "record/log_store.h"
#include "record/recording_session.h"
#include "ui/history_view.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

namespace qelvo {
namespace {
// Counts the records of a range, as a draw without the record limit would take them.
class RecordCounter final : public HistorySink {
 public:
  // `pause` is passed on as the answer to each Pause(), so the count can be ended in the same way
  // as a draw.
  explicit RecordCounter(std::function<bool()> pause) : pause_(std::move(pause)) {}
  void ShowTitles(const LogHeader& /*header*/) override {}
  void AddRecords(std::span<const LogRecord> records) override {
    count += static_cast<qint64>(records.size());
  }
  bool Pause() override { return pause_(); }

  qint64 count = 0;

 private:
  std::function<bool()> pause_;
};
}  // namespace

WindowHistory::WindowHistory(const Clock& clock, const SettingsStore& settings, StatusSink& status,
                             ChartPage& chartPage, const RecordingSession& session, QWidget& window,
                             QAction& savePictureAction, QObject* parent)
    : QObject(parent),
      clock_(clock),
      settings_(settings),
      status_(status),
      chartPage_(chartPage),
      session_(session),
      window_(window),
      savePictureAction_(savePictureAction) {}

void WindowHistory::EndDraw() {
  // Without a running draw the request is dropped; Draw() clears the flag anyway before it loads.
  if (drawRunning_) {
    drawEnd_ = true;
  }
}

void WindowHistory::Draw() {
  if (drawRunning_) {
    status_.ShowStatus(settings_.Text(texts::kHistoryBusy));
    return;
  }
  // Emitted before drawRunning_ is set, so an EndDraw() called by whoever handles the stop has no
  // effect on this draw.
  emit stopWanted();
  if (!session_.Running()) {
    chartPage_.Indicator().HideAll();  // stopped here, or never running
  }
  // Cleared when the draw ends, however it ends.
  const QScopedValueRollback running(drawRunning_, true);
  // A draw that was ended early leaves this true; without the reset the next draw would stop at
  // its first pause.
  drawEnd_ = false;
  chartPage_.Chart().ClearAllSeries();
  chartPage_.Chart().SetShownChannels(ShownChannelsOf(settings_.UserPreferences()));
  chartPage_.ResetGrid(settings_.UserPreferences());
  chartPage_.Grid().SetHistoryMode(true);

  const HistoryRange range = chartPage_.HistoryRange().Range();
  // This list serves both the loading and the later count, so the two passes go over the same
  // files.
  const HistoryFiles files = CollectHourFiles(MappedDataFolder(settings_.Run(), 0), range);
  status_.ShowStatus(settings_.Text(texts::kHistoryLoading));
  // Events handled in here may call EndDraw(); the flag is therefore read after them, and false
  // ends the loading.
  ChartGridSink sink = chartPage_.HistorySink([this] {
    QApplication::processEvents();
    return !drawEnd_;
  });
  HistoryLoader loader(RecordWindowOf(range), sink);
  const HistoryLoadResult result = loader.LoadHistory(files);
  if (result.end == HistoryEnd::kCancelled) {
    return;  // Start or the close that ended the draw owns the window now
  }
  sink.FinishChart();
  switch (result.end) {
    case HistoryEnd::kNoFiles:
      status_.ShowStatus(settings_.Text(texts::kHistoryNoData));
      break;
    case HistoryEnd::kFirstFileError:
      status_.ShowStatus(settings_.Text(texts::kHistoryLoadError));
      break;
    case HistoryEnd::kRecordLimit:
      status_.ShowStatus(settings_.Text(texts::kHistoryTooMany));
      break;
    case HistoryEnd::kEndOfFiles:
    case HistoryEnd::kCancelled:
      break;
  }
  chartPage_.Chart().UndoZoom();
  QString total = settings_.Text(texts::kHistoryTotal).arg(result.loaded);
  // The second pass reads the files again with the largest possible limit and keeps only a number.
  // If 10,000 records were loaded from a range of 25,000, those two numbers fill the added text.
  // drawRunning_ is still true here, so another draw stays refused during the count.
  if (result.end == HistoryEnd::kRecordLimit) {
    // How much the limit left out: every record of the range, counted without drawing.
    RecordCounter counter([this] {
      QApplication::processEvents();
      return !drawEnd_;
    });
    HistoryLoader(RecordWindowOf(range), counter, std::numeric_limits<int>::max())
        .LoadHistory(files);
    // The counting loader's result is not kept, so the flag tells whether the count was cut short;
    // a partial number must not be shown.
    if (drawEnd_) {
      return;
    }
    total += settings_.Text(texts::kHistoryTruncated).arg(result.loaded).arg(counter.count);
  }
  status_.ShowStatus(total);
}

void WindowHistory::SaveText() {
  // An empty chart is left without a message, even while a draw is running.
  if (chartPage_.Chart().PointCount(0) == 0) {
    return;
  }
  if (drawRunning_ || textExportRunning_) {
    status_.ShowStatus(settings_.Text(texts::kHistoryBusy));
    return;
  }
  if (chartPage_.Shown().Thinned()) {
    status_.ShowStatus(settings_.Text(texts::kOverviewExportRefused));
    return;
  }
  // Writing pumps the event loop, so a second click can arrive before the first export ends; this
  // flag makes it report busy.
  const QScopedValueRollback running(textExportRunning_, true);
  // The export of the first logger (a second logger's export is not offered).
  constexpr int kLogger = 0;
  const RunState& run = settings_.Run();
  const QString path = ExportPath(BuildTimeStampedStem(ExportFolder(run, kLogger), clock_),
                                  run.CurrentTypeName[kLogger], QStringLiteral(".TXT"));
  const LoggerSettings& settings = settings_.Records()[kLogger];
  // Channels 1 and 2 always, as the export has always had them; then the other shown ones,
  // each headed with its unit (the one its first point was recorded in, else the settings').
  const LineChart& chart = chartPage_.Chart();
  std::vector<std::pair<int, std::string>> more;
  for (const int channel : chart.ShownChannels()) {
    if (channel > 2) {
      // The first point's time is looked up only if the channel has points. A channel without
      // points, or whose first point has no unit, falls through to the settings' unit.
      QString unit = chart.PointCount(channel) > 0 ? chart.UnitAt(channel, chart.PointX(channel, 0))
                                                   : QString();
      if (unit.isEmpty()) {
        unit = settings_.RunUnitText();
      }
      more.emplace_back(
          channel, ChartTextChannelHead(
                       TextBytes(settings.ChannelTitle[static_cast<std::size_t>(channel)]), unit));
    }
  }
  // Draw() does not check for a text export and may clear the chart while the file is being
  // written, so the points have to be copied before the first event is handled.
  const ChartText text = CopyChartText(chart, std::string(TextBytes(settings.ChannelTitle[1])),
                                       std::string(TextBytes(settings.ChannelTitle[2])), more);
  const TextExportResult result = WriteChartText(text, path, [] { QApplication::processEvents(); });
  // Only the Korean message takes the file name; the other is shown as it is. fileWritten() is not
  // emitted on a failure.
  if (!result.written) {
    status_.ShowStatus(run.IsKorean ? settings_.Text(texts::kExportError).arg(result.fileName)
                                    : settings_.Text(texts::kExportError));
    return;
  }
  status_.ShowStatus(settings_.Text(texts::kExportSaved).arg(result.fileName));
  emit fileWritten(result.fileName);
}

void WindowHistory::SavePicture() {
  if (chartPage_.Chart().PointCount(0) == 0) {
    return;
  }
  // A thinned chart is no obstacle here, unlike in SaveText(): the picture shows the window as it
  // stands.
  if (drawRunning_) {
    status_.ShowStatus(settings_.Text(texts::kHistoryBusy));
    return;
  }
  const RunState& run = settings_.Run();
  const QString path = ExportPath(BuildTimeStampedStem(ExportFolder(run, 0), clock_),
                                  run.CurrentTypeName[0], QStringLiteral(".JPG"));
  // A returned value is the error text; an empty optional means the picture was saved.
  if (const std::optional<QString> error = SaveWindowPicture(window_, path)) {
    status_.LogException(&savePictureAction_, path + QStringLiteral(": ") + *error);
    status_.ShowStatus(run.IsKorean ? settings_.Text(texts::kExportError).arg(path)
                                    : settings_.Text(texts::kExportError));
    return;
  }
  status_.ShowStatus(settings_.Text(texts::kExportSaved).arg(path));
  emit fileWritten(path);
}

}  // namespace qelvo
