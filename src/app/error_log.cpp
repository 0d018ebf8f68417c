#include "app/error_log.h"

#include <QFile>

#include "core/cp949.h"
#include "core/datetime.h"

namespace qelvo {

QByteArray ErrorLogLine(const QDateTime& now, const QString& className, const QString& message) {
  const QString line =
      QStringLiteral(" %1 : %2 ===> %3\r\n").arg(DateTimeText(now), className, message);
  const std::string bytes = ToCp949(line);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool AppendErrorLog(const QString& path, const QDateTime& now, const QString& className,
                    const QString& message) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    return false;
  }
  const QByteArray line = ErrorLogLine(now, className, message);
  return file.write(line) == line.size();
}

}  // namespace qelvo
