#include "app/window_history.h"

#include <QAction>
#include <QApplication>
#include <QScopedValueRollback>

#include "app/chart_page.h"
#include "app/history_range_box.h"
#include "app/link_indicator.h"
#include "app/main_window.h"
#include "app/window_recording.h"
#include "core/runtime.h"
#include "record/log_store.h"
#include "record/recording_session.h"
#include "ui/history/chart_text.h"
#include "ui/history/history_loader.h"
#include "ui/history/history_range.h"
#include "ui/history_view.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

namespace qelvo {
WindowHistory::WindowHistory(MainWindow& window, ChartPage& chartPage, QAction& savePictureAction)
    : QObject(&window),
      window_(window),
      chartPage_(chartPage),
      savePictureAction_(savePictureAction) {}

void WindowHistory::EndDraw() {
  if (drawRunning_) {
    drawEnd_ = true;
  }
}

void WindowHistory::Draw() {
  if (drawRunning_) {
    window_.ShowStatus(window_.Text(texts::kHistoryBusy));
    return;
  }
  window_.Recording().ConfirmStop();
  if (!window_.Recording().Session().Running()) {
    chartPage_.Indicator().HideAll();  // stopped here, or never running
  }
  // Cleared when the draw ends, however it ends.
  const QScopedValueRollback running(drawRunning_, true);
  drawEnd_ = false;
  chartPage_.Chart().ClearAllSeries();
  window_.ResetGrid();
  chartPage_.Grid().SetHistoryMode(true);

  const HistoryRange range = chartPage_.HistoryRange().Range();
  const HistoryFiles files = CollectHourFiles(MappedDataFolder(window_.Globals(), 0), range);
  window_.ShowStatus(window_.Text(texts::kHistoryLoading));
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
      window_.ShowStatus(window_.Text(texts::kHistoryNoData));
      break;
    case HistoryEnd::kFirstFileError:
      window_.ShowStatus(window_.Text(texts::kHistoryLoadError));
      break;
    case HistoryEnd::kRecordLimit:
      window_.ShowStatus(window_.Text(texts::kHistoryTooMany));
      break;
    case HistoryEnd::kEndOfFiles:
    case HistoryEnd::kCancelled:
      break;
  }
  chartPage_.Chart().UndoZoom();
  window_.ShowStatus(window_.Text(texts::kHistoryTotal).arg(result.loaded));
}

void WindowHistory::SaveText() {
  if (chartPage_.Chart().PointCount(0) == 0) {
    return;
  }
  if (drawRunning_ || textExportRunning_) {
    window_.ShowStatus(window_.Text(texts::kHistoryBusy));
    return;
  }
  const QScopedValueRollback running(textExportRunning_, true);
  // The export of the first logger (a second logger's export is not offered).
  constexpr int logger = 0;
  const RuntimeGlobals& globals = window_.Globals();
  const QString path =
      ExportPath(BuildTimeStampedStem(MappedDataFolder(globals, logger), window_.SystemTime()),
                 globals.CurrentTypeName[logger], QStringLiteral(".TXT"));
  const LoggerSettings& settings = window_.Settings()[logger];
  const ChartText text =
      CopyChartText(chartPage_.Chart(), std::string(TextBytes(settings.ChannelTitle[1])),
                    std::string(TextBytes(settings.ChannelTitle[2])));
  const TextExportResult result = WriteChartText(text, path, [] { QApplication::processEvents(); });
  if (!result.written) {
    window_.ShowStatus(globals.IsKorean ? window_.Text(texts::kExportError).arg(result.fileName)
                                        : window_.Text(texts::kExportError));
    return;
  }
  window_.ShowStatus(window_.Text(texts::kExportSaved).arg(result.fileName));
}

void WindowHistory::SavePicture() {
  if (chartPage_.Chart().PointCount(0) == 0) {
    return;
  }
  if (drawRunning_) {
    window_.ShowStatus(window_.Text(texts::kHistoryBusy));
    return;
  }
  const RuntimeGlobals& globals = window_.Globals();
  const QString path =
      ExportPath(BuildTimeStampedStem(MappedDataFolder(globals, 0), window_.SystemTime()),
                 globals.CurrentTypeName[0], QStringLiteral(".JPG"));
  if (const std::optional<QString> error = SaveWindowPicture(window_, path)) {
    window_.LogException(&savePictureAction_, path + QStringLiteral(": ") + *error);
    window_.ShowStatus(globals.IsKorean ? window_.Text(texts::kExportError).arg(path)
                                        : window_.Text(texts::kExportError));
    return;
  }
  window_.ShowStatus(window_.Text(texts::kExportSaved).arg(path));
}

}  // namespace qelvo
