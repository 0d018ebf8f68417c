#pragma once
// The logger's serial protocol: four three-byte commands, the configuration reply and the
// acquisition line. Pure functions over bytes; no port, no Qt.

#include <array>
#include <cstdint>
#include <string_view>

namespace qelvo {

// Input range in millivolts selected by a range index 0..7 (stored as written: 19.5313).
inline constexpr std::array<double, 8> RangeTable{2500.0, 1250.0, 625.0,   312.5,
                                                  156.25, 78.125, 39.0625, 19.5313};

// A type letter's position is its type index ("V" mV, K, R, J, S, T, B, "H" mixed).
inline constexpr std::string_view TypeLetters = "VKRJSTBH";

// The two raw values by which the logger marks an input without a valid reading.
inline constexpr std::uint32_t kRawNoReadingLow = 0x800000;
inline constexpr std::uint32_t kRawNoReadingHigh = 0x7FFFFF;

// The seven fields of one acquisition line and how many of them were read (0..7).
struct AcquisitionFields {
  std::array<std::uint32_t, 7> raw{};
  int count = 0;
};

// Reads "%X, %X, %X, %X, %X, %X, %X\r" from one line (without its LF; the CR may be
// there): hexadecimal fields separated by a comma and any white space. Reading stops at
// the first field that does not decode; count says how many did.
AcquisitionFields DecodeAcquisitionLine(std::string_view line);

}  // namespace qelvo
