// WindowExports: the CSV table, the report PDF and its print.
#include "app/window_exports.h"

#include <QAction>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/chart_page.h"
#include "app/dialog_asker.h"
#include "app/history_range_box.h"
#include "app/settings_store.h"
#include "app/status_sink.h"
#include "core/runtime.h"
#include "record/log_store.h"
#include "record/record_csv.h"
#include "ui/history/chart_text.h"
#include "ui/history/history_range.h"
#include "ui/line_chart.h"
#include "ui/report/report_content.h"
#include "ui/report/report_page.h"

namespace qelvo {
namespace {
// The chart's series of channels 1 and 2 (series 0 is the high limit).
constexpr int kChannel1Series = 1;
constexpr int kChannel2Series = 2;
// The report's painter units are typographic points.
constexpr double kPointsPerInch = 72.0;
}  // namespace

WindowExports::WindowExports(const Clock& clock, const SettingsStore& settings, StatusSink& status,
                             DialogAsker& asker, ChartPage& chartPage,
                             std::function<bool()> historyBusy, QAction& reportAction,
                             QObject* parent)
    : QObject(parent),
      clock_(clock),
      settings_(settings),
      status_(status),
      asker_(asker),
      chartPage_(chartPage),
      historyBusy_(std::move(historyBusy)),
      reportAction_(reportAction) {}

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
  return ExportPath(BuildTimeStampedStem(MappedDataFolder(run, 0), clock_), run.CurrentTypeName[0],
                    extension);
}

QString WindowExports::AskSavePath(const TextPair& caption, const TextPair& fileType,
                                   const QString& extension) {
  return asker_.SaveFileName(settings_.Text(caption), ExportFilePath(extension),
                             settings_.Text(fileType));
}

void WindowExports::SaveCsv() {
  const LineChart& chart = chartPage_.Chart();
  if (chart.PointCount(kChannel1Series) == 0 || Refused()) {
    return;
  }
  if (thinned_ && thinned_()) {
    status_.ShowStatus(settings_.Text(texts::kOverviewExportRefused));
    return;
  }
  const RunState& run = settings_.Run();
  const CsvChannelHead head{
      chart.SeriesTitle(kChannel1Series), chart.SeriesTitle(kChannel2Series),
      run.CurrentTypeName[0] == QStringLiteral("mV") ? QStringLiteral("mV") : QStringLiteral("°C")};
  const std::vector<double> times = chart.PointsX(kChannel1Series);
  const std::vector<double> values1 = chart.PointsY(kChannel1Series);
  const std::vector<double> values2 = chart.PointsY(kChannel2Series);
  const QString path =
      AskSavePath(texts::kSaveCsvCaption, texts::kCsvFileType, QStringLiteral(".CSV"));
  if (path.isEmpty()) {
    return;
  }
  QString error;
  if (!WriteCsvFile(path, ChannelCsvBytes(head, times, values1, values2), &error)) {
    status_.ShowStatus(run.IsKorean ? settings_.Text(texts::kExportError).arg(path)
                                    : settings_.Text(texts::kExportError));
    return;
  }
  status_.ShowStatus(settings_.Text(texts::kExportSaved).arg(path));
}

namespace {
ReportContent GatherShownRange(const SettingsStore& settings, ChartPage& chartPage) {
  HistoryEnd end = HistoryEnd::kEndOfFiles;
  return GatherReport(MappedDataFolder(settings.Run(), 0), chartPage.HistoryRange().Range(),
                      settings.RecordZero(), end);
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
