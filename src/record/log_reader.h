#pragma once
// Reads an hour log file back, record by record, for the history viewer and qelvo-cli.
// The file is opened read-only (a read-only archive reads like any other) and is never
// changed. A file that ends in part of a record yields every whole record; the torn rest
// is reported, not read.

#include <QFile>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "record/log_format.h"

namespace qelvo {

class LogFileReader {
 public:
  LogFileReader() = default;
  LogFileReader(const LogFileReader&) = delete;
  LogFileReader& operator=(const LogFileReader&) = delete;

  // Opens the file read-only and reads its header. False when it cannot be opened; the
  // reason is in ErrorString().
  bool Open(const QString& path);
  // Reads from an open device instead (a QBuffer in tests and fuzzing). Not owned.
  bool Open(QIODevice* device);
  void Close();
  bool IsOpen() const { return device_ != nullptr; }
  QString ErrorString() const { return error_; }

  // The header, or nothing when the file is shorter than 501 bytes.
  const std::optional<LogHeader>& Header() const { return header_; }

  // The next whole record in file order; nothing at the end of the file, also when only
  // part of a record remains (see TornBytes()).
  std::optional<LogRecord> Next();
  // Up to `max` next whole records appended to `out` with one read of the device; the number
  // appended (0 at the end, also when only part of a record remains).
  std::size_t NextRecords(std::vector<LogRecord>& out, std::size_t max);

  // Whole records in the file and the length of a torn last record, by the size at the
  // moment of the call (a file being recorded grows while it is read).
  std::int64_t RecordCount() const;
  std::int64_t TornBytes() const;

 private:
  bool Start();

  std::unique_ptr<QFile> file_;
  QIODevice* device_ = nullptr;
  std::optional<LogHeader> header_;
  QString error_;
  std::vector<char> block_;
};

// Reads a whole file: header, records and torn tail as ParseLogFile gives them. Nothing
// when the file cannot be opened (the reason in `error`).
std::optional<ParsedLogFile> ReadLogFile(const QString& path, QString* error = nullptr);

}  // namespace qelvo
