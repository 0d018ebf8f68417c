#pragma once
// The CSV tables of stored records and chart points (RFC 4180, CR LF line ends), written
// from this one place by qelvo-cli dump --csv and the window's CSV export, so both give the
// same bytes for the same records. Times are local ISO 8601 date-times to the millisecond
// ("2024-01-31T14:21:00.000"; a time that is no date-time is written as the shortest text
// of the number).
//
// Two layouts:
// - stored fields, for scripts: the header row "time,high_limit,channel1,channel2,reference"
//   and every stored number as it is, the shortest text that reads back to the same double
//   (dump --csv; 61.300000000000004 stays that). A table of six-channel records goes on with
//   the columns "channel3" to "channel6", each empty where the record has no reading there
//   (an older record in it holds none).
// - channel columns, for spreadsheets: a UTF-8 byte order mark (so spreadsheet programs
//   read Korean titles), the header row "time,<title 1> (<unit>),<title 2> (<unit>)", then
//   the time and channels 1 and 2 of each record at their resolution (core/figures.h:
//   "61.3"), an empty cell for no reading (dump --csv --channels and the window's export).
//   A table of six-channel records has a column for each of channels 1 to 6, each headed
//   with its own unit; an older record in it has empty cells for channels 3 to 6.
//
// A table of a range of the data folder (dump --from/--to, the window's export of an overview)
// ends in either layout with CsvSourceLine: the SHA-256 of its records, the digest the report of
// the range prints, and how the range's hour files stand against their seals.
//
// CsvTable is the one writer of both: qelvo-cli dump and the window's CSV export (of the
// chart's records or of an overview's whole range) hand it their records.

#include <QSaveFile>
#include <QString>

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "core/number_text.h"
#include "record/log_format.h"
#include "record/record_table.h"

namespace qelvo {

enum class CsvLayout { kStoredFields, kChannels };

// The bytes before the first row: the header row, and for the channel layout the byte
// order mark before it.
std::string CsvHead(CsvLayout layout, const CsvChannelHead& head = {});

// Writes the rows of one table, one after another. It keeps the text of the date and minute
// of the row before, which the next row's time most often shares, so that a table of
// millions of rows is written in a fraction of a second; the bytes are the same as without.
// Rows go to a buffer by pointer (`at` with room for kRowMax bytes; the end is returned) or
// onto a string.
class CsvRowWriter {
 public:
  // The most bytes a row takes, its line end included (the time, the high limit, the
  // reference and six channels).
  static constexpr std::size_t kRowMax = (kStoredChannelCount + 3) * (kShortestTextMax + 1) + 8;

  // The channel columns of the rows: 2 (at first) or 6.
  void SetChannels(int channels) { channels_ = channels; }
  int Channels() const { return channels_; }

  // The five stored fields of a record (time, high limit, channel 1, channel 2, reference)
  // with the separator between them, without a line end: the row of the stored-field
  // layout, and dump's plain lines with a space.
  char* WriteStoredFields(char* at, const LogRecord& record, char separator);
  // Channels 3 up to the channel columns (none while they are 2), each after the separator:
  // the stored double of a valid reading, else `noReading`.
  char* WriteStoredChannels(char* at, const LogRecord& record, char separator,
                            std::string_view noReading);
  // One row of a stored record in the layout, with its line end.
  char* WriteRow(char* at, CsvLayout layout, const LogRecord& record);
  // One row of the channel layout from a time and the two channels' values (chart points).
  char* WriteChannelRow(char* at, double time, double channel1, double channel2);

  void AppendRow(std::string& out, CsvLayout layout, const LogRecord& record);
  void AppendChannelRow(std::string& out, double time, double channel1, double channel2);

  // A time's cell.
  char* WriteTime(char* at, double time);

 private:
  ShortestWriter numbers_;
  int channels_ = 2;

  // The minute of the kept text, in minutes since 1970 (wall clock); none at first.
  std::int64_t minute_ = std::numeric_limits<std::int64_t>::min();
  char minuteText_[17] = {};  // "2024-01-31T14:21:"
};

// The same rows on their own (a writer for one row).
void AppendStoredFields(std::string& out, const LogRecord& record, char separator);
void AppendCsvRow(std::string& out, CsvLayout layout, const LogRecord& record);
void AppendChannelCsvRow(std::string& out, double time, double channel1, double channel2);

// The channel table of chart points (times and the two series' values, of equal length;
// a longer one is cut to the shortest).
std::string ChannelCsvBytes(const CsvChannelHead& head, std::span<const double> times,
                            std::span<const double> values1, std::span<const double> values2);

// The last line of a range's table, after its rows: "# " and RangeSourceText, CR LF. A reader
// told that "#" starts a comment skips it; any other takes it as one more row of one cell (the
// text holds no comma and no quote), whose time is no date-time.
std::string CsvSourceLine(const RangeSource& source);

// A time's cell text as the rows have it.
std::string TimeCellText(double time);

// The header cell of a channel: its title ("channel1" / "channel2" when empty) with its unit
// in brackets; the CSV table's and the workbook's.
QString ChannelHeadCell(const QString& title, int channel, const QString& unit);

// A CSV table in a layout, written to `sink` in pieces of about a megabyte.
class CsvTable final : public RecordTable {
 public:
  // Takes the next bytes of the table; false (with the reason in `error`) when they cannot be
  // written.
  using Sink = std::function<bool(std::string_view bytes, QString& error)>;

  CsvTable(CsvLayout layout, Sink sink);

  void Head(const CsvChannelHead& head) override;
  void Add(std::span<const LogRecord> records) override;
  // The table's last line: CsvSourceLine.
  void Source(const RangeSource& source) override;
  bool Finish() override;
  QString Error() const override { return error_; }

 private:
  void Flush();

  CsvLayout layout_;
  Sink sink_;
  CsvRowWriter writer_;  // one for the table: it keeps the text of the minute before
  std::string buffer_;
  QString error_;
};

// A CSV table into a file: written under a temporary name beside it, which takes the file's
// name only at Finish (replacing a file of that name); a table given up before leaves no file.
class CsvFileTable final : public RecordTable {
 public:
  CsvFileTable(const QString& path, CsvLayout layout);

  void Head(const CsvChannelHead& head) override { table_.Head(head); }
  void Add(std::span<const LogRecord> records) override { table_.Add(records); }
  void Source(const RangeSource& source) override { table_.Source(source); }
  bool Finish() override;
  QString Error() const override;

 private:
  QSaveFile file_;
  QString openError_;
  CsvTable table_;
};

// Writes bytes to a file, replacing any file of that name only once all are written. False
// when it cannot be written; the reason in `error`.
bool WriteCsvFile(const QString& path, const std::string& bytes, QString* error = nullptr);

}  // namespace qelvo
