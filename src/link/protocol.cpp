#include "link/protocol.h"

namespace qelvo {
namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One "%X": white space, an optional sign, an optional 0x prefix, hex digits. The value
// wraps to 32 bits as scanf's unsigned conversion does.
bool ScanHex(std::string_view text, std::size_t& pos, std::uint32_t& value) {
  while (pos < text.size() && IsWhite(text[pos])) ++pos;
  std::size_t p = pos;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
    negative = text[p] == '-';
    ++p;
  }
  if (p + 1 < text.size() && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X') &&
      p + 2 < text.size() && HexDigit(text[p + 2]) >= 0) {
    p += 2;
  }
  std::uint32_t v = 0;
  std::size_t digits = 0;
  while (p < text.size() && HexDigit(text[p]) >= 0) {
    v = v * 16u + static_cast<std::uint32_t>(HexDigit(text[p]));
    ++p;
    ++digits;
  }
  if (digits == 0) {
    return false;
  }
  value = negative ? 0u - v : v;
  pos = p;
  return true;
}

}  // namespace

AcquisitionFields DecodeAcquisitionLine(std::string_view line) {
  AcquisitionFields out;
  std::size_t pos = 0;
  for (int i = 0; i < 7; ++i) {
    if (i > 0) {
      // ", " in the format: the comma must be there; the blank matches any white space.
      if (pos >= line.size() || line[pos] != ',') {
        break;
      }
      ++pos;
    }
    std::uint32_t value = 0;
    if (!ScanHex(line, pos, value)) {
      break;
    }
    out.raw[static_cast<std::size_t>(i)] = value;
    out.count = i + 1;
  }
  return out;
}

}  // namespace qelvo
