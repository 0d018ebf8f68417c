#include "core/numbers.h"

#include <locale.h>
#include <array>
#include <charconv>
#include <cstdarg>
#include <cstdio>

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

std::string VFormat(const char* format, va_list args) {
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

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::string FormatC(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = VFormat(format, args);
  va_end(args);
  return out;
}

QString QFormatC(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string out = VFormat(format, args);
  va_end(args);
  return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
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
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::optional<double> ParseNumber(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) {
    return std::nullopt;
  }
  // Check the shape first: from_chars would accept "inf", "nan" and hex forms.
  std::size_t i = 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t numberStart = i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) {
    return std::nullopt;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) {
      return std::nullopt;
    }
  }
  if (i != text.size()) {
    return std::nullopt;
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

std::optional<double> ParseNumber(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return ParseNumber(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace qelvo
