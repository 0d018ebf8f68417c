#include "cli/thermocouple_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/output_check.h"
#include "convert/thermocouple.h"
#include "core/number_text.h"

namespace qelvo::cli {
namespace {

int UsageError(const std::string& message) {
  std::fprintf(stderr, "qelvo-cli: %s\n", message.c_str());
  return 2;
}

// The type index of a letter: K R J S T B are 1 to 6 (the logger's own order).
int TypeIndexOf(std::string_view type) {
  constexpr std::string_view kLetters = "KRJSTB";
  if (type.size() != 1) {
    return 0;
  }
  const auto at =
      kLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(type[0]))));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Each value through `evaluate` on a converter of the type. The output is written, in one
// piece, only once every argument has been read as a number.
template <typename Evaluate>
int EvaluateEach(const char* command, int count, const char* const* words, const char* valueName,
                 Evaluate evaluate) {
  const std::string name = command;
  if (count < 1) {
    return UsageError(name + ": give a thermocouple type (K R J S T B) and " + valueName + "s");
  }
  const int type = TypeIndexOf(words[0]);
  if (type == 0) {
    return UsageError(name + ": unknown thermocouple type \"" + words[0] +
                      "\" (one of K R J S T B)");
  }
  if (count < 2) {
    return UsageError(name + ": give at least one " + valueName);
  }
  const std::unique_ptr<Thermocouple> tc = CreateThermocouple(type);
  // Written straight into one buffer (not cleared first), grown when a line might not fit.
  std::size_t capacity = static_cast<std::size_t>(count - 1) * 12 + kFixedTextMax + 1;
  auto out = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t used = 0;
  const auto makeRoom = [&](std::size_t room) {
    if (capacity - used < room) {
      const std::size_t larger = std::max(capacity * 2, used + room);
      auto grown = std::make_unique_for_overwrite<char[]>(larger);
      std::memcpy(grown.get(), out.get(), used);
      out = std::move(grown);
      capacity = larger;
    }
  };
  for (int i = 1; i < count; ++i) {
    const std::optional<double> value = ParseNumber(std::string_view(words[i]));
    if (!value) {
      return UsageError(name + ": " + valueName + " \"" + words[i] + "\" is not a number");
    }
    const double result = evaluate(*tc, *value);
    char* at = nullptr;
    if (tc->Status == kTcOk) {
      makeRoom(kFixedTextMax + 1);
      at = WriteFixed(out.get() + used, result, 6);
    } else {
      const std::string error = "error " + std::to_string(tc->Status) + ": " + tc->Message;
      makeRoom(error.size() + 1);
      at = std::copy(error.begin(), error.end(), out.get() + used);
    }
    *at++ = '\n';
    used = static_cast<std::size_t>(at - out.get());
  }
  WriteOut(out.get(), used);
  return FinishOutput(0);
}

}  // namespace

int RunEmf(int count, const char* const* words) {
  return EvaluateEach("emf", count, words, "temperature",
                      [](Thermocouple& tc, double t) { return tc.TempToEmf(t); });
}

int RunTemp(int count, const char* const* words) {
  return EvaluateEach("temp", count, words, "emf",
                      [](Thermocouple& tc, double e) { return tc.EmfToTemp(e, 0.0); });
}

}  // namespace qelvo::cli
