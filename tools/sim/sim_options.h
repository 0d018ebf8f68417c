#pragma once
// The simulated logger's configuration: what it answers to "DC\r" and how each channel's
// temperature (or voltage) runs over time.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"

namespace qelvo::sim {

// How one input's value runs over time (seconds since the simulator started).
struct Profile {
  enum class Kind { Constant, Ramp, Sine, NoReadingHigh, NoReadingLow };
  Kind kind = Kind::Constant;
  double value = 25.0;     // constant value, ramp start, sine mean
  double slope = 0.0;      // ramp: change per minute
  double amplitude = 0.0;  // sine
  double periodS = 60.0;   // sine
  double At(double seconds) const;
};

// "25", "const:25", "ramp:20:0.5" (start, per minute), "sine:100:10:60" (mean, amplitude,
// period in seconds), "none" (0x7FFFFF), "none-low" (0x800000).
std::optional<Profile> ParseProfile(const std::string& text);

struct Options {
  std::string portMap;  // with port: write "COMn=<device>" into this port map file
  int port = 0;
  std::string model = "QYXR-4400";
  std::string serial = "A30000";
  std::array<int, 7> ranges{0, 6, 6, 6, 6, 6, 6};  // the sensor on 2500 mV
  std::string letters = "KKKKKKK";
  std::string a1 = "1";
  std::string a0 = "0";
  std::string vapp = "5";
  std::optional<std::string> t1;  // "a,b,c,d,e,f"; both or neither are sent
  std::optional<std::string> t0;
  double linesPerSecond = 1.0;
  Profile coldJunction;               // 25 deg C
  std::array<Profile, 7> channels{};  // 1..6: 25 deg C (or mV on voltage channels)
};

// Parses the command line; on an error returns nothing and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const kUsage;

// The configuration reply of these options, byte for byte.
std::string ConfigurationReplyBytes(const Options& options);

// The settings record a recorder would hold after reading this logger's configuration:
// what the raw fields are computed against.
LoggerSettings SettingsOf(const Options& options);

// One acquisition line (55 bytes, without its LF) at `seconds`.
std::string LineAt(const Options& options, const LoggerSettings& settings, double seconds);

}  // namespace qelvo::sim
