#include "link/reply_framer.h"

#include "link/protocol.h"
#include "link/reply_scanner.h"

namespace qelvo {

ReplyScan ScanReply(std::string_view bytes) {
  detail::ReplyScanner scanner;
  for (const char b : bytes) {
    scanner.Feed(b);
  }
  ReplyScan scan;
  scan.start = scanner.Start();
  if (const auto end = scanner.End()) {
    scan.length = *end - scan.start;
  }
  return scan;
}

void ReplyFramer::Begin() {
  buffer_.clear();
  active_ = true;
}

ReplyFramer::Outcome ReplyFramer::Feed(std::string_view bytes) {
  for (const char b : bytes) {
    if (!active_) {
      return Outcome::Pending;
    }
    if (buffer_.empty()) {
      if (b == 'S') {
        buffer_.push_back(b);
      }
      continue;  // bytes before the first "S" are not part of the reply
    }
    buffer_.push_back(b);
    // The reply is short enough that scanning it again for every byte costs nothing, and
    // one reading of it serves the framer and the decoder alike.
    const ReplyScan scan = ScanReply(buffer_);
    if (scan.start > 0) {
      buffer_.erase(0, scan.start);  // a new reply began: what came before is dropped
    }
    // The length limit comes first: an "E" as the 202nd byte ends nothing that can be taken.
    if (buffer_.size() > kReplyMaxBytes) {
      active_ = false;
      return Outcome::TooLong;
    }
    if (scan.length) {
      active_ = false;
      return buffer_.size() < kReplyMinBytes ? Outcome::TooShort : Outcome::Complete;
    }
  }
  return Outcome::Pending;
}

}  // namespace qelvo
