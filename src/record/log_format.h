#pragma once
// The two blocks of an hour log file, byte for byte: a 501-byte LogHeader of titles at
// offset 0, then 64-byte LogRecords, one per sample, little-endian. There is no record
// count and no end marker: a file holds (size - 501) / 64 whole records, and a reader
// ignores a torn last record (a write cut short by a full disk or a crash).
//
// A record holds all six measuring channels. Its first 40 bytes are those of the older
// two-channel layout, which every reader of that layout reads unchanged:
//
//   offset size
//    0      8   double  time of the sample (days since 1899-12-30, local)
//    8      8   double  channel 1's high alarm limit in force
//   16      8   double  channel 1, cut to one decimal (0.0 without a reading)
//   24      8   double  channel 2, the same way
//   32      8   double  the reference junction (not cut)
//   40     16   int32   channels 3 to 6 in tenths (0 without a reading)
//   56      6   uint8   channels 1 to 6: bit 0 a valid reading, bit 1 millivolts (else deg C)
//   62      2   bytes   "Q6": the record has the six-channel part
//
// In a record of the older layout bytes 40 to 63 are zero: it holds channels 1 and 2 only,
// with no word of their validity or unit. docs/log-format.md describes the whole file.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "convert/readings.h"
#include "core/settings.h"

namespace qelvo {

inline constexpr std::size_t kLogHeaderSize = 501;
inline constexpr std::size_t kLogRecordSize = 64;

// The titles in force when the header was written, as the stored CP949 bytes (GetText
// decodes them). A field read from a file keeps all its bytes, also a text without NUL.
struct LogHeader {
  TextField<81> JobTitle{};
  TextField<81> ChartTitle{};
  TextField<81> XAxisTitle{};
  TextField<81> YAxisTitle{};
  PerChannel<TextField<21>> ChannelTitle{};

  bool operator==(const LogHeader&) const = default;
};

// What the bytes of a header field hold.
enum class LogHeaderFieldKind {
  kText,  // CP949 text, ended by a NUL and padded with NULs: at most size - 1 bytes of text
  kZero,  // zero bytes, ignored when read
};

// One field of the header: its bytes [offset, offset + size) of the 501.
struct LogHeaderField {
  std::string_view name;
  int channel = -1;  // the channel of a ChannelTitle, -1 for the others
  std::size_t offset = 0;
  std::size_t size = 0;
  LogHeaderFieldKind kind = LogHeaderFieldKind::kZero;

  bool operator==(const LogHeaderField&) const = default;
};

// The header's layout, described once: every field in file order, back to back from offset
// 0, each text at the size of its LogHeader member; zero bytes up to 501. `visit` gets each
// field with the bytes of the member that holds it (std::span<char>, or std::span<const char>
// for a const header; empty for the zero bytes). Encoding, decoding and kLogHeaderLayout all
// walk this.
template <typename Header, typename Visit>
constexpr void VisitLogHeader(Header& header, Visit&& visit) {
  using Bytes = std::conditional_t<std::is_const_v<Header>, std::span<const char>, std::span<char>>;
  std::size_t offset = 0;
  const auto text = [&](std::string_view name, int channel, auto& member) {
    visit(LogHeaderField{name, channel, offset, member.size(), LogHeaderFieldKind::kText},
          Bytes(member));
    offset += member.size();
  };
  text("JobTitle", -1, header.JobTitle);
  text("ChartTitle", -1, header.ChartTitle);
  text("XAxisTitle", -1, header.XAxisTitle);
  text("YAxisTitle", -1, header.YAxisTitle);
  for (std::size_t ch = 0; ch < header.ChannelTitle.size(); ++ch) {
    text("ChannelTitle", static_cast<int>(ch), header.ChannelTitle[ch]);
  }
  visit(LogHeaderField{"", -1, offset, kLogHeaderSize - offset, LogHeaderFieldKind::kZero},
        Bytes());
}

// The same layout as a table.
inline constexpr auto kLogHeaderLayout = [] {
  std::array<LogHeaderField, 4 + kChannelCount + 1> table{};
  std::size_t n = 0;
  const LogHeader header{};
  VisitLogHeader(header,
                 [&](const LogHeaderField& field, std::span<const char>) { table[n++] = field; });
  return table;
}();
static_assert(kLogHeaderLayout.back().offset <= kLogHeaderSize, "the titles fit the header");

// The measuring channels a record holds: 1 to 6.
inline constexpr int kStoredChannelCount = 6;

// The largest magnitude a channel can hold: what channels 3 to 6 hold in int32 tenths. A
// value beyond it (-1e308 from a damaged file) is no reading, never a figure to show.
inline constexpr double kLargestReading = 214748364.7;

// True for a value that is no reading: the marker InvalidReading, NaN, an infinity, or a value
// beyond kLargestReading. Inline: every reader of records asks it for every channel.
inline bool IsNoReadingValue(double value) {
  // Written so that NaN, which compares false with everything, is no reading too.
  return !(std::fabs(value) <= kLargestReading) || value == InvalidReading;
}

// "°C" or "mV": the unit as every table, chart and payload names it; empty for a unit not
// known (an older record's).
QString UnitText(std::optional<ReadingUnit> unit);

// One channel of a stored sample.
struct StoredReading {
  double value = 0;  // as stored: cut to one decimal; 0.0 without a reading
  bool valid = false;
  // What the conversion gave the value in; nothing in a record of the older layout, which
  // does not say (its readers take the unit of the settings).
  std::optional<ReadingUnit> unit;

  bool operator==(const StoredReading&) const = default;
};

// One sample as stored.
struct LogRecord {
  double Time = 0;       // date-time value of the sample (days since 1899-12-30, local)
  double HighAlarm = 0;  // HighAlarm of channel 1 in force at the sample
  double Reference = 0;  // ChannelValues[0], from the reference input
  // Channel n at index n - 1; nothing for a channel the record does not hold (channels 3 to 6
  // of a record of the older layout).
  std::array<std::optional<StoredReading>, kStoredChannelCount> Channels{};

  // Channel n, 1..6.
  const std::optional<StoredReading>& Channel(int n) const {
    return Channels[static_cast<std::size_t>(n - 1)];
  }
  // Channel n as a chart plots it: its value, or InvalidReading without a valid one.
  double PlotValue(int n) const {
    const std::optional<StoredReading>& c = Channel(n);
    return c && c->valid ? c->value : InvalidReading;
  }
  // Channel n as stored, also without a reading (0.0 for a channel the record does not hold).
  double StoredValue(int n) const {
    const std::optional<StoredReading>& c = Channel(n);
    return c ? c->value : 0.0;
  }
  // The record holds channels 3 to 6 and says for every channel whether it is valid.
  bool HasSixChannels() const { return Channels.back().has_value(); }

  bool operator==(const LogRecord&) const = default;
};

// A record of the older layout, as such files hold them: channels 1 and 2 as stored values,
// each valid unless it is no reading by IsNoReadingValue.
LogRecord TwoChannelLogRecord(double time, double highAlarm, double channel1, double channel2,
                              double reference);

using LogHeaderBytes = std::array<char, kLogHeaderSize>;
using LogRecordBytes = std::array<char, kLogRecordSize>;

// The titles of a settings record, each cut to its field less the NUL byte (never inside a
// two-byte character).
LogHeader MakeLogHeader(const LoggerSettings& settings);

LogHeaderBytes EncodeLogHeader(const LogHeader& header);
LogHeader DecodeLogHeader(std::span<const char, kLogHeaderSize> bytes);

// Which layout EncodeLogRecord writes: the six-channel one, or the older one (bytes 40 to 63
// zero; for tests and tools that make such files).
enum class LogRecordLayout { kSixChannels, kTwoChannels };

// Channels 3 to 6 are cut to one decimal toward zero, as the conversion cuts channels 1 and 2.
// A channel without a reading is written as 0; a channel 3 to 6 beyond what int32 tenths hold,
// or not a finite number, as no reading; a channel the record does not hold as no reading.
LogRecordBytes EncodeLogRecord(const LogRecord& record,
                               LogRecordLayout layout = LogRecordLayout::kSixChannels);
LogRecord DecodeLogRecord(std::span<const char, kLogRecordSize> bytes);

// Whole records a file of this size holds (0 below the header size).
std::int64_t LogRecordCount(std::int64_t fileSize);

// The whole-record length a file of this size should be cut back to before an append:
// the header plus every whole record (at least the header size).
std::int64_t AlignedLogSize(std::int64_t fileSize);

// A log file read from bytes: no header when fewer than 501 bytes; every whole record;
// the length of a torn last record (0 when the file ends on a record boundary).
struct ParsedLogFile {
  std::optional<LogHeader> header;
  std::vector<LogRecord> records;
  std::size_t tornBytes = 0;
};
ParsedLogFile ParseLogFile(std::string_view bytes);

}  // namespace qelvo
