#pragma once
// Numbers as text without Qt: C formats with a point as decimal separator whatever the
// process locale, exact fixed-point output and the one rule by which typed numbers are read.
// The thermocouple commands of qelvo-cli use this part alone.

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qelvo {

// printf-style formatting in the "C" locale ("%f", "%.5f", "%9.1f", "%.3f", "%d" ...).
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatC(const char* format, va_list args);

// Appends what printf("%.*f", decimals, value) writes in the "C" locale (0 to 9 decimals):
// the exact binary value rounded half to even, "-" for every negative value and -0.
void AppendFixed(std::string& out, double value, int decimals);
// The same text written at `at`, which has room for kFixedTextMax characters; returns its end.
// The bytes after the end, within that room, may be overwritten.
inline constexpr std::size_t kFixedTextMax = 400;
char* WriteFixed(char* at, double value, int decimals);

// The general form: up to 15 significant digits, no trailing zeros ("56", "0.1", "1E20").
std::string FormatGeneral(double value);

// The shortest text that reads back to the same double ("0.1", "39.0625", "-100"), as
// std::to_chars writes it without a format (the exponent form where it is shorter: "1e+05").
std::string FormatShortest(double value);
// The same text written at `at`, which has room for kShortestTextMax characters; returns its
// end. Tenths below 10^5 (as the conversion stores channels 1 and 2) take a quick path.
inline constexpr std::size_t kShortestTextMax = 32;
char* WriteShortest(char* at, double value);

// WriteShortest for a long run of stored channel values, keeping the texts of recent tenths:
// those the conversion computes as k * 0.1 rather than as the double nearest to k/10 (613 *
// 0.1 is 61.300000000000004) would otherwise take the library's slow path every time. One
// per table; not to be shared between threads.
class ShortestWriter {
 public:
  char* Write(char* at, double value);

 private:
  struct Slot {
    std::uint64_t bits = 0;
    char text[kShortestTextMax - 8] = {};  // a tenth, |k| < 10^6, takes at most 19
    std::uint8_t length = 0;               // 0: an empty slot
  };
  // By the bits of the value, hashed.
  static constexpr int kSlotBits = 10;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  std::unique_ptr<std::array<Slot, kSlots>> slots_;  // made at the first tenth
};

// Reads a decimal number: optional sign, digits with an optional ".", optional exponent;
// blanks before and after are ignored. Empty or anything else is not a number. The result
// is the double nearest to the decimal value, as strtod gives it.
std::optional<double> ParseNumber(std::string_view text);

// ParseNumber of the word that starts at `at` (not a blank) and ends before the first white
// space (' ', '\t' to '\r') or at `end`, read in the same pass that finds its end; `*next`
// is set to that end. For long runs of words (qelvo-cli emf - reads millions).
std::optional<double> ParseNumberWord(const char* at, const char* end, const char** next);

}  // namespace qelvo
