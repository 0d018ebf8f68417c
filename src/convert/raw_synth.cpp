#include "convert/raw_synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "convert/conversion.h"
#include "convert/thermocouple.h"

namespace qelvo {
namespace {

constexpr double kRawMax = 0xFFFFFF;
constexpr double kLargestCount = 8388606.0;  // one count inside the markers on each side
// The count search: Newton steps first (the inverse function differs from the reference
// function by up to a few hundredths of a degree, hundreds of counts), then single counts.
constexpr int kMaxNewtonSteps = 8;
constexpr int kMaxCountSteps = 64;

// The emf of the type at t, continued beyond the type's table along the slope of its last
// degree, so that a temperature profile can drive the logger's input past the inverse
// function's range (statuses 3 and 4) and, further on, past its input range (the markers).
// Nothing for a temperature that is not a number.
std::optional<double> SynthesisedEmf(Thermocouple& tc, double t) {
  const double emf = tc.TempToEmf(t);
  if (tc.Status == kTcOk) {
    return emf;
  }
  if (!std::isfinite(t)) {
    return std::nullopt;
  }
  // Every type's table holds 0 deg C: the table's end lies between 0 and t.
  double inside = 0.0;
  double outside = t;
  for (int i = 0; i < 200 && inside != outside; ++i) {
    const double middle = inside + (outside - inside) / 2.0;
    if (middle == inside || middle == outside) {
      break;
    }
    tc.TempToEmf(middle);
    (tc.Status == kTcOk ? inside : outside) = middle;
  }
  const double step = t > inside ? -1.0 : 1.0;
  const double endEmf = tc.TempToEmf(inside);
  const double previousEmf = tc.TempToEmf(inside + step);
  if (tc.Status != kTcOk) {
    return std::nullopt;
  }
  const double slope = (endEmf - previousEmf) / -step;  // mV per deg C at the table's end
  return endEmf + slope * (t - inside);
}

// Chooses, near `count`, the count whose reading is at the target or just past it away from
// zero: channels 1 and 2 are truncated toward zero to one decimal, so a reading a hair short
// of 100.0 would show 99.9. `reading` gives nothing where the count reads as no value.
double CountAtOrPastTarget(double count, double target,
                           const std::function<std::optional<double>(double)>& reading) {
  for (int i = 0; i < kMaxNewtonSteps; ++i) {
    const std::optional<double> here = reading(count);
    const std::optional<double> next = reading(count + 1.0);
    if (!here || !next || *here == *next) {
      return count;
    }
    const double steps = std::round((target - *here) / (*next - *here));
    if (!(std::fabs(steps) >= 1.0 && std::fabs(steps) <= kLargestCount)) {
      break;
    }
    count = std::clamp(count + steps, -kLargestCount, kLargestCount);
  }
  const std::optional<double> here = reading(count);
  const std::optional<double> next = reading(count + 1.0);
  if (!here || !next || *here == *next) {
    return count;
  }
  // `up`: the step that makes the reading move away from zero on the target's side.
  const bool risingWithCount = *next > *here;
  const bool targetNegative = target < 0.0;
  const double up = risingWithCount != targetNegative ? 1.0 : -1.0;
  const auto reached = [&](double c) {
    const std::optional<double> v = reading(c);
    return v && (targetNegative ? *v <= target : *v >= target);
  };
  for (int i = 0; i < kMaxCountSteps && !reached(count); ++i) {
    count += up;
  }
  for (int i = 0; i < kMaxCountSteps && reached(count - up); ++i) {
    count -= up;
  }
  return count;
}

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
  const double countScale = settings.RangeMv[i] / kFullScaleCount;
  // y = T1 * mv + T0, mv = A1 * (count * scale) + A0, as the conversion computes it.
  const auto yOfCount = [&](double count) {
    return settings.ConvT1[i] * (settings.CorrA1 * (count * countScale) + settings.CorrA0) +
           settings.ConvT0[i];
  };
  double y = celsiusOrMv;
  std::function<std::optional<double>(double)> reading = [&](double count) {
    return std::optional<double>(yOfCount(count));
  };
  std::unique_ptr<Thermocouple> tc;
  double erefRead = 0.0;
  if (settings.TcType != kTypeMv && type != kTypeMv) {
    tc = CreateThermocouple(type);
    if (!tc) {
      return kRawNoReadingHigh;
    }
    const std::optional<double> emf = SynthesisedEmf(*tc, celsiusOrMv);
    if (!emf) {
      return kRawNoReadingLow;  // not a temperature
    }
    const double eref = tc->TempToEmf(coldJunctionCelsius);
    if (tc->Status != kTcOk) {
      return kRawNoReadingHigh;
    }
    // The conversion adds the reference emf back to the measured one.
    y = *emf - eref;
    // ... with the reference it reads from field 0, which is a count, not the exact value.
    double cjRead =
        ColdJunctionOfField(RawForColdJunction(coldJunctionCelsius, settings),
                            settings.SupplyVoltage, settings.RangeMv[0] / kFullScaleCount);
    if (!std::isfinite(cjRead)) {
      cjRead = coldJunctionCelsius;
    }
    erefRead = tc->TempToEmf(cjRead);
    if (tc->Status != kTcOk) {
      erefRead = eref;
    }
    reading = [&](double count) -> std::optional<double> {
      const double t = tc->EmfToTemp(erefRead, yOfCount(count));
      return tc->Status == kTcOk ? std::optional<double>(t) : std::nullopt;
    };
  }
  // Undo y = T1 * mv + T0, mv = A1 * (count * scale) + A0.
  const double mv = (y - settings.ConvT0[i]) / settings.ConvT1[i];
  const double scaled = (mv - settings.CorrA0) / settings.CorrA1;
  double count = std::round(scaled / countScale);
  if (std::isnan(count)) {
    return kRawNoReadingHigh;
  }
  // The input saturates at its range: beyond it the logger sends its markers.
  if (count > kLargestCount) {
    return kRawNoReadingHigh;
  }
  if (count < -kLargestCount) {
    return kRawNoReadingLow;
  }
  count =
      std::clamp(CountAtOrPastTarget(count, celsiusOrMv, reading), -kLargestCount, kLargestCount);
  if (count >= 0.0) {
    return static_cast<std::uint32_t>(count);
  }
  // Negative counts read against 0xFFFFFF: -1 is 0xFFFFFE, -8388606 is 0x800001.
  return static_cast<std::uint32_t>(kRawMax + count);
}

}  // namespace qelvo
