#pragma once
// The logger's serial protocol: four three-byte commands, the configuration reply and the
// acquisition line. Pure functions over bytes; no port, no Qt.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qelvo {

struct LoggerSettings;

// Input range in millivolts selected by a range index 0..7 (stored as written: 19.5313).
inline constexpr std::array<double, 8> RangeTable{2500.0, 1250.0, 625.0,   312.5,
                                                  156.25, 78.125, 39.0625, 19.5313};

// A type letter's position is its type index ("V" mV, K, R, J, S, T, B, "H" mixed).
inline constexpr std::string_view TypeLetters = "VKRJSTBH";

// The type index of a type letter, -1 for any other byte.
int TypeIndexOfLetter(char letter);

// The two raw values by which the logger marks an input without a valid reading.
inline constexpr std::uint32_t kRawNoReadingLow = 0x800000;
inline constexpr std::uint32_t kRawNoReadingHigh = 0x7FFFFF;
// What a field with more than six hex digits (or a value that does not fit 32 bits) reads as:
// wider than any 24-bit reading, so every consumer takes it as no reading.
inline constexpr std::uint32_t kRawUnreadable = 0xFFFFFFFFu;

// ---- commands ----

enum class Command {
  ConfigurationRequest,  // "DC\r": the logger answers with one configuration reply
  AcquisitionStart,      // "DK\r": the logger starts streaming acquisition lines
  RelayOn,               // "D1\r": closes the D/O relay output
  RelayOff,              // "D0\r": opens the D/O relay output
};

// The three bytes of a command: "D", a letter or digit, CR (no LF).
std::string_view EncodeCommand(Command command);

// ---- configuration reply ----

// A reply is accepted when it is 25 to 201 bytes long from its "S" to its "E".
inline constexpr std::size_t kReplyMinBytes = 25;
inline constexpr std::size_t kReplyMaxBytes = 201;

// The values of one configuration reply. Per-channel arrays are indexed by channel number
// (0 is the reference input); convT1/convT0 use entries 1..6 only.
struct ConfigurationReply {
  std::string modelName;     // as received; cut to the field width when stored
  std::string serialNumber;  // as received; cut to the field width when stored
  std::array<int, 7> rangeIndex{6, 6, 6, 6, 6, 6, 6};  // 0..7 after a successful decode
  std::array<double, 7> rangeMv{};                     // RangeTable[rangeIndex]
  std::array<char, 7> typeLetter{'V', 'V', 'V', 'V', 'V', 'V', 'V'};
  std::array<int, 7> channelType{};  // type index of each letter, -1 for an unknown letter
  int commonType = 0;                // channel 0's type when all seven agree, else 7 ("H")
  double corrA1 = 0;                 // voltage correction gain
  double corrA0 = 0;                 // voltage correction offset
  double supplyVoltage = 0;          // Vapp, volts
  bool hasConversion = false;        // the optional T1 and T0 lines were present
  std::array<double, 7> convT1{};    // entries 1..6; 0.0 where a number did not read
  std::array<double, 7> convT0{};
};

enum class ReplyError {
  None,
  // A1, A0 or Vapp is not a decimal number (or missing). Nothing may be stored; the
  // message belongs in the error log.
  NumberFormat,
  // A range index outside 0..7: the reply is incorrect configuration information and
  // nothing may be stored.
  RangeIndex,
};

struct ReplyDecodeResult {
  ReplyError error = ReplyError::None;
  std::string message;  // for NumberFormat: "'x' is not a valid floating point value"
  ConfigurationReply reply;
  bool ok() const { return error == ReplyError::None; }
};

// Decodes the bytes of one reply from its "S" to its "E" (as the framer delivers them).
//
// Markers are taken by position, so type letter S and the bytes S, M, E inside the model
// name or the serial number are data: the head is read as by the format
// "S %s %s %d %d %d %d %d %d %d %c %c %c %c %c %c %c" (any run of white space between
// tokens, possibly empty); the seven type-letter tokens are letters whatever they are; the
// channel table ends with the "M" token after the seventh letter (or, when the head stops
// early at a token that does not fit, at the next "M"); one separator byte follows. Then
// A1, A0 and Vapp, each up to its CR; then either "E", or a T1 line and a T0 line of up to
// six comma-separated numbers each (numbers that do not read stay 0.0).
ReplyDecodeResult DecodeConfigurationReply(std::string_view reply);

// Stores a decoded reply into a settings record: ModelName and SerialNumber (cut to their
// field widths), ChannelType[0..6], TcType (the common type), RangeMv[0..6], CorrA1,
// CorrA0, SupplyVoltage, and ConvT1/ConvT0 entries 1..6 only when the reply carried them.
// RecordIndex and PortIndex are the caller's to set (0 and the port the reply came from).
void ApplyConfigurationReply(const ConfigurationReply& reply, LoggerSettings& record);

// What a readout stores into record 0, in the window's Get Configure and in qelvo-cli probe
// --save alike: the reply, RecordIndex 0 and the port it came from (1..10; a device path
// outside the COMn numbers leaves PortIndex as it was).
void StoreConfigurationReadout(const ConfigurationReply& reply, int portIndex,
                               LoggerSettings& record0);

// ---- acquisition line ----

// A complete line is 55 bytes before its LF: seven 6-digit fields, six ", " separators, CR.
inline constexpr std::size_t kLineBytes = 55;

// The seven fields of one acquisition line and how many of them were read (0..7).
struct AcquisitionFields {
  std::array<std::uint32_t, 7> raw{};
  int count = 0;
};

// Reads "%X, %X, %X, %X, %X, %X, %X\r" from one line (without its LF; the CR may be
// there): hexadecimal fields separated by a comma and any white space. Reading stops at
// the first field that does not decode; count says how many did. A field of more than six
// digits, or one with a minus sign, cannot be a 24-bit reading and reads as kRawUnreadable
// (it still counts as read), never as what is left after wrapping.
AcquisitionFields DecodeAcquisitionLine(std::string_view line);

// The 55 bytes of a line (without its LF) for seven raw fields: "%06X, " ... "%06X\r".
// Fields are written modulo 2^24.
std::string EncodeAcquisitionLine(const std::array<std::uint32_t, 7>& raw);

}  // namespace qelvo
