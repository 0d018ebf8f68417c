/*
 * Formats an error as one CP949 line and appends it to the log file. The caller passes in the time
 * and the class name, so ErrorLogLine depends on its arguments alone.
 */
#include "app/error_log.h"

#include <QFile>
#include <QObject>

#include "core/cp949.h"
#include "core/datetime.h"

namespace qelvo {

// The three texts go to a single arg call, which fills the places in one pass, so a "%1" inside
// the message stays as it is.
QByteArray ErrorLogLine(const QDateTime& now, const QString& className, const QString& message) {
  const QString line =
      QStringLiteral(" %1 : %2 ===> %3\r\n").arg(DateTimeText(now), className, message);
  const std::string bytes = ToCp949(line);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString ErrorLogClassName(const QObject* sender) {
  if (sender == nullptr) {
    return QStringLiteral("QObject");
  }
  const QString name = QString::fromLatin1(sender->metaObject()->className());
  // Renamed classes keep the name that existing logs (and whoever reads them) know.
  static const struct {
    const char* current;
    const char* logged;
  } kLoggedNames[] = {{"qelvo::MainWindow", "qelvo::TForm1"},
                      {"qelvo::AcquisitionPort", "qelvo::ComPort1"},
                      {"qelvo::ConfigurationPort", "qelvo::ComPort3"}};
  for (const auto& entry : kLoggedNames) {
    if (name == QLatin1String(entry.current)) {
      return QString::fromLatin1(entry.logged);
    }
  }
  return name;
}

// Append mode creates a missing file and keeps existing lines. Without the Text flag, Qt leaves
// the CR LF unchanged.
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
