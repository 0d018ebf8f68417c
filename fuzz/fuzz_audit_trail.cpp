// Any bytes as an audit trail: read without a crash, one line per line end (and a last line
// without one), intact only when every line is readable and chained, and every readable
// entry written again as a trail of its own reads back the same, intact.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/hash_chain.h"
#include "record/audit_trail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const qelvo::AuditTrailCheck check = qelvo::ReadAuditTrailBytes(bytes);
  const qsizetype ends = bytes.count('\n');
  const auto expected = static_cast<std::size_t>(ends + (size > 0 && bytes.back() != '\n' ? 1 : 0));
  if (check.lines.size() != expected) std::abort();
  if (check.intact != (check.firstBroken == 0)) std::abort();
  for (const qelvo::AuditLine& line : check.lines) {
    if (check.intact && (!line.readable || !line.chained)) std::abort();
    if (!line.readable) {
      continue;
    }
    const QByteArray text = qelvo::AuditEntryText(line.entry);
    if (text.contains('\n') || text.count('\t') != 4) std::abort();
    const std::string digest = qelvo::ChainDigest(
        qelvo::kChainStart, {text.data(), static_cast<std::size_t>(text.size())});
    const QByteArray again = text + '\t' + QByteArray::fromStdString(digest) + '\n';
    const qelvo::AuditTrailCheck reread = qelvo::ReadAuditTrailBytes(again);
    if (!reread.intact || reread.lines.size() != 1 || !(reread.lines[0].entry == line.entry)) {
      std::abort();
    }
  }
  return 0;
}
