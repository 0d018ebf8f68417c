// Number text: any bytes read by ParseNumber give either no number or exactly what strtod
// reads from them; AppendFixed writes exactly what printf writes for the same double.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto value = qelvo::ParseNumber(std::string_view(text))) {
    // ParseNumber ignores control characters and blanks around the number; strtod does not.
    std::string_view trimmed(text);
    while (!trimmed.empty() && static_cast<unsigned char>(trimmed.front()) <= 0x20) {
      trimmed.remove_prefix(1);
    }
    while (!trimmed.empty() && static_cast<unsigned char>(trimmed.back()) <= 0x20) {
      trimmed.remove_suffix(1);
    }
    const std::string body(trimmed);
    if (std::strlen(body.c_str()) == body.size()) {
      const double expected = std::strtod(body.c_str(), nullptr);
      if (std::memcmp(&expected, &*value, sizeof expected) != 0) {
        std::fprintf(stderr, "ParseNumber(\"%s\") = %.17g, strtod %.17g\n", body.c_str(), *value,
                     expected);
        std::abort();
      }
    }
  }
  if (size >= sizeof(double) + 1) {
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    const int decimals = data[sizeof value] % 10;
    std::string ours;
    qelvo::AppendFixed(ours, value, decimals);
    char theirs[400];
    std::snprintf(theirs, sizeof theirs, "%.*f", decimals, value);
    if (ours != theirs) {
      std::fprintf(stderr, "AppendFixed(%a, %d) = %s, printf %s\n", value, decimals, ours.c_str(),
                   theirs);
      std::abort();
    }
  }
  return 0;
}
