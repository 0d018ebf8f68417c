#pragma once
// Channel conversion: one acquisition line of the logger into the cold-junction
// temperature and six channel readings (deg C for thermocouple channels, mV for voltage
// channels), each with a status. Plain values in, plain values out: the window passes its
// inputs as arguments and keeps the state that lives from sample to sample.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "convert/readings.h"
#include "convert/thermocouple.h"
#include "core/settings.h"

namespace qelvo {

// The cold-junction sensor gives -40 deg C at 475 mV and 85 deg C at 3288 mV (on a 5 V
// supply): ColdJunctionSlope deg C per mV and ColdJunctionOffset deg C.
inline constexpr double ColdJunctionSlope = (85.0 - (-40.0)) / (3288.0 - 475.0);
inline constexpr double ColdJunctionOffset = 85.0 - 3288.0 * ColdJunctionSlope;

// A cold-junction reading that differs from the last accepted one by more than this
// (deg C) is discarded as a glitch from the fourth sample of a recording on, unless it is the
// last of kColdJunctionSettleReadings discarded readings in a row that agree with each other
// within the same limit: then the temperature has really moved, and that reading is taken.
inline constexpr double kColdJunctionStepLimit = 10.0;
inline constexpr int kColdJunctionSettleReadings = 3;

// What a logger can be set to. A settings value outside (a supply voltage of infinity, a range
// of 1e308 mV from a damaged file) gives no reading on the channels it concerns, never a
// plausible number; the Configuration page marks such a field with the same decision.
// PlausibleSupply: the supply voltage (Vapp, volts). PlausibleCountScale: mV per count of a
// channel (CountScale). PlausibleRange: an input range in mV, as its count scale.
bool PlausibleSupply(double volts);
bool PlausibleCountScale(double mvPerCount);
bool PlausibleRange(double millivolts);

// The cold-junction temperature of field 0 (before the step filter): `countScale0` is mV per
// count of channel 0, `supplyVoltage` the logger's Vapp. Not finite for a zero supply.
double ColdJunctionOfField(std::uint32_t raw0, double supplyVoltage, double countScale0);

// What start-up derives once from record 0 and keeps for the run: a later change of
// TcType or RangeMv applies from the next start.
struct ConversionSetup {
  bool millivoltMode = false;      // CurrentTypeName[0] is "mV"
  ChannelValueArray countScale{};  // CountScale[0]: mV per count, RangeMv / 8388607
};
ConversionSetup SetupAtStartup(const LoggerSettings& record0);

// One converter per type index 1..6, created on first use and shared by all channels.
class ThermocoupleSet {
 public:
  // The emf (mV) of the type at tref (deg C) into eref. Returns the converter's status
  // (0, 1 or 2), or 1 without writing eref when the type index is not 1..6.
  std::int32_t ReferenceEmf(int typeIndex, double& eref, double tref);
  // The temperature of the emf sum eref + emf into t (0.0 on a range error). Returns the
  // converter's status (0, 3 or 4), or 1 without writing t when the index is not 1..6.
  std::int32_t EmfToTemperature(int typeIndex, double& t, double eref, double emf);

  // The converter of a type index 1..6, or null.
  Thermocouple* Converter(int typeIndex);

 private:
  std::array<std::unique_ptr<Thermocouple>, 6> instances_;
};

// What survives from sample to sample, for the whole run (also across recordings).
struct ConversionState {
  explicit ConversionState(const ConversionSetup& s) : setup(s) {}

  ConversionSetup setup;
  ChannelValueArray ChannelValues{};  // 0.0 at program start
  ChannelStatusArray ChannelStatus{kReadingInvalid, kReadingInvalid, kReadingInvalid,
                                   kReadingInvalid, kReadingInvalid, kReadingInvalid,
                                   kReadingInvalid};
  double PrevColdJunction = 0.0;  // last accepted cold-junction temperature; never reset
  // The smoothing's own state per channel: the blend before any truncation, and whether it
  // holds a valid reading of this recording to blend the next one with. A sample without a
  // valid reading (a marker, a range error, a failed conversion) clears the flag, so the next
  // valid reading starts the blend again, as the first sample of a recording does.
  ChannelValueArray Smoothed{};
  std::array<bool, kReadingCount> SmoothedValid{};
  // The readings discarded in a row since then that agree with each other, oldest first.
  std::vector<double> DiscardedColdJunction;
  ThermocoupleSet TypeInstances;
};

// The window's inputs at the moment of the sample.
struct ConversionInputs {
  bool trefOverride = false;  // "Use" checked in the cold-junction group
  std::string_view trefText;  // the text of the Tref edit (UTF-8)
  bool smoothing = true;      // "Data Smoothing"
  int sampleCount = 0;        // samples taken since this recording started (0 = first)
};

struct ConversionResult {
  ChannelValueArray ChannelValues{};
  ChannelStatusArray ChannelStatus{};
  // The override was checked but its text is not a number: the thermocouple channels of
  // this sample were compensated with the measured cold-junction temperature instead.
  bool trefNotANumber = false;
  // Fields of the line that decoded (7 for a well-formed line). A line with fewer is no
  // reading on every channel: each gets status 1, channel 0 keeps its old value.
  int fieldsRead = 0;
  // Thermocouple channels (status 1) whose field was a marker: the side of the input range
  // the emf is past. kNone on every other channel.
  ChannelOverRangeArray overRange{};
  // The channels this conversion gave in millivolts (the logger in mV mode, or a voltage
  // channel); every other channel is in deg C. Fixed per sample: a readout during a recording
  // changes the types of later samples only as far as the conversion itself follows it.
  std::array<bool, kReadingCount> millivolts{};
};

// Converts one acquisition line with logger record 0. Updates state (values, statuses,
// PrevColdJunction) and returns the new values and statuses with what went wrong.
ConversionResult ConvertLatestLine(std::string_view line, const LoggerSettings& record0,
                                   const ConversionInputs& inputs, ConversionState& state);

}  // namespace qelvo
