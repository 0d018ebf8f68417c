#include "cli/thermocouple_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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

// The values of the argument form: every word after the type.
class ArgumentValues {
 public:
  ArgumentValues(int count, const char* const* words) : count_(count), words_(words) {}
  std::optional<std::string_view> Next() {
    if (next_ >= count_) {
      return std::nullopt;
    }
    return std::string_view(words_[next_++]);
  }
  std::size_t SizeHint() const { return static_cast<std::size_t>(count_); }

 private:
  int count_;
  const char* const* words_;
  int next_ = 1;
};

// The values of the standard input form ("-"): every whitespace-separated word of every
// line, read in one piece before the first is converted.
class InputValues {
 public:
  InputValues() {
    struct stat info {};
    // A file as standard input says its size: one read, no copy.
    std::size_t capacity = kChunk;
    if (fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      capacity = static_cast<std::size_t>(info.st_size) + 1;
    }
    text_ = std::make_unique_for_overwrite<char[]>(capacity);
    for (;;) {
      if (size_ == capacity) {
        capacity *= 2;
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        std::memcpy(grown.get(), text_.get(), size_);
        text_ = std::move(grown);
      }
      const std::size_t got = std::fread(text_.get() + size_, 1, capacity - size_, stdin);
      size_ += got;
      if (got == 0) {
        break;
      }
    }
  }
  std::optional<std::string_view> Next() {
    while (at_ < size_ && Blank(text_[at_])) {
      ++at_;
    }
    if (at_ == size_) {
      return std::nullopt;
    }
    const std::size_t start = at_;
    while (at_ < size_ && !Blank(text_[at_])) {
      ++at_;
    }
    return std::string_view(text_.get() + start, at_ - start);
  }
  // About one value in every 8 bytes of input.
  std::size_t SizeHint() const { return size_ / 8 + 1; }

 private:
  // White space as isspace() has it in the C locale.
  static bool Blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

  static constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::unique_ptr<char[]> text_;
  std::size_t size_ = 0;
  std::size_t at_ = 0;
};

// Each value of `values` through `evaluate` on a converter of type `type`. Every value is
// read as a number before the first line is written (a word that is not a number prints
// nothing); the lines then go out through one small buffer, written whenever it fills.
template <typename Values, typename Evaluate>
int EvaluateEach(const std::string& name, int type, Values& values, const char* valueName,
                 Evaluate evaluate) {
  std::vector<double> numbers;
  numbers.reserve(values.SizeHint());
  while (const std::optional<std::string_view> word = values.Next()) {
    const std::optional<double> value = ParseNumber(*word);
    if (!value) {
      return UsageError(name + ": " + valueName + " \"" + std::string(*word) +
                        "\" is not a number");
    }
    numbers.push_back(*value);
  }
  const std::unique_ptr<Thermocouple> tc = CreateThermocouple(type);
  constexpr std::size_t kBufferSize = std::size_t{1} << 16;
  constexpr std::size_t kLineMax = kFixedTextMax + 1;  // a number or an error line, its end
  auto out = std::make_unique_for_overwrite<char[]>(kBufferSize);
  char* at = out.get();
  for (const double value : numbers) {
    if (static_cast<std::size_t>(at - out.get()) > kBufferSize - kLineMax) {
      WriteOut(out.get(), static_cast<std::size_t>(at - out.get()));
      at = out.get();
    }
    const double result = evaluate(*tc, value);
    if (tc->Status == kTcOk) {
      at = WriteFixed(at, result, 6);
    } else {
      const std::string error = "error " + std::to_string(tc->Status) + ": " + tc->Message;
      at = std::copy_n(error.begin(), std::min(error.size(), kLineMax - 1), at);
    }
    *at++ = '\n';
  }
  WriteOut(out.get(), static_cast<std::size_t>(at - out.get()));
  return FinishOutput(0);
}

// `command TYPE VALUE...`, or `command TYPE -` for the values on standard input.
template <typename Evaluate>
int RunCommand(const char* command, int count, const char* const* words, const char* valueName,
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
    return UsageError(name + ": give at least one " + valueName + " (or - to read them)");
  }
  if (count == 2 && std::string_view(words[1]) == "-") {
    InputValues values;
    return EvaluateEach(name, type, values, valueName, evaluate);
  }
  ArgumentValues values(count, words);
  return EvaluateEach(name, type, values, valueName, evaluate);
}

}  // namespace

int RunEmf(int count, const char* const* words) {
  return RunCommand("emf", count, words, "temperature",
                    [](Thermocouple& tc, double t) { return tc.TempToEmf(t); });
}

int RunTemp(int count, const char* const* words) {
  return RunCommand("temp", count, words, "emf",
                    [](Thermocouple& tc, double e) { return tc.EmfToTemp(e, 0.0); });
}

}  // namespace qelvo::cli
