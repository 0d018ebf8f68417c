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

// The folder a file below `root` lies in, opened as OpenRegularFileUnder says (every folder
// between made when missing, none followed when it is a link; a path not below `root` has its
// folder opened as it is), and the file's name in it. -1 with a reason in `error`. Each folder
// made on the way is forced to the disk in its parent when `syncMade`.
int OpenFolderOf(const QString& root, const QString& path, QByteArray& name, QString* error,
                 bool syncMade) {
  const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  if (root.isEmpty() || !path.startsWith(prefix)) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    name = QFile::encodeName(slash < 0 ? path : path.mid(slash + 1));
    const QByteArray folder =
        slash < 0 ? QByteArray(".")
                  : QFile::encodeName(slash == 0 ? QStringLiteral("/") : path.left(slash));
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
      SetErrno(error, errno);
    }
    return dir;
  }
  const QStringList parts = path.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (parts.isEmpty() || parts.contains(QStringLiteral(".."))) {
    SetText(error, "not a file in the data folder");
    return -1;
  }
  // The data folder itself may be a link the user made; below it nothing is followed.
  int dir = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    SetErrno(error, errno);
    return -1;
  }
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    const QByteArray folder = QFile::encodeName(parts[i]);
    const bool made = ::mkdirat(dir, folder.constData(), 0777) == 0;
    if (!made && errno != EEXIST) {
      const int code = errno;
      ::close(dir);
      SetErrno(error, code);
      return -1;
    }
    if (made && syncMade) {
      ::fsync(dir);  // the new folder's entry, so that what is made in it is found after a crash
    }
    const int next =
        ::openat(dir, folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int code = errno;
    struct stat info {};
    // O_DIRECTORY with O_NOFOLLOW on a link fails with ENOTDIR (or ELOOP): say which it was.
    const bool link = next < 0 &&
                      ::fstatat(dir, folder.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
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
      return -1;
    }
    dir = next;
  }
  name = QFile::encodeName(parts.back());
  return dir;
}

// Writes all of `bytes` at the start of `fd`. False with errno set (ENOSPC for a short write
// that gave no error).
bool WriteWhole(int fd, QByteArrayView bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done),
                 static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      if (n == 0) {
        errno = ENOSPC;
      }
      return false;
    }
    done += n;
  }
  return true;
}

// Gives the temporary file `from` the name `to` in `dir` unless that name is taken: 0, or an
// errno (EEXIST when it is taken).
int RenameWithoutReplacing(int dir, const char* from, const char* to) {
  if (::renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) {
    return errno;
  }
  // A file system without RENAME_NOREPLACE: a hard link fails on a taken name as well.
  if (::linkat(dir, from, dir, to, 0) == 0) {
    ::unlinkat(dir, from, 0);
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP) {
    return errno;
  }
  // Nor hard links (FAT): only this recorder writes into its data folder, so a look first.
  struct stat info {};
  if (::fstatat(dir, to, &info, AT_SYMLINK_NOFOLLOW) == 0) {
    return EEXIST;
  }
  return ::renameat(dir, from, dir, to) == 0 ? 0 : errno;
}

}  // namespace

bool OpenRegularFile(QFile& file, const QString& path, RegularFileMode mode, QString* error) {
  return OpenRegularAt(AT_FDCWD, QFile::encodeName(path), file, mode, error);
}

bool OpenRegularFileUnder(QFile& file, const QString& root, const QString& path,
                          RegularFileMode mode, QString* error) {
  const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  if (root.isEmpty() || !path.startsWith(prefix)) {
    return OpenRegularFile(file, path, mode, error);
  }
  QByteArray name;
  const int dir = OpenFolderOf(root, path, name, error, false);
  if (dir < 0) {
    return false;
  }
  const bool opened = OpenRegularAt(dir, name, file, mode, error);
  ::close(dir);
  return opened;
}

namespace {

// Writes `bytes` under a temporary name beside `name` in the folder `dir` (one a kill left
// behind is replaced; one creator at a time writes into a data folder, its lock, so a fixed
// temporary name serves), forces it to the disk and renames it to `name`: over an existing
// file when `replace`, else only where no file has that name. 0, or the errno of the failure
// (EEXIST: the name was taken); the temporary file never stays behind.
int WriteAndRename(int dir, const QByteArray& name, QByteArrayView bytes, bool replace) {
  const QByteArray temporary = '.' + name + ".new";
  ::unlinkat(dir, temporary.constData(), 0);
  const int fd = ::openat(dir, temporary.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    return errno;
  }
  int code = 0;
  if (!WriteWhole(fd, bytes) || ::fdatasync(fd) != 0) {
    code = errno;
  }
  ::close(fd);
  if (code == 0) {
    if (replace) {
      code = ::renameat(dir, temporary.constData(), dir, name.constData()) != 0 ? errno : 0;
    } else {
      code = RenameWithoutReplacing(dir, temporary.constData(), name.constData());
    }
  }
  if (code != 0) {
    ::unlinkat(dir, temporary.constData(), 0);
    return code;
  }
  ::fsync(dir);  // the new name itself
  return 0;
}

}  // namespace

CreateWholeResult CreateRegularFileWhole(const QString& root, const QString& path,
                                         QByteArrayView bytes, QString* error) {
  QByteArray name;
  const int dir = OpenFolderOf(root, path, name, error, true);
  if (dir < 0) {
    return CreateWholeResult::kFailed;
  }
  struct stat info {};
  if (::fstatat(dir, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    ::close(dir);
    return CreateWholeResult::kExists;
  }
  const int code = WriteAndRename(dir, name, bytes, false);
  ::close(dir);
  if (code == EEXIST) {
    return CreateWholeResult::kExists;
  }
  if (code != 0) {
    SetErrno(error, code);
    return CreateWholeResult::kFailed;
  }
  return CreateWholeResult::kCreated;
}

bool ReplaceRegularFileWhole(const QString& root, const QString& path, QByteArrayView bytes,
                             QString* error) {
  QByteArray name;
  const int dir = OpenFolderOf(root, path, name, error, true);
  if (dir < 0) {
    return false;
  }
  struct stat info {};
  if (::fstatat(dir, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode)) {
    ::close(dir);
    SetText(error, S_ISLNK(info.st_mode) ? "a symbolic link" : "not a regular file");
    return false;
  }
  const int code = WriteAndRename(dir, name, bytes, true);
  ::close(dir);
  if (code != 0) {
    SetErrno(error, code);
    return false;
  }
  return true;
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
