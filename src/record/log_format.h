#pragma once
// The two blocks of an hour log file, byte for byte: a 501-byte LogHeader of titles at
// offset 0, then 64-byte LogRecords, one per sample, little-endian. There is no record
// count and no end marker: a file holds (size - 501) / 64 whole records, and a reader
// ignores a torn last record (a write cut short by a full disk or a crash).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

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

// One sample as stored.
struct LogRecord {
  double Time = 0;       // date-time value of the sample (days since 1899-12-30, local)
  double HighAlarm = 0;  // HighAlarm of channel 1 in force at the sample
  double Channel1 = 0;   // ChannelValues[1] as the conversion left it
  double Channel2 = 0;   // ChannelValues[2]
  double Reference = 0;  // ChannelValues[0], from the reference input

  bool operator==(const LogRecord&) const = default;
};

using LogHeaderBytes = std::array<char, kLogHeaderSize>;
using LogRecordBytes = std::array<char, kLogRecordSize>;

// The titles of a settings record, each cut to its field less the NUL byte (never inside a
// two-byte character).
LogHeader MakeLogHeader(const LoggerSettings& settings);

LogHeaderBytes EncodeLogHeader(const LogHeader& header);
LogHeader DecodeLogHeader(std::span<const char, kLogHeaderSize> bytes);

LogRecordBytes EncodeLogRecord(const LogRecord& record);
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
