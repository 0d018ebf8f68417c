#pragma once
// WindowExports: the File menu's exports beside the text and picture (the records as a CSV
// table or a workbook, the report of the shown range as a PDF, the same page on a printer).
//
// The CSV table is the channel layout of record/record_csv.h and the workbook its cells
// (record/workbook), both written by the tables qelvo-cli dump writes, from the page's shown
// range (record/shown_range.h): of the records drawn (live or Draw Chart), every channel
// they hold with the unit each states, as the tables of the stored records have them, or,
// while an overview is shown, of every record of its range, read again from its hour files in steps
// (RangeExport, with a progress box and Cancel past 300 ms: SteppedWork; a workbook is then put
// together on a thread of its own, the box still answering, after the digest of the records and
// the range's verification against the seals that end it: record_csv.h) and written under a
// temporary name that takes the chosen one only when whole, so a cancelled export leaves no file.
// The report is analysis/report's page of the range below the chart, the one qelvo-cli report
// writes. Each asks where to write in a save box, which proposes the name the text export would
// take in the data folder. All are refused while a draw is loading (historyBusy says so).

#include <QObject>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

#include "app/stepped_work.h"
#include "core/texts.h"
#include "record/record_window.h"

class QAction;
class QPrinter;
class QWidget;

namespace qelvo {

class ChartPage;
class Clock;
class DialogAsker;
class RangeExport;
class RecordTable;
class SettingsStore;
class StatusSink;
struct ReportContent;

class WindowExports final : public QObject {
  Q_OBJECT

 public:
  // `historyBusy` is true while a draw is loading; `reportAction` is named in the error log
  // when a report cannot be written; `window` owns the progress box.
  WindowExports(const Clock& clock, const SettingsStore& settings, StatusSink& status,
                DialogAsker& asker, ChartPage& chartPage, std::function<bool()> historyBusy,
                QAction& reportAction, QWidget& window, QObject* parent = nullptr);
  ~WindowExports() override;

  // The records into the CSV file the save box names ("<stem>_K.CSV" beside the text
  // export proposed).
  void SaveCsv();
  // The records into the workbook the save box names ("<stem>_K.xlsx" proposed).
  void SaveWorkbook();
  // An export of an overview's range is being written.
  bool Writing() const { return work_.Running(); }
  // Ends an export being written; no file is left under its name.
  void CancelWriting();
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

 signals:
  // An export (or, with `report`, a report) was written whole to `path`.
  void fileWritten(const QString& path, bool report);

 private:
  enum class Table { kCsv, kWorkbook };
  void Export(Table table);
  void FinishWriting();
  void OnWritingCancelled();
  // Says that `path` could not be written; the reason goes into the error log.
  void ShowWriteError(const QString& path, const QString& reason);
  QString Unit() const;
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
  SteppedWork work_;
  // The export being written in steps, into the table of `writingPath_`.
  std::unique_ptr<RecordTable> table_;
  std::unique_ptr<RangeExport> export_;
  std::future<bool> preparing_;  // the table's Prepare, once every record is in
  // The range being written: the data folder, the window and the hour files.
  struct Source {
    QString folder;
    RecordWindow window;
    QStringList paths;
  };
  Source source_;
  QString writingPath_;
};

}  // namespace qelvo
