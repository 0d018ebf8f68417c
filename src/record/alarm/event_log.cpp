#include "record/alarm/event_log.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/cp949.h"
#include "core/file_errors.h"
#include "core/texts.h"
#include "record/regular_file.h"

namespace qelvo {
namespace {

QString DayFolderName(const QDate& day) {
  return QString::asprintf("%d%02d%02d", day.year(), day.month(), day.day());
}

// Where the last whole entry of the file ends. An entry is a few hundred bytes, so the torn
// end of an earlier failure lies in the last few KiB.
qint64 WholeEntriesEnd(QFile& file) {
  const qint64 size = file.size();
  constexpr qint64 kTail = 4096;
  const qint64 from = size > kTail ? size - kTail : 0;
  if (size == 0 || !file.seek(from)) {
    return size;
  }
  const QByteArray tail = file.read(size - from);
  return from + EventLogKeptTail(tail, from == 0);
}

}  // namespace

qsizetype EventLogKeptTail(QByteArrayView tail, bool wholeFile) {
  if (tail.isEmpty() || tail.back() == '\n') {
    return tail.size();
  }
  const qsizetype lastLf = tail.lastIndexOf('\n');
  if (lastLf < 0) {
    return wholeFile ? 0 : tail.size();  // one long entry without its end in view: left
  }
  return lastLf + 1;
}

QString EventLogFileName(const QDate& day) { return DayFolderName(day) + QStringLiteral(".eve"); }

QString EventLogPath(const QString& dataFolder, const QDateTime& when) {
  const QDate day = when.date();
  return QDir(dataFolder).filePath(DayFolderName(day) + QLatin1Char('/') + EventLogFileName(day));
}

EventLogResult AppendEventLog(const QString& dataFolder, const QDateTime& when,
                              const QString& text) {
  EventLogResult out;
  out.path = QDir::toNativeSeparators(EventLogPath(dataFolder, when));
  QDir().mkpath(QDir(dataFolder).filePath(DayFolderName(when.date())));
  // A link or anything else that is not a regular file is a failure, never written through.
  // Opened for update (not append) so that a torn end can be read and cut off.
  QFile file;
  if (!OpenRegularFileUnder(file, dataFolder, EventLogPath(dataFolder, when),
                            RegularFileMode::Update, &out.openError)) {
    return out;
  }
  out.opened = true;
  const qint64 end = WholeEntriesEnd(file);
  if (end != file.size() && !file.resize(end)) {
    out.errorCode = EIO;
    return out;
  }
  const std::string bytes = ToCp949(text);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(file.handle(), bytes.data() + done, bytes.size() - done,
                               static_cast<off_t>(end + static_cast<qint64>(done)));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      out.errorCode = n < 0 ? errno : ENOSPC;
      // Take back what part of the entry reached the file.
      [[maybe_unused]] const int cut = ::ftruncate(file.handle(), static_cast<off_t>(end));
      return out;
    }
    done += static_cast<std::size_t>(n);
  }
  out.written = true;
  return out;
}

QString EventLogFailureMessage(const QString& path, bool isKorean) {
  return Pick(texts::kEventLogOpenFailed, isKorean) + path;
}

QString EventLogFailureMessage(const EventLogResult& result, bool isKorean) {
  if (!result.opened) {
    const QString message = EventLogFailureMessage(result.path, isKorean);
    return result.openError.isEmpty() ? message : message + QStringLiteral(": ") + result.openError;
  }
  return Pick(texts::kEventLogWriteFailed, isKorean) + result.path + QStringLiteral(": ") +
         FileErrorReason(result.errorCode, isKorean);
}

}  // namespace qelvo
