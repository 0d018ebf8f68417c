// Any sequence of reads (the first byte of each says its length, the read follows): a
// line is accepted only at its LF with 54 bytes or more, and the partial line stays bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "link/line_assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qelvo::LineAssembler assembler;
  std::size_t pos = 0;
  while (pos < size) {
    const std::size_t length = data[pos++] % (qelvo::LineAssembler::kMaxRead + 1);
    const std::size_t take = length < size - pos ? length : size - pos;
    const std::string_view read(reinterpret_cast<const char*>(data + pos), take);
    pos += take;
    if (pos % 7 == 0) assembler.Clear();
    switch (assembler.Feed(read)) {
      case qelvo::LineAssembler::Outcome::Accepted:
        if (assembler.Line().size() < qelvo::LineAssembler::kMinLine) std::abort();
        if (assembler.Line().find('\n') != std::string::npos) std::abort();
        break;
      case qelvo::LineAssembler::Outcome::Overflow:
        if (read.size() <= qelvo::LineAssembler::kMaxUsefulRead) std::abort();
        break;
      case qelvo::LineAssembler::Outcome::Nothing:
        break;
    }
    // Never more than a stale partial (55) and one useful read (80).
    if (assembler.PartialLength() > 135) std::abort();
  }
  return 0;
}
