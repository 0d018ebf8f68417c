#pragma once
// The records of a list of stored hour files, file by file in the list's order and in each
// file's order, read in steps: no more than one step's records are held, so the exports of a
// week of one-second samples (the window's, qelvo-cli dump) take the memory of a step.
//
// Only regular files are read (a FIFO or a device would block the read or never end). A
// file that cannot be read is skipped, and so is one shorter than its header; a torn last
// record is left out. What the stream meets besides records is told to HourFileNotes.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "record/log_format.h"
#include "record/log_reader.h"

namespace qelvo {

// What a stream meets in its files besides records; each does nothing unless overridden.
class HourFileNotes {
 public:
  virtual ~HourFileNotes() = default;
  // A file was opened; `header` is none when it is shorter than its header (it holds no
  // records then).
  virtual void Opened(const QString& /*path*/, const std::optional<LogHeader>& /*header*/) {}
  // A file could not be read, for `reason` ("a folder", the system's reason ...).
  virtual void Unreadable(const QString& /*path*/, const QString& /*reason*/) {}
  // A file ended in part of a record of `bytes`, left out.
  virtual void Torn(const QString& /*path*/, std::int64_t /*bytes*/) {}
};

// Why `path` is not a file to read ("a folder", "not a regular file"); empty when it is one
// or does not exist (opening it then says why).
QString NotARegularFileReason(const QString& path);

// The titles of a range of hour files: the header of the file at `titleIndex`, or of the
// next one after it that has a whole header; when none from there on has one, that of the
// first file before it with one. None when no file has a header (or the list is empty).
std::optional<LogHeader> TitlesOfHourFiles(const QStringList& paths, int titleIndex);

class HourFileStream {
 public:
  explicit HourFileStream(QStringList paths, HourFileNotes* notes = nullptr);

  // Appends up to `max` (at least 1) next whole records to `out`, all from one file; the
  // number appended, 0 once every file has been read.
  std::size_t Next(std::vector<LogRecord>& out, std::size_t max);
  bool Finished() const { return next_ >= paths_.size() && !reader_.IsOpen(); }
  // The index in the list of the file the last records came from.
  qsizetype FileIndex() const { return next_ - 1; }

  // Progress: bytes of the files read so far, and the files' sizes when listed.
  std::int64_t BytesRead() const { return bytesRead_; }
  std::int64_t TotalBytes() const { return totalBytes_; }

 private:
  bool OpenNext();
  void CloseFile();

  QStringList paths_;
  HourFileNotes* notes_;
  qsizetype next_ = 0;  // the next file to open
  LogFileReader reader_;
  std::vector<std::int64_t> fileBytes_;  // of each file when listed
  std::int64_t doneBytes_ = 0;           // of the files read to their end
  std::int64_t bytesRead_ = 0;
  std::int64_t totalBytes_ = 0;
};

}  // namespace qelvo
