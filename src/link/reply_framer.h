#pragma once
// Frames the configuration reply out of the bytes the configuration port receives during a
// readout. Pure logic over bytes: Begin() when the request has gone out, Feed() every chunk
// received, act on the outcome.
//
// Markers are taken by position (see ScanReply): an "S" starts a reply where none is under
// way, and restarts it only as a token of its own that cannot be a type letter, the model
// name or the serial number; an "E" ends it only as a token of its own after Vapp or after
// the T0 line. A logger whose channels are typed S, whose model name holds an S, M or E, or
// whose model name or serial number is "S", is therefore framed correctly.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qelvo {

// Where the structure of a reply stands after its bytes so far.
struct ReplyScan {
  // Offset of the "S" that begins the reply: 0, or a later "S" token that restarted it.
  std::size_t start = 0;
  // Length from start to the ending "E" inclusive once the reply is complete.
  std::optional<std::size_t> length;
};

// Scans bytes that begin with "S" (the reply so far, or a whole reply).
ReplyScan ScanReply(std::string_view bytes);

class ReplyFramer {
 public:
  enum class Outcome {
    Pending,   // still waiting (or not active): nothing to do
    Complete,  // a reply of 25..201 bytes ended: Reply() holds it from "S" to "E"
    TooShort,  // a reply ended with fewer than 25 bytes: incorrect configuration information
    TooLong,   // a reply ran past 201 bytes (an "E" as the 202nd byte included): incorrect
               // configuration information
  };

  // Starts taking bytes: nothing collected yet.
  void Begin();
  // Stops taking bytes; what was collected stays (Started() still tells whether an "S" came).
  void End() { active_ = false; }

  // Takes received bytes in order. Bytes before the first "S" are dropped; bytes are
  // ignored while not active. Complete, TooShort and TooLong end the readout (not active);
  // the rest of the chunk is ignored.
  Outcome Feed(std::string_view bytes);

  bool Active() const { return active_; }
  // An "S" has arrived since Begin(): a reply, whole or not, has begun.
  bool Started() const { return !buffer_.empty(); }
  // The collected reply; after Complete exactly the bytes from "S" to "E".
  const std::string& Reply() const { return buffer_; }

 private:
  std::string buffer_;
  bool active_ = false;
};

}  // namespace qelvo
