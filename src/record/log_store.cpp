#include "record/log_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include "core/file_errors.h"
#include "core/folders.h"
#include "record/regular_file.h"

namespace qelvo {
namespace {

QString MakeDayFolder(const QString& dataFolder, const QDate& date) {
  const QString folder = DayFolderPath(dataFolder, date);
  // A folder that cannot be made is not reported here: the write into it fails and says so.
  QDir().mkpath(folder);
  return folder;
}

void SetError(QString* error, const QFile& file) {
  if (error != nullptr) {
    *error = file.errorString();
  }
}

// A write that stopped part way (a full disk, a file size limit) may leave no error text.
// `code` is the errno of the write that stopped it (0 when none).
void SetShortWriteError(QString* error, const QFile& file, qint64 written, qint64 wanted,
                        int code) {
  if (error == nullptr) {
    return;
  }
  if (written < 0) {
    *error = code != 0 ? FileErrorReason(code, false) : file.errorString();
    return;
  }
  *error = QStringLiteral("only %1 of %2 bytes written").arg(written).arg(wanted);
  if (code != 0) {
    *error += QStringLiteral(": ") + FileErrorReason(code, false);
  }
}

bool OpenForUpdate(QFile& file, const QString& path, QString* error, const QString& dataFolder) {
  // Unbuffered, so that a write the disk refuses is seen at the write, not at the close. A
  // link or anything else that is not a regular file is refused, never written through.
  return OpenRegularFileUnder(file, dataFolder, path, RegularFileMode::Update, error);
}

// A new hour file, made whole with `header` (see CreateRegularFileWhole).
CreateWholeResult CreateHourFile(const QString& path, const LogHeaderBytes& header, QString* error,
                                 const QString& dataFolder) {
  return CreateRegularFileWhole(
      dataFolder, path, QByteArrayView(header.data(), static_cast<qsizetype>(header.size())),
      error);
}

}  // namespace

QString LogFolderName(const QDate& date) {
  return QString::asprintf("%d%02d%02d", date.year(), date.month(), date.day());
}

QString DayFolderPath(const QString& dataFolder, const QDate& date) {
  return ChildPath(dataFolder, LogFolderName(date)) + QLatin1Char('/');
}

LogFileStem BuildLogFileStem(const QString& dataFolder, const QDateTime& now) {
  const int hour = now.time().hour();
  return {MakeDayFolder(dataFolder, now.date()) + QString::asprintf("%02d", hour),
          static_cast<std::uint16_t>(hour)};
}

LogFileStem BuildLogFileStem(const QString& dataFolder, const Clock& clock) {
  return BuildLogFileStem(dataFolder, clock.Now());
}

QString BuildTimeStampedStem(const QString& dataFolder, const QDateTime& now) {
  const QTime t = now.time();
  return MakeDayFolder(dataFolder, now.date()) +
         QString::asprintf("C%02d%02d%02d", t.hour(), t.minute(), t.second());
}

QString BuildTimeStampedStem(const QString& dataFolder, const Clock& clock) {
  return BuildTimeStampedStem(dataFolder, clock.Now());
}

bool WriteLogHeader(const QString& path, const LogHeader& header, QString* error,
                    const QString& dataFolder) {
  const LogHeaderBytes bytes = EncodeLogHeader(header);
  // A new hour file appears with its whole header; an existing one is written over in place.
  switch (CreateHourFile(path, bytes, error, dataFolder)) {
    case CreateWholeResult::kCreated:
      return true;
    case CreateWholeResult::kFailed:
      return false;
    case CreateWholeResult::kExists:
      break;
  }
  QFile file;
  if (!OpenForUpdate(file, path, error, dataFolder)) {
    return false;
  }
  errno = 0;
  const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  const int code = errno;
  if (written != static_cast<qint64>(bytes.size())) {
    SetShortWriteError(error, file, written, static_cast<qint64>(bytes.size()), code);
    return false;
  }
  return true;
}

bool WriteLogHeader(const QString& path, const LoggerSettings& settings, QString* error,
                    const QString& dataFolder) {
  return WriteLogHeader(path, MakeLogHeader(settings), error, dataFolder);
}

bool AppendLogRecord(const QString& path, const LogRecord& record, QString* error,
                     LogAppendOptions options, const QString& dataFolder) {
  // A missing file is made whole with a zero header first, never seen shorter than it.
  if (!QFileInfo::exists(path) && CreateHourFile(path, EncodeLogHeader(LogHeader{}), error,
                                                 dataFolder) == CreateWholeResult::kFailed) {
    return false;
  }
  QFile file;
  if (!OpenForUpdate(file, path, error, dataFolder)) {
    return false;
  }
  const qint64 aligned = AlignedLogSize(file.size());
  if (file.size() != aligned && !file.resize(aligned)) {
    SetError(error, file);
    return false;
  }
  if (!file.seek(aligned)) {
    SetError(error, file);
    return false;
  }
  const LogRecordBytes bytes = EncodeLogRecord(record);
  errno = 0;
  const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  const int code = errno;
  if (written != static_cast<qint64>(bytes.size())) {
    SetShortWriteError(error, file, written, static_cast<qint64>(bytes.size()), code);
    // Take back whatever part of the record reached the file.
    file.resize(aligned);
    return false;
  }
  return !options.sync || SyncFileData(file, error);
}

bool RewriteLogFile(const QString& path, const LogHeader& header,
                    std::span<const LogRecord> records, QString* error, const QString& dataFolder) {
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(kLogHeaderSize) +
                static_cast<qsizetype>(records.size()) * static_cast<qsizetype>(kLogRecordSize));
  const LogHeaderBytes head = EncodeLogHeader(header);
  bytes.append(head.data(), static_cast<qsizetype>(head.size()));
  for (const LogRecord& record : records) {
    const LogRecordBytes one = EncodeLogRecord(record);
    bytes.append(one.data(), static_cast<qsizetype>(one.size()));
  }
  return ReplaceRegularFileWhole(dataFolder, path, bytes, error);
}

bool SyncLogFile(const QString& path, QString* error) { return SyncFileAt(path, error); }

}  // namespace qelvo
