#pragma once
// The other direction of the channel conversion: the raw 24-bit fields a logger sends for
// given temperatures or voltages, for the logger simulator and for tests. Reading the
// fields back with ConvertLatestLine (same record, a steady input) gives the values asked
// for, within the converter's resolution, the inverse functions' published accuracy and
// the one-decimal truncation of channels 1 and 2.

#include <cstdint>

#include "core/settings.h"
#include "link/protocol.h"  // kRawNoReadingLow (0x800000) and kRawNoReadingHigh (0x7FFFFF)

namespace qelvo {

// Field 0: the reading of the cold-junction sensor at `celsius`, with the record's
// SupplyVoltage and RangeMv[0] (the sensor's field takes no voltage correction). Clamped
// to 0 .. 0xFFFFFF.
std::uint32_t RawForColdJunction(double celsius, const LoggerSettings& settings);

// Field `channel` (1..6). A thermocouple channel (TcType not mV and ChannelType 1..6)
// takes `celsiusOrMv` in deg C and carries the emf between it and the cold junction at
// `coldJunctionCelsius`; any other channel takes millivolts. CorrA1/CorrA0,
// ConvT1/ConvT0 and RangeMv of the channel are undone. Of the counts near the exact one,
// the field is the one whose reading is at the value or just past it (away from zero), so
// that channels 1 and 2, truncated to one decimal, show the value asked for. Beyond the
// type's table the emf continues along the table's last slope, so temperatures past the
// inverse function's range read with status 3 or 4; only an emf beyond the channel's input
// range gives the no-reading marker of its side (0x7FFFFF above, 0x800000 below). A
// temperature that is not a number gives 0x800000; a cold junction outside the type's table,
// a type index without a converter, a channel outside 1..6 or settings that cannot be
// inverted (a zero slope or range) give 0x7FFFFF.
std::uint32_t RawForChannel(int channel, double celsiusOrMv, double coldJunctionCelsius,
                            const LoggerSettings& settings);

}  // namespace qelvo
