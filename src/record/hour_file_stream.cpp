/*
 * Streams records out of a list of files with one reader, one file open at a time. Next draws from
 * the open file and, once it yields nothing, closes it and lets OpenNext find the next one with a
 * header. `next_` moves on before a file is tried, so the current file is at next_ - 1, which
 * CloseFile relies on.
 */
#include "record/hour_file_stream.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace qelvo {

QString NotARegularFileReason(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) {
    return QStringLiteral("a folder");
  }
  if (info.exists() && !info.isFile()) {
    return QStringLiteral("not a regular file");
  }
  return {};
}

namespace {
std::optional<LogHeader> HeaderOf(const QString& path) {
  if (!NotARegularFileReason(path).isEmpty()) {
    return std::nullopt;
  }
  LogFileReader reader;
  return reader.Open(path) ? reader.Header() : std::nullopt;
}
}  // namespace

std::optional<LogHeader> TitlesOfHourFiles(const QStringList& paths, int titleIndex) {
  const int count = static_cast<int>(paths.size());
  // The inner max keeps the upper bound at 0 for an empty list, since clamp needs low <= high.
  const int first = std::clamp(titleIndex, 0, std::max(count, 1) - 1);
  for (int i = first; i < count; ++i) {
    if (std::optional<LogHeader> header = HeaderOf(paths[i])) {
      return header;
    }
  }
  for (int i = 0; i < first; ++i) {
    if (std::optional<LogHeader> header = HeaderOf(paths[i])) {
      return header;
    }
  }
  return std::nullopt;
}

HourFileStream::HourFileStream(QStringList paths, HourFileNotes* notes)
    : paths_(std::move(paths)), notes_(notes) {
  for (const QString& path : paths_) {
    fileBytes_.push_back(QFileInfo(path).size());
    totalBytes_ += fileBytes_.back();
  }
}

// Opens the next file of the list that can be read; false when none is left.
bool HourFileStream::OpenNext() {
  static HourFileNotes quiet;
  HourFileNotes& notes = notes_ != nullptr ? *notes_ : quiet;
  while (next_ < paths_.size()) {
    const QString& path = paths_[next_++];
    if (const QString reason = NotARegularFileReason(path); !reason.isEmpty()) {
      notes.Unreadable(path, reason);
      // A skipped file is closed too, so its listed size still counts towards progress.
      CloseFile();
      continue;
    }
    if (!reader_.Open(path)) {
      notes.Unreadable(path, reader_.ErrorString());
      CloseFile();
      continue;
    }
    notes.Opened(path, reader_.Header());
    if (!reader_.Header()) {
      CloseFile();
      continue;
    }
    bytesRead_ += static_cast<std::int64_t>(kLogHeaderSize);
    return true;
  }
  return false;
}

// The file being read is done with: its bytes, as listed, count as read.
void HourFileStream::CloseFile() {
  reader_.Close();
  // With listed sizes 100 and 50, closing the first sets the progress to 100 whatever was read,
  // and closing the second to 150, the total.
  doneBytes_ += fileBytes_[static_cast<std::size_t>(next_ - 1)];
  bytesRead_ = doneBytes_;
}

std::size_t HourFileStream::Next(std::vector<LogRecord>& out, std::size_t max) {
  max = std::max<std::size_t>(max, 1);
  // A file with a header but no records must not end the stream, because 0 tells the caller that
  // every file is done.
  for (;;) {
    if (!reader_.IsOpen() && !OpenNext()) {
      return 0;
    }
    const std::size_t got = reader_.NextRecords(out, max);
    if (got > 0) {
      bytesRead_ += static_cast<std::int64_t>(got * kLogRecordSize);
      return got;
    }
    if (const std::int64_t torn = reader_.TornBytes(); torn > 0 && notes_ != nullptr) {
      notes_->Torn(paths_[next_ - 1], torn);
    }
    CloseFile();
  }
}

}  // namespace qelvo
