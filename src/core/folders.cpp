/*
 * Maps a stored folder to a path on this system and joins names to folders.
 */
#include "core/folders.h"

#include <QDir>
#include <QStringList>

namespace qelvo {

QString MapStoredFolder(const QString& stored, const QString& home) {
  QString folder = stored.trimmed();
  // Must come before the rewriting below, which would place an absolute path under home.
  if (folder.startsWith(QLatin1Char('/'))) {
    return QDir::cleanPath(folder);
  }
  // "C:\Data\\Lab" becomes "\Data\\Lab", then the parts Data and Lab, giving home/Data/Lab.
  if (folder.size() >= 2 && folder.at(1) == QLatin1Char(':') && folder.at(0).isLetter()) {
    folder.remove(0, 2);
  }
  folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QStringList parts;
  for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    parts << part;
  }
  // A bare drive such as "C:\" also ends up here.
  if (parts.isEmpty()) {
    parts << QStringLiteral("Qelvo");
  }
  return QDir::cleanPath(home + QLatin1Char('/') + parts.join(QLatin1Char('/')));
}

QString ChildPath(const QString& folder, const QString& name) {
  if (folder.endsWith(QLatin1Char('/'))) {
    return folder + name;
  }
  return folder + QLatin1Char('/') + name;
}

QString MapStoredFolder(const QString& stored) { return MapStoredFolder(stored, QDir::homePath()); }

}  // namespace qelvo
