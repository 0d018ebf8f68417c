#pragma once
// The workbook of stored records (.xlsx, written by libxlsxwriter): one worksheet, named
// after the job title, whose first row holds the column titles of the CSV table's channel
// layout ("time", "<title 1> (<unit>)", "<title 2> (<unit>)", channels 3 to 6 after them
// for six-channel records) and each further row a record: its time as a date-time cell (a
// date number with the format "yyyy-mm-dd hh:mm:ss.000"), the channels as numbers, an empty
// cell for no reading. Spreadsheet programs read it
// alike in any language and locale, where a CSV table's texts and numbers depend on the
// import's settings.
//
// Rows are streamed to a temporary file as they come (libxlsxwriter's constant-memory
// mode), so a week of one-second samples takes the memory of a row; the workbook is put
// together at Finish, under a temporary name beside the destination that takes its name once
// whole. A worksheet holds at most kMaxRows records: a longer table is refused, not cut. The
// export of a range adds the sheet "Source" after it (Source).

#include <QString>

#include <cstdint>
#include <memory>
#include <span>

#include "record/log_format.h"
#include "record/record_table.h"

namespace qelvo {

class WorkbookTable final : public RecordTable {
 public:
  // The records a worksheet holds below its title row.
  static constexpr std::int64_t kMaxRows = 1'048'575;

  explicit WorkbookTable(const QString& path);
  ~WorkbookTable() override;
  WorkbookTable(const WorkbookTable&) = delete;
  WorkbookTable& operator=(const WorkbookTable&) = delete;

  void Head(const CsvChannelHead& head) override;
  void Add(std::span<const LogRecord> records) override;
  // A second worksheet "Source": the records' count and SHA-256, the hour files intact, open,
  // unsealed and altered ("none"), whether the seal chain holds, and RangeSourceText, one row each
  // (a name in column A, its value in B).
  void Source(const RangeSource& source) override;
  // Puts the workbook together under its temporary name (the zip of its parts).
  bool Prepare() override;
  bool Finish() override;
  QString Error() const override { return error_; }

 private:
  struct Book;
  std::unique_ptr<Book> book_;
  QString path_;
  QString error_;
};

// A worksheet's name from a title: without the characters a sheet name may not hold
// ([ ] : * ? / \), at most 31 characters, not starting or ending with an apostrophe;
// "Qelvo" when nothing is left.
QString WorksheetName(const QString& title);

}  // namespace qelvo
