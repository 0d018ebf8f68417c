#pragma once
// Lines and the conversion for recording tests.

#include <memory>
#include <string>

#include "convert/conversion.h"
#include "convert/raw_synth.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "record/line_conversion.h"
#include "record/recording_engine.h"

namespace qelvo::test {

// The line a logger with these settings sends for a cold junction and channels 1 and 2 at
// the given temperatures (channels 3 to 6 without a reading).
inline std::string LineAt(const LoggerSettings& s, double coldJunction, double ch1, double ch2) {
  std::string line = FormatC("%06X", static_cast<unsigned>(RawForColdJunction(coldJunction, s)));
  for (int ch = 1; ch <= 6; ++ch) {
    const unsigned raw = ch == 1   ? RawForChannel(1, ch1, coldJunction, s)
                         : ch == 2 ? RawForChannel(2, ch2, coldJunction, s)
                                   : kRawNoReadingLow;
    line += FormatC(", %06X", raw);
  }
  return line + "\r";
}

// The real channel conversion with a conversion state of its own.
inline LineConverter Converter(const LoggerSettings& s) {
  auto state = std::make_shared<ConversionState>(SetupAtStartup(s));
  LineConverter convert = MakeLineConverter(s, *state);
  return [state, convert](const std::string& line, int count) { return convert(line, count); };
}

}  // namespace qelvo::test
