/*
 * Reads a regular file into memory through one descriptor, with the size capped by the caller, and
 * turns text into a form that can be quoted in a message. Reading reports its result in a
 * BoundedFile rather than throwing an error code, while the quoting functions all funnel into one
 * escaping loop.
 */
#include "core/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qelvo {
namespace {

QString ErrnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

BoundedFile Failure(QString error) {
  BoundedFile result;
  result.outcome = BoundedFile::Outcome::Failed;
  result.error = std::move(error);
  return result;
}

}  // namespace

BoundedFile ReadBoundedFile(const QString& path, qint64 limit) {
  const QByteArray native = QFile::encodeName(path);
  // O_NONBLOCK: opening a FIFO without a writer, or a terminal, returns at once.
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // Saved at once, since later calls, such as the close in the branches below, may overwrite
    // errno.
    const int code = errno;
    if (code == ENOENT) {
      return BoundedFile{};
    }
    return Failure(ErrnoText(code));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int code = errno;
    ::close(fd);
    return Failure(ErrnoText(code));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return Failure(QStringLiteral("not a regular file"));
  }
  BoundedFile result;
  result.outcome = BoundedFile::Outcome::Read;
  result.fileSize = static_cast<qint64>(info.st_size);
  // One byte more than the limit tells a file that is longer (it may grow while read).
  const qint64 wanted = limit < 0 ? 0 : limit + 1;
  // The byte beyond fileSize leaves room for the read that returns 0, so an unchanged file needs
  // no regrowth: 5000 bytes with a large limit get a 5001-byte buffer.
  result.bytes.resize(static_cast<qsizetype>(
      std::min<qint64>(wanted, std::max<qint64>(result.fileSize + 1, 4096))));
  qint64 got = 0;
  while (got < wanted) {
    if (got == result.bytes.size()) {
      result.bytes.resize(static_cast<qsizetype>(std::min<qint64>(wanted, got * 2)));
    }
    const ssize_t n =
        ::read(fd, result.bytes.data() + got, static_cast<std::size_t>(result.bytes.size() - got));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      const int code = errno;
      ::close(fd);
      return Failure(ErrnoText(code));
    }
    if (n == 0) {
      break;
    }
    got += n;
  }
  ::close(fd);
  // With limit 100, wanted is 101: a got of 101 sets cut and the extra byte is dropped below. A
  // negative limit reads nothing and still sets cut.
  result.cut = got > limit;
  result.bytes.truncate(static_cast<qsizetype>(std::min(got, std::max<qint64>(limit, 0))));
  return result;
}

QString EscapeControlCharacters(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // No escaped unit exceeds 0x9F, so two hex digits always suffice.
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
      constexpr char16_t kHex[] = u"0123456789abcdef";
      out += QLatin1StringView("\\x");
      out += QChar(kHex[u >> 4]);
      out += QChar(kHex[u & 0xF]);
    } else if (u == u'\\') {
      // Doubled so that a literal \x1b in the text stays distinct from an escaped ESC.
      out += QStringLiteral("\\\\");
    } else {
      out += c;
    }
  }
  return out;
}

QString EscapeControlBytes(QByteArrayView bytes) {
  return EscapeControlCharacters(QString::fromUtf8(bytes));
}

QString QuotedLine(const QString& line) {
  constexpr qsizetype kMaxQuotedChars = 80;
  if (line.size() <= kMaxQuotedChars) {
    return EscapeControlCharacters(line);
  }
  // Shortened before escaping, so no escape sequence is split; the result can therefore exceed 80
  // characters.
  return EscapeControlCharacters(line.left(kMaxQuotedChars)) +
         QStringLiteral("... (%1 characters)").arg(QString::number(line.size()));
}

}  // namespace qelvo
