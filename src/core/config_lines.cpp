#include "core/config_lines.h"

#include <QFileInfo>

namespace qelvo {
namespace {

// Bad lines named one by one at most; the rest are counted in one more warning.
constexpr qsizetype kMaxLineWarnings = 20;
// A warning quotes this much of a bad line at most.
constexpr qsizetype kMaxQuotedChars = 80;

}  // namespace

QString QuotedConfigLine(const QString& line) {
  if (line.size() <= kMaxQuotedChars) {
    return EscapeControlCharacters(line);
  }
  return EscapeControlCharacters(line.left(kMaxQuotedChars)) +
         QStringLiteral("... (%1 characters)").arg(QString::number(line.size()));
}

void ReadConfigLines(const QByteArray& text, const QString& fileName, const ConfigLineReader& read,
                     QStringList* warnings) {
  qsizetype ignored = 0;
  const QList<QByteArray> lines = text.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = QString::fromUtf8(lines[i]).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || read(line)) {
      continue;
    }
    if (warnings != nullptr && ++ignored <= kMaxLineWarnings) {
      warnings->append(QStringLiteral("%1 line %2 ignored: %3")
                           .arg(fileName, QString::number(i + 1), QuotedConfigLine(line)));
    }
  }
  if (warnings != nullptr && ignored > kMaxLineWarnings) {
    // A file of nothing but bad lines fills no error log: the first few, then how many more.
    warnings->append(QStringLiteral("%1: %2 more lines ignored")
                         .arg(fileName, QString::number(ignored - kMaxLineWarnings)));
  }
}

bool ReadConfigFile(const QString& path, const BoundedFile& file, qint64 limit,
                    const ConfigLineReader& read, QStringList* warnings) {
  if (file.outcome == BoundedFile::Outcome::Missing) {
    return false;
  }
  if (!file.Read()) {
    if (warnings != nullptr) {
      warnings->append(
          QStringLiteral("%1 cannot be read: %2").arg(EscapeControlCharacters(path), file.error));
    }
    return false;
  }
  const QString fileName = EscapeControlCharacters(QFileInfo(path).fileName());
  if (!file.cut) {
    ReadConfigLines(file.bytes, fileName, read, warnings);
    return true;
  }
  // The line that crosses the limit is cut somewhere unknown: it goes with the rest.
  QByteArray text = file.bytes;
  text.truncate(text.lastIndexOf('\n', limit - 1) + 1);
  const qsizetype firstUnread = text.count('\n') + 1;
  ReadConfigLines(text, fileName, read, warnings);
  if (warnings != nullptr) {
    warnings->append(
        QStringLiteral("%1 line %2 and the lines after it ignored: the file is longer than %3 "
                       "bytes")
            .arg(fileName, QString::number(firstUnread), QString::number(limit)));
  }
  return true;
}

}  // namespace qelvo
