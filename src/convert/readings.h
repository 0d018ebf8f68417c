#pragma once
// The converted values of one sample as every consumer sees them: seven values (channel 0
// the reference input, channels 1 to 6 the measuring inputs) and seven statuses. A
// nonzero status means the slot holds no valid value.

#include <array>
#include <cstdint>

namespace qelvo {

inline constexpr int kReadingCount = 7;

// The value stored for a channel without a valid reading; the chart plots it and the
// text export recognises it. Its bits are 0xBF1D26817408E659.
inline constexpr double InvalidReading = -0.0001112;

// ChannelStatus codes.
inline constexpr std::int32_t kReadingValid = 0;
inline constexpr std::int32_t kReadingInvalid = 1;     // no reading, no reference, no converter
inline constexpr std::int32_t kReadingEmfTooLow = 3;   // below the type's inverse range
inline constexpr std::int32_t kReadingEmfTooHigh = 4;  // above the type's inverse range

// Which end of its input range a channel is past when the logger sends a no-reading marker
// for it (0x7FFFFF above the top, 0x800000 below the bottom). Not a status: the channel keeps
// status 1 and the marker value; the alarm check uses the side to tell a thermocouple that is
// too hot (or too cold) to measure from one that gives no reading at all.
enum class OverRange : std::int8_t { kNone, kBelow, kAbove };

// The unit a channel's value is in: deg C for a thermocouple channel, millivolts for one
// read as a voltage.
enum class ReadingUnit : std::int8_t { kCelsius, kMillivolts };

using ChannelValueArray = std::array<double, kReadingCount>;
using ChannelStatusArray = std::array<std::int32_t, kReadingCount>;
using ChannelOverRangeArray = std::array<OverRange, kReadingCount>;

}  // namespace qelvo
