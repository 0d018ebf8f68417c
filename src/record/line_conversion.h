#pragma once
// The engine's conversion call bound to the channel conversion of logger 0: the run's
// conversion state (kept across recordings) and the window's inputs read at each sample.

#include <array>
#include <functional>
#include <string>

#include "core/settings.h"
#include "record/recording_engine.h"

namespace qelvo {

struct ConversionState;

// The inputs the window owns, as they stand at the moment of a sample.
struct SampleInputs {
  bool trefOverride = false;  // "Use" checked in the cold-junction group
  std::string trefText;       // the text of the Tref edit (UTF-8)
  bool smoothing = true;      // "Data Smoothing"
};
using SampleInputsSource = std::function<SampleInputs()>;

// `record0` and `state` must outlive the converter. Without a source of inputs (the headless
// recorder) the override is off and smoothing follows the record's Smoothing field.
LineConverter MakeLineConverter(const LoggerSettings& record0, ConversionState& state,
                                SampleInputsSource inputs = {});

// What start-up derived for the conversion: mV mode and the millivolts per count.
struct StartupConversion {
  bool millivoltMode = false;
  std::array<double, kChannelCount> countScale{};
};

// A converter with a conversion state of its own, made at the first sample from what
// `startup` returns then, and kept for the life of the converter (across recordings).
LineConverter MakeRunLineConverter(const LoggerSettings& record0,
                                   std::function<StartupConversion()> startup,
                                   SampleInputsSource inputs = {});

}  // namespace qelvo
