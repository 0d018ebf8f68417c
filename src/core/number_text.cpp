#include "core/number_text.h"

#include <locale.h>
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace qelvo {
namespace {

// A "C" locale for this thread while formatting, so the decimal separator is a point
// even after the application adopted the user's locale.
class CLocaleScope {
 public:
  CLocaleScope() {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    previous_ = uselocale(cLocale);
  }
  ~CLocaleScope() { uselocale(previous_); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_;
};

}  // namespace

std::string VFormatC(const char* format, va_list args) {
  CLocaleScope scope;
  va_list copy;
  va_copy(copy, args);
  std::array<char, 128> small{};
  const int n = std::vsnprintf(small.data(), small.size(), format, copy);
  va_end(copy);
  if (n < 0) {
    return {};
  }
  if (static_cast<std::size_t>(n) < small.size()) {
    return std::string(small.data(), static_cast<std::size_t>(n));
  }
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::string FormatC(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = VFormatC(format, args);
  va_end(args);
  return out;
}

std::string FormatGeneral(double value) {
  std::string text = FormatC("%.15G", value);
  // "%G" writes the exponent as E+20 / E-05; the general form writes E20 / E-5.
  const auto e = text.find('E');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    const int exponent = std::stoi(text.substr(e + 1));
    text = mantissa + "E" + std::to_string(exponent);
  }
  return text;
}

std::string FormatShortest(double value) {
  std::array<char, kShortestTextMax> buffer{};
  return std::string(buffer.data(), WriteShortest(buffer.data(), value));
}

namespace {

// The nearest whole number to value * 10 when it may be a tenth written quickly below (|k| <
// 10^6); nothing otherwise. Off by one for some values between tenths, which the callers'
// comparisons then reject.
std::optional<std::int64_t> TenthsCandidate(double value) {
  const double scaled = value * 10.0;
  if (!(scaled > -1e6 && scaled < 1e6)) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(scaled + (scaled < 0 ? -0.5 : 0.5));
}

// The decimal k/10 of a value that is the double nearest to it, |k| < 10^6: its shortest
// text. Any text with fewer digits is at least 0.1 away, far outside the half unit in the
// last place that reads back to the value, and below 10^5 the fixed form is never longer
// than the exponent form.
char* WriteTenths(char* at, std::int64_t k, double value) {
  if (k == 0) {
    // 0 or -0, which compare equal.
    if (std::signbit(value)) {
      *at++ = '-';
    }
    *at++ = '0';
    return at;
  }
  auto magnitude = static_cast<std::uint32_t>(k < 0 ? -k : k);
  if (k < 0) {
    *at++ = '-';
  }
  const std::uint32_t tenth = magnitude % 10;
  magnitude /= 10;
  // At most five digits before the point, written from their end.
  const int digits = magnitude >= 10000  ? 5
                     : magnitude >= 1000 ? 4
                     : magnitude >= 100  ? 3
                     : magnitude >= 10   ? 2
                                         : 1;
  at += digits;
  char* p = at;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (tenth != 0) {
    at[0] = '.';
    at[1] = static_cast<char>('0' + tenth);
    at += 2;
  }
  return at;
}

char* WriteShortestByLibrary(char* at, double value) {
  return std::to_chars(at, at + kShortestTextMax, value).ptr;
}

}  // namespace

char* WriteShortest(char* at, double value) {
  if (const std::optional<std::int64_t> k = TenthsCandidate(value);
      k && static_cast<double>(*k) / 10.0 == value) {
    return WriteTenths(at, *k, value);
  }
  return WriteShortestByLibrary(at, value);
}

char* ShortestWriter::Write(char* at, double value) {
  const std::optional<std::int64_t> k = TenthsCandidate(value);
  if (!k) {
    return WriteShortestByLibrary(at, value);
  }
  // Which of the two a value is, is data here, not a branch: a column of readings holds
  // both kinds in no foreseeable order.
  const double nearest = static_cast<double>(*k) / 10.0;
  const bool product = value != nearest;
  if (product && value != static_cast<double>(*k) * 0.1) {
    return WriteShortestByLibrary(at, value);
  }
  if (!slots_) {
    slots_ = std::make_unique<std::array<Slot, kSlots>>();
  }
  Slot& slot = (*slots_)[(static_cast<std::size_t>(*k) % (kSlots / 2)) * 2 +
                         static_cast<std::size_t>(product)];
  const auto bits = std::bit_cast<std::uint64_t>(value);
  if (slot.bits != bits) {
    char* const end =
        product ? WriteShortestByLibrary(slot.text, value) : WriteTenths(slot.text, *k, value);
    slot.length = static_cast<std::uint8_t>(end - slot.text);
    slot.bits = bits;
  }
  std::memcpy(at, slot.text, sizeof slot.text);
  return at + slot.length;
}

std::optional<double> ParseNumber(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) {
    return std::nullopt;
  }
  // Check the shape first (from_chars would accept "inf", "nan" and hex forms) and gather
  // the digits on the way.
  std::size_t i = 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t numberStart = i;
  // The digits in a row make the significand and the digits after the point the negative
  // exponent. Texts of more than 15 digits (where it may overflow) leave the quick path below.
  std::uint64_t significand = 0;
  const auto takeDigits = [&] {
    const std::size_t from = i;
    for (; i < text.size(); ++i) {
      const auto digit = static_cast<unsigned char>(text[i] - '0');
      if (digit > 9) {
        break;
      }
      significand = significand * 10 + digit;
    }
    return i - from;
  };
  const std::size_t wholeDigits = takeDigits();
  std::size_t fractionDigits = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    fractionDigits = takeDigits();
  }
  const std::size_t allDigits = wholeDigits + fractionDigits;
  if (allDigits == 0) {
    return std::nullopt;
  }
  // Text lengths are far below 2^31.
  int decimalExponent = -static_cast<int>(fractionDigits);
  bool exponentSmall = true;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponentNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      exponentNegative = text[i] == '-';
      ++i;
    }
    std::size_t expDigits = 0;
    int exponent = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (exponent < 10000) {
        exponent = exponent * 10 + (text[i] - '0');
      } else {
        exponentSmall = false;
      }
      ++i;
      ++expDigits;
    }
    if (expDigits == 0) {
      return std::nullopt;
    }
    decimalExponent += exponentNegative ? -exponent : exponent;
  }
  if (i != text.size()) {
    return std::nullopt;
  }
  // The quick path: a significand of at most 15 digits (leading zeros included) is exact as
  // a double, and so is a power of ten up to 10^22; one multiplication or division of two
  // exact doubles is rounded once, to the nearest double, exactly as strtod rounds the
  // decimal value.
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (allDigits <= 15 && exponentSmall && decimalExponent >= -22 && decimalExponent <= 22) {
    double value = static_cast<double>(significand);
    if (decimalExponent < 0) {
      value /= kPowersOfTen[-decimalExponent];
    } else {
      value *= kPowersOfTen[decimalExponent];
    }
    return negative ? -value : value;
  }
  std::string_view body = text.substr(numberStart);
  // from_chars wants a digit first and does not take a '+' in the exponent in every
  // library: only such texts are copied and rewritten.
  std::string normalized;
  if (body.front() == '.' || body.find('+') != std::string_view::npos) {
    normalized.assign(body);
    if (normalized.front() == '.') {
      normalized.insert(normalized.begin(), '0');
    }
    if (auto p = normalized.find("e+"); p != std::string::npos) normalized.erase(p + 1, 1);
    if (auto p = normalized.find("E+"); p != std::string::npos) normalized.erase(p + 1, 1);
    body = normalized;
  }
  double value = 0;
  const auto result = std::from_chars(body.data(), body.data() + body.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    return std::nullopt;
  }
  if (result.ec != std::errc() || result.ptr != body.data() + body.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

char* WriteFixed(char* at, double value, int decimals) {
  static constexpr std::uint64_t kScale[] = {1,      10,      100,      1000,      10000,
                                             100000, 1000000, 10000000, 100000000, 1000000000};
  // |value| = mantissa x 2^-shift exactly. Below 2^53 and above 2^-68 the shift lies in
  // 1..120; scaled by 10^decimals the product fits 128 bits, and the bits shifted out
  // decide the rounding. Anything else (and zero, subnormals, infinities) takes the
  // library's path.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
  const int shift = 1075 - biasedExponent;
  if (decimals < 0 || decimals > 9 || biasedExponent == 0 || shift < 1 || shift > 120) {
    // The longest double in fixed notation has 309 digits before the point.
    const auto result =
        std::isfinite(value) && decimals >= 0 && decimals <= 60
            ? std::to_chars(at, at + kFixedTextMax, value, std::chars_format::fixed, decimals)
            : std::to_chars_result{at, std::errc::value_too_large};
    if (result.ec == std::errc()) {
      return result.ptr;
    }
    const std::string text = FormatC("%.*f", decimals, value);
    const std::size_t n = std::min(text.size(), kFixedTextMax);
    std::memcpy(at, text.data(), n);
    return at + n;
  }
  __extension__ typedef unsigned __int128 u128;
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const u128 scaled = static_cast<u128>(mantissa) * kScale[decimals];
  u128 rounded = scaled >> shift;
  const u128 rest = scaled - (rounded << shift);
  const u128 half = static_cast<u128>(1) << (shift - 1);
  if (rest > half || (rest == half && (rounded & 1) != 0)) {
    ++rounded;
  }
  // Written from the end, in a scratch: the decimals, the point, the whole part, the sign;
  // at most 28 characters (26 digits: rounded < 2^83). The text ends in the middle of the
  // scratch so that a copy of a constant 32 bytes takes it, without a call.
  constexpr std::size_t kCopy = 32;
  std::array<char, 2 * kCopy> text;
  char* const end = text.data() + kCopy;
  char* p = end;
  const auto write = [&](auto digits) {
    for (int k = 0; k < decimals; ++k) {
      *--p = static_cast<char>('0' + static_cast<int>(digits % 10));
      digits /= 10;
    }
    if (decimals > 0) {
      *--p = '.';
    }
    do {
      *--p = static_cast<char>('0' + static_cast<int>(digits % 10));
      digits /= 10;
    } while (digits != 0);
  };
  if ((rounded >> 64) == 0) {
    // Two digits a step: the common case, whole parts below 2^64 / 10^decimals.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    const auto r = static_cast<std::uint64_t>(rounded);
    // Six decimals (the commands' format) divide by a constant: a multiplication.
    std::uint64_t whole = decimals == 6 ? r / 1000000 : r / kScale[decimals];
    std::uint64_t part = r - whole * kScale[decimals];
    int k = decimals;
    for (; k >= 2; k -= 2, part /= 100) {
      p -= 2;
      std::memcpy(p, kPairs + 2 * (part % 100), 2);
    }
    if (k == 1) {
      *--p = static_cast<char>('0' + part);
    }
    if (decimals > 0) {
      *--p = '.';
    }
    for (; whole >= 100; whole /= 100) {
      p -= 2;
      std::memcpy(p, kPairs + 2 * (whole % 100), 2);
    }
    if (whole >= 10) {
      p -= 2;
      std::memcpy(p, kPairs + 2 * whole, 2);
    } else {
      *--p = static_cast<char>('0' + whole);
    }
  } else {
    write(rounded);
  }
  if ((bits >> 63) != 0) {
    *--p = '-';
  }
  static_assert(kCopy <= kFixedTextMax);
  std::memcpy(at, p, kCopy);
  return at + (end - p);
}

void AppendFixed(std::string& out, double value, int decimals) {
  std::array<char, kFixedTextMax> text;
  out.append(text.data(), WriteFixed(text.data(), value, decimals));
}

}  // namespace qelvo
