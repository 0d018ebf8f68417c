#include "record/recording_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

#include "core/bounded_file.h"

namespace qelvo {
namespace {

// A lock is a few dozen bytes; anything longer is not one of ours.
constexpr qint64 kMaxLockBytes = 4096;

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

// The holder written in the file; nothing when the file is missing, not a regular file (a
// link is never followed) or does not hold a process id on its first line.
std::optional<LockContent> ReadHolder(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  const BoundedFile file = ReadBoundedFile(path, kMaxLockBytes);
  if (!file.Read() || file.cut) {
    return std::nullopt;
  }
  const QList<QByteArray> lines = file.bytes.split('\n');
  bool ok = false;
  const qint64 pid = lines.value(0).toLongLong(&ok);
  if (!ok || pid <= 0 || lines.size() < 3) {
    return std::nullopt;
  }
  return LockContent{pid, QString::fromUtf8(lines.value(1)), QString::fromUtf8(lines.value(2))};
}

}  // namespace

RecordingLock::RecordingLock(QString path) : path_(std::move(path)) {}

RecordingLock::~RecordingLock() { Release(); }

RecordingLock::Result RecordingLock::Create() {
  const QByteArray native = QFile::encodeName(path_);
  // Ready before the file exists, so that it is filled right after it is made.
  const QByteArray content = QByteArray::number(static_cast<qint64>(::getpid())) + '\n' +
                             ProgramOf(static_cast<qint64>(::getpid())).toUtf8() + '\n' +
                             QSysInfo::machineHostName().toUtf8() + '\n';
  const int fd =
      ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int code = errno;
    if (code == EEXIST) {
      return Result::Busy;  // the caller looks at who holds it
    }
    errorCode_ = code;
    error_ = ErrnoText(code);
    return Result::Failed;
  }
  struct stat info {};
  errno = 0;
  if (::write(fd, content.constData(), static_cast<std::size_t>(content.size())) !=
          static_cast<ssize_t>(content.size()) ||
      ::fstat(fd, &info) != 0) {
    errorCode_ = errno == 0 ? ENOSPC : errno;  // a short write without an error: no room
    error_ = ErrnoText(errorCode_);
    ::close(fd);
    ::unlink(native.constData());
    return Result::Failed;
  }
  fd_ = fd;
  device_ = info.st_dev;
  inode_ = info.st_ino;
  return Result::Taken;
}

bool RecordingLock::HolderIsLive() {
  std::optional<LockContent> holder = ReadHolder(path_);
  if (!holder) {
    // A holder that is between creating the file and writing it: look once more.
    QThread::msleep(100);
    holder = ReadHolder(path_);
  }
  if (!holder) {
    return false;
  }
  holderPid_ = holder->pid;
  holderProgram_ = holder->program;
  if (!holder->host.isEmpty() && holder->host != QSysInfo::machineHostName()) {
    return true;  // a recorder on another computer sharing the folder: it cannot be checked
  }
  if (holder->pid > std::numeric_limits<pid_t>::max() ||
      (::kill(static_cast<pid_t>(holder->pid), 0) != 0 && errno == ESRCH)) {
    return false;
  }
  // The process id may have been given to another program since (after a restart).
  const QString program = ProgramOf(holder->pid);
  return program.isEmpty() || holder->program.isEmpty() || program == holder->program;
}

RecordingLock::Result RecordingLock::Take() {
  Release();
  tookOver_ = false;
  recreated_ = false;
  error_.clear();
  errorCode_ = 0;
  holderPid_ = 0;
  holderProgram_.clear();
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Result created = Create();
    if (created != Result::Busy) {
      return created;
    }
    if (HolderIsLive()) {
      return Result::Busy;
    }
    // Stale: removed (a link itself, never what it points to) and made again, once. Another
    // recorder that takes it between the two wins, and this one is refused.
    if (::unlink(QFile::encodeName(path_).constData()) != 0 && errno != ENOENT) {
      errorCode_ = errno;
      error_ = ErrnoText(errorCode_);
      return Result::Failed;
    }
    tookOver_ = true;
    holderPid_ = 0;
    holderProgram_.clear();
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
