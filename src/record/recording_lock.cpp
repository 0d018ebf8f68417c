#include "record/recording_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

namespace qelvo {
namespace {

// A lock is a few dozen bytes; anything longer is not one of ours.
constexpr std::size_t kMaxLockBytes = 4096;

QString ErrnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// The program a process runs: the last part of /proc/<pid>/exe ("" when it cannot be read).
QString ProgramOf(qint64 pid) {
  const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
  return exe.isEmpty() ? QString() : QFileInfo(exe).fileName();
}

struct LockContent {
  qint64 pid = 0;
  QString program;
  QString host;
};

// The holder written in the opened lock file; nothing when it does not hold a process id on
// its first line (empty, cut, garbage).
std::optional<LockContent> ReadHolder(int fd) {
  char buffer[kMaxLockBytes];
  ssize_t got = 0;
  do {
    got = ::pread(fd, buffer, sizeof buffer, 0);
  } while (got < 0 && errno == EINTR);
  if (got <= 0 || got == static_cast<ssize_t>(sizeof buffer)) {
    return std::nullopt;
  }
  const QList<QByteArray> lines = QByteArray(buffer, got).split('\n');
  bool ok = false;
  const qint64 pid = lines.value(0).toLongLong(&ok);
  if (!ok || pid <= 0 || lines.size() < 3) {
    return std::nullopt;
  }
  return LockContent{pid, QString::fromUtf8(lines.value(1)), QString::fromUtf8(lines.value(2))};
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

RecordingLock::RecordingLock(QString path) : path_(std::move(path)) {}

RecordingLock::~RecordingLock() { Release(); }

RecordingLock::Result RecordingLock::Fail(int code) {
  errorCode_ = code;
  error_ = ErrnoText(code);
  return Result::Failed;
}

bool RecordingLock::HolderIsLive(qint64 pid, const QString& program, const QString& host) {
  holderPid_ = pid;
  holderProgram_ = program;
  if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
    return true;  // a recorder on another computer sharing the folder: it cannot be checked
  }
  if (pid > std::numeric_limits<pid_t>::max() ||
      (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) {
    return false;
  }
  // The process id may have been given to another program since (after a restart).
  const QString running = ProgramOf(pid);
  return running.isEmpty() || program.isEmpty() || running == program;
}

RecordingLock::Result RecordingLock::Take() {
  Release();
  tookOver_ = false;
  formerHolderRuns_ = 0;
  recreated_ = false;
  error_.clear();
  errorCode_ = 0;
  holderPid_ = 0;
  holderProgram_.clear();
  const QByteArray native = QFile::encodeName(path_);
  // Ready before the file is opened, so that it is filled right after it is held.
  const QByteArray content = QByteArray::number(static_cast<qint64>(::getpid())) + '\n' +
                             ProgramOf(static_cast<qint64>(::getpid())).toUtf8() + '\n' +
                             QSysInfo::machineHostName().toUtf8() + '\n';
  // Whoever holds the file's flock decides about it: a recorder holds it from the open to its
  // end, so two starters never both judge one stale lock and replace each other's. A lock is
  // never removed to be taken over (only a link or another kind of file in its place is): a
  // stale one is emptied and filled again under the flock. A few rounds for a file that was
  // released or replaced while it was being opened.
  for (int round = 0; round < 8; ++round) {
    bool created = true;
    bool writable = true;
    int fd = ::open(native.constData(),
                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
      created = false;
      fd = ::open(native.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0 && (errno == EACCES || errno == EPERM)) {
        // Another user's lock: read (and flocked) all the same, to name its holder.
        writable = false;
        fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      }
    }
    if (fd < 0) {
      const int code = errno;
      if (code == ENOENT && !created) {
        continue;  // released between the two opens
      }
      if (code != ELOOP && code != EISDIR && code != ENXIO) {
        return Fail(code);
      }
      // A link (never followed), a folder or a socket in the lock's place: not a lock.
      if (::unlink(native.constData()) != 0 && errno != ENOENT) {
        return Fail(errno);
      }
      tookOver_ = true;
      continue;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
      const int code = errno;
      ::close(fd);
      return Fail(code);
    }
    if (!S_ISREG(opened.st_mode)) {
      ::close(fd);
      if (::unlink(native.constData()) != 0 && errno != ENOENT) {
        return Fail(errno);
      }
      tookOver_ = true;
      continue;
    }
    const bool flocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!flocked && errno == EWOULDBLOCK) {
      // Another recorder holds it (or is filling it right now).
      if (const std::optional<LockContent> holder = ReadHolder(fd)) {
        holderPid_ = holder->pid;
        holderProgram_ = holder->program;
      }
      ::close(fd);
      return Result::Busy;
    }
    // (A file system without flock gives another error: the content alone decides there.)
    struct stat named {};
    if (::lstat(native.constData(), &named) != 0 || !SameFile(opened, named)) {
      ::close(fd);  // released or replaced after it was opened: look again
      continue;
    }
    if (!created) {
      const std::optional<LockContent> holder = ReadHolder(fd);
      const bool live = holder && HolderIsLive(holder->pid, holder->program, holder->host);
      const bool elsewhere =
          holder && !holder->host.isEmpty() && holder->host != QSysInfo::machineHostName();
      if (live && (!flocked || elsewhere)) {
        ::close(fd);
        return Result::Busy;
      }
      formerHolderRuns_ = live ? holder->pid : 0;
      holderPid_ = 0;
      holderProgram_.clear();
      tookOver_ = true;  // nobody holds its flock, or it cannot be read: ours now
      if (!writable) {
        // Not ours to fill: removed while its flock is held, and made anew in the next round.
        const int removed = ::unlink(native.constData());
        const int code = errno;
        ::close(fd);
        if (removed != 0 && code != ENOENT) {
          return Fail(code);
        }
        continue;
      }
    }
    errno = 0;
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, content.constData(), static_cast<std::size_t>(content.size()), 0) !=
            static_cast<ssize_t>(content.size())) {
      const int code = errno == 0 ? ENOSPC : errno;  // a short write without an error: no room
      ::unlink(native.constData());                  // ours: nobody else can hold it now
      ::close(fd);
      return Fail(code);
    }
    fd_ = fd;
    device_ = opened.st_dev;
    inode_ = opened.st_ino;
    return Result::Taken;
  }
  return Result::Busy;
}

bool RecordingLock::IsOurs() const {
  struct stat info {};
  return ::lstat(QFile::encodeName(path_).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
         info.st_dev == device_ && info.st_ino == inode_;
}

RecordingLock::Result RecordingLock::Check() {
  recreated_ = false;
  if (Held() && IsOurs()) {
    return Result::Taken;
  }
  // Gone or replaced (or not made again yet): made again when nobody else holds the folder.
  if (Held()) {
    ::close(fd_);
    fd_ = -1;
  }
  const Result taken = Take();
  recreated_ = taken == Result::Taken;
  return taken;
}

void RecordingLock::Release() {
  if (!Held()) {
    return;
  }
  if (IsOurs()) {
    ::unlink(QFile::encodeName(path_).constData());
  }
  ::close(fd_);
  fd_ = -1;
}

}  // namespace qelvo
