/*
 * Turns a path into an open QFile through POSIX descriptors, so that the type test applies to the
 * very object that is written and not to a name looked up twice. Both ways of opening end in
 * OpenRegularAt; the one with a root first walks down folder by folder, holding the descriptor of
 * the folder reached so far. The sync functions then force written data to the disk. A failure
 * returns false and puts its reason in `error`, which may be null.
 */
#include "record/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QStringList>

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

// The last component opened in `dir` (AT_FDCWD for a whole path) as OpenRegularFile says.
bool OpenRegularAt(int dir, const QByteArray& native, QFile& file, RegularFileMode mode,
                   QString* error) {
  // O_NONBLOCK: opening a FIFO never waits for a reader; cleared again for a regular file.
  int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  flags |= mode == RegularFileMode::Append ? (O_WRONLY | O_APPEND) : O_RDWR;
  const int fd = ::openat(dir, native.constData(), flags, 0666);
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
  // O_NOFOLLOW stops links only: a device, or a FIFO opened for reading and writing, gets past
  // openat and is refused here.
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
  // After a successful open the QFile owns fd and closes it; after a failure it is still ours to
  // close.
  if (!file.open(fd, openMode, QFileDevice::AutoCloseHandle)) {
    if (error != nullptr) {
      *error = file.errorString();
    }
    ::close(fd);
    return false;
  }
  return true;
}

}  // namespace

bool OpenRegularFile(QFile& file, const QString& path, RegularFileMode mode, QString* error) {
  return OpenRegularAt(AT_FDCWD, QFile::encodeName(path), file, mode, error);
}

bool OpenRegularFileUnder(QFile& file, const QString& root, const QString& path,
                          RegularFileMode mode, QString* error) {
  const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  // The slash in the prefix keeps /data2/x from counting as below /data. An empty root needs its
  // own test: its prefix would be "/", which matches every absolute path.
  if (root.isEmpty() || !path.startsWith(prefix)) {
    return OpenRegularFile(file, path, mode, error);
  }
  const QStringList parts = path.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // A ".." could climb out of the root without any link, and a path that is only the root leaves
  // no file name.
  if (parts.isEmpty() || parts.contains(QStringLiteral(".."))) {
    SetText(error, "not a file in the data folder");
    return false;
  }
  // The data folder itself may be a link the user made; below it nothing is followed.
  int dir = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    SetErrno(error, errno);
    return false;
  }
  // Enters all parts but the last: for root /data and path /data/2024/05/h.csv it makes and opens
  // 2024, then 05, and leaves h.csv to OpenRegularAt. EEXIST is accepted because the openat below
  // finds out whether the entry is a folder.
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    const QByteArray name = QFile::encodeName(parts[i]);
    if (::mkdirat(dir, name.constData(), 0777) != 0 && errno != EEXIST) {
      const int code = errno;
      ::close(dir);
      SetErrno(error, code);
      return false;
    }
    const int next =
        ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Saved at once, since fstatat and close may change errno.
    const int code = errno;
    struct stat info {};
    // O_DIRECTORY with O_NOFOLLOW on a link fails with ENOTDIR (or ELOOP): say which it was.
    const bool link = next < 0 &&
                      ::fstatat(dir, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISLNK(info.st_mode);
    ::close(dir);
    if (next < 0) {
      if (link) {
        SetText(error, "a symbolic link in the data folder, not followed");
      } else if (code == ENOTDIR) {
        SetText(error, "not a folder");
      } else {
        SetErrno(error, code);
      }
      return false;
    }
    dir = next;
  }
  const bool opened = OpenRegularAt(dir, QFile::encodeName(parts.back()), file, mode, error);
  ::close(dir);
  return opened;
}

bool SyncFileData(QFile& file, QString* error) {
  // fdatasync covers only what has reached the kernel, so this relies on the file being opened
  // Unbuffered.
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
