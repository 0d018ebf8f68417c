#pragma once
// Lines and the conversion for recording tests.
#include <string>

#include "core/settings.h"
#include "record/recording_engine.h"

namespace qelvo::test {

// A full acquisition line (without its LF).
inline const std::string kLine25C =
    "63369B, 0D1B71, 0D1B71, 800000, 800000, 800000, 800000\r";

// PROVISIONAL until the channel conversion is merged: fixed values.
inline LineConverter Converter(const LoggerSettings& /*settings*/) {
  return [](const std::string& /*line*/, int /*count*/) {
    ConvertedLine c;
    c.values = {24.5, 25.0, 25.1, 0, 0, 0, 0};
    return c;
  };
}

}  // namespace qelvo::test
