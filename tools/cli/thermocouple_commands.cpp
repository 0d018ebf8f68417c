#include "cli/thermocouple_commands.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <sys/mman.h>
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

// A word of the values and its number, nothing when the word is none.
struct Word {
  std::string_view text;
  std::optional<double> number;
};

// The values of the argument form: every word after the type.
class ArgumentValues {
 public:
  ArgumentValues(int count, const char* const* words) : count_(count), words_(words) {}
  // The next word; false after the last.
  bool Next(Word& word) {
    if (next_ >= count_) {
      return false;
    }
    word.text = words_[next_++];
    word.number = ParseNumber(word.text);
    return true;
  }
  std::size_t SizeHint() const { return static_cast<std::size_t>(count_); }

 private:
  int count_;
  const char* const* words_;
  int next_ = 1;
};

// Anonymous memory for the large arrays of the standard input form, which the kernel may
// back with 2 MB pages: a million values in 4 KB pages cost thousands of page faults, about
// a fifth of the run. Grows in place where it can (mremap); empty when no memory is left.
class LargeBuffer {
 public:
  LargeBuffer() = default;
  explicit LargeBuffer(std::size_t bytes) { Grow(bytes); }
  ~LargeBuffer() {
    if (data_ != nullptr) {
      munmap(data_, size_);
    }
  }
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }

  // At least `bytes` long, the contents kept; false when the memory cannot be had.
  bool Grow(std::size_t bytes) {
    // Small buffers (the argument form's few values) stay in small pages.
    constexpr std::size_t kHugePage = std::size_t{1} << 21;
    const std::size_t unit = bytes < kHugePage ? 4096 : kHugePage;
    bytes = (bytes + unit - 1) / unit * unit;
    if (bytes <= size_) {
      return true;
    }
    void* grown = data_ == nullptr ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                   : mremap(data_, size_, bytes, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) {
      return false;
    }
    if (unit == kHugePage) {
      madvise(grown, bytes, MADV_HUGEPAGE);
    }
    data_ = static_cast<char*>(grown);
    size_ = bytes;
    return true;
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

// The values read before the first is converted, in a LargeBuffer.
class NumberList {
 public:
  explicit NumberList(std::size_t sizeHint) { memory_.Grow(sizeHint * sizeof(double)); }
  bool Add(double value) {
    if ((count_ + 1) * sizeof(double) > memory_.size() &&
        !memory_.Grow(std::max<std::size_t>(2 * memory_.size(), 1))) {
      return false;
    }
    std::memcpy(memory_.data() + count_ * sizeof(double), &value, sizeof value);
    ++count_;
    return true;
  }
  std::span<const double> Values() const {
    // The buffer holds doubles written by Add, at page alignment.
    return {reinterpret_cast<const double*>(memory_.data()), count_};
  }

 private:
  LargeBuffer memory_;
  std::size_t count_ = 0;
};

// The values of the standard input form ("-"): every whitespace-separated word of every
// line, read in one piece before the first is converted. A file as standard input is mapped
// (from where its offset stands), anything else is read into a LargeBuffer.
class InputValues {
 public:
  InputValues() {
    struct stat info {};
    if (fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      const off_t offset = lseek(STDIN_FILENO, 0, SEEK_CUR);
      const auto length = static_cast<std::size_t>(info.st_size);
      void* mapped = offset < 0 ? MAP_FAILED
                                : mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                                       STDIN_FILENO, 0);
      if (mapped != MAP_FAILED) {
        mapped_ = {static_cast<char*>(mapped), length};
        text_ = mapped_.data();
        size_ = length;
        at_ = std::min(static_cast<std::size_t>(offset), length);
        // Standard input is left at its end, as reading it would have left it.
        lseek(STDIN_FILENO, 0, SEEK_END);
        return;
      }
    }
    std::size_t size = 0;
    for (;;) {
      if (size == read_.size() && !read_.Grow(std::max(kChunk, 2 * read_.size()))) {
        break;
      }
      const ssize_t got = read(STDIN_FILENO, read_.data() + size, read_.size() - size);
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got <= 0) {
        break;
      }
      size += static_cast<std::size_t>(got);
    }
    text_ = read_.data();
    size_ = size;
  }
  ~InputValues() {
    if (!mapped_.empty()) {
      munmap(mapped_.data(), mapped_.size());
    }
  }
  InputValues(const InputValues&) = delete;
  InputValues& operator=(const InputValues&) = delete;

  // The next word, its end found as its number is read; false after the last.
  bool Next(Word& word) {
    while (at_ < size_ && Blank(text_[at_])) {
      ++at_;
    }
    if (at_ == size_) {
      return false;
    }
    const char* const start = text_ + at_;
    const char* end = start;
    word.number = ParseNumberWord(start, text_ + size_, &end);
    word.text = std::string_view(start, static_cast<std::size_t>(end - start));
    at_ = static_cast<std::size_t>(end - text_);
    return true;
  }
  // At most one value in every 2 bytes of input; about one in 8 in the usual tables.
  std::size_t SizeHint() const { return (size_ - at_) / 8 + 1; }

 private:
  // White space as isspace() has it in the C locale.
  static bool Blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

  static constexpr std::size_t kChunk = std::size_t{1} << 21;
  std::span<char> mapped_;
  LargeBuffer read_;
  const char* text_ = nullptr;
  std::size_t size_ = 0;
  std::size_t at_ = 0;
};

// Each value of `values` through `evaluate` on a converter of type `type`. Every value is
// read as a number before the first line is written (a word that is not a number prints
// nothing); the lines then go out through one buffer, written whenever it fills.
template <typename Values, typename Evaluate>
int EvaluateEach(const std::string& name, int type, Values& values, const char* valueName,
                 Evaluate evaluate) {
  NumberList numbers(values.SizeHint());
  Word word;
  while (values.Next(word)) {
    if (!word.number) {
      return UsageError(name + ": " + valueName + " \"" + std::string(word.text) +
                        "\" is not a number");
    }
    if (!numbers.Add(*word.number)) {
      std::fprintf(stderr, "qelvo-cli: %s: out of memory\n", name.c_str());
      return 1;
    }
  }
  const std::unique_ptr<Thermocouple> tc = CreateThermocouple(type);
  constexpr std::size_t kBufferSize = std::size_t{1} << 16;
  constexpr std::size_t kLineMax = kFixedTextMax + 1;  // a number or an error line, its end
  auto out = std::make_unique_for_overwrite<char[]>(kBufferSize);
  char* at = out.get();
  for (const double value : numbers.Values()) {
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
