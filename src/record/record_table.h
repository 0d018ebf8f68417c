#pragma once
// Tables of stored records: what writes one (a CSV table, a workbook) and the export of a
// range of hour files into one, in steps, for the window's exports and qelvo-cli dump alike.
//
// A table's columns are those of the channel layout (record_csv.h): the time and channels 1
// and 2 under their titles and unit, channels 1 to 6 for a range of six-channel records; the
// CSV table's stored-field layout writes every stored field instead.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "record/hour_file_stream.h"
#include "record/log_format.h"
#include "record/record_window.h"
#include "record/seal_verify.h"

namespace qelvo {

// The header cells of the channel layout: the channels' titles (an empty title is named
// "channel1" / "channel2", as in the stored-field layout), the unit of both ("°C", "mV";
// none when empty) and the job title (a workbook's sheet takes its name). A table of
// six-channel records has the columns of channels 1 to 6, each with the unit its records
// give (`unit` for a channel without one).
struct CsvChannelHead {
  QString title1;
  QString title2;
  QString unit;
  QString job = {};
  int channels = 2;                                     // the channel columns: 2 or 6
  std::array<QString, 4> moreTitles = {};               // channels 3 to 6
  std::array<QString, kStoredChannelCount> units = {};  // channel n at n - 1; empty: `unit`

  QString Title(int channel) const;
  QString Unit(int channel) const;
};

// The head of a range whose first file has `titles` (none: untitled), in `unit`, whose
// first record is `first` (none: an empty range): six channel columns when it is a
// six-channel record, with the units it gives.
CsvChannelHead ChannelHeadOf(const std::optional<LogHeader>& titles, const QString& unit,
                             const LogRecord* first = nullptr);

// A table being written: the head once, then rows in order, then Finish. A table destroyed
// before Finish leaves nothing under its destination's name.
class RecordTable {
 public:
  virtual ~RecordTable() = default;
  virtual void Head(const CsvChannelHead& head) = 0;
  virtual void Add(std::span<const LogRecord> records) = 0;
  // The source of a range's records (seal_verify.h), after the last row: the CSV table's last
  // line, the workbook's sheet "Source". A table of records that are no range's has none.
  virtual void Source(const RangeSource& /*source*/) {}
  // The part of Finish that may take long (a workbook is put together there), under the
  // temporary name still; it may run on another thread while nothing else touches the
  // table. False when a write failed; Finish, called after it, then fails too.
  virtual bool Prepare() { return Error().isEmpty(); }
  // Writes out what is left (Prepare, unless it has run) and puts the table under its
  // destination's name. False when a write failed, now or before; the reason in Error().
  virtual bool Finish() = 0;
  // Why the table cannot be written (a full disk, too many rows); empty while it can.
  virtual QString Error() const = 0;
};

// The export of hour files into a table: the head (the titles of TitlesOfHourFiles), then
// every record whose time lies in the window (all without one), in file order.
class RangeExport {
 public:
  RangeExport(const QStringList& paths, int titleIndex, std::optional<RecordWindow> window,
              const QString& unit, RecordTable& table, HourFileNotes* notes = nullptr);

  // Writes the head at the first step (its columns from the range's first record, read
  // ahead), then reads up to `records` more records into the
  // table. False once every file has been read, or when the table cannot be written.
  bool Step(std::size_t records);

  std::int64_t BytesRead() const { return stream_.BytesRead(); }
  std::int64_t TotalBytes() const { return stream_.TotalBytes(); }
  // The rows written so far.
  std::int64_t Rows() const { return rows_; }

 private:
  // Reads up to `records` records into the batch, keeping those in the window; the number
  // read (0 once every file has been read).
  std::size_t ReadBatch(std::size_t records);
  // Adds the batch to the table; false when the table cannot be written.
  bool AddBatch();

  QStringList paths_;
  int titleIndex_;
  std::optional<RecordWindow> window_;
  QString unit_;
  RecordTable& table_;
  HourFileStream stream_;
  bool headWritten_ = false;
  std::int64_t rows_ = 0;
  std::vector<LogRecord> batch_;
};

}  // namespace qelvo
