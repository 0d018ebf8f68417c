/*
 * Formats records and chart points as CSV and carries the bytes to a string, a sink or a file.
 * CsvRowWriter writes one row into a caller's buffer and keeps the last minute's text between
 * rows. CsvTable collects head, rows and source line in a buffer, hands it to its sink when it is
 * full and at Finish, and keeps the first error; CsvFileTable wraps one whose sink is a QSaveFile.
 * Head has to come before the rows, since it sets their channel columns, and Finish last, since it
 * sends what is still buffered.
 */
#include "record/record_csv.h"

#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "core/datetime.h"
#include "core/figures.h"
#include "record/range_statistics.h"

namespace qelvo {
namespace {

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";
// A table goes to its sink in pieces of about this size.
constexpr std::size_t kFlushSize = 1 << 20;

// Two digits of 0..99.
char* WriteTwoDigits(char* at, int value) {
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
  return at + 2;
}

// A cell as RFC 4180 wants it: quoted, with doubled quotes, when it holds a comma, a quote
// or a line break.
void AppendCell(std::string& out, const QString& text) {
  // The test runs on the UTF-8 bytes: every byte of a character beyond ASCII is 0x80 or above, so
  // none can pass for a comma, quote or line break.
  const QByteArray bytes = text.toUtf8();
  if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') &&
      !bytes.contains('\n')) {
    out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return;
  }
  out += '"';
  // With a quote put before each quote, the text A "B", C becomes "A ""B"", C".
  for (const char c : bytes) {
    if (c == '"') {
      out += '"';
    }
    out += c;
  }
  out += '"';
}

char* WriteChannelValue(char* at, double value) {
  *at++ = ',';
  return IsNoReadingValue(value) ? at : WriteFigure(at, value, Figure::kChannelValue);
}

}  // namespace

// The names follow the order in which WriteRow puts the cells: the five of WriteStoredFields, then
// channel 3 onwards from WriteStoredChannels. That is why channel3 stands after reference and not
// after channel2; a change of order is needed in both places.
std::string CsvHead(CsvLayout layout, const CsvChannelHead& head) {
  if (layout == CsvLayout::kStoredFields) {
    std::string out = "time,high_limit,channel1,channel2,reference";
    for (int n = 3; n <= head.channels; ++n) {
      out += ",channel" + std::to_string(n);
    }
    out += "\r\n";
    return out;
  }
  std::string out = kUtf8ByteOrderMark;
  out += "time";
  for (int n = 1; n <= head.channels; ++n) {
    out += ',';
    AppendCell(out, ChannelHeadCell(head.Title(n), n, head.Unit(n)));
  }
  out += "\r\n";
  return out;
}

char* CsvRowWriter::WriteTime(char* at, double time) {
  // A time without a wall clock value leaves the kept minute as it is, so the row after it can
  // still use that text.
  const std::optional<std::int64_t> ms = WallClockMsSince1970(time);
  if (!ms) {
    return WriteShortest(at, time);
  }
  // Floor division: the years before 1970 have negative milliseconds.
  std::int64_t minute = *ms / 60000;
  std::int64_t msOfMinute = *ms % 60000;
  // Division truncates towards zero, so -1 ms gives minute 0 and remainder -1; the correction
  // makes that minute -1 and 59999 ms, written as 59.999 seconds.
  if (msOfMinute < 0) {
    msOfMinute += 60000;
    minute -= 1;
  }
  // The calendar text is built only when the minute changes. Its first 17 characters, up to the
  // colon before the seconds, are kept without a terminating zero, so they may only be copied by
  // size.
  if (minute != minute_) {
    std::string text;
    AppendIsoDateTime(text, *CalendarTimeOf(time));
    std::memcpy(minuteText_, text.data(), sizeof minuteText_);
    minute_ = minute;
  }
  std::memcpy(at, minuteText_, sizeof minuteText_);
  at += sizeof minuteText_;
  const auto second = static_cast<int>(msOfMinute / 1000);
  const auto millisecond = static_cast<int>(msOfMinute % 1000);
  // 7045 ms into the minute gives second 7 and millisecond 45, written as "07.045".
  at = WriteTwoDigits(at, second);
  *at++ = '.';
  *at++ = static_cast<char>('0' + millisecond / 100);
  return WriteTwoDigits(at, millisecond % 100);
}

char* CsvRowWriter::WriteStoredFields(char* at, const LogRecord& record, char separator) {
  at = WriteTime(at, record.Time);
  // Nothing is tested for a missing reading here, unlike in WriteChannelValue: the stored number
  // itself is written.
  for (const double v :
       {record.HighAlarm, record.StoredValue(1), record.StoredValue(2), record.Reference}) {
    *at++ = separator;
    at = numbers_.Write(at, v);
  }
  return at;
}

char* CsvRowWriter::WriteStoredChannels(char* at, const LogRecord& record, char separator,
                                        std::string_view noReading) {
  for (int n = 3; n <= channels_; ++n) {
    *at++ = separator;
    // The separator is already out when the reading is looked at, so a missing or invalid one
    // still takes up its column and the later channels stay in theirs.
    const std::optional<StoredReading>& reading = record.Channel(n);
    if (reading && reading->valid) {
      at = numbers_.Write(at, reading->value);
    } else {
      at = std::copy(noReading.begin(), noReading.end(), at);
    }
  }
  return at;
}

char* CsvRowWriter::WriteRow(char* at, CsvLayout layout, const LogRecord& record) {
  if (layout == CsvLayout::kChannels) {
    at = WriteTime(at, record.Time);
    for (int n = 1; n <= channels_; ++n) {
      at = WriteChannelValue(at, record.PlotValue(n));
    }
    at[0] = '\r';
    at[1] = '\n';
    return at + 2;
  }
  at = WriteStoredFields(at, record, ',');
  at = WriteStoredChannels(at, record, ',', {});
  at[0] = '\r';
  at[1] = '\n';
  return at + 2;
}

char* CsvRowWriter::WriteChannelRow(char* at, double time, double channel1, double channel2) {
  at = WriteTime(at, time);
  at = WriteChannelValue(at, channel1);
  at = WriteChannelValue(at, channel2);
  at[0] = '\r';
  at[1] = '\n';
  return at + 2;
}

// The row array is left uninitialised; only the part up to the end pointer WriteRow returns is
// appended.
void CsvRowWriter::AppendRow(std::string& out, CsvLayout layout, const LogRecord& record) {
  std::array<char, kRowMax> row;
  out.append(row.data(), WriteRow(row.data(), layout, record));
}

void CsvRowWriter::AppendChannelRow(std::string& out, double time, double channel1,
                                    double channel2) {
  std::array<char, kRowMax> row;
  out.append(row.data(), WriteChannelRow(row.data(), time, channel1, channel2));
}

void AppendStoredFields(std::string& out, const LogRecord& record, char separator) {
  std::array<char, CsvRowWriter::kRowMax> row;
  out.append(row.data(), CsvRowWriter().WriteStoredFields(row.data(), record, separator));
}

// A new writer has two channel columns, so channels 3 to 6 of a record are not written here; a
// table that needs them uses its own CsvRowWriter after SetChannels.
void AppendCsvRow(std::string& out, CsvLayout layout, const LogRecord& record) {
  CsvRowWriter().AppendRow(out, layout, record);
}

void AppendChannelCsvRow(std::string& out, double time, double channel1, double channel2) {
  CsvRowWriter().AppendChannelRow(out, time, channel1, channel2);
}

std::string TimeCellText(double time) {
  std::array<char, CsvRowWriter::kRowMax> cell;
  return std::string(cell.data(), CsvRowWriter().WriteTime(cell.data(), time));
}

// Channel 3 without a title and with the unit bar gives "channel3 (bar)"; without a unit the
// brackets go too.
QString ChannelHeadCell(const QString& title, int channel, const QString& unit) {
  QString cell = title.isEmpty() ? QStringLiteral("channel%1").arg(channel) : title;
  if (!unit.isEmpty()) {
    cell += QStringLiteral(" (") + unit + QLatin1Char(')');
  }
  return cell;
}

CsvTable::CsvTable(CsvLayout layout, Sink sink) : layout_(layout), sink_(std::move(sink)) {
  buffer_.reserve(kFlushSize + 4096);
}

void CsvTable::Head(const CsvChannelHead& head) {
  buffer_ += CsvHead(layout_, head);
  writer_.SetChannels(head.channels);
}

// The size is tested after each whole row, so a row is never split between two flushes.
void CsvTable::Add(std::span<const LogRecord> records) {
  for (const LogRecord& record : records) {
    writer_.AppendRow(buffer_, layout_, record);
    if (buffer_.size() >= kFlushSize) {
      Flush();
    }
  }
}

std::string CsvSourceLine(const RangeSource& source) {
  return "# " + RangeSourceText(source) + "\r\n";
}

void CsvTable::Source(const RangeSource& source) { buffer_ += CsvSourceLine(source); }

// After the first error the sink is not called again, and the buffer is still emptied so that
// further rows don't pile up. A sink that fails without giving a reason gets a general one, as an
// empty error_ means success. The sink's view of the bytes ends with the call.
void CsvTable::Flush() {
  if (error_.isEmpty() && !buffer_.empty() && !sink_(buffer_, error_) && error_.isEmpty()) {
    error_ = QStringLiteral("cannot be written");
  }
  buffer_.clear();
}

bool CsvTable::Finish() {
  Flush();
  return error_.isEmpty();
}

// The sink uses file_ through `this`, but runs only when the table flushes, by which time the file
// has been opened or openError_ set.
CsvFileTable::CsvFileTable(const QString& path, CsvLayout layout)
    : file_(path), table_(layout, [this](std::string_view bytes, QString& error) {
        const auto size = static_cast<qint64>(bytes.size());
        if (file_.write(bytes.data(), size) != size) {
          error = file_.errorString();
          return false;
        }
        return true;
      }) {
  if (!file_.open(QIODevice::WriteOnly)) {
    openError_ = file_.errorString();
  }
}

QString CsvFileTable::Error() const { return openError_.isEmpty() ? table_.Error() : openError_; }

// The table's last bytes must be in the file before commit gives it its name. A failed commit is
// stored in openError_, so that Error reports it although the table itself had none.
bool CsvFileTable::Finish() {
  if (!openError_.isEmpty() || !table_.Finish()) {
    file_.cancelWriting();
    return false;
  }
  if (!file_.commit()) {
    openError_ = file_.errorString();
    return false;
  }
  return true;
}

std::string ChannelCsvBytes(const CsvChannelHead& head, std::span<const double> times,
                            std::span<const double> values1, std::span<const double> values2) {
  // Each row has exactly two channel cells, whatever `head` says, so `head` is to have two
  // channels as well.
  const std::size_t n = std::min({times.size(), values1.size(), values2.size()});
  std::string out = CsvHead(CsvLayout::kChannels, head);
  out.reserve(out.size() + n * 40);
  CsvRowWriter writer;
  for (std::size_t i = 0; i < n; ++i) {
    writer.AppendChannelRow(out, times[i], values1[i], values2[i]);
  }
  return out;
}

bool WriteCsvFile(const QString& path, const std::string& bytes, QString* error) {
  QSaveFile file(path);
  // Where no temporary file can be created beside the target, this lets open succeed by writing
  // directly to the target.
  file.setDirectWriteFallback(true);
  const auto size = static_cast<qint64>(bytes.size());
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), size) != size) {
    if (error) {
      *error = file.errorString();
    }
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (error) {
      *error = file.errorString();
    }
    return false;
  }
  return true;
}

}  // namespace qelvo
