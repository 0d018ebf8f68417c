// WindowExports: the CSV table, the report PDF and its print.
#include "app/window_exports.h"

#include <QAction>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <chrono>
#include <exception>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/history/chart_text.h"
#include "analysis/history/history_range.h"
#include "analysis/report/report_content.h"
#include "analysis/report/report_page.h"
#include "app/chart_page.h"
#include "app/dialog_asker.h"
#include "app/history_range_box.h"
#include "app/settings_store.h"
#include "app/status_sink.h"
#include "core/guarded_connect.h"
#include "core/runtime.h"
#include "record/log_store.h"
#include "record/record_csv.h"
#include "record/record_table.h"
#include "record/seal_verify.h"
#include "record/workbook/workbook_table.h"

namespace qelvo {
namespace {
// An overview's range is exported in steps of this many records; while the table is put
// together, a step waits this long for it.
constexpr std::size_t kRecordsPerStep = 8192;
constexpr std::chrono::milliseconds kPrepareWait{10};
// The report's painter units are typographic points.
constexpr double kPointsPerInch = 72.0;
}  // namespace

WindowExports::WindowExports(const Clock& clock, const SettingsStore& settings, StatusSink& status,
                             DialogAsker& asker, ChartPage& chartPage,
                             std::function<bool()> historyBusy, QAction& reportAction,
                             QWidget& window, QObject* parent)
    : QObject(parent),
      clock_(clock),
      settings_(settings),
      status_(status),
      asker_(asker),
      chartPage_(chartPage),
      historyBusy_(std::move(historyBusy)),
      reportAction_(reportAction),
      work_(window) {
  // Every handler may throw (memory, a full disk): see ConnectGuarded.
  ConnectGuarded(&work_, &SteppedWork::finished, this, &WindowExports::FinishWriting);
  ConnectGuarded(&work_, &SteppedWork::cancelled, this, &WindowExports::OnWritingCancelled);
}

WindowExports::~WindowExports() { CancelWriting(); }

// Answers and reports in one: when it returns true the status line already gives the reason, so
// callers just return. historyBusy_ is called without a test and must therefore hold a callable,
// while thinned_ may stay empty.
bool WindowExports::Refused() {
  if (historyBusy_()) {
    status_.ShowStatus(settings_.Text(texts::kHistoryBusy));
    return true;
  }
  return false;
}

QString WindowExports::ExportFilePath(const QString& extension) const {
  // The exports of the first logger, named as the text export is.
  const RunState& run = settings_.Run();
  return ExportPath(BuildTimeStampedStem(ExportFolder(run, 0), clock_), run.CurrentTypeName[0],
                    extension);
}

QString WindowExports::AskSavePath(const TextPair& caption, const TextPair& fileType,
                                   const QString& extension) {
  return asker_.SaveFileName(settings_.Text(caption), ExportFilePath(extension),
                             settings_.Text(fileType));
}

void WindowExports::SaveCsv() { Export(Table::kCsv); }

void WindowExports::SaveWorkbook() { Export(Table::kWorkbook); }

QString WindowExports::Unit() const { return settings_.RunUnitText(); }

void WindowExports::Export(Table kind) {
  if (Refused()) {
    return;
  }
  if (work_.Running()) {
    status_.ShowStatus(settings_.Text(texts::kExportBusy));
    return;
  }
  const ShownRange& shown = chartPage_.Shown();
  const std::optional<ShownOverview> range = shown.Overview();
  const std::int64_t rows =
      range ? range->records : static_cast<std::int64_t>(shown.Records().size());
  if (!range && rows == 0) {
    return;  // nothing drawn
  }
  const bool workbook = kind == Table::kWorkbook;
  if (workbook && rows > WorkbookTable::kMaxRows) {
    status_.ShowStatus(settings_.Text(texts::kWorkbookTooLarge).arg(rows));
    return;
  }
  // The records are copied before the save box, whose event loop may let them change. The
  // head as the tables of stored records have it: the titles of the range drawn (the
  // settings' for the live chart), a column for every channel a six-channel record holds.
  std::vector<LogRecord> records;
  CsvChannelHead head;
  if (!range) {
    records = shown.Records();
    head = ChannelHeadOf(shown.Titles() ? shown.Titles() : MakeLogHeader(settings_.RecordZero()),
                         Unit(), &records.front());
  }
  const QString path =
      workbook ? AskSavePath(texts::kSaveWorkbookCaption, texts::kWorkbookFileType,
                             QStringLiteral(".xlsx"))
               : AskSavePath(texts::kSaveCsvCaption, texts::kCsvFileType, QStringLiteral(".CSV"));
  if (path.isEmpty()) {
    return;
  }
  std::unique_ptr<RecordTable> table;
  if (workbook) {
    table = std::make_unique<WorkbookTable>(path);
  } else {
    table = std::make_unique<CsvFileTable>(path, CsvLayout::kChannels);
  }
  if (!table->Error().isEmpty()) {
    ShowWriteError(path, table->Error());
    return;
  }
  if (!range) {
    table->Head(head);
    table->Add(records);
    if (!table->Finish()) {
      ShowWriteError(path, table->Error());
      return;
    }
    status_.ShowStatus(settings_.Text(texts::kExportSaved).arg(path));
    emit fileWritten(path, false);
    return;
  }
  table_ = std::move(table);
  writingPath_ = path;
  export_ = std::make_unique<RangeExport>(range->paths, range->titleIndex, range->window, Unit(),
                                          *table_);
  source_ = {MappedDataFolder(settings_.Run(), 0), range->window, range->paths};
  const TextPair& caption = workbook ? texts::kSaveWorkbookCaption : texts::kSaveCsvCaption;
  work_.Start(
      {QStringLiteral("exportProgress"), settings_.Text(caption),
       settings_.Text(texts::kExportWriting).arg(QFileInfo(path).fileName()),
       settings_.Text(texts::kCapCancel)},
      [this] {
        if (!preparing_.valid()) {
          if (export_->Step(kRecordsPerStep)) {
            return true;
          }
          // Every record is in; the table is put together (a workbook's zip) beside the event
          // loop, which goes on showing the box with its Cancel.
          // The table ends with the digest of its records and how the range's hour files stand
          // against their seals, read there too.
          RecordTable* writing = table_.get();
          preparing_ = std::async(std::launch::async, [writing, source = source_] {
            writing->Source(CheckRangeSource(source.folder, source.window, source.paths));
            return writing->Prepare();
          });
        }
        return preparing_.wait_for(kPrepareWait) != std::future_status::ready;
      },
      [this] {
        if (preparing_.valid()) {
          return -1.0;  // put together: how far is not known
        }
        const RangeExport& e = *export_;
        return e.TotalBytes() > 0
                   ? static_cast<double>(e.BytesRead()) / static_cast<double>(e.TotalBytes())
                   : 0.0;
      });
}

void WindowExports::FinishWriting() {
  QString failed;
  try {
    preparing_.get();  // false or true: Finish says how it went
  } catch (...) {
    failed = ExceptionMessage(std::current_exception());  // memory, on the other thread
  }
  const std::unique_ptr<RecordTable> table = std::move(table_);
  export_.reset();
  if (!failed.isEmpty()) {
    ShowWriteError(writingPath_, failed);  // the table given up: no file
    return;
  }
  if (!table->Finish()) {
    ShowWriteError(writingPath_, table->Error());
    return;
  }
  status_.ShowStatus(settings_.Text(texts::kExportSaved).arg(writingPath_));
  emit fileWritten(writingPath_, false);
}

void WindowExports::CancelWriting() {
  work_.Stop();
  if (preparing_.valid()) {
    preparing_.wait();  // the table is the other thread's until then
    preparing_ = {};
  }
  export_.reset();
  table_.reset();  // given up: no file under its name
}

void WindowExports::OnWritingCancelled() {
  CancelWriting();
  status_.ShowStatus(settings_.Text(texts::kExportCancelled));
}

void WindowExports::ShowWriteError(const QString& path, const QString& reason) {
  status_.LogException(this, path + QStringLiteral(": ") + reason);
  status_.ShowStatus(settings_.Run().IsKorean ? settings_.Text(texts::kExportError).arg(path)
                                              : settings_.Text(texts::kExportError));
}

namespace {
ReportContent GatherShownRange(const SettingsStore& settings, ChartPage& chartPage) {
  HistoryEnd end = HistoryEnd::kEndOfFiles;
  return GatherReport(MappedDataFolder(settings.Run(), 0), chartPage.HistoryRange().Range(),
                      settings.RecordZero(), settings.UserPreferences(), end);
}
}  // namespace

void WindowExports::SaveReport() {
  if (Refused()) {
    return;
  }
  const QString path =
      AskSavePath(texts::kSaveReportCaption, texts::kPdfFileType, QStringLiteral(".PDF"));
  if (path.isEmpty()) {
    return;
  }
  if (const std::optional<QString> error =
          WriteReportPdf(path, GatherShownRange(settings_, chartPage_))) {
    status_.LogException(&reportAction_, *error);
    status_.ShowStatus(settings_.Run().IsKorean ? settings_.Text(texts::kExportError).arg(path)
                                                : settings_.Text(texts::kExportError));
    return;
  }
  status_.ShowStatus(settings_.Text(texts::kReportSaved).arg(path));
  emit fileWritten(path, true);
}

void WindowExports::Print() {
  if (Refused()) {
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  if (!asker_.ChoosePrinter(printer)) {
    return;  // cancelled: nothing was printed, nothing to say
  }
  PrintOn(printer);
}

void WindowExports::PrintPreview() {
  if (Refused()) {
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  // Gathered once: the preview paints again at each change of its page set-up.
  const ReportContent content = GatherShownRange(settings_, chartPage_);
  bool painted = false;
  const bool printed = asker_.PreviewPrint(printer, [&](QPrinter& target) {
    painted = PaintReport(target, content);
    return painted;
  });
  if (printed) {
    ShowPrinted(printer, painted);
  }
}

bool WindowExports::PrintOn(QPrinter& printer) {
  if (Refused()) {
    return false;
  }
  const bool printed = PaintReport(printer, GatherShownRange(settings_, chartPage_));
  ShowPrinted(printer, printed);
  return printed;
}

bool WindowExports::PaintReport(QPrinter& printer, const ReportContent& content) {
  // The page has its own margins, as in the PDF: it is laid on the whole sheet.
  printer.setFullPage(true);
  const QSizeF sheet = printer.pageLayout().fullRect(QPageLayout::Point).size();
  QPainter painter;
  if (!painter.begin(&printer)) {
    return false;
  }
  // The page in points, as the PDF has it, scaled to the printer's resolution.
  const double scale = printer.resolution() / kPointsPerInch;
  painter.scale(scale, scale);
  PaintReportPage(painter, QRectF(QPointF(0, 0), sheet), content);
  if (!painter.end()) {
    return false;
  }
  // A file that could not be written shows only now, as an empty or missing file.
  const QString file = printer.outputFileName();
  return file.isEmpty() || QFileInfo(file).size() > 0;
}

void WindowExports::ShowPrinted(const QPrinter& printer, bool printed) {
  const QString file = printer.outputFileName();
  const QString where = file.isEmpty() ? printer.printerName() : file;
  if (!printed) {
    status_.ShowStatus(settings_.Text(texts::kReportPrintFailed).arg(where));
  } else if (!file.isEmpty()) {
    status_.ShowStatus(settings_.Text(texts::kReportPrintedToFile).arg(file));
  } else {
    status_.ShowStatus(settings_.Text(texts::kReportPrinted));
  }
}

}  // namespace qelvo
