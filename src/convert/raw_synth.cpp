#include "convert/raw_synth.h"

#include <cmath>

#include "convert/conversion.h"
#include "convert/thermocouple.h"

namespace qelvo {
namespace {

constexpr double kRawMax = 0xFFFFFF;
constexpr double kLargestCount = 8388606.0;  // one count inside the markers on each side

}  // namespace

std::uint32_t RawForColdJunction(double celsius, const LoggerSettings& settings) {
  // Inverse of cj = (5 / Vapp) * (slope * r0) + offset, r0 = raw0 * RangeMv[0] / 8388607.
  const double r0 =
      (celsius - ColdJunctionOffset) * settings.SupplyVoltage / (5.0 * ColdJunctionSlope);
  const double raw = std::round(r0 / (settings.RangeMv[0] / kFullScaleCount));
  if (!(raw >= 0.0)) {
    return 0;  // below zero, or not a number
  }
  if (raw > kRawMax) {
    return static_cast<std::uint32_t>(kRawMax);
  }
  return static_cast<std::uint32_t>(raw);
}

std::uint32_t RawForChannel(int channel, double celsiusOrMv, double coldJunctionCelsius,
                            const LoggerSettings& settings) {
  if (channel < 1 || channel > 6) {
    return kRawNoReadingHigh;
  }
  const auto i = static_cast<std::size_t>(channel);
  const int type = settings.ChannelType[i];
  double y = celsiusOrMv;
  if (settings.TcType != kTypeMv && type != kTypeMv) {
    const std::unique_ptr<Thermocouple> tc = CreateThermocouple(type);
    if (!tc) {
      return kRawNoReadingHigh;
    }
    const double emf = tc->TempToEmf(celsiusOrMv);
    if (tc->Status == kTcTemperatureTooLow) {
      return kRawNoReadingLow;
    }
    if (tc->Status != kTcOk) {
      return kRawNoReadingHigh;
    }
    const double eref = tc->TempToEmf(coldJunctionCelsius);
    if (tc->Status != kTcOk) {
      return kRawNoReadingHigh;
    }
    // The conversion adds the reference emf back to the measured one.
    y = emf - eref;
  }
  // Undo y = T1 * mv + T0, mv = A1 * (count * scale) + A0.
  const double mv = (y - settings.ConvT0[i]) / settings.ConvT1[i];
  const double scaled = (mv - settings.CorrA0) / settings.CorrA1;
  const double count = std::round(scaled / (settings.RangeMv[i] / kFullScaleCount));
  if (std::isnan(count)) {
    return kRawNoReadingHigh;
  }
  if (count > kLargestCount) {
    return kRawNoReadingHigh;
  }
  if (count < -kLargestCount) {
    return kRawNoReadingLow;
  }
  if (count >= 0.0) {
    return static_cast<std::uint32_t>(count);
  }
  // Negative counts read against 0xFFFFFF: -1 is 0xFFFFFE, -8388606 is 0x800001.
  return static_cast<std::uint32_t>(kRawMax + count);
}

}  // namespace qelvo
