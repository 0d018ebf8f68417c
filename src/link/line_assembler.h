#pragma once
// Assembles acquisition lines from the reads of the acquisition port. The port hands over
// one read (at most kMaxRead bytes) each time an LF has arrived; the assembler answers with
// what became of it. Pure logic over bytes.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace qelvo {

class LineAssembler {
 public:
  // The port reads at most this many bytes at a time.
  static constexpr std::size_t kMaxRead = 180;
  // A read longer than this means the reader fell behind or the logger sent a burst: the
  // whole read is dropped and both port buffers must be emptied.
  static constexpr std::size_t kMaxUsefulRead = 80;
  // A partial line this long or longer at the start of a read can only be stale: dropped.
  static constexpr std::size_t kStalePartial = 56;
  // The logger writes every field with six digits, so a line needs at least 54 bytes before
  // its LF (a full line has 55, the CR included).
  static constexpr std::size_t kMinLine = 54;

  enum class Outcome {
    Nothing,   // bytes kept as a partial line, or a too short line dropped
    Accepted,  // a line was accepted: Line() holds it
    Overflow,  // the read was longer than kMaxUsefulRead: dropped; empty both port buffers
  };

  // Takes one read. Bytes after the first LF of a read are dropped.
  Outcome Feed(std::string_view read);

  // Forgets the partial line (done whenever the port opens, so a fragment of an earlier
  // recording cannot merge with the first bytes of the next one).
  void Clear() { partialLength_ = 0; }

  // The last accepted line: its bytes before the LF, the CR included.
  const std::string& Line() const { return line_; }
  std::size_t PartialLength() const { return partialLength_; }

 private:
  std::array<char, kMaxRead> partial_{};
  std::size_t partialLength_ = 0;
  std::string line_;
};

}  // namespace qelvo
