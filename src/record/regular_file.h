#pragma once
// Opening the files that recording writes (hour files, event logs) so that a symbolic link,
// a FIFO, a device or a folder in their place is a write failure with a reason, never
// followed, blocked on or overwritten.

#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace qelvo {

enum class RegularFileMode {
  Update,  // read and write, created when missing (the hour files)
  Append,  // write at the end, created when missing (the event logs)
};

// Opens `path` into `file` (Unbuffered) without following a symbolic link in its last
// component and only when it is a regular file. False with a reason in `error` otherwise.
bool OpenRegularFile(QFile& file, const QString& path, RegularFileMode mode, QString* error);

// The same for a file below `root` (the data folder): every folder between `root` and the
// file is made when missing and opened without following a symbolic link, so a linked day
// folder never leads a write out of the data folder. `root` itself may be a link the user
// made. A `path` that does not lie below `root` (or an empty `root`) is opened as above.
bool OpenRegularFileUnder(QFile& file, const QString& root, const QString& path,
                          RegularFileMode mode, QString* error);

// Creates the regular file `path` (below `root` as OpenRegularFileUnder walks to it) holding
// `bytes`, so that it appears whole: written and forced to the disk under a temporary name in
// its folder (".<name>.new", which no reader lists), then given its name, and the folder (with
// any folder made on the way) forced to the disk. No reader ever sees it shorter, not even
// after a kill or a power cut in the middle. kExists, with nothing done, when anything has
// that name already (the caller writes into it as before, which refuses a link).
enum class CreateWholeResult { kCreated, kExists, kFailed };
CreateWholeResult CreateRegularFileWhole(const QString& root, const QString& path,
                                         QByteArrayView bytes, QString* error);

// Puts `bytes` in place of the regular file `path` (below `root` as above) at once: written and
// forced to the disk under the same temporary name, then renamed over it, the folder forced to
// the disk. A reader sees the old file whole or the new one whole, never a mix; one that has
// the old file open goes on reading it. Refused (false with a reason) when something other
// than a regular file has that name; a missing file is created.
bool ReplaceRegularFileWhole(const QString& root, const QString& path, QByteArrayView bytes,
                             QString* error);

// Forces the data written through `file` to the disk. False with a reason in `error`.
bool SyncFileData(QFile& file, QString* error);

// The same for the regular file at `path`, which is not created when missing.
bool SyncFileAt(const QString& path, QString* error);

}  // namespace qelvo
