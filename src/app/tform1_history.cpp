// TForm1: the history viewer (Draw Chart and its range controls) and the exports.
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

#include "app/tform1.h"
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

void TForm1::EndHistoryDraw() {
  if (historyDrawRunning_) {
    historyDrawEnd_ = true;
  }
}

void TForm1::CloseHistoryFile() { EndHistoryDraw(); }

void TForm1::BtnDrawClick() {
  if (historyDrawRunning_) {
    ShowStatus(Text(texts::kHistoryBusy));
    return;
  }
  ConfirmStopRecording();
  if (!IsAcquisitionPortOpen() && !Engine().Reconnecting()) {
    HideLinkIndicator();  // stopped here, or never running
  }
  FlagScope running(historyDrawRunning_);
  historyDrawEnd_ = false;
  Chart1->ClearAllSeries();
  ResetGrid();
  SetHistoryMode(true);

  const HistoryRange range{DateTimePicker1->date(), UDStart->value(), UDSMin->value(),
                           DateTimePicker2->date(), UDEnd->value(),   UDEMin->value()};
  const HistoryFiles files = CollectHourFiles(MappedDataFolder(Globals, 0), range);
  ShowStatus(Text(texts::kHistoryLoading));
  ChartGridSink sink(*Edit1, *Chart1, *Grid, *SG1, [this] {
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
  Chart1->UndoZoom();
  ShowStatus(Text(texts::kHistoryTotal).arg(result.loaded));
}

void TForm1::UDStartClick() {
  const int next = UDStart->value() + 1;
  const QDate start = DateTimePicker1->date();
  if (next <= 23) {
    DateTimePicker2->setDate(start);
    UDEnd->setValue(next);
  } else {
    DateTimePicker2->setDate(start.addDays(1));
    UDEnd->setValue(0);
  }
}

void TForm1::DateTimePicker1Change() { DateTimePicker2->setDate(DateTimePicker1->date()); }

void TForm1::MMSaveTXTClick() {
  if (Chart1->PointCount(0) == 0) {
    return;
  }
  if (historyDrawRunning_ || textExportRunning_) {
    ShowStatus(Text(texts::kHistoryBusy));
    return;
  }
  FlagScope running(textExportRunning_);
  const int logger = MMSaveTXT->property("Tag").toInt() == 1 ? 1 : 0;
  const QString path = ExportPath(BuildTimeStampedStem(MappedDataFolder(Globals, logger), clock_),
                                  Globals.CurrentTypeName[logger], QStringLiteral(".TXT"));
  const LoggerSettings& settings = Settings[logger];
  const ChartText text = CopyChartText(*Chart1, std::string(TextBytes(settings.ChannelTitle[1])),
                                       std::string(TextBytes(settings.ChannelTitle[2])));
  const TextExportResult result = WriteChartText(text, path, [] { QApplication::processEvents(); });
  if (!result.written) {
    ShowStatus(Globals.IsKorean ? Text(texts::kExportError).arg(result.fileName)
                                : Text(texts::kExportError));
    return;
  }
  ShowStatus(Text(texts::kExportSaved).arg(result.fileName));
}

void TForm1::MMSaveToJPG1Click() {
  if (Chart1->PointCount(0) == 0) {
    return;
  }
  if (historyDrawRunning_) {
    ShowStatus(Text(texts::kHistoryBusy));
    return;
  }
  const QString path = ExportPath(BuildTimeStampedStem(MappedDataFolder(Globals, 0), clock_),
                                  Globals.CurrentTypeName[0], QStringLiteral(".JPG"));
  if (const std::optional<QString> error = SaveWindowPicture(*this, path)) {
    LogException(MMSaveToJPG1, path + QStringLiteral(": ") + *error);
    ShowStatus(Globals.IsKorean ? Text(texts::kExportError).arg(path) : Text(texts::kExportError));
    return;
  }
  ShowStatus(Text(texts::kExportSaved).arg(path));
}

}  // namespace qelvo
