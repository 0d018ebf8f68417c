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
//   (dump --csv; 61.300000000000004 stays that).
// - channel columns, for spreadsheets: a UTF-8 byte order mark (so spreadsheet programs
//   read Korean titles), the header row "time,<title 1> (<unit>),<title 2> (<unit>)", then
//   the time and channels 1 and 2 of each record at their resolution (core/figures.h:
//   "61.3"), an empty cell for no reading (dump --csv --channels and the window's export).

#include <QString>

#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "core/number_text.h"
#include "record/log_format.h"

namespace qelvo {

enum class CsvLayout { kStoredFields, kChannels };

// The header cells of the channel layout: the channels' titles (an empty title is named
// "channel1" / "channel2", as in the stored-field layout) and the unit of both ("°C", "mV";
// none when empty).
struct CsvChannelHead {
  QString title1;
  QString title2;
  QString unit;
};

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
  // The most bytes a row takes, its line end included.
  static constexpr std::size_t kRowMax = 5 * (kShortestTextMax + 1) + 8;

  // The five stored fields of a record (time, high limit, channel 1, channel 2, reference)
  // with the separator between them, without a line end: the row of the stored-field
  // layout, and dump's plain lines with a space.
  char* WriteStoredFields(char* at, const LogRecord& record, char separator);
  // One row of a stored record in the layout, with its line end.
  char* WriteRow(char* at, CsvLayout layout, const LogRecord& record);
  // One row of the channel layout from a time and the two channels' values (chart points).
  char* WriteChannelRow(char* at, double time, double channel1, double channel2);

  void AppendRow(std::string& out, CsvLayout layout, const LogRecord& record);
  void AppendChannelRow(std::string& out, double time, double channel1, double channel2);

 private:
  char* WriteTime(char* at, double time);

  ShortestWriter numbers_;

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

// Writes bytes to a file, replacing any file of that name only once all are written. False
// when it cannot be written; the reason in `error`.
bool WriteCsvFile(const QString& path, const std::string& bytes, QString* error = nullptr);

}  // namespace qelvo
