#include "core/serial_access.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "core/bounded_file.h"
#include "core/texts.h"

namespace qelvo {
namespace {

// Where serial lock files are kept (Qt's serial ports look in these, in this order; minicom
// and the uucp tools in the first).
const char* const kLockFolders[] = {"/var/lock",       "/etc/locks", "/var/spool/locks",
                                    "/var/spool/uucp", "/tmp",       "/var/tmp",
                                    "/run/lock"};

// "LCK..ttyUSB0" for /dev/ttyUSB0, "LCK..pts_3" for /dev/pts/3.
QString LockFileName(const QString& device) {
  QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  return QStringLiteral("LCK..") + name;
}

// Whether a process that is running holds the lock file at `path`: its first line is the
// holder's process id (Qt writes it as a decimal line, the uucp tools right-aligned in ten
// places).
bool HeldByRunningProcess(const QString& path) {
  const BoundedFile file = ReadBoundedFile(path, 256);
  if (!file.Read()) {
    return false;
  }
  const qsizetype lineEnd = file.bytes.indexOf('\n');
  bool ok = false;
  const qint64 pid =
      file.bytes.left(lineEnd < 0 ? file.bytes.size() : lineEnd).trimmed().toLongLong(&ok);
  if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) {
    return false;
  }
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool LockedByRunningProcess(const QString& device) {
  const QString name = LockFileName(device);
  QStringList folders;
  for (const char* folder : kLockFolders) {
    folders << QString::fromLatin1(folder);
  }
  folders << QDir::tempPath();
  for (const QString& folder : folders) {
    if (HeldByRunningProcess(folder + QLatin1Char('/') + name)) {
      return true;
    }
  }
  return false;
}

// The device refuses another open because a program holds it exclusively.
bool OpenedExclusively(const QString& device) {
  const QByteArray path = QFile::encodeName(device);
  const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return errno == EBUSY;
}

}  // namespace

bool SerialAccessDenied(const QString& device) {
  if (device.isEmpty()) {
    return false;
  }
  const QByteArray path = QFile::encodeName(device);
  // With the effective user and groups, as open() checks them.
  return ::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0 &&
         (errno == EACCES || errno == EPERM);
}

SerialRefusal SerialRefusalOf(const QString& device) {
  // A device that is not there is not held by anyone (whatever an old lock file says). One
  // behind a folder this user may not search is there, and refused as its own file would be.
  if (device.isEmpty() || (::access(QFile::encodeName(device).constData(), F_OK) != 0 &&
                           (errno == ENOENT || errno == ENOTDIR))) {
    return SerialRefusal::Other;
  }
  if (SerialAccessDenied(device)) {
    return SerialRefusal::AccessDenied;
  }
  if (LockedByRunningProcess(device) || OpenedExclusively(device)) {
    return SerialRefusal::InUse;
  }
  return SerialRefusal::Other;
}

QString SerialRefusalMessage(SerialRefusal refusal, const QString& portName, bool isKorean) {
  switch (refusal) {
    case SerialRefusal::AccessDenied:
      return Pick(texts::kPortAccessDenied, isKorean).arg(portName);
    case SerialRefusal::InUse:
      return Pick(texts::kPortInUse, isKorean).arg(portName);
    case SerialRefusal::Other:
      break;
  }
  return {};
}

}  // namespace qelvo
