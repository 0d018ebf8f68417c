#include "app/single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace qelvo {

SingleInstanceGuard::SingleInstanceGuard(const QString& lockPath) : lock_(lockPath) {
  // Never stale by age: only a lock whose process is gone is taken over.
  lock_.setStaleLockTime(0);
}

bool SingleInstanceGuard::TryAcquire() { return lock_.tryLock(0); }

QString SingleInstanceGuard::DefaultLockPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) {
    folder = QDir::tempPath();
  }
  return QDir(folder).filePath(QStringLiteral("qelvo.lock"));
}

}  // namespace qelvo
