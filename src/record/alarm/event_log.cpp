#include "record/alarm/event_log.h"

#include <QDir>
#include <QFile>

#include <string>

#include "core/cp949.h"
#include "core/texts.h"
#include "record/regular_file.h"

namespace qelvo {
namespace {

QString DayFolderName(const QDate& day) {
  return QString::asprintf("%d%02d%02d", day.year(), day.month(), day.day());
}

}  // namespace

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
  QFile file;
  if (!OpenRegularFile(file, EventLogPath(dataFolder, when), RegularFileMode::Append, nullptr)) {
    return out;
  }
  const std::string bytes = ToCp949(text);
  const qint64 size = static_cast<qint64>(bytes.size());
  out.written = file.write(bytes.data(), size) == size;
  file.close();
  return out;
}

QString EventLogFailureMessage(const QString& path, bool isKorean) {
  return Pick(texts::kEventLogOpenFailed, isKorean) + path;
}

}  // namespace qelvo
