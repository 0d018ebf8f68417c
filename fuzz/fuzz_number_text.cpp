// Number text: any bytes read by ParseNumber give either no number or exactly what strtod
// reads from them; read word by word with ParseNumberWord, each word gives what ParseNumber
// gives it alone; AppendFixed writes exactly what printf writes for the same double, and
// WriteShortest and a ShortestWriter what std::to_chars writes.
#include <bit>
#include <charconv>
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
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  const auto separator = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  for (;;) {
    while (at < end && separator(*at)) ++at;
    if (at == end) {
      break;
    }
    const char* next = nullptr;
    const auto word = qelvo::ParseNumberWord(at, end, &next);
    if (next <= at || next > end || (next < end && !separator(*next))) {
      std::abort();
    }
    const auto alone =
        qelvo::ParseNumber(std::string_view(at, static_cast<std::size_t>(next - at)));
    if (word.has_value() != alone.has_value() ||
        (word && std::bit_cast<std::uint64_t>(*word) != std::bit_cast<std::uint64_t>(*alone))) {
      std::fprintf(stderr, "ParseNumberWord and ParseNumber differ on \"%.*s\"\n",
                   static_cast<int>(next - at), at);
      std::abort();
    }
    at = next;
  }
  if (size >= sizeof(double)) {
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    char library[64];
    const std::string expected(library,
                               std::to_chars(library, library + sizeof library, value).ptr);
    static qelvo::ShortestWriter writer;  // kept across inputs: its texts are met again
    char ours[qelvo::kShortestTextMax];
    if (std::string(ours, qelvo::WriteShortest(ours, value)) != expected ||
        std::string(ours, writer.Write(ours, value)) != expected) {
      std::fprintf(stderr, "shortest text of %a differs from %s\n", value, expected.c_str());
      std::abort();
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
