/*
 * Adapts the core's formatting and parsing to Qt strings, passing text as UTF-8 with its explicit
 * length, so embedded NULs do not cut it.
 */
#include "core/numbers.h"

#include <cstdarg>

namespace qelvo {

QString QFormatC(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string out = VFormatC(format, args);
  va_end(args);
  return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

std::optional<double> ParseNumber(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return ParseNumber(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace qelvo
