// Any bytes as a configuration reply: the decoder and the store into a record must cope,
// and an accepted reply holds only values a record can take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/settings.h"
#include "link/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const qelvo::ReplyDecodeResult result = qelvo::DecodeConfigurationReply(bytes);
  if (!result.ok()) {
    return 0;
  }
  for (const int index : result.reply.rangeIndex) {
    if (index < 0 || index > 7) std::abort();
  }
  qelvo::LoggerSettings record;
  qelvo::ApplyConfigurationReply(result.reply, record);
  if (qelvo::TextBytes(record.ModelName).size() > 22) std::abort();
  if (qelvo::TextBytes(record.SerialNumber).size() > 9) std::abort();
  return 0;
}
