#pragma once
// Arguments shared by the thermocouple commands: "TYPE VALUE...", TYPE one of K R J S T B
// in either case, every value a decimal number.

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "convert/thermocouple.h"
#include "core/numbers.h"
#include "link/protocol.h"

namespace qelvo::cli {

// "%.6f" of a value: std::to_chars with a precision rounds exactly as printf does in the C
// locale; anything not finite goes through printf itself.
inline void AppendFixed6(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += FormatC("%.6f", value);
    return;
  }
  std::array<char, 400> buffer;  // the longest double in fixed notation has 309 digits
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, 6);
  out.append(buffer.data(), result.ptr);
}

// Each value through `evaluate` on a converter of the type: one line per value, the result
// by "%.6f" or "error S: MESSAGE" on a range error. Exit 2, printing nothing, when the
// arguments are wrong.
inline int EvaluateEach(const std::string& command, const Args& args, const char* valueName,
                        const std::function<double(Thermocouple&, double)>& evaluate) {
  if (args.empty()) {
    return UsageError(command + ": give a thermocouple type (K R J S T B) and " + valueName + "s");
  }
  const std::string& type = args[0];
  // The letter's position in TypeLetters is its type index; K R J S T B are 1 to 6.
  const std::size_t index =
      type.size() == 1
          ? TypeLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(type[0]))))
          : std::string_view::npos;
  if (index < 1 || index > 6) {
    return UsageError(command + ": unknown thermocouple type \"" + type +
                      "\" (one of K R J S T B)");
  }
  if (args.size() < 2) {
    return UsageError(command + ": give at least one " + valueName);
  }
  // One pass: each value is read and evaluated into the output, which is written only once
  // every argument has been read as a number.
  const std::unique_ptr<Thermocouple> tc = CreateThermocouple(static_cast<int>(index));
  std::string out;
  out.reserve((args.size() - 1) * 12);
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::optional<double> value = ParseNumber(std::string_view(args[i]));
    if (!value) {
      return UsageError(command + ": " + valueName + " \"" + args[i] + "\" is not a number");
    }
    const double result = evaluate(*tc, *value);
    if (tc->Status == kTcOk) {
      AppendFixed6(out, result);
    } else {
      out += "error ";
      out += std::to_string(static_cast<int>(tc->Status));
      out += ": ";
      out += tc->Message;
    }
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

}  // namespace qelvo::cli
