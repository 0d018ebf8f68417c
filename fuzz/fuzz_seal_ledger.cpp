// The seal ledger and the broker's seals as they come from disk: every line is the first line,
// an entry or a bad line, exactly once; a torn end is never read; an entry written back reads
// as the same entry; and a seal's broker form reads back as the same seal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "record/seal_ledger.h"
#include "record/seal_verify.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const qelvo::ParsedSealLedger ledger = qelvo::ParseSealLedger(bytes);
  if (ledger.tornBytes > size) {
    std::abort();
  }
  const std::string_view whole = bytes.substr(0, size - ledger.tornBytes);
  if (!whole.empty() && whole.back() != '\n') {
    std::abort();
  }
  std::size_t lines = 0;
  for (const char c : whole) {
    lines += c == '\n' ? 1 : 0;
  }
  if ((ledger.follows ? 1 : 0) + ledger.entries.size() + ledger.badLines.size() != lines) {
    std::abort();
  }
  int previous = 0;
  for (const qelvo::LedgerEntry& entry : ledger.entries) {
    if (entry.line <= previous || entry.line > static_cast<int>(lines)) {
      std::abort();
    }
    previous = entry.line;
    const std::string line = entry.seal.Line();
    const qelvo::ParsedSealLedger again = qelvo::ParseSealLedger(line);
    if (again.entries.size() != 1 || !(again.entries[0].seal == entry.seal)) {
      std::abort();
    }
    const std::optional<qelvo::Seal> json = qelvo::ParseSealJson(entry.seal.Json());
    if (!json || !(*json == entry.seal)) {
      std::abort();
    }
  }
  int bad = 0;
  for (const qelvo::Seal& seal : qelvo::ParseSealsJsonl(bytes, &bad)) {
    const std::optional<qelvo::Seal> again = qelvo::ParseSealJson(seal.Json());
    if (!again || !(*again == seal)) {
      std::abort();
    }
  }
  return 0;
}
