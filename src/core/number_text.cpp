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
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  // A kept text is found by the value's bits alone; only a value found in no slot is looked
  // at further, and only a tenth is kept (other values, such as the reference junction's
  // full-precision doubles, would push the tenths out).
  const auto bits = std::bit_cast<std::uint64_t>(value);
  if (slots_) {
    const Slot& slot = (*slots_)[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits)];
    // An empty slot has no text (its bits are a NaN's, which a value may have).
    if (slot.bits == bits && slot.length != 0) {
      std::memcpy(at, slot.text, sizeof slot.text);
      return at + slot.length;
    }
  }
  const std::optional<std::int64_t> k = TenthsCandidate(value);
  if (!k) {
    return WriteShortestByLibrary(at, value);
  }
  const bool nearest = static_cast<double>(*k) / 10.0 == value;
  if (!nearest && static_cast<double>(*k) * 0.1 != value) {
    return WriteShortestByLibrary(at, value);
  }
  if (!slots_) {
    slots_ = std::make_unique<std::array<Slot, kSlots>>();
  }
  Slot& slot = (*slots_)[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits)];
  char* const end =
      nearest ? WriteTenths(slot.text, *k, value) : WriteShortestByLibrary(slot.text, value);
  slot.length = static_cast<std::uint8_t>(end - slot.text);
  slot.bits = bits;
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

namespace {

constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;

std::uint64_t Load8(const char* at) {
  std::uint64_t bytes;
  std::memcpy(&bytes, at, 8);
  return bytes;  // the first byte lowest: x86-64 and every little-endian target
}

// One bit per byte of the 16 bytes at `at` (bit i for byte i) that is an ASCII digit.
unsigned DigitBits16(const char* at) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  // Signed comparisons: a byte with its high bit set is below '0'.
  const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                      _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
  return static_cast<unsigned>(_mm_movemask_epi8(digit));
#else
  // Bytes compared by their low seven bits, which no sum here carries out of; a set high
  // bit is no digit. The high bit of each byte is then gathered into the top byte.
  const auto eight = [](std::uint64_t bytes) {
    const std::uint64_t low = bytes & (0x7F * kEachByte);
    const std::uint64_t digit =
        (low + (0x80 - '0') * kEachByte) & ~(low + (0x80 - '9' - 1) * kEachByte) & ~bytes;
    return static_cast<unsigned>((((digit >> 7) & kEachByte) * 0x0102040810204080ULL) >> 56);
  };
  return eight(Load8(at)) | (eight(Load8(at + 8)) << 8);
#endif
}

// The number of the first n <= 8 digits at `at` (Lemire's eight digits in three
// multiplications, after the digits are moved to the top with zeros before them).
std::uint64_t DigitsValue(const char* at, int n) {
  if (n == 0) {
    return 0;
  }
  std::uint64_t v = (Load8(at) - '0' * kEachByte) << (8 * (8 - n));
  v = v * 10 + (v >> 8);
  v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
       (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
      32;
  return v & 0xFFFFFFFF;
}

bool IsSeparator(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::optional<double> ParseNumberWord(const char* at, const char* end, const char** next) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  static constexpr std::uint64_t kScale[] = {1,      10,      100,      1000,     10000,
                                             100000, 1000000, 10000000, 100000000};
  // The quick path of ParseNumber, for a word of a sign, at most 8 digits, a point and at
  // most 8 digits (at most 15 in all) followed by white space within 16 bytes: the digits
  // found and read eight bytes at a time, the significand divided once by an exact power of
  // ten as ParseNumber does it, so the double is the same. Anything else goes to
  // ParseNumber with the whole word.
  if (end - at > 16) {
    // The sign without a branch: which values are negative follows no pattern.
    const char first = *at;
    const std::uint64_t negative = first == '-' ? 1 : 0;
    const char* const digits = at + ((first == '-') | (first == '+'));
    const unsigned bits = DigitBits16(digits);
    const int wholeDigits = std::countr_one(bits);
    int fractionDigits = 0;
    int length = wholeDigits;
    if (wholeDigits < 16 && digits[wholeDigits] == '.') {
      fractionDigits = std::countr_one(bits >> (wholeDigits + 1));
      length = wholeDigits + 1 + fractionDigits;
    }
    if (wholeDigits <= 8 && fractionDigits <= 8 && wholeDigits + fractionDigits > 0 &&
        wholeDigits + fractionDigits <= 15 && length < 16 && IsSeparator(digits[length])) {
      const std::uint64_t significand = DigitsValue(digits, wholeDigits) * kScale[fractionDigits] +
                                        DigitsValue(digits + wholeDigits + 1, fractionDigits);
      *next = digits + length;
      const double value = static_cast<double>(significand) / kPowersOfTen[fractionDigits];
      return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) | (negative << 63));
    }
  }
  const char* p = at;
  while (p < end && !IsSeparator(*p)) {
    ++p;
  }
  *next = p;
  return ParseNumber(std::string_view(at, static_cast<std::size_t>(p - at)));
}

namespace {

// The eight decimal digits of v < 10^8 as ASCII, the first digit in the lowest byte (the
// first in memory): halves of four digits in the two 32-bit lanes, pairs in 16-bit lanes,
// single digits in bytes, each step a multiplication by a reciprocal that is exact below
// its bound, so no step branches on the value.
inline __attribute__((always_inline)) std::uint64_t EightDigits(std::uint32_t v) {
  const std::uint64_t halves = (v / 10000) | (static_cast<std::uint64_t>(v % 10000) << 32);
  const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007FULL;
  const std::uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;
  const std::uint64_t digits = tens | ((pairs - tens * 10) << 8);
  return digits + 0x3030303030303030ULL;
}

// "-" when negative, the whole part below 10^8 without leading zeros, ".", six decimals of
// `part` < 10^6, written with a few eight-byte stores (`at` has room for 24 bytes).
inline __attribute__((always_inline)) char* WriteSixDecimals(char* at, bool negative,
                                                             std::uint32_t whole,
                                                             std::uint32_t part) {
  at[0] = '-';
  at += negative ? 1 : 0;
  const std::uint64_t wholeText = EightDigits(whole);
  // Leading zeros are '0' bytes at the low end; the last digit always stays.
  const int leading =
      std::countr_zero((wholeText ^ 0x3030303030303030ULL) | (std::uint64_t{1} << 56)) / 8;
  const std::uint64_t shifted = wholeText >> (8 * leading);
  std::memcpy(at, &shifted, 8);
  at += 8 - leading;
  at[0] = '.';
  const std::uint64_t partText = EightDigits(part) >> 16;  // "00dddddd" less its zeros
  std::memcpy(at + 1, &partText, 8);
  return at + 7;
}

// Six decimals of |value| < 10^8 by a double product, when that product is far enough from a
// half to round as the exact value does: the product errs by at most half a unit in its last
// place, so a fraction farther than a whole unit from 0.5 rounds to the same integer (near
// an integer the rounding is that integer either way). Nothing for the rest (near a half, a
// tie, large, not finite), which the exact path writes.
char* TryQuickSixDecimals(char* at, double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < 1e8)) {
    return nullptr;
  }
  const double scaled = magnitude * 1e6;  // below 2^47
  const auto whole = static_cast<std::uint64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);  // exact
  if (std::fabs(fraction - 0.5) <= scaled * 0x1p-50) {
    return nullptr;
  }
  const std::uint64_t rounded = whole + (fraction > 0.5 ? 1 : 0);
  return WriteSixDecimals(at, std::signbit(value), static_cast<std::uint32_t>(rounded / 1000000),
                          static_cast<std::uint32_t>(rounded % 1000000));
}

// WriteFixed from the exact binary value: every case the quick path leaves.
[[gnu::noinline]] char* WriteFixedExact(char* at, double value, int decimals) {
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
  const bool negative = (bits >> 63) != 0;
  if (decimals == 6 && rounded < static_cast<u128>(100000000) * 1000000) {
    const auto r = static_cast<std::uint64_t>(rounded);
    return WriteSixDecimals(at, negative, static_cast<std::uint32_t>(r / 1000000),
                            static_cast<std::uint32_t>(r % 1000000));
  }
  if ((rounded >> 64) == 0) {
    // The common case, whole parts below 2^64 / 10^decimals: written straight into place
    // from the end, two digits a step (a scratch copied afterwards would stall the copy's
    // loads on the many small stores).
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    const auto r = static_cast<std::uint64_t>(rounded);
    // Six decimals (the commands' format) divide by a constant: a multiplication.
    std::uint64_t whole = decimals == 6 ? r / 1000000 : r / kScale[decimals];
    std::uint64_t part = r - whole * kScale[decimals];
    int wholeDigits = 1;
    for (std::uint64_t bound = 10; wholeDigits < 20 && whole >= bound; bound *= 10) {
      ++wholeDigits;
    }
    if (negative) {
      *at++ = '-';
    }
    char* const end = at + wholeDigits + (decimals > 0 ? 1 + decimals : 0);
    char* p = end;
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
      std::memcpy(p - 2, kPairs + 2 * whole, 2);
    } else {
      p[-1] = static_cast<char>('0' + whole);
    }
    return end;
  }
  // Larger: written from the end in a scratch, at most 28 characters (26 digits: rounded <
  // 2^83).
  std::array<char, 32> text;
  char* const end = text.data() + text.size();
  char* p = end;
  for (int k = 0; k < decimals; ++k) {
    *--p = static_cast<char>('0' + static_cast<int>(rounded % 10));
    rounded /= 10;
  }
  if (decimals > 0) {
    *--p = '.';
  }
  do {
    *--p = static_cast<char>('0' + static_cast<int>(rounded % 10));
    rounded /= 10;
  } while (rounded != 0);
  if (negative) {
    *--p = '-';
  }
  const auto length = static_cast<std::size_t>(end - p);
  std::memcpy(at, p, length);
  return at + length;
}

}  // namespace

char* WriteFixed(char* at, double value, int decimals) {
  if (decimals == 6) {
    if (char* const end = TryQuickSixDecimals(at, value)) {
      return end;
    }
  }
  return WriteFixedExact(at, value, decimals);
}

void AppendFixed(std::string& out, double value, int decimals) {
  std::array<char, kFixedTextMax> text;
  out.append(text.data(), WriteFixed(text.data(), value, decimals));
}

}  // namespace qelvo
