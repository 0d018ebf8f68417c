#pragma once
// One Qelvo per user: a lock file in the user's runtime folder, held for the life of the
// process. A lock left by a process that no longer runs is taken over.

#include <QLockFile>
#include <QString>

namespace qelvo {

class SingleInstanceGuard {
 public:
  explicit SingleInstanceGuard(const QString& lockPath = DefaultLockPath());
  // False when another running process holds the lock.
  bool TryAcquire();

  static QString DefaultLockPath();

 private:
  QLockFile lock_;
};

}  // namespace qelvo
