#include "cli/thermocouple_commands.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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
  // The words in consecutive parts to be read at once: the arguments are few, one part.
  std::vector<ArgumentValues> Pieces(unsigned) const { return {*this}; }

 private:
  int count_;
  const char* const* words_;
  int next_ = 1;
};

// White space as isspace() has it in the C locale.
bool Blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The words of text_[at_, end_).
class TextWords {
 public:
  TextWords(const char* text, std::size_t at, std::size_t end) : text_(text), at_(at), end_(end) {}
  // The next word, its end found as its number is read; false after the last.
  bool Next(Word& word) {
    while (at_ < end_ && Blank(text_[at_])) {
      ++at_;
    }
    if (at_ == end_) {
      return false;
    }
    const char* const start = text_ + at_;
    const char* stop = start;
    word.number = ParseNumberWord(start, text_ + end_, &stop);
    word.text = std::string_view(start, static_cast<std::size_t>(stop - start));
    at_ = static_cast<std::size_t>(stop - text_);
    return true;
  }
  // At most one value in every 2 bytes of input; about one in 8 in the usual tables.
  std::size_t SizeHint() const { return (end_ - at_) / 8 + 1; }

 private:
  const char* text_;
  std::size_t at_;
  std::size_t end_;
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

  // At most one value in every 2 bytes of input; about one in 8 in the usual tables.
  std::size_t SizeHint() const { return (size_ - at_) / 8 + 1; }
  // The words in `count` consecutive parts of about the same length, each ended at white
  // space, to be read at once.
  std::vector<TextWords> Pieces(unsigned count) const {
    std::vector<TextWords> pieces;
    std::size_t from = at_;
    for (unsigned i = 1; i <= count; ++i) {
      std::size_t to = i == count ? size_ : std::max(from, at_ + (size_ - at_) / count * i);
      while (to < size_ && !Blank(text_[to])) {
        ++to;
      }
      pieces.emplace_back(text_, from, to);
      from = to;
    }
    return pieces;
  }

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 21;
  std::span<char> mapped_;
  LargeBuffer read_;
  const char* text_ = nullptr;
  std::size_t size_ = 0;
  std::size_t at_ = 0;
};

constexpr std::size_t kLineMax = kFixedTextMax + 1;  // a number or an error line, its end
constexpr std::size_t kBlock = 16384;                // values a thread takes at once

// The threads that read and evaluate a large input: a few, as the cores allow.
unsigned Workers() { return std::clamp(std::thread::hardware_concurrency(), 1U, 4U); }

// The lines of `values` through `evaluate` on `tc`, appended to `out` from its start: the
// result by "%.6f", or "error S: MESSAGE".
template <typename Evaluate>
void WriteLines(Thermocouple& tc, std::span<const double> values, Evaluate evaluate,
                std::vector<char>& out) {
  // Room for typical lines; more when a line might not fit.
  out.resize(std::max(out.size(), values.size() * 16 + kLineMax));
  char* at = out.data();
  for (const double value : values) {
    if (static_cast<std::size_t>(out.data() + out.size() - at) < kLineMax) {
      const auto used = static_cast<std::size_t>(at - out.data());
      out.resize(2 * out.size());
      at = out.data() + used;
    }
    const double result = evaluate(tc, value);
    if (tc.Status == kTcOk) {
      at = WriteFixed(at, result, 6);
    } else {
      const std::string error = "error " + std::to_string(tc.Status) + ": " + tc.Message;
      at = std::copy_n(error.begin(), std::min(error.size(), kLineMax - 1), at);
    }
    *at++ = '\n';
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
}

// The lines of every value of the blocks, written in their order: blocks evaluated by a few
// threads at once, each with a converter of its own, into a ring of buffers that this thread
// writes out in turn; one thread for fewer values, or on one core.
template <typename Evaluate>
void WriteAllLines(int type, const std::vector<std::span<const double>>& values,
                   Evaluate evaluate) {
  const std::size_t blocks = values.size();
  const unsigned workers = Workers();
  const auto block = [&](std::size_t b) { return values[b]; };
  if (workers < 2 || blocks < 4) {
    const std::unique_ptr<Thermocouple> tc = CreateThermocouple(type);
    std::vector<char> out;
    for (std::size_t b = 0; b < blocks; ++b) {
      WriteLines(*tc, block(b), evaluate, out);
      WriteOut(out.data(), out.size());
    }
    return;
  }
  struct Slot {
    std::vector<char> text;
    bool ready = false;
  };
  std::vector<Slot> ring(2 * workers);
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t taken = 0;    // blocks handed to a thread
  std::size_t written = 0;  // blocks written out, whose slots are free again
  const auto work = [&] {
    const std::unique_ptr<Thermocouple> tc = CreateThermocouple(type);
    for (;;) {
      std::size_t b = 0;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return taken == blocks || taken < written + ring.size(); });
        if (taken == blocks) {
          return;
        }
        b = taken++;
      }
      Slot& slot = ring[b % ring.size()];
      WriteLines(*tc, block(b), evaluate, slot.text);
      {
        const std::lock_guard lock(mutex);
        slot.ready = true;
      }
      changed.notify_all();
    }
  };
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < workers; ++i) {
    threads.emplace_back(work);
  }
  for (std::size_t b = 0; b < blocks; ++b) {
    Slot& slot = ring[b % ring.size()];
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return slot.ready; });
    }
    // A failed write ends the process here (OutputFailed), the threads with it.
    WriteOut(slot.text.data(), slot.text.size());
    {
      const std::lock_guard lock(mutex);
      slot.ready = false;
      ++written;
    }
    changed.notify_all();
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
}

// Each value of `values` through `evaluate` on a converter of type `type`. Every value is
// read as a number before the first line is written (a word that is not a number prints
// nothing): a large input in a few consecutive parts at once, each by a thread of its own,
// the first word that is no number in the input's order named. Then the lines.
template <typename Values, typename Evaluate>
int EvaluateEach(const std::string& name, int type, Values& values, const char* valueName,
                 Evaluate evaluate) {
  constexpr std::size_t kValuesPerPart = 1 << 18;
  const unsigned parts = static_cast<unsigned>(
      std::clamp<std::size_t>(values.SizeHint() / kValuesPerPart, 1, Workers()));
  auto pieces = values.Pieces(parts);
  struct Part {
    std::unique_ptr<NumberList> numbers;
    std::optional<std::string> notANumber;  // the first word that is none
    bool outOfMemory = false;
  };
  std::vector<Part> read(pieces.size());
  const auto readPart = [&](std::size_t i) {
    Part& part = read[i];
    part.numbers = std::make_unique<NumberList>(pieces[i].SizeHint());
    Word word;
    while (pieces[i].Next(word)) {
      if (!word.number) {
        part.notANumber = std::string(word.text);
        return;
      }
      if (!part.numbers->Add(*word.number)) {
        part.outOfMemory = true;
        return;
      }
    }
  };
  {
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      threads.emplace_back(readPart, i);
    }
    readPart(0);
  }
  std::vector<std::span<const double>> blocks;
  for (const Part& part : read) {
    if (part.notANumber) {
      return UsageError(name + ": " + valueName + " \"" + *part.notANumber + "\" is not a number");
    }
    if (part.outOfMemory) {
      std::fprintf(stderr, "qelvo-cli: %s: out of memory\n", name.c_str());
      return 1;
    }
    const std::span<const double> numbers = part.numbers->Values();
    for (std::size_t at = 0; at < numbers.size(); at += kBlock) {
      blocks.push_back(numbers.subspan(at, std::min(kBlock, numbers.size() - at)));
    }
  }
  WriteAllLines(type, blocks, evaluate);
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
