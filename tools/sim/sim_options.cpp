/*
 * Turns the command line into Options, and Options into the bytes the simulated logger sends.
 * ParseOptions checks the words and reads channel profiles through ParseProfile;
 * ConfigurationReplyBytes writes the reply to a configuration request. SettingsOf decodes that
 * same reply to get the settings that LineAt needs to turn profile values at a given second into
 * raw counts. Lines and reply therefore come from one set of options.
 */
#include "sim_options.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

#include "convert/raw_synth.h"
#include "core/numbers.h"
#include "link/protocol.h"

namespace qelvo::sim {
namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  // getline yields no empty part after a final separator, so it is added here: "1,2," gives three
  // parts, and a list with a trailing comma fails the callers' count or number checks.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

std::optional<double> Number(const std::string& text) { return ParseNumber(text); }

// A text the logger can send as one token: printable, no blank.
bool IsToken(const std::string& text, std::size_t maxBytes) {
  if (text.empty() || text.size() > maxBytes) return false;
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and are refused here too.
    if (c <= ' ' || c == 0x7F) return false;
  }
  return true;
}

bool IsNumberList(const std::string& text) {
  const auto parts = Split(text, ',');
  if (parts.size() != 6) return false;
  for (const auto& p : parts) {
    if (!Number(p)) return false;
  }
  return true;
}

}  // namespace

const char* const kUsage =
    "usage: qelvo-logger-sim [options]\n"
    "  Opens a pseudo-terminal, prints its device path as the first line and speaks the\n"
    "  logger protocol on it. Commands received are logged on standard error.\n"
    "  --port-map FILE --port COMn   write COMn=<device> into the port map FILE\n"
    "  --model TEXT --serial TEXT    identity (default QYXR-4400, A30000)\n"
    "  --types LETTERS               7 type letters of VKRJSTBH, channel 0 first (KKKKKKK)\n"
    "  --ranges I,I,I,I,I,I,I        7 range indexes 0..7, channel 0 first (0,6,6,6,6,6,6:\n"
    "                                2500 mV for the sensor, 39.0625 mV for the inputs)\n"
    "  --a1 X --a0 X --vapp X        correction gain, offset, supply volts (1, 0, 5)\n"
    "  --t1 A,B,C,D,E,F --t0 ...     per-channel conversion lines (both or neither)\n"
    "  --rate N                      acquisition lines per second (1)\n"
    "  --cold PROFILE                cold-junction temperature (25)\n"
    "  --channel N=PROFILE           channel 1..6 (25; mV on voltage channels)\n"
    "  --all PROFILE                 every channel 1..6\n"
    "  PROFILE: 25 | const:25 | ramp:START:PER_MINUTE | sine:MEAN:AMPLITUDE:PERIOD_S |\n"
    "           none (no reading, 7FFFFF) | none-low (800000)\n"
    "  Faults, one per line on standard input: burst | truncate | garbage |\n"
    "  separators (\"; \" between the fields) | silence [SECONDS] | resume (ends\n"
    "  silence and separators) | hangup | reopen [DELAY_S] | quit\n";

// The value at a time in seconds since the start. A ramp's slope is per minute: ramp:20:6 at 30 s
// gives 20 + 6 * 30 / 60 = 23. A sine starts at its mean: sine:25:10:60 at 15 s, a quarter period,
// gives 35. ParseProfile accepts only a period above 0, which keeps the division valid.
double Profile::At(double seconds) const {
  switch (kind) {
    case Kind::Constant:
      return value;
    case Kind::Ramp:
      return value + slope * seconds / 60.0;
    case Kind::Sine:
      return value + amplitude * std::sin(2.0 * std::numbers::pi * seconds / periodS);
    case Kind::NoReadingHigh:
    case Kind::NoReadingLow:
      return 0.0;
  }
  return value;
}

std::optional<Profile> ParseProfile(const std::string& text) {
  Profile p;
  if (text == "none") {
    p.kind = Profile::Kind::NoReadingHigh;
    return p;
  }
  if (text == "none-low") {
    p.kind = Profile::Kind::NoReadingLow;
    return p;
  }
  const auto parts = Split(text, ':');
  std::vector<double> numbers;
  // A lone part is a bare number such as "25", read from index 0 and treated as const. Otherwise
  // part 0 is the kind and the numbers start at 1: "ramp:20:6" gives 20 and 6.
  for (std::size_t i = parts.size() == 1 ? 0 : 1; i < parts.size(); ++i) {
    const auto n = Number(parts[i]);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  const std::string kind = parts.size() == 1 ? "const" : parts[0];
  if (kind == "const" && numbers.size() == 1) {
    p.value = numbers[0];
  } else if (kind == "ramp" && numbers.size() == 2) {
    p.kind = Profile::Kind::Ramp;
    p.value = numbers[0];
    p.slope = numbers[1];
  } else if (kind == "sine" && numbers.size() == 3 && numbers[2] > 0) {
    p.kind = Profile::Kind::Sine;
    p.value = numbers[0];
    p.amplitude = numbers[1];
    p.periodS = numbers[2];
  } else {
    return std::nullopt;
  }
  return p;
}

// Options are applied from left to right, so a later one overrides an earlier one. On failure the
// result is empty and error holds the reason.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--help" || name == "-h") {
      // An empty error with no options means help was asked for; main then exits with 0 instead of
      // 2.
      error = "";
      return std::nullopt;
    }
    // Every option except help takes a value, so this check comes before the name is looked at.
    if (i + 1 >= args.size()) {
      error = "missing value after " + name;
      return std::nullopt;
    }
    const std::string& value = args[++i];
    auto fail = [&](const std::string& why) {
      error = name + " " + value + ": " + why;
      return std::nullopt;
    };
    if (name == "--port-map") {
      o.portMap = value;
    } else if (name == "--port") {
      const bool com =
          value.size() > 3 && (value.rfind("COM", 0) == 0 || value.rfind("com", 0) == 0);
      // atoi gives 0 when no digits follow the prefix, which the range check then refuses.
      const int n = com ? std::atoi(value.c_str() + 3) : 0;
      if (n < 1 || n > 255) return fail("expected COM1 .. COM255");
      o.port = n;
    } else if (name == "--model") {
      if (!IsToken(value, 22)) return fail("1 to 22 printable bytes, no blank");
      o.model = value;
    } else if (name == "--serial") {
      if (!IsToken(value, 9)) return fail("1 to 9 printable bytes, no blank");
      o.serial = value;
    } else if (name == "--types") {
      // Only the count is checked; the letters go into the reply as given.
      if (value.size() != 7) return fail("seven letters");
      o.letters = value;
    } else if (name == "--ranges") {
      const auto parts = Split(value, ',');
      if (parts.size() != 7) return fail("seven range indexes");
      for (std::size_t ch = 0; ch < 7; ++ch) {
        const auto n = Number(parts[ch]);
        // Whole numbers outside the 0..7 of the usage text pass as well and are sent unchanged.
        // NaN fails the floor comparison, infinity the upper limit.
        if (!n || *n != std::floor(*n) || *n < -99 || *n > 99) return fail("integers");
        o.ranges[ch] = static_cast<int>(*n);
      }
    } else if (name == "--a1") {
      o.a1 = value;
    } else if (name == "--a0") {
      o.a0 = value;
    } else if (name == "--vapp") {
      o.vapp = value;
    } else if (name == "--t1" || name == "--t0") {
      if (!IsNumberList(value)) return fail("six numbers separated by commas");
      (name == "--t1" ? o.t1 : o.t0) = value;
    } else if (name == "--rate") {
      const auto n = Number(value);
      // Logger divides a second by this rate, so 0 must be refused; the limit of 1000 keeps lines
      // at least 1 ms apart.
      if (!n || *n <= 0 || *n > 1000) return fail("lines per second, more than 0");
      o.linesPerSecond = *n;
    } else if (name == "--cold") {
      const auto p = ParseProfile(value);
      if (!p) return fail("not a profile");
      o.coldJunction = *p;
    } else if (name == "--all") {
      const auto p = ParseProfile(value);
      if (!p) return fail("not a profile");
      // This replaces any --channel given before it, while a --channel after it still changes its
      // own channel.
      for (std::size_t ch = 1; ch < 7; ++ch) o.channels[ch] = *p;
    } else if (name == "--channel") {
      const auto eq = value.find('=');
      // The equals sign must be the second character: "3=ramp:20:6" gives channel 3 and the
      // profile "ramp:20:6".
      const int ch = eq == 1 ? value[0] - '0' : 0;
      const auto p = eq == 1 ? ParseProfile(value.substr(2)) : std::nullopt;
      if (ch < 1 || ch > 6 || !p) return fail("expected N=PROFILE with N 1..6");
      o.channels[static_cast<std::size_t>(ch)] = *p;
    } else {
      error = "unknown option " + name;
      return std::nullopt;
    }
  }
  // Checked after the loop because the two options may come in either order.
  if (o.t1.has_value() != o.t0.has_value()) {
    error = "--t1 and --t0 go together";
    return std::nullopt;
  }
  if (!o.portMap.empty() && o.port == 0) {
    error = "--port-map needs --port COMn";
    return std::nullopt;
  }
  return o;
}

// Each field ends with CR, except the closing E. The order is fixed: model, serial, seven ranges,
// seven letters, then after M the gain, offset and supply volts, and the two conversion lines only
// when both were given.
std::string ConfigurationReplyBytes(const Options& o) {
  std::string r = "S\r" + o.model + "\r" + o.serial + "\r";
  for (const int range : o.ranges) r += std::to_string(range) + "\r";
  for (const char letter : o.letters) {
    r += letter;
    r += '\r';
  }
  r += "M\r" + o.a1 + "\r" + o.a0 + "\r" + o.vapp + "\r";
  if (o.t1 && o.t0) r += *o.t1 + "\r" + *o.t0 + "\r";
  return r + "E";
}

// The gains of 1 and zero offsets are set before the reply is applied, since it carries conversion
// lines only when --t1 and --t0 were given.
LoggerSettings SettingsOf(const Options& o) {
  LoggerSettings s;
  s.ConvT1 = {1, 1, 1, 1, 1, 1, 1};
  s.ConvT0 = {};
  const ReplyDecodeResult decoded = DecodeConfigurationReply(ConfigurationReplyBytes(o));
  if (decoded.ok()) {
    ApplyConfigurationReply(decoded.reply, s);
  } else {
    // A deliberately broken reply: still stream something plausible.
    s.TcType = kTypeK;
    s.ChannelType = {1, 1, 1, 1, 1, 1, 1};
    s.RangeMv = {2500, 39.0625, 39.0625, 39.0625, 39.0625, 39.0625, 39.0625};
    s.CorrA1 = 1;
    s.SupplyVoltage = 5;
  }
  return s;
}

// One cold-junction value serves both channel 0 and the conversion of channels 1 to 6, so all
// fields of a line describe the same moment.
std::string LineAt(const Options& o, const LoggerSettings& settings, double seconds) {
  std::array<std::uint32_t, 7> raw{};
  const double cj = o.coldJunction.At(seconds);
  raw[0] = RawForColdJunction(cj, settings);
  for (std::size_t ch = 1; ch < 7; ++ch) {
    const Profile& p = o.channels[ch];
    // The no-reading kinds send a fixed raw code and skip the conversion, so the 0.0 from
    // Profile::At is not used for these channels.
    if (p.kind == Profile::Kind::NoReadingHigh) {
      raw[ch] = kRawNoReadingHigh;
    } else if (p.kind == Profile::Kind::NoReadingLow) {
      raw[ch] = kRawNoReadingLow;
    } else {
      raw[ch] = RawForChannel(static_cast<int>(ch), p.At(seconds), cj, settings);
    }
  }
  return EncodeAcquisitionLine(raw);
}

}  // namespace qelvo::sim
