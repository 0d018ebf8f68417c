#include "core/cp949.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

namespace qelvo {
namespace {

class Iconv {
 public:
  // iconv_open reports failure as -1, not null. Throwing here leaves no object, so the destructor
  // does not run on an invalid descriptor.
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Converts as much as possible; returns false at an invalid or unconvertible sequence
  // (in is left at it) and true when all input was consumed or it ends in a cut sequence.
  bool Convert(const char*& in, std::size_t& inLeft, std::string& out) {
    char buffer[256];
    while (inLeft > 0) {
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      char* src = const_cast<char*>(in);
      const std::size_t rc = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
      // errno is saved before the append, which may allocate and change it.
      const int err = errno;
      in = src;
      out.append(buffer, dst);
      if (rc != static_cast<std::size_t>(-1)) {
        continue;
      }
      // The buffer was full; in and inLeft have advanced, so the next round goes on from there.
      if (err == E2BIG) {
        continue;
      }
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
      if (err == EINVAL) {
        return true;  // input ends inside a sequence
      }
      return false;  // EILSEQ
    }
    return true;
  }

 private:
  iconv_t cd_;
};

std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

QString FromCp949(std::string_view bytes) {
  Iconv cd("UTF-8", "CP949");
  std::string utf8;
  const char* in = bytes.data();
  std::size_t left = bytes.size();
  if (cd.Convert(in, left, utf8) && left == 0) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  }
  // Something is not CP949: the text again, a character at a time, so that each error is
  // known to its byte. The converter takes some well-formed pairs that map to nothing (A2 E8)
  // along with their error and leaves other invalid bytes in place (A1 FF: the lead, then FF
  // on its own), so where the next character starts cannot be told from a whole run.
  utf8.clear();
  in = bytes.data();
  left = bytes.size();
  while (left > 0) {
    const auto lead = static_cast<unsigned char>(*in);
    const std::size_t width = lead >= 0x81 && lead <= 0xFE && left >= 2 ? 2 : 1;
    const char* src = in;
    std::size_t srcLeft = width;
    const std::size_t before = utf8.size();
    std::size_t step = width;
    if (!cd.Convert(src, srcLeft, utf8) || srcLeft > 0) {
      utf8.resize(before);
      utf8 += "\xEF\xBF\xBD";
      step = src > in ? static_cast<std::size_t>(src - in) : 1;
    }
    in += step;
    left -= step;
  }
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToCp949(const QString& text) {
  Iconv cd("CP949", "UTF-8");
  const QByteArray utf8 = text.toUtf8();
  std::string out;
  const char* in = utf8.constData();
  std::size_t left = static_cast<std::size_t>(utf8.size());
  while (left > 0) {
    if (cd.Convert(in, left, out)) {
      break;
    }
    out += '?';
    // The whole UTF-8 sequence is skipped, so one character gives one '?' and not one per byte.
    const std::size_t skip = std::min(left, Utf8SequenceLength(static_cast<unsigned char>(*in)));
    in += skip;
    left -= skip;
  }
  return out;
}

std::string_view CutCp949(std::string_view bytes, std::size_t maxBytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    // Bytes B0 A1 41 with maxBytes 1: the lead B0 needs two bytes and 0 + 2 > 1, so the result is
    // empty; with maxBytes 2 the pair is kept.
    const std::size_t width = (lead >= 0x81 && lead <= 0xFE && pos + 1 < bytes.size()) ? 2 : 1;
    if (pos + width > maxBytes) {
      break;
    }
    pos += width;
  }
  return bytes.substr(0, pos);
}

std::string ToCp949Limited(const QString& text, std::size_t maxBytes) {
  return std::string(CutCp949(ToCp949(text), maxBytes));
}

}  // namespace qelvo
