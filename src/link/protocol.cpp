#include "link/protocol.h"

#include <charconv>
#include <cstdio>

#include "core/numbers.h"
#include "core/settings.h"
#include "link/reply_scanner.h"

namespace qelvo {
namespace {

bool IsWhite(char c) { return detail::IsScanWhite(c); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One "%X": white space, an optional sign, an optional 0x prefix, hex digits. The logger
// writes six digits; a field with more (leading zeros included), or a negative one, is no
// 24-bit reading and gives kRawUnreadable instead of a wrapped value.
bool ScanHex(std::string_view text, std::size_t& pos, std::uint32_t& value) {
  while (pos < text.size() && IsWhite(text[pos])) ++pos;
  std::size_t p = pos;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
    negative = text[p] == '-';
    ++p;
  }
  if (p + 1 < text.size() && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X') &&
      p + 2 < text.size() && HexDigit(text[p + 2]) >= 0) {
    p += 2;
  }
  constexpr std::size_t kFieldDigits = 6;
  std::uint32_t v = 0;
  std::size_t digits = 0;
  while (p < text.size() && HexDigit(text[p]) >= 0) {
    if (digits < kFieldDigits) {
      v = v * 16u + static_cast<std::uint32_t>(HexDigit(text[p]));
    }
    ++p;
    ++digits;
  }
  if (digits == 0) {
    return false;
  }
  value = digits > kFieldDigits || (negative && v != 0) ? kRawUnreadable : v;
  pos = p;
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One "%lf" without hexadecimal, infinity or NaN forms: white space, an optional sign,
// digits with an optional point, an optional exponent.
bool ScanDouble(std::string_view text, std::size_t& pos, double& value) {
  while (pos < text.size() && IsWhite(text[pos])) ++pos;
  std::size_t p = pos;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
  const std::size_t mantissa = p;
  std::size_t digits = 0;
  while (p < text.size() && IsDigit(text[p])) ++p, ++digits;
  if (p < text.size() && text[p] == '.') {
    ++p;
    while (p < text.size() && IsDigit(text[p])) ++p, ++digits;
  }
  if (digits == 0) {
    return false;
  }
  if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
    std::size_t q = p + 1;
    if (q < text.size() && (text[q] == '+' || text[q] == '-')) ++q;
    if (q < text.size() && IsDigit(text[q])) {
      while (q < text.size() && IsDigit(text[q])) ++q;
      p = q;
    }
  }
  // from_chars takes neither a leading '+' nor one in the exponent.
  std::string number;
  number.reserve(p - pos + 1);
  if (text[pos] == '-') number += '-';
  for (std::size_t i = mantissa; i < p; ++i) {
    if (text[i] == '+') continue;
    number += text[i];
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
  if (ec == std::errc::result_out_of_range) {
    v = 0;  // a denormal underflow or an overflow: no sensible gain or offset
  } else if (ec != std::errc() || end != number.data() + number.size()) {
    return false;
  }
  value = v;
  pos = p;
  return true;
}

// Up to six numbers of "%lf,%lf,%lf,%lf,%lf,%lf" into entries 1..6; the rest stay 0.0.
void ReadConversionLine(std::string_view line, std::array<double, 7>& out) {
  std::size_t pos = 0;
  for (std::size_t ch = 1; ch <= 6; ++ch) {
    if (ch > 1) {
      if (pos >= line.size() || line[pos] != ',') {
        return;
      }
      ++pos;
    }
    if (!ScanDouble(line, pos, out[ch])) {
      return;
    }
  }
}

// The text up to the next CR; pos moves past the CR. Without a further CR: the rest of
// the text, or for a number of the tail the empty text.
std::string_view TakeLine(std::string_view text, std::size_t& pos, bool emptyWithoutCr = false) {
  if (pos >= text.size()) {
    return {};
  }
  const std::size_t cr = text.find('\r', pos);
  if (cr == std::string_view::npos && emptyWithoutCr) {
    pos = text.size();
    return {};
  }
  const std::size_t end = cr == std::string_view::npos ? text.size() : cr;
  const std::string_view line = text.substr(pos, end - pos);
  pos = cr == std::string_view::npos ? text.size() : cr + 1;
  return line;
}

std::string NotANumberMessage(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid floating point value";
}

}  // namespace

int TypeIndexOfLetter(char letter) {
  const std::size_t at = TypeLetters.find(letter);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string_view EncodeCommand(Command command) {
  switch (command) {
    case Command::ConfigurationRequest:
      return "DC\r";
    case Command::AcquisitionStart:
      return "DK\r";
    case Command::RelayOn:
      return "D1\r";
    case Command::RelayOff:
      return "D0\r";
  }
  return {};
}

ReplyDecodeResult DecodeConfigurationReply(std::string_view bytes) {
  ReplyDecodeResult result;
  ConfigurationReply& reply = result.reply;

  detail::ReplyScanner scan;
  for (const char b : bytes) {
    scan.Feed(b);
  }
  const std::size_t start = scan.Start();

  // The head: values not read keep their defaults (range index 6, letter "V").
  if (scan.model) {
    reply.modelName.assign(bytes.substr(scan.model->begin, scan.model->end - scan.model->begin));
  }
  if (scan.serial) {
    reply.serialNumber.assign(
        bytes.substr(scan.serial->begin, scan.serial->end - scan.serial->begin));
  }
  bool rangeOutside = false;
  for (int i = 0; i < scan.rangesRead; ++i) {
    const std::int64_t index = scan.ranges[static_cast<std::size_t>(i)];
    if (index < 0 || index > 7) {
      rangeOutside = true;
    } else {
      reply.rangeIndex[static_cast<std::size_t>(i)] = static_cast<int>(index);
    }
  }
  for (int i = 0; i < scan.lettersRead; ++i) {
    reply.typeLetter[static_cast<std::size_t>(i)] = scan.letters[static_cast<std::size_t>(i)];
  }

  // The tail: A1, A0 and Vapp each up to its CR. Without an "M" the whole reply after its
  // "S" is the tail.
  const std::size_t tailBegin =
      scan.tailBegin ? *scan.tailBegin : std::min(start + 1, bytes.size());
  const std::string_view tail = bytes.substr(tailBegin);
  std::size_t pos = 0;
  double* const numbers[] = {&reply.corrA1, &reply.corrA0, &reply.supplyVoltage};
  for (double* number : numbers) {
    const std::string_view text = TakeLine(tail, pos, /*emptyWithoutCr=*/true);
    const std::optional<double> value = ParseNumber(text);
    if (!value) {
      result.error = ReplyError::NumberFormat;
      result.message = NotANumberMessage(text);
      return result;
    }
    *number = *value;
  }

  // "E" (blanks or LFs before it tolerated) ends a reply without T1 and T0.
  std::size_t rest = pos;
  while (rest < tail.size() && (tail[rest] == ' ' || tail[rest] == '\t' || tail[rest] == '\n')) {
    ++rest;
  }
  if (rest < tail.size() && tail[rest] != 'E') {
    reply.hasConversion = true;
    ReadConversionLine(TakeLine(tail, rest), reply.convT1);
    ReadConversionLine(TakeLine(tail, rest), reply.convT0);
  }

  if (rangeOutside) {
    result.error = ReplyError::RangeIndex;
    result.message = "range index outside 0..7";
    return result;
  }
  for (std::size_t ch = 0; ch < 7; ++ch) {
    reply.channelType[ch] = TypeIndexOfLetter(reply.typeLetter[ch]);
    reply.rangeMv[ch] = RangeTable[static_cast<std::size_t>(reply.rangeIndex[ch])];
  }
  reply.commonType = reply.channelType[0];
  for (std::size_t ch = 1; ch < 7; ++ch) {
    if (reply.channelType[ch] != reply.channelType[ch - 1]) {
      reply.commonType = kTypeMixed;
    }
  }
  return result;
}

void StoreConfigurationReadout(const ConfigurationReply& reply, int portIndex,
                               LoggerSettings& record0) {
  ApplyConfigurationReply(reply, record0);
  record0.RecordIndex = 0;
  if (portIndex > 0) {
    record0.PortIndex = portIndex;
  }
}

void ApplyConfigurationReply(const ConfigurationReply& reply, LoggerSettings& record) {
  SetTextBytes(record.ModelName, reply.modelName);
  SetTextBytes(record.SerialNumber, reply.serialNumber);
  for (std::size_t ch = 0; ch < 7; ++ch) {
    record.ChannelType[ch] = reply.channelType[ch];
    record.RangeMv[ch] = reply.rangeMv[ch];
  }
  record.TcType = reply.commonType;
  record.CorrA1 = reply.corrA1;
  record.CorrA0 = reply.corrA0;
  record.SupplyVoltage = reply.supplyVoltage;
  if (reply.hasConversion) {
    for (std::size_t ch = 1; ch < 7; ++ch) {
      record.ConvT1[ch] = reply.convT1[ch];
      record.ConvT0[ch] = reply.convT0[ch];
    }
  }
}

std::string EncodeAcquisitionLine(const std::array<std::uint32_t, 7>& raw) {
  std::string line;
  line.reserve(kLineBytes);
  char field[8];
  for (std::size_t i = 0; i < raw.size(); ++i) {
    std::snprintf(field, sizeof field, "%06X", static_cast<unsigned>(raw[i] & 0xFFFFFFu));
    line += field;
    line += i + 1 < raw.size() ? ", " : "\r";
  }
  return line;
}

AcquisitionFields DecodeAcquisitionLine(std::string_view line) {
  AcquisitionFields out;
  std::size_t pos = 0;
  for (int i = 0; i < 7; ++i) {
    if (i > 0) {
      // ", " in the format: the comma must be there; the blank matches any white space.
      if (pos >= line.size() || line[pos] != ',') {
        break;
      }
      ++pos;
    }
    std::uint32_t value = 0;
    if (!ScanHex(line, pos, value)) {
      break;
    }
    out.raw[static_cast<std::size_t>(i)] = value;
    out.count = i + 1;
  }
  return out;
}

}  // namespace qelvo
