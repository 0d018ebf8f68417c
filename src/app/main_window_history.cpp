// MainWindow: the history viewer (Draw Chart and its range controls) and the exports.
//
// A draw and a text export let the event loop run while they work. During a draw a second
// draw and the exports are refused; Start and closing the window end it at its next pause,
// after which it reads no file. The text export writes from a copy of the chart's points.
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "app/chart_page.h"
#include "app/history_range_box.h"
#include "app/link_indicator.h"
#include "app/main_window.h"
#include "core/runtime.h"
#include "record/log_store.h"
#include "record/recording_engine.h"
#include "ui/grid_model.h"
#include "ui/history/chart_text.h"
#include "ui/history/history_loader.h"
#include "ui/history/history_range.h"
#include "ui/history_view.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

namespace qelvo {
namespace {

// Clears a flag when the operation that set it ends, however it ends.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void MainWindow::EndHistoryDraw() {
  if (historyDrawRunning_) {
    historyDrawEnd_ = true;
  }
}

void MainWindow::CloseHistoryFile() { EndHistoryDraw(); }

void MainWindow::onDrawClicked() {
  if (historyDrawRunning_) {
    ShowStatus(Text(texts::kHistoryBusy));
    return;
  }
  ConfirmStopRecording();
  if (!IsAcquisitionPortOpen() && !Engine().Reconnecting()) {
    chartPage_->Indicator().HideAll();  // stopped here, or never running
  }
  FlagScope running(historyDrawRunning_);
  historyDrawEnd_ = false;
  chartPage_->Chart().ClearAllSeries();
  ResetGrid();
  SetHistoryMode(true);

  const HistoryRange range = chartPage_->HistoryRange().Range();
  const HistoryFiles files = CollectHourFiles(MappedDataFolder(globals_, 0), range);
  ShowStatus(Text(texts::kHistoryLoading));
  ChartGridSink sink = chartPage_->HistorySink([this] {
    QApplication::processEvents();
    return !historyDrawEnd_;
  });
  HistoryLoader loader(RecordWindowOf(range), sink);
  const HistoryLoadResult result = loader.LoadHistory(files);
  if (result.end == HistoryEnd::kCancelled) {
    return;  // Start or the close that ended the draw owns the window now
  }
  sink.FinishChart();
  switch (result.end) {
    case HistoryEnd::kNoFiles:
      ShowStatus(Text(texts::kHistoryNoData));
      break;
    case HistoryEnd::kFirstFileError:
      ShowStatus(Text(texts::kHistoryLoadError));
      break;
    case HistoryEnd::kRecordLimit:
      ShowStatus(Text(texts::kHistoryTooMany));
      break;
    case HistoryEnd::kEndOfFiles:
    case HistoryEnd::kCancelled:
      break;
  }
  chartPage_->Chart().UndoZoom();
  ShowStatus(Text(texts::kHistoryTotal).arg(result.loaded));
}

void MainWindow::onSaveTextTriggered() {
  if (chartPage_->Chart().PointCount(0) == 0) {
    return;
  }
  if (historyDrawRunning_ || textExportRunning_) {
    ShowStatus(Text(texts::kHistoryBusy));
    return;
  }
  FlagScope running(textExportRunning_);
  // The export of the first logger (a second logger's export is not offered).
  constexpr int logger = 0;
  const QString path = ExportPath(BuildTimeStampedStem(MappedDataFolder(globals_, logger), clock_),
                                  globals_.CurrentTypeName[logger], QStringLiteral(".TXT"));
  const LoggerSettings& settings = settings_[logger];
  const ChartText text =
      CopyChartText(chartPage_->Chart(), std::string(TextBytes(settings.ChannelTitle[1])),
                    std::string(TextBytes(settings.ChannelTitle[2])));
  const TextExportResult result = WriteChartText(text, path, [] { QApplication::processEvents(); });
  if (!result.written) {
    ShowStatus(globals_.IsKorean ? Text(texts::kExportError).arg(result.fileName)
                                 : Text(texts::kExportError));
    return;
  }
  ShowStatus(Text(texts::kExportSaved).arg(result.fileName));
}

void MainWindow::onSavePictureTriggered() {
  if (chartPage_->Chart().PointCount(0) == 0) {
    return;
  }
  if (historyDrawRunning_) {
    ShowStatus(Text(texts::kHistoryBusy));
    return;
  }
  const QString path = ExportPath(BuildTimeStampedStem(MappedDataFolder(globals_, 0), clock_),
                                  globals_.CurrentTypeName[0], QStringLiteral(".JPG"));
  if (const std::optional<QString> error = SaveWindowPicture(*this, path)) {
    LogException(savePictureAction_, path + QStringLiteral(": ") + *error);
    ShowStatus(globals_.IsKorean ? Text(texts::kExportError).arg(path) : Text(texts::kExportError));
    return;
  }
  ShowStatus(Text(texts::kExportSaved).arg(path));
}

}  // namespace qelvo
