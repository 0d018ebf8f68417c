#include "record/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qelvo {
namespace {

void SetErrno(QString* error, int code) {
  if (error != nullptr) {
    *error = QString::fromLocal8Bit(std::strerror(code));
  }
}

void SetText(QString* error, const char* text) {
  if (error != nullptr) {
    *error = QString::fromLatin1(text);
  }
}

}  // namespace

bool OpenRegularFile(QFile& file, const QString& path, RegularFileMode mode, QString* error) {
  const QByteArray native = QFile::encodeName(path);
  // O_NONBLOCK: opening a FIFO never waits for a reader; cleared again for a regular file.
  int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  flags |= mode == RegularFileMode::Append ? (O_WRONLY | O_APPEND) : O_RDWR;
  const int fd = ::open(native.constData(), flags, 0666);
  if (fd < 0) {
    const int code = errno;
    if (code == ELOOP) {
      SetText(error, "a symbolic link, not a regular file");
    } else {
      SetErrno(error, code);
    }
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    SetErrno(error, errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    SetText(error, "not a regular file");
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const QIODevice::OpenMode openMode =
      (mode == RegularFileMode::Append ? (QIODevice::WriteOnly | QIODevice::Append)
                                       : QIODevice::ReadWrite) |
      QIODevice::Unbuffered;
  if (!file.open(fd, openMode, QFileDevice::AutoCloseHandle)) {
    if (error != nullptr) {
      *error = file.errorString();
    }
    ::close(fd);
    return false;
  }
  return true;
}

bool SyncFileData(QFile& file, QString* error) {
  if (::fdatasync(file.handle()) != 0) {
    SetErrno(error, errno);
    return false;
  }
  return true;
}

bool SyncFileAt(const QString& path, QString* error) {
  const int fd =
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    SetErrno(error, errno);
    return false;
  }
  struct stat info {};
  bool synced = false;
  if (::fstat(fd, &info) != 0) {
    SetErrno(error, errno);
  } else if (!S_ISREG(info.st_mode)) {
    SetText(error, "not a regular file");
  } else if (::fdatasync(fd) != 0) {
    SetErrno(error, errno);
  } else {
    synced = true;
  }
  ::close(fd);
  return synced;
}

}  // namespace qelvo
