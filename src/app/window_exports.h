#pragma once
// WindowExports: the File menu's exports beside the text and picture (the drawn records as a
// CSV table, the report of the shown range as a PDF, the same page on a printer).
//
// The CSV table is the channel layout of record/record_csv.h, from the chart's points as
// drawn; the report is ui/report's page of the range below the chart, the one qelvo-cli
// report writes. Both ask where to write in a save box, which proposes the name the text
// export would take in the data folder. All are refused while a draw is loading
// (historyBusy says so).

#include <QObject>

#include <functional>
#include <utility>

#include "core/texts.h"

class QAction;
class QPrinter;

namespace qelvo {

class ChartPage;
class Clock;
class DialogAsker;
class SettingsStore;
class StatusSink;
struct ReportContent;

class WindowExports final : public QObject {
  Q_OBJECT

 public:
  // `historyBusy` is true while a draw is loading; `reportAction` is named in the error log
  // when a report cannot be written.
  WindowExports(const Clock& clock, const SettingsStore& settings, StatusSink& status,
                DialogAsker& asker, ChartPage& chartPage, std::function<bool()> historyBusy,
                QAction& reportAction, QObject* parent = nullptr);

  // The drawn records into the file the save box names ("<stem>_K.CSV" beside the text
  // export proposed).
  void SaveCsv();
  // The CSV table is refused while `thinned` is true (the chart's points are not records:
  // an overview), with the reason in the status line.
  void RefuseCsvWhile(std::function<bool()> thinned) { thinned_ = std::move(thinned); }
  // The report of the range below the chart into the file the save box names
  // ("<stem>_K.PDF" proposed).
  void SaveReport();
  // Asks for a printer, then prints the report on it; the status line says where it went,
  // or that it failed. A cancelled print box says nothing.
  void Print();
  // The report's page in a print preview, from which the user may print it.
  void PrintPreview();
  // The report's page on `printer` (any output format), with the status line's word on it.
  // False when it could not be printed.
  bool PrintOn(QPrinter& printer);

 private:
  bool Refused();
  // The page of `content` on the whole sheet of `printer`; false when it could not be
  // printed.
  static bool PaintReport(QPrinter& printer, const ReportContent& content);
  // Says in the status line where the report was printed, or that it failed.
  void ShowPrinted(const QPrinter& printer, bool printed);
  QString ExportFilePath(const QString& extension) const;
  // The path the save box gives for the proposed file; empty for Cancel.
  QString AskSavePath(const TextPair& caption, const TextPair& fileType, const QString& extension);

  const Clock& clock_;
  const SettingsStore& settings_;
  StatusSink& status_;
  DialogAsker& asker_;
  ChartPage& chartPage_;
  std::function<bool()> historyBusy_;
  QAction& reportAction_;
  std::function<bool()> thinned_;
};

}  // namespace qelvo
