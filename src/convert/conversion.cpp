#include "convert/conversion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/numbers.h"
#include "link/protocol.h"

namespace qelvo {
namespace {

// What a logger can be set to: its supply voltage (Vapp) and its widest input range.
constexpr double kMaxSupplyVolts = 100.0;
constexpr double kMaxRangeMv = RangeTable[0];

// Every field is a 24-bit reading; anything wider did not come from the converter.
constexpr std::uint32_t kRawMax = 0xFFFFFF;
constexpr std::uint32_t kRawPositiveMax = 0x7FFFFF;

// The logger's supply voltage that the cold-junction sensor's calibration refers to.
constexpr double kSensorSupplyVolts = 5.0;

// Counts of a measuring field. Values above 0x7FFFFF are negative and read against
// 0xFFFFFF (not 0x1000000): 0xFFFFFF is 0 counts and 0x800001 is -8388606.
double SignedCount(std::uint32_t raw) {
  if (raw > kRawPositiveMax) {
    return static_cast<double>(static_cast<std::int64_t>(raw) - 0xFFFFFF);
  }
  return static_cast<double>(raw);
}

bool IsNoReading(std::uint32_t raw) {
  return raw == kRawNoReadingLow || raw == kRawNoReadingHigh || raw > kRawMax;
}

// Stores the valid reading v of channel i: from the second sample of a recording on, with
// smoothing on, blended two to one with the smoothing's previous unrounded value, unless the
// channel's previous sample had no valid reading. The slot gets the blend (channels 1 and 2
// are truncated afterwards, for what is stored and shown only). False, with the channel
// marked as having no reading to blend with, when the result would not be a finite number
// (values near the limits of a double from a damaged record).
bool StoreSmoothed(std::size_t i, double v, const ConversionInputs& inputs,
                   ConversionState& state) {
  const bool blend = inputs.sampleCount > 0 && inputs.smoothing && state.SmoothedValid[i];
  // (2 * v + previous) / 3, written so that a steady input settles on v itself rather than
  // an ulp beside it (which the truncation would turn into a tenth less) and so that two
  // huge values of one sign do not overflow.
  const double stored = blend ? v + (state.Smoothed[i] - v) / 3.0 : v;
  if (!std::isfinite(stored)) {
    state.SmoothedValid[i] = false;
    return false;
  }
  state.Smoothed[i] = stored;
  state.SmoothedValid[i] = true;
  state.ChannelValues[i] = stored;
  return true;
}

// A sample of channel i without a valid reading: value v (the marker, or 0.0 for an emf out
// of the type's range) and the status; the next valid reading is stored unblended.
void StoreNoReading(std::size_t i, double v, std::int32_t status, ConversionState& state) {
  state.ChannelValues[i] = v;
  state.ChannelStatus[i] = status;
  state.SmoothedValid[i] = false;
}

// Truncation toward zero to one decimal (25.37 -> 25.3, -25.37 -> -25.3); never -0.0.
double TruncateToTenth(double v) {
  const double scaled = v * 10.0;
  if (!std::isfinite(scaled)) {
    return v;  // so large that it has no decimals anyway
  }
  return std::trunc(scaled) * 0.1 + 0.0;
}

// The step filter. A jump is a glitch until kColdJunctionSettleReadings readings in a row
// agree with each other; a single glitch between them starts the run again from the
// readings after it that agree with the newest.
double FilterColdJunctionStep(double cj, int sampleCount, ConversionState& state) {
  std::vector<double>& run = state.DiscardedColdJunction;
  if (sampleCount <= 2 || !(std::fabs(cj - state.PrevColdJunction) > kColdJunctionStepLimit)) {
    run.clear();
    return cj;
  }
  const auto disagrees = [cj](double earlier) {
    return !(std::fabs(cj - earlier) <= kColdJunctionStepLimit);
  };
  // Keep the newest readings before this one that all agree with it.
  const auto last = std::find_if(run.rbegin(), run.rend(), disagrees);
  run.erase(run.begin(), last.base());
  run.push_back(cj);
  if (static_cast<int>(run.size()) >= kColdJunctionSettleReadings) {
    run.clear();
    return cj;
  }
  return state.PrevColdJunction;
}

}  // namespace

bool PlausibleSupply(double volts) { return volts > 0.0 && volts <= kMaxSupplyVolts; }

// NaN fails every comparison.
bool PlausibleCountScale(double mvPerCount) {
  return mvPerCount > 0.0 && mvPerCount <= kMaxRangeMv / kFullScaleCount;
}

bool PlausibleRange(double millivolts) { return PlausibleCountScale(millivolts / kFullScaleCount); }

double ColdJunctionOfField(std::uint32_t raw0, double supplyVoltage, double countScale0) {
  const double r0 = static_cast<double>(raw0) * countScale0;
  return (kSensorSupplyVolts / supplyVoltage) * (ColdJunctionSlope * r0) + ColdJunctionOffset;
}

ConversionSetup SetupAtStartup(const LoggerSettings& record0) {
  ConversionSetup setup;
  setup.millivoltMode = record0.TcType == kTypeMv;
  for (std::size_t i = 0; i < setup.countScale.size(); ++i) {
    setup.countScale[i] = record0.RangeMv[i] / kFullScaleCount;
  }
  return setup;
}

Thermocouple* ThermocoupleSet::Converter(int typeIndex) {
  if (typeIndex < kTypeK || typeIndex > kTypeB) {
    return nullptr;
  }
  auto& slot = instances_[static_cast<std::size_t>(typeIndex - kTypeK)];
  if (!slot) {
    slot = CreateThermocouple(typeIndex);
  }
  return slot.get();
}

std::int32_t ThermocoupleSet::ReferenceEmf(int typeIndex, double& eref, double tref) {
  Thermocouple* tc = Converter(typeIndex);
  if (tc == nullptr) {
    return kReadingInvalid;
  }
  eref = tc->TempToEmf(tref);
  return tc->Status;
}

std::int32_t ThermocoupleSet::EmfToTemperature(int typeIndex, double& t, double eref, double emf) {
  Thermocouple* tc = Converter(typeIndex);
  if (tc == nullptr) {
    return kReadingInvalid;
  }
  t = tc->EmfToTemp(eref, emf);
  return tc->Status;
}

ConversionResult ConvertLatestLine(std::string_view line, const LoggerSettings& record0,
                                   const ConversionInputs& inputs, ConversionState& state) {
  ConversionResult result;
  AcquisitionFields fields = DecodeAcquisitionLine(line);
  result.fieldsRead = fields.count;
  // A line whose seven fields do not all decode (other separators, garbage of the right
  // length) is no reading on any channel, never a value read from part of it.
  if (fields.count < kReadingCount) {
    fields.count = 0;
  }

  ChannelValueArray& values = state.ChannelValues;
  ChannelStatusArray& status = state.ChannelStatus;
  const ChannelValueArray& scale = state.setup.countScale;

  // Channel 0, the reference input. A field that was not read, or a value that cannot be
  // a temperature (a supply voltage of zero), leaves the slot's old value with status 1
  // and PrevColdJunction as it was.
  const bool referenceRead = fields.count >= 1 && fields.raw[0] <= kRawMax &&
                             PlausibleCountScale(scale[0]) &&
                             (state.setup.millivoltMode || PlausibleSupply(record0.SupplyVoltage));
  const double r0 = static_cast<double>(fields.raw[0]) * scale[0];
  std::optional<double> coldJunction;
  result.millivolts[0] = state.setup.millivoltMode;
  if (state.setup.millivoltMode) {
    if (referenceRead && std::isfinite(r0)) {
      values[0] = r0;
      status[0] = kReadingValid;
    } else {
      status[0] = kReadingInvalid;
    }
  } else if (referenceRead) {
    double cj = ColdJunctionOfField(fields.raw[0], record0.SupplyVoltage, scale[0]);
    cj = FilterColdJunctionStep(cj, inputs.sampleCount, state);
    if (std::isfinite(cj)) {
      coldJunction = cj;
      values[0] = cj;
      status[0] = kReadingValid;
    } else {
      status[0] = kReadingInvalid;
    }
  } else {
    status[0] = kReadingInvalid;
  }

  // The override's number, read once: it is the same text for every channel.
  std::optional<double> overrideTref;
  if (inputs.trefOverride && !state.setup.millivoltMode) {
    overrideTref = ParseNumber(inputs.trefText);
  }

  for (int ch = 1; ch < kReadingCount; ++ch) {
    const auto i = static_cast<std::size_t>(ch);
    const bool millivolts = state.setup.millivoltMode || record0.ChannelType[i] == kTypeMv;
    result.millivolts[i] = millivolts;
    if (ch >= fields.count || IsNoReading(fields.raw[i]) || !PlausibleCountScale(scale[i])) {
      StoreNoReading(i, InvalidReading, kReadingInvalid, state);
      if (ch < fields.count && !millivolts) {
        result.overRange[i] = fields.raw[i] == kRawNoReadingHigh  ? OverRange::kAbove
                              : fields.raw[i] == kRawNoReadingLow ? OverRange::kBelow
                                                                  : OverRange::kNone;
      }
      continue;
    }
    const double mv = record0.CorrA1 * (SignedCount(fields.raw[i]) * scale[i]) + record0.CorrA0;
    const double y = record0.ConvT1[i] * mv + record0.ConvT0[i];

    const int type = record0.ChannelType[i];
    if (millivolts) {
      if (StoreSmoothed(i, y, inputs, state)) {
        status[i] = kReadingValid;
      } else {
        StoreNoReading(i, InvalidReading, kReadingInvalid, state);
      }
      continue;
    }

    double tref = std::numeric_limits<double>::quiet_NaN();  // no reference: status 1 below
    if (overrideTref) {
      tref = *overrideTref;
    } else {
      if (inputs.trefOverride) {
        // Rather than lose the sample, compensate with the measured cold junction.
        result.trefNotANumber = true;
      }
      if (coldJunction) {
        tref = *coldJunction;
      }
    }
    double eref = 0.0;
    if (state.TypeInstances.ReferenceEmf(type, eref, tref) != kTcOk) {
      StoreNoReading(i, InvalidReading, kReadingInvalid, state);
      continue;
    }
    double t = 0.0;
    const std::int32_t converted = state.TypeInstances.EmfToTemperature(type, t, eref, y);
    if (converted != kReadingValid) {
      StoreNoReading(i, t, converted, state);  // 0.0: the emf is outside the type's range
    } else if (StoreSmoothed(i, t, inputs, state)) {
      status[i] = kReadingValid;
    } else {
      StoreNoReading(i, InvalidReading, kReadingInvalid, state);  // too large to blend with
    }
  }

  if (coldJunction) {
    state.PrevColdJunction = *coldJunction;
  }

  // Channels 1 and 2 are kept to one decimal whatever their status.
  values[1] = TruncateToTenth(values[1]);
  values[2] = TruncateToTenth(values[2]);

  result.ChannelValues = values;
  result.ChannelStatus = status;
  return result;
}

}  // namespace qelvo
