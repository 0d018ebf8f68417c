// Any settings record, window inputs and acquisition lines through ConvertLatestLine, and
// any values through the raw-field synthesis: no crash, no value that is not a number, and a
// marker's side only on a channel without a reading.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "convert/conversion.h"
#include "convert/raw_synth.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  qelvo::SettingsRecords records;
  qelvo::ApplyDefaults(records);
  qelvo::LoggerSettings& r = records[0];
  r.TcType = in.ConsumeIntegralInRange<int>(-1, 8);
  for (std::size_t ch = 0; ch < 7; ++ch) {
    r.ChannelType[ch] = in.ConsumeIntegralInRange<int>(-1, 8);
    if (in.ConsumeBool()) {
      r.RangeMv[ch] = in.ConsumeFloatingPoint<double>();
      r.ConvT1[ch] = in.ConsumeFloatingPoint<double>();
      r.ConvT0[ch] = in.ConsumeFloatingPoint<double>();
    }
  }
  if (in.ConsumeBool()) {
    r.SupplyVoltage = in.ConsumeFloatingPoint<double>();
    r.CorrA1 = in.ConsumeFloatingPoint<double>();
    r.CorrA0 = in.ConsumeFloatingPoint<double>();
  }

  qelvo::ConversionState state(qelvo::SetupAtStartup(r));
  qelvo::ConversionInputs inputs;
  inputs.smoothing = in.ConsumeBool();
  inputs.trefOverride = in.ConsumeBool();
  const std::string tref = in.ConsumeRandomLengthString(16);
  inputs.trefText = tref;
  while (in.remaining_bytes() > 0) {
    inputs.sampleCount = in.ConsumeIntegralInRange<int>(0, 5);
    const std::string line = in.ConsumeRandomLengthString(80);
    const qelvo::ConversionResult out = qelvo::ConvertLatestLine(line, r, inputs, state);
    Check(out.fieldsRead >= 0 && out.fieldsRead <= 7);
    for (std::size_t ch = 0; ch < 7; ++ch) {
      const std::int32_t s = out.ChannelStatus[ch];
      Check(s == 0 || s == 1 || s == 3 || s == 4);
      Check(std::isfinite(out.ChannelValues[ch]));
      // A marker's side only ever stands beside a channel without a reading.
      Check(out.overRange[ch] == qelvo::OverRange::kNone || s == 1);
    }
    const double value = in.ConsumeFloatingPoint<double>();
    const double cj = in.ConsumeFloatingPoint<double>();
    Check(qelvo::RawForColdJunction(cj, r) <= 0xFFFFFFu);
    Check(qelvo::RawForChannel(in.ConsumeIntegralInRange<int>(-1, 8), value, cj, r) <= 0xFFFFFFu);
  }
  return 0;
}
