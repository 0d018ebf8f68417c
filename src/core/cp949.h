#pragma once
// CP949 (Korean code page) <-> QString. Every text the system stores in a file or
// in the settings record is CP949; everything on screen is QString.

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace qelvo {

// Decodes CP949 bytes. A byte sequence that is not CP949 becomes U+FFFD; never fails.
QString FromCp949(std::string_view bytes);

// Encodes to CP949. A character that CP949 cannot hold becomes "?".
std::string ToCp949(const QString& text);

// Encodes to CP949 and cuts to at most maxBytes bytes, never inside a two-byte character.
std::string ToCp949Limited(const QString& text, std::size_t maxBytes);

// Cuts CP949 bytes to at most maxBytes without splitting a two-byte character.
std::string_view CutCp949(std::string_view bytes, std::size_t maxBytes);

}  // namespace qelvo
