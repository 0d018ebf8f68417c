#include "analysis/history/history_loader.h"

namespace qelvo {

HistoryLoadResult HistoryLoader::LoadHistory(const HistoryFiles& files) {
  if (files.paths.isEmpty()) {
    return {HistoryEnd::kNoFiles, loaded_};
  }
  if (!ShowTitles(files)) {
    return {HistoryEnd::kFirstFileError, loaded_};
  }
  batch_.reserve(kHistoryRecordsPerPause);
  for (const QString& path : files.paths) {
    LogFileReader reader;
    if (!reader.Open(path)) {
      continue;
    }
    const HistoryEnd end = LoadHistoryFile(reader);
    if (end != HistoryEnd::kEndOfFiles) {
      return {end, loaded_};
    }
  }
  return {HistoryEnd::kEndOfFiles, loaded_};
}

HistoryEnd HistoryLoader::LoadHistoryFile(LogFileReader& reader) {
  for (int read = 0;; ++read) {
    if (read % kHistoryRecordsPerPause == 0) {
      Flush();
      if (!sink_.Pause()) {
        return HistoryEnd::kCancelled;
      }
    }
    if (loaded_ >= limit_) {
      Flush();
      return HistoryEnd::kRecordLimit;
    }
    const std::optional<LogRecord> record = reader.Next();
    if (!record) {
      Flush();
      return HistoryEnd::kEndOfFiles;
    }
    if (window_.Contains(record->Time)) {
      batch_.push_back(*record);
      ++loaded_;
    }
  }
}

// The titles come from the file the range names first. When that file holds no whole
// header (an empty file), the next file with one gives them; when none has, the titles
// stay as they are.
bool HistoryLoader::ShowTitles(const HistoryFiles& files) {
  const int count = static_cast<int>(files.paths.size());
  const int first = files.titleIndex >= 0 && files.titleIndex < count ? files.titleIndex : 0;
  for (int k = 0; k < count; ++k) {
    const int i = (first + k) % count;
    LogFileReader reader;
    if (!reader.Open(files.paths[i])) {
      if (k == 0) {
        return false;
      }
      continue;
    }
    if (reader.Header()) {
      sink_.ShowTitles(*reader.Header());
      return true;
    }
  }
  return true;
}

void HistoryLoader::Flush() {
  if (!batch_.empty()) {
    sink_.AddRecords(batch_);
    batch_.clear();
  }
}

}  // namespace qelvo
