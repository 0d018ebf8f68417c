#include "link/line_assembler.h"

namespace qelvo {

LineAssembler::Outcome LineAssembler::Feed(std::string_view read) {
  if (read.size() > kMaxUsefulRead) {
    return Outcome::Overflow;
  }
  if (read.empty()) {
    return Outcome::Nothing;
  }
  if (partialLength_ >= kStalePartial) {
    partialLength_ = 0;
  }
  // partialLength_ <= 55 and read <= 80 bytes: the partial line never passes 135 bytes.
  for (const char b : read) {
    if (b != '\n') {
      partial_[partialLength_++] = b;
      continue;
    }
    const std::size_t length = partialLength_;
    partialLength_ = 0;
    if (length >= kMinLine) {
      line_.assign(partial_.data(), length);
      return Outcome::Accepted;
    }
    return Outcome::Nothing;  // too short: dropped; the bytes after the LF go too
  }
  return Outcome::Nothing;
}

}  // namespace qelvo
