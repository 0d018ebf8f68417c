/*
 * Writes records into an xlsx workbook under a temporary name and renames it to its destination at
 * the end. The calls run in the order Head, Add as often as needed, Source, then Prepare or
 * Finish; a missing Head is made up for with a default one. The first error is kept in `error_`
 * and turns later calls into no-ops, so a caller can ask once at the end. Rows must be added
 * before Prepare, which frees the workbook and its sheets.
 */
#include "record/workbook/workbook_table.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <xlsxwriter.h>

#include "record/range_statistics.h"
#include "record/record_csv.h"

namespace qelvo {
namespace {

// Date numbers as spreadsheets take them: days since 1899-12-30, as stored, from 1900-03-01
// (before it their day count differs by one) to the end of the year 9999. A time outside
// them is written as the CSV table writes it.
constexpr double kFirstDate = 61;
// The bound itself is excluded: it is the day after the last date, so every time of day on
// 9999-12-31 still fits.
constexpr double kEndOfDates = 2'958'466;
constexpr char kDateTimeFormat[] = "yyyy-mm-dd hh:mm:ss.000";
constexpr double kTimeColumnWidth = 23;
constexpr double kChannelColumnWidth = 18;

QString Reason(lxw_error error) { return QString::fromUtf8(lxw_strerror(error)); }

}  // namespace

// Owns the open workbook and the temporary file. The sheet and the formats belong to the workbook
// and are gone once it is closed or freed. A null `workbook` means there is nothing left to free,
// and an empty `tempPath` nothing left to remove.
struct WorkbookTable::Book {
  QString tempPath;
  lxw_workbook* workbook = nullptr;
  lxw_worksheet* sheet = nullptr;
  lxw_format* dateFormat = nullptr;
  lxw_format* headFormat = nullptr;
  lxw_row_t row = 0;  // the next row to write
  int channels = 2;   // the channel columns, after the time's

  // Reached with a workbook still open when the table is given up before Prepare: it is freed
  // without being written. The temporary file goes too, unless Finish has renamed it.
  ~Book() {
    if (workbook != nullptr) {
      lxw_workbook_free(workbook);
    }
    if (!tempPath.isEmpty()) {
      QFile::remove(tempPath);
    }
  }
};

// Fits a title to what spreadsheets accept as a sheet name: "Job 3/4" becomes "Job 34". A title
// with nothing left, or the reserved name "History" in any case, gives the fallback.
QString WorksheetName(const QString& title) {
  QString name;
  for (const QChar c : title) {
    if (!QStringLiteral("[]:*?/\\").contains(c) && c.isPrint()) {
      name += c;
    }
  }
  // Cut before the apostrophes are taken off, because the cut itself can leave one at the end.
  name = name.trimmed().left(31);
  while (name.startsWith(QLatin1Char('\''))) {
    name.remove(0, 1);
  }
  while (name.endsWith(QLatin1Char('\''))) {
    name.chop(1);
  }
  name = name.trimmed();
  if (name.isEmpty() || name.compare(QStringLiteral("History"), Qt::CaseInsensitive) == 0) {
    return QStringLiteral("Qelvo");
  }
  return name;
}

WorkbookTable::WorkbookTable(const QString& path) : book_(std::make_unique<Book>()), path_(path) {
  // The name the workbook is put together under: hidden beside the destination, so that
  // the last step is a rename within one folder. A name no file has is found, and the
  // folder shown to take files, at once; libxlsxwriter makes the file only at the end
  // (with the permissions of a new file).
  const QFileInfo info(path);
  {
    QTemporaryFile probe(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                         QStringLiteral(".XXXXXX"));
    if (!probe.open()) {
      error_ = probe.errorString();
      return;
    }
    // The probe deletes its file when this block ends; the name alone is kept for the workbook.
    book_->tempPath = probe.fileName();
  }
  lxw_workbook_options options{};
  // Rows go out to disk as they are written instead of staying in memory, so a row cannot be
  // returned to once a later one is begun. Head and Add therefore write strictly downwards.
  options.constant_memory = LXW_TRUE;
  const QByteArray name = QFile::encodeName(book_->tempPath);
  book_->workbook = workbook_new_opt(name.constData(), &options);
  if (book_->workbook == nullptr) {
    error_ = QStringLiteral("the workbook cannot be made");
    return;
  }
  book_->dateFormat = workbook_add_format(book_->workbook);
  format_set_num_format(book_->dateFormat, kDateTimeFormat);
  book_->headFormat = workbook_add_format(book_->workbook);
  format_set_bold(book_->headFormat);
}

// Defined here because the unique_ptr needs the complete Book to delete it.
WorkbookTable::~WorkbookTable() = default;

// Only the first call has an effect: once there is a sheet its columns are fixed, and Add writes
// as many channels as this head names.
void WorkbookTable::Head(const CsvChannelHead& head) {
  if (!error_.isEmpty() || book_->sheet != nullptr) {
    return;
  }
  const QByteArray sheetName = WorksheetName(head.job).toUtf8();
  book_->sheet = workbook_add_worksheet(book_->workbook, sheetName.constData());
  if (book_->sheet == nullptr) {
    error_ = QStringLiteral("the worksheet cannot be made");
    return;
  }
  lxw_worksheet* sheet = book_->sheet;
  book_->channels = head.channels;
  const auto lastColumn = static_cast<lxw_col_t>(head.channels);
  worksheet_set_column(sheet, 0, 0, kTimeColumnWidth, nullptr);
  worksheet_set_column(sheet, 1, lastColumn, kChannelColumnWidth, nullptr);
  worksheet_freeze_panes(sheet, 1, 0);
  // Column 0 is the time and column n is channel n, so the column number also serves as the
  // channel number.
  for (lxw_col_t c = 0; c <= lastColumn; ++c) {
    const int n = static_cast<int>(c);
    const QByteArray cell = c == 0 ? QByteArrayLiteral("time")
                                   : ChannelHeadCell(head.Title(n), n, head.Unit(n)).toUtf8();
    if (const lxw_error e =
            worksheet_write_string(sheet, 0, c, cell.constData(), book_->headFormat);
        e != LXW_NO_ERROR) {
      error_ = Reason(e);
      return;
    }
  }
  // Row 0 is the head, so from here on `row - 1` is the number of records written.
  book_->row = 1;
}

void WorkbookTable::Add(std::span<const LogRecord> records) {
  if (!error_.isEmpty()) {
    return;
  }
  if (book_->sheet == nullptr) {
    Head({});
    if (!error_.isEmpty()) {
      return;
    }
  }
  // The whole batch is refused before any of it is written. After 10 records `row` is 11, so 10
  // plus the new ones is compared with the limit; the signed 64-bit sum cannot wrap as the row
  // type could.
  if (static_cast<std::int64_t>(book_->row) - 1 + static_cast<std::int64_t>(records.size()) >
      kMaxRows) {
    error_ = QStringLiteral("more than %1 records, the most a worksheet holds").arg(kMaxRows);
    return;
  }
  lxw_worksheet* sheet = book_->sheet;
  const auto text = [&](lxw_col_t column, const std::string& cell) {
    return worksheet_write_string(sheet, book_->row, column, cell.c_str(), nullptr);
  };
  const auto value = [&](lxw_col_t column, double v) {
    // No reading (also a value that is no number) is an empty cell, as in the CSV table.
    return IsNoReadingValue(v) ? LXW_NO_ERROR
                               : worksheet_write_number(sheet, book_->row, column, v, nullptr);
  };
  for (const LogRecord& r : records) {
    // A time that is no number fails both comparisons and so is written as text too.
    lxw_error e = kFirstDate <= r.Time && r.Time < kEndOfDates
                      ? worksheet_write_number(sheet, book_->row, 0, r.Time, book_->dateFormat)
                      : text(0, TimeCellText(r.Time));
    for (int n = 1; n <= book_->channels && e == LXW_NO_ERROR; ++n) {
      e = value(static_cast<lxw_col_t>(n), r.PlotValue(n));
    }
    if (e != LXW_NO_ERROR) {
      error_ = Reason(e);
      return;
    }
    // Moves on only after the whole record is in; the two lambdas above read the row through their
    // reference.
    ++book_->row;
  }
}

void WorkbookTable::Source(const RangeSource& source) {
  if (!error_.isEmpty() || book_->workbook == nullptr) {
    return;
  }
  // The sheet of records is made first, so that it stays the first sheet of the workbook even if
  // no record was added.
  if (book_->sheet == nullptr) {
    Head({});
  }
  lxw_worksheet* sheet = workbook_add_worksheet(book_->workbook, "Source");
  if (sheet == nullptr) {
    error_ = QStringLiteral("the worksheet cannot be made");
    return;
  }
  worksheet_set_column(sheet, 0, 0, 18, nullptr);
  worksheet_set_column(sheet, 1, 1, 70, nullptr);
  QStringList altered;
  for (const QString& name : source.altered) {
    altered << name;
  }
  // The variant keeps counts as number cells and the rest as text. The last row repeats the whole
  // source as one line, the same text RangeSourceText gives elsewhere.
  const std::vector<std::pair<const char*, std::variant<double, std::string>>> rows{
      {"records", static_cast<double>(source.digestRecords)},
      {"sha256", source.recordsSha256},
      {"hour files", static_cast<double>(source.files)},
      {"intact", static_cast<double>(source.intact)},
      {"open", static_cast<double>(source.open)},
      {"unsealed", static_cast<double>(source.unsealed)},
      {"altered",
       altered.isEmpty() ? std::string("none") : altered.join(QLatin1Char(' ')).toStdString()},
      {"seal chain", std::string(source.chainHolds ? "holds" : "broken")},
      {"source", RangeSourceText(source)},
  };
  lxw_row_t row = 0;
  for (const auto& [name, value] : rows) {
    lxw_error e = worksheet_write_string(sheet, row, 0, name, book_->headFormat);
    if (e == LXW_NO_ERROR) {
      e = std::holds_alternative<double>(value)
              ? worksheet_write_number(sheet, row, 1, std::get<double>(value), nullptr)
              : worksheet_write_string(sheet, row, 1, std::get<std::string>(value).c_str(),
                                       nullptr);
    }
    if (e != LXW_NO_ERROR) {
      error_ = Reason(e);
      return;
    }
    ++row;
  }
}

bool WorkbookTable::Prepare() {
  // A table without records still gets its sheet and head row.
  if (error_.isEmpty() && book_->sheet == nullptr) {
    Head({});
  }
  // After a successful Prepare the workbook is null and there is no error, so a second call
  // returns true. Finish can therefore follow Prepare without closing the workbook twice.
  if (!error_.isEmpty() || book_->workbook == nullptr) {
    return error_.isEmpty();
  }
  // The filter needs at least one record below the head. `row` is the next free row, so `row - 1`
  // is the last one written: 10 records give rows 0 to 10.
  if (book_->row > 1) {
    worksheet_autofilter(book_->sheet, 0, 0, book_->row - 1,
                         static_cast<lxw_col_t>(book_->channels));
  }
  const lxw_error e = workbook_close(book_->workbook);  // frees the workbook, written or not
  // Cleared before the error is looked at, since the close has freed the workbook either way and
  // ~Book would free it again.
  book_->workbook = nullptr;
  if (e != LXW_NO_ERROR) {
    error_ = Reason(e);
    return false;
  }
  return true;
}

bool WorkbookTable::Finish() {
  if (!Prepare()) {
    return false;
  }
  const QByteArray from = QFile::encodeName(book_->tempPath);
  const QByteArray to = QFile::encodeName(path_);
  if (std::rename(from.constData(), to.constData()) != 0) {
    error_ = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  // Cleared only after the rename, so that ~Book leaves the finished workbook's old name alone;
  // after a failed rename the name is still set and the temporary file is removed.
  book_->tempPath.clear();
  return true;
}

}  // namespace qelvo
