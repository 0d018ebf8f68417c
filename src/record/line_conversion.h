#pragma once
// The engine's conversion call bound to the channel conversion of logger 0: the run's
// conversion state (kept across recordings) and the window's inputs read at each sample.

#include <functional>
#include <string>

#include "convert/conversion.h"
#include "core/settings.h"
#include "record/recording_engine.h"

namespace qelvo {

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

}  // namespace qelvo
