#include "record/line_conversion.h"

namespace qelvo {

LineConverter MakeLineConverter(const LoggerSettings& record0, ConversionState& state,
                                SampleInputsSource inputs) {
  return [&record0, &state, inputs = std::move(inputs)](const std::string& line,
                                                         int sampleCount) {
    const SampleInputs now = inputs ? inputs() : SampleInputs{false, {}, record0.Smoothing != 0};
    ConversionInputs in;
    in.trefOverride = now.trefOverride;
    in.trefText = now.trefText;
    in.smoothing = now.smoothing;
    in.sampleCount = sampleCount;
    const ConversionResult result = ConvertLatestLine(line, record0, in, state);
    ConvertedLine out;
    for (int ch = 0; ch < kChannelCount; ++ch) {
      out.values[ch] = result.ChannelValues[ch];
      out.status[ch] = result.ChannelStatus[ch];
    }
    out.trefNotANumber = result.trefNotANumber;
    return out;
  };
}

}  // namespace qelvo
