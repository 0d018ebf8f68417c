#pragma once
// Numbers in files and controls: C formats with a point as decimal separator whatever
// the process locale, and the one rule by which typed numbers are read.

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace qelvo {

// printf-style formatting in the "C" locale ("%f", "%.5f", "%9.1f", "%.3f", "%d" ...).
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
QString QFormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The general form: up to 15 significant digits, no trailing zeros ("56", "0.1", "1E20").
std::string FormatGeneral(double value);

// The shortest text that reads back to the same double ("0.1", "39.0625", "-100").
std::string FormatShortest(double value);

// Reads a decimal number: optional sign, digits with an optional ".", optional exponent;
// blanks before and after are ignored. Empty or anything else is not a number.
std::optional<double> ParseNumber(std::string_view text);
std::optional<double> ParseNumber(const QString& text);

}  // namespace qelvo
