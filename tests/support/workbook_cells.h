#pragma once
// A workbook read back by a real reader: tests/support/xlsx_cells.py (Python's zipfile and
// xml.etree), which prints the first worksheet's name and cells, one line each
// ("A1\ts\ttime", "A2\td\t2024-01-31T10:00:30.000\tyyyy-mm-dd hh:mm:ss.000", "B2\tn\t21.5").

#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "support/process_helpers.h"

namespace qelvo::test {

struct WorkbookCells {
  QString missingReader;  // why the workbook could not be read back here (no python3)
  QString error;          // the reader's complaint about the file
  QStringList lines;      // "sheet\tNAME", then a line per cell in row order
};

// `sheet`: which worksheet, 1 the first.
inline WorkbookCells ReadWorkbookCells(const QString& path, int sheet = 1) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) {
    return {QStringLiteral("python3 is not installed"), {}, {}};
  }
  const ProcessRun run = RunProcess(
      python, {QStringLiteral(QELVO_TEST_SUPPORT "/xlsx_cells.py"), path, QString::number(sheet)});
  if (run.exitCode != 0) {
    return {{}, run.err.isEmpty() ? QStringLiteral("the reader failed") : run.err, {}};
  }
  return {{}, {}, run.OutText().split(QLatin1Char('\n'), Qt::SkipEmptyParts)};
}

}  // namespace qelvo::test
