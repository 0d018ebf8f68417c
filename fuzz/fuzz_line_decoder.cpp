// Any bytes as an acquisition line: the fields read must write back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "link/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qelvo::AcquisitionFields fields =
      qelvo::DecodeAcquisitionLine(std::string_view(reinterpret_cast<const char*>(data), size));
  if (fields.count < 0 || fields.count > 7) std::abort();
  if (fields.count == 7) {
    std::array<std::uint32_t, 7> raw = fields.raw;
    for (auto& v : raw) v &= 0xFFFFFFu;
    const qelvo::AcquisitionFields again =
        qelvo::DecodeAcquisitionLine(qelvo::EncodeAcquisitionLine(raw));
    if (again.count != 7 || again.raw != raw) std::abort();
  }
  return 0;
}
