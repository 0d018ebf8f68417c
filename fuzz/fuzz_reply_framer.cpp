// Any bytes in chunks as received during a readout: a framed reply starts with "S", is 25
// to 201 bytes long, reads as complete exactly at its end, and decodes without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "link/protocol.h"
#include "link/reply_framer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qelvo::ReplyFramer framer;
  framer.Begin();
  std::size_t pos = 0;
  while (pos < size) {
    const std::size_t length = 1 + data[pos++] % 100;
    const std::size_t take = length < size - pos ? length : size - pos;
    const auto outcome =
        framer.Feed(std::string_view(reinterpret_cast<const char*>(data + pos), take));
    pos += take;
    if (outcome == qelvo::ReplyFramer::Outcome::Complete) {
      const std::string& reply = framer.Reply();
      if (reply.size() < qelvo::kReplyMinBytes || reply.size() > qelvo::kReplyMaxBytes ||
          reply.front() != 'S' || reply.back() != 'E') {
        std::abort();
      }
      const qelvo::ReplyScan scan = qelvo::ScanReply(reply);
      if (scan.start != 0 || !scan.length || *scan.length != reply.size()) std::abort();
      (void)qelvo::DecodeConfigurationReply(reply);
    }
    if (outcome != qelvo::ReplyFramer::Outcome::Pending) {
      if (framer.Active()) std::abort();
      framer.Begin();
    }
    if (framer.Reply().size() > qelvo::kReplyMaxBytes) std::abort();
  }
  return 0;
}
