#pragma once
// Small file helpers for tests: a file's whole content, and a file written with exact bytes.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace qelvo::test {

// The whole content of the file at `path`; empty when it cannot be read.
inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file at `path` holds exactly `bytes` afterwards (an old one is replaced); false when it
// could not be written whole.
inline bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace qelvo::test
