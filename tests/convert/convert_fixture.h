#pragma once
// Small builders for conversion tests: a settings record and acquisition lines.

#include <array>
#include <cstdint>
#include <string>

#include "core/numbers.h"
#include "core/settings.h"

namespace qelvo::testing {

// The defaults with the logger in temperature mode and every channel of one type.
inline LoggerSettings RecordOfType(int type) {
  SettingsRecords records;
  ApplyDefaults(records);
  LoggerSettings r = records[0];
  r.TcType = type;
  for (int ch = 1; ch < kChannelCount; ++ch) {
    r.ChannelType[static_cast<std::size_t>(ch)] = type;
  }
  return r;
}

// A line as the logger writes it: seven six-digit fields and a CR.
inline std::string Line(const std::array<std::uint32_t, 7>& raw) {
  std::string line;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    line += FormatC(i == 0 ? "%06X" : ", %06X", static_cast<unsigned>(raw[i]));
  }
  return line + "\r";
}

}  // namespace qelvo::testing
