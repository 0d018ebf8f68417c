#pragma once
// The colour of each measuring channel wherever a channel is drawn: the window's chart and
// its legend (and so the window's picture), and the report's chart. Six colours that stay
// apart for the common kinds of colour blindness (Okabe and Ito's palette); channel 1 keeps
// the blue it has always had, the high-limit line its red.

#include <array>
#include <cstdint>

namespace qelvo {

struct PaletteColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

inline constexpr int kPaletteChannelCount = 6;

// Index n-1 for channel n.
inline constexpr std::array<PaletteColor, kPaletteChannelCount> kChannelColors{{
    {0x00, 0x72, 0xB2},  // blue
    {0xE6, 0x9F, 0x00},  // orange
    {0x00, 0x9E, 0x73},  // bluish green
    {0xCC, 0x79, 0xA7},  // reddish purple
    {0x56, 0xB4, 0xE9},  // sky blue
    {0xD5, 0x5E, 0x00},  // vermillion
}};

// The high alarm limit's line.
inline constexpr PaletteColor kHighLimitColor{0xFF, 0x00, 0x00};

// The colour of channel 1..6 (channel 1's for any other number).
constexpr PaletteColor ChannelColor(int channel) {
  return channel >= 1 && channel <= kPaletteChannelCount
             ? kChannelColors[static_cast<std::size_t>(channel - 1)]
             : kChannelColors[0];
}

}  // namespace qelvo
