/*
 * Wraps ConvertLatestLine in callables that take a line and a sample count. MakeLineConverter
 * works on a state the caller owns, while MakeRunLineConverter creates its own at the first call
 * and then delegates to the former.
 */
#include "record/line_conversion.h"

#include <memory>

#include "convert/conversion.h"

namespace qelvo {

LineConverter MakeLineConverter(const LoggerSettings& record0, ConversionState& state,
                                SampleInputsSource inputs) {
  return [&record0, &state, inputs = std::move(inputs)](const std::string& line, int sampleCount) {
    // Read anew at each call, so a changed input or Smoothing field takes effect with the next
    // line.
    const SampleInputs now = inputs ? inputs() : SampleInputs{false, {}, record0.Smoothing != 0};
    ConversionInputs in;
    in.trefOverride = now.trefOverride;
    in.trefText = now.trefText;
    in.smoothing = now.smoothing;
    in.sampleCount = sampleCount;
    const ConversionResult result = ConvertLatestLine(line, record0, in, state);
    ConvertedLine out;
    for (std::size_t ch = 0; ch < kChannelCount; ++ch) {
      out.values[ch] = result.ChannelValues[ch];
      out.status[ch] = result.ChannelStatus[ch];
      out.overRange[ch] = result.overRange[ch];
      out.millivolts[ch] = result.millivolts[ch];
    }
    out.trefNotANumber = result.trefNotANumber;
    return out;
  };
}

LineConverter MakeRunLineConverter(const LoggerSettings& record0,
                                   std::function<StartupConversion()> startup,
                                   SampleInputsSource inputs) {
  struct Run {
    std::unique_ptr<ConversionState> state;
    LineConverter convert;
  };
  // Shared because a std::function must be copyable and Run, with its unique_ptr, is not. Copies
  // of the converter therefore use one conversion state.
  auto run = std::make_shared<Run>();
  return [&record0, run, startup = std::move(startup), inputs = std::move(inputs)](
             const std::string& line, int sampleCount) {
    if (!run->state) {
      const StartupConversion s = startup();
      ConversionSetup setup;
      setup.millivoltMode = s.millivoltMode;
      for (std::size_t ch = 0; ch < kChannelCount; ++ch) {
        setup.countScale[ch] = s.countScale[ch];
      }
      // The state has to exist before the converter, which keeps a reference to it; on the heap
      // its address stays the same.
      run->state = std::make_unique<ConversionState>(setup);
      run->convert = MakeLineConverter(record0, *run->state, inputs);
    }
    return run->convert(line, sampleCount);
  };
}

}  // namespace qelvo
