/*
 * Reads log records in sequence from a file it owns or a device it borrows. Both Open overloads
 * end in Start, which reads the header and leaves the device at the first record; Next and
 * NextRecords continue from the device's position and may be mixed. They step back over a partial
 * record, so a reader can follow a file that is still growing.
 */
#include "record/log_reader.h"

namespace qelvo {

bool LogFileReader::Open(const QString& path) {
  Close();
  file_ = std::make_unique<QFile>(path);
  if (!file_->open(QIODevice::ReadOnly)) {
    error_ = file_->errorString();
    file_.reset();
    return false;
  }
  device_ = file_.get();
  return Start();
}

bool LogFileReader::Open(QIODevice* device) {
  Close();
  if (device == nullptr || !device->isOpen() || !device->isReadable()) {
    error_ = QStringLiteral("device not open for reading");
    return false;
  }
  device_ = device;
  return Start();
}

bool LogFileReader::Start() {
  error_.clear();
  header_.reset();
  if (!device_->seek(0)) {
    error_ = device_->errorString();
    // Close leaves error_ alone, so the reason just stored survives.
    Close();
    return false;
  }
  LogHeaderBytes bytes{};
  // A file too short for its header still opens: Start returns true, header_ stays empty, and Next
  // and NextRecords then yield nothing.
  if (device_->read(bytes.data(), static_cast<qint64>(bytes.size())) ==
      static_cast<qint64>(bytes.size())) {
    header_ = DecodeLogHeader(bytes);
  }
  return true;
}

void LogFileReader::Close() {
  // A borrowed device is only forgotten, not closed; an owned file is closed as file_ is reset.
  device_ = nullptr;
  file_.reset();
  header_.reset();
}

std::optional<LogRecord> LogFileReader::Next() {
  if (device_ == nullptr || !header_) {
    return std::nullopt;
  }
  LogRecordBytes bytes{};
  const qint64 pos = device_->pos();
  const qint64 got = device_->read(bytes.data(), static_cast<qint64>(bytes.size()));
  if (got != static_cast<qint64>(bytes.size())) {
    // Part of a record: leave it for a later call, once the writer has finished it.
    if (got > 0) {
      device_->seek(pos);
    }
    return std::nullopt;
  }
  return DecodeLogRecord(bytes);
}

std::size_t LogFileReader::NextRecords(std::vector<LogRecord>& out, std::size_t max) {
  if (device_ == nullptr || !header_ || max == 0) {
    return 0;
  }
  // A member, so its memory is reused from one call to the next.
  block_.resize(max * kLogRecordSize);
  const qint64 pos = device_->pos();
  const qint64 got = device_->read(block_.data(), static_cast<qint64>(block_.size()));
  if (got <= 0) {
    return 0;
  }
  // If 150 bytes arrive, whole is 2 and the device goes back to pos + 128, the start of the
  // partial record.
  const std::size_t whole = static_cast<std::size_t>(got) / kLogRecordSize;
  if (whole * kLogRecordSize != static_cast<std::size_t>(got)) {
    // Part of a record: leave it for a later call, once the writer has finished it.
    device_->seek(pos + static_cast<qint64>(whole * kLogRecordSize));
  }
  out.reserve(out.size() + whole);
  for (std::size_t i = 0; i < whole; ++i) {
    out.push_back(DecodeLogRecord(
        std::span<const char, kLogRecordSize>(block_.data() + i * kLogRecordSize, kLogRecordSize)));
  }
  return whole;
}

std::int64_t LogFileReader::RecordCount() const {
  return device_ == nullptr ? 0 : LogRecordCount(device_->size());
}

std::int64_t LogFileReader::TornBytes() const {
  if (device_ == nullptr) {
    return 0;
  }
  const qint64 size = device_->size();
  // Below the header size AlignedLogSize still returns 501, so the subtraction would go negative:
  // 300 - 501 = -201.
  return size < static_cast<qint64>(kLogHeaderSize) ? 0 : size - AlignedLogSize(size);
}

std::optional<ParsedLogFile> ReadLogFile(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error != nullptr) {
      *error = file.errorString();
    }
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  // The view points into bytes, which lives until the parsed copy is returned.
  return ParseLogFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace qelvo
