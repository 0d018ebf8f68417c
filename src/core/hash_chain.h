// SHA-256 digests as lower-case hex and the digest chain that the seal ledger and the audit
// trail share: each entry's digest covers the digest before it and the entry's own text, so an
// entry removed, moved or rewritten breaks the digest of every entry after it.
#pragma once

#include <string>
#include <string_view>

namespace qelvo {

// 64 hex digits of the SHA-256 of these bytes.
std::string Sha256Hex(std::string_view bytes);

// Where a chain begins: the digest "before" its first entry (64 zeros).
inline constexpr std::string_view kChainStart =
    "0000000000000000000000000000000000000000000000000000000000000000";

// The digest of an entry whose text is entryText, following the entry whose digest is
// previousDigest (kChainStart for the first): SHA-256 over previousDigest, a line feed and
// the text.
std::string ChainDigest(std::string_view previousDigest, std::string_view entryText);

// Whether text is 64 lower-case hex digits.
bool IsSha256Hex(std::string_view text);

}  // namespace qelvo
