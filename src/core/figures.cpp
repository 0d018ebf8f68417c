#include "core/figures.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/number_text.h"

namespace qelvo {
namespace {

constexpr std::uint64_t kScale[] = {1, 10, 100, 1000};

// |value| * 10^decimals rounded to a whole number, halves away from zero, from the exact
// binary value: |value| = mantissa * 2^-shift, and mantissa * 10^3 < 2^63. For |value| < 10^15.
std::uint64_t RoundedScaled(double value, int decimals) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
  if (biasedExponent == 0) {
    return 0;  // zero and subnormals
  }
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const std::uint64_t scaled = mantissa * kScale[decimals];
  const int shift = 1075 - biasedExponent;  // at least 3 below 10^15
  if (shift > 63) {
    return 0;  // below 2^-11: less than half a unit of the last decimal
  }
  const std::uint64_t rounded = scaled >> shift;
  const std::uint64_t rest = scaled - (rounded << shift);
  return rest >= (std::uint64_t{1} << (shift - 1)) ? rounded + 1 : rounded;
}

char* WriteLimit(char* at, double value) {
  const std::string text = value == 0 ? std::string("0") : FormatGeneral(value);
  const std::size_t n = std::min(text.size(), kFigureTextMax);
  return std::copy_n(text.data(), n, at);
}

}  // namespace

char* WriteFigure(char* at, double value, Figure figure) {
  const int decimals = FigureDecimals(figure);
  if (decimals < 0) {
    return WriteLimit(at, value);
  }
  if (!(std::fabs(value) < 1e15)) {
    return WriteShortest(at, value);
  }
  std::uint64_t rounded = RoundedScaled(value, decimals);
  if (rounded != 0 && std::signbit(value)) {
    *at++ = '-';
  }
  // Written from the end: the decimals, the point, at least one digit before it.
  std::array<char, 24> text;
  char* const end = text.data() + text.size();
  char* p = end;
  for (int k = 0; k < decimals; ++k) {
    *--p = static_cast<char>('0' + rounded % 10);
    rounded /= 10;
  }
  *--p = '.';
  do {
    *--p = static_cast<char>('0' + rounded % 10);
    rounded /= 10;
  } while (rounded != 0);
  const auto length = static_cast<std::size_t>(end - p);
  std::memcpy(at, p, length);
  return at + length;
}

void AppendFigure(std::string& out, double value, Figure figure) {
  std::array<char, kFigureTextMax> text;
  out.append(text.data(), WriteFigure(text.data(), value, figure));
}

std::string FigureText(double value, Figure figure) {
  std::string out;
  AppendFigure(out, value, figure);
  return out;
}

}  // namespace qelvo
