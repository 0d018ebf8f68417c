#pragma once
// WindowExports: the File menu's exports beside the text and picture (the drawn records as a
// CSV table, the report of the shown range as a PDF, the same page on a printer).
//
// The CSV table is the channel layout of record/record_csv.h, from the chart's points as
// drawn; the report is ui/report's page of the range below the chart, the one qelvo-cli
// report writes. Both are refused while a draw is loading (historyBusy says so).

#include <QObject>

#include <functional>

class QAction;
class QPrinter;

namespace qelvo {

class ChartPage;
class Clock;
class SettingsStore;
class StatusSink;

class WindowExports final : public QObject {
  Q_OBJECT

 public:
  // `historyBusy` is true while a draw is loading; `reportAction` is named in the error log
  // when a report cannot be written.
  WindowExports(const Clock& clock, const SettingsStore& settings, StatusSink& status,
                ChartPage& chartPage, std::function<bool()> historyBusy, QAction& reportAction,
                QObject* parent = nullptr);

  // The drawn records into "<stem>_K.CSV" beside the text export.
  void SaveCsv();
  // The report of the range below the chart into "<stem>_K.PDF".
  void SaveReport();
  // Asks for a printer, then prints the report on it.
  void Print();
  // The report's page on `printer` (any output format). False when there is nothing to print.
  bool PrintOn(QPrinter& printer);

 private:
  bool Refused();
  QString ExportFilePath(const QString& extension) const;

  const Clock& clock_;
  const SettingsStore& settings_;
  StatusSink& status_;
  ChartPage& chartPage_;
  std::function<bool()> historyBusy_;
  QAction& reportAction_;
};

}  // namespace qelvo
