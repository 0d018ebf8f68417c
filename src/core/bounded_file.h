#pragma once
// Reading the small files a user may point the programs at (the settings file, ports.conf,
// publish.conf): opened without waiting (a FIFO or a device never blocks the caller), only
// when it is a regular file, and never more than a limit, so a huge file or /dev/zero costs
// no more memory than that limit. And the escaping of control bytes that a message quotes
// from such a file, so that a terminal or a log shows them as text, one function for every
// such file's warnings.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qelvo {

struct BoundedFile {
  enum class Outcome {
    Read,     // `bytes` holds the file's first bytes, up to the limit
    Missing,  // there is no file at the path (nothing else is wrong)
    Failed,   // it cannot be read, or it is not a regular file: `error` says why
  };
  Outcome outcome = Outcome::Missing;
  QByteArray bytes;
  // The file is longer than the limit: `bytes` holds only the first `limit` bytes.
  bool cut = false;
  qint64 fileSize = 0;  // as the file system reported it at the open
  QString error;        // "not a regular file", "Permission denied" ...

  bool Read() const { return outcome == Outcome::Read; }
};

// Reads at most `limit` bytes of the regular file at `path` (a symbolic link to one is
// followed; the user may keep the file anywhere). Opens non-blocking, checks the type on the
// opened file, reads in a loop that a signal does not cut short.
BoundedFile ReadBoundedFile(const QString& path, qint64 limit);

// `text` with every control character (below U+0020, U+007F and U+0080..U+009F) written as
// "\x1b", and a backslash as "\\", so nothing in a quoted line acts on a terminal.
QString EscapeControlCharacters(const QString& text);
// The same for bytes, read as UTF-8.
QString EscapeControlBytes(QByteArrayView bytes);
// A line of such a file as a warning quotes it: escaped as above, and of a long line only
// the first 80 characters, followed by "... (N characters)".
QString QuotedLine(const QString& line);

}  // namespace qelvo
