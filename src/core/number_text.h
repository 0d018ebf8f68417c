#pragma once
// Numbers as text without Qt: C formats with a point as decimal separator whatever the
// process locale, exact fixed-point output and the one rule by which typed numbers are read.
// The thermocouple commands of qelvo-cli use this part alone.

#include <cstdarg>
#include <cstddef>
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

// The shortest text that reads back to the same double ("0.1", "39.0625", "-100").
std::string FormatShortest(double value);

// Reads a decimal number: optional sign, digits with an optional ".", optional exponent;
// blanks before and after are ignored. Empty or anything else is not a number. The result
// is the double nearest to the decimal value, as strtod gives it.
std::optional<double> ParseNumber(std::string_view text);

}  // namespace qelvo
