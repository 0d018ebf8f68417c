/*
 * Turns log headers and sample records into their fixed-size byte blocks and back, and does the
 * size arithmetic that finds record boundaries. Both header directions walk the same
 * VisitLogHeader layout, so encoder and decoder cannot disagree on an offset. For records, the tag
 * in the last two bytes chooses the path: with it, all six channels are read with their state
 * bytes, and without it the record goes through TwoChannelLogRecord. ParseLogFile chains the
 * decoders over a whole file held in memory. The functions share no state, and none of them does
 * file input or output.
 */
#include "record/log_format.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace qelvo {
namespace {

// Doubles and int32 tenths are copied with memcpy in the host's byte order, so the file is
// little-endian only because the host is.
static_assert(std::endian::native == std::endian::little,
              "log files are little-endian; add byte swapping for this platform");

// The text of a field: its bytes up to the first NUL.
std::string_view TextOf(std::span<const char> field) {
  const std::string_view all(field.data(), field.size());
  // Without a NUL, find gives npos and substr then returns the whole field, so a full field is
  // still read within its bounds.
  return all.substr(0, all.find('\0'));
}

template <std::size_t N>
void CopyField(TextField<N>& to, const TextField<N>& from) {
  SetTextBytes(to, TextBytes(from));
}

void PutDouble(LogRecordBytes& out, std::size_t offset, double v) {
  std::memcpy(out.data() + offset, &v, sizeof v);
}

double GetDouble(std::span<const char, kLogRecordSize> in, std::size_t offset) {
  double v;
  std::memcpy(&v, in.data() + offset, sizeof v);
  return v;
}

// Where the six-channel part lies.
constexpr std::size_t kTenthsOffset = 40;        // channels 3..6, int32 tenths
constexpr std::size_t kReadingStateOffset = 56;  // channels 1..6, a byte each
constexpr std::size_t kTagOffset = 62;
constexpr std::array<char, 2> kSixChannelTag{'Q', '6'};
constexpr std::uint8_t kValidBit = 0x01;
constexpr std::uint8_t kMillivoltsBit = 0x02;
// Channels 1 and 2 keep their doubles where the older layout has them.
constexpr std::array<std::size_t, 2> kDoubleChannelOffsets{16, 24};
constexpr int kFirstTenthsChannel = 3;

// Four bytes a channel: channel 3 lies at 40 and channel 6 at 52, ending at 56 where the state
// bytes begin. Valid for channels 3 to 6 only; a lower number would wrap the unsigned offset.
std::size_t TenthsOffsetOf(int channel) {
  return kTenthsOffset + 4 * static_cast<std::size_t>(channel - kFirstTenthsChannel);
}

// A channel 3..6 value in tenths, cut toward zero as the conversion cuts channels 1 and 2 (so
// 25.37 is 253 and -25.37 is -253); a value that is already a whole number of tenths but for
// the binary fraction (61.300000000000004, 0.30000000000000004 * 10) keeps its tenths. Nothing
// when int32 cannot hold it.
std::optional<std::int32_t> TenthsOf(double value) {
  const double scaled = value * 10.0;
  const double nearest = std::round(scaled);
  // 25.97 scales to about 259.7, which is 0.3 from 260, so it is cut to 259. A product a hair
  // under 613 is within the tolerance and becomes 613, where a plain cut would lose a tenth.
  const double tenths = std::fabs(scaled - nearest) < 1e-6 ? nearest : std::trunc(scaled);
  // NaN passes through the line above as NaN and is caught here. The range must be tested before
  // the cast, because converting a double that int32 cannot hold is undefined behaviour.
  if (!std::isfinite(tenths) || tenths < std::numeric_limits<std::int32_t>::min() ||
      tenths > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(tenths);
}

}  // namespace

QString UnitText(std::optional<ReadingUnit> unit) {
  if (!unit) {
    return {};
  }
  return *unit == ReadingUnit::kMillivolts ? QStringLiteral("mV") : QStringLiteral("°C");
}

LogRecord TwoChannelLogRecord(double time, double highAlarm, double channel1, double channel2,
                              double reference) {
  LogRecord r;
  r.Time = time;
  r.HighAlarm = highAlarm;
  r.Reference = reference;
  // This layout stores no validity or unit, so validity is inferred from the value and the unit
  // stays empty. Channels 3 to 6 are left as nullopt, which is what makes HasSixChannels false.
  r.Channels[0] = StoredReading{channel1, !IsNoReadingValue(channel1), std::nullopt};
  r.Channels[1] = StoredReading{channel2, !IsNoReadingValue(channel2), std::nullopt};
  return r;
}

namespace {}  // namespace

LogHeader MakeLogHeader(const LoggerSettings& settings) {
  LogHeader h;
  CopyField(h.JobTitle, settings.JobTitle);
  CopyField(h.ChartTitle, settings.ChartTitle);
  CopyField(h.XAxisTitle, settings.XAxisTitle);
  CopyField(h.YAxisTitle, settings.YAxisTitle);
  for (std::size_t ch = 0; ch < kChannelCount; ++ch) {
    CopyField(h.ChannelTitle[ch], settings.ChannelTitle[ch]);
  }
  return h;
}

LogHeaderBytes EncodeLogHeader(const LogHeader& header) {
  LogHeaderBytes out{};  // the zero bytes, and the NULs after each text
  VisitLogHeader(header, [&](const LogHeaderField& field, std::span<const char> member) {
    if (field.kind == LogHeaderFieldKind::kText) {
      // Cutting to size - 1 leaves at least one zero byte of `out` behind the text: an 81-byte
      // title keeps at most 80 bytes.
      const std::string_view text = CutCp949(TextOf(member), field.size - 1);
      std::memcpy(out.data() + field.offset, text.data(), text.size());
    }
  });
  return out;
}

LogHeader DecodeLogHeader(std::span<const char, kLogHeaderSize> bytes) {
  LogHeader h;
  VisitLogHeader(h, [&](const LogHeaderField& field, std::span<char> member) {
    if (field.kind == LogHeaderFieldKind::kText) {
      // The whole field is copied, including bytes after a NUL. The sizes match because
      // VisitLogHeader takes field.size from the member itself.
      std::memcpy(member.data(), bytes.data() + field.offset, field.size);
    }
  });
  return h;
}

// Starts from zeroed bytes, so whatever is skipped below stays zero; the two-channel layout relies
// on this for bytes 40 to 63. Channels 1 and 2 are written as given, not cut here, so the caller
// must pass values already cut.
LogRecordBytes EncodeLogRecord(const LogRecord& record, LogRecordLayout layout) {
  LogRecordBytes out{};
  PutDouble(out, 0, record.Time);
  PutDouble(out, 8, record.HighAlarm);
  PutDouble(out, 32, record.Reference);
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    const std::optional<StoredReading>& c = record.Channel(n);
    const bool valid = c && c->valid;
    if (n < kFirstTenthsChannel) {
      // A value without a reading keeps what the caller gave: the older layout's readers
      // have always found the conversion's 0.0 there.
      PutDouble(out, kDoubleChannelOffsets[static_cast<std::size_t>(n - 1)], c ? c->value : 0.0);
    }
    if (layout == LogRecordLayout::kTwoChannels) {
      continue;
    }
    bool storedValid = valid;
    if (n >= kFirstTenthsChannel) {
      // An invalid reading and a value TenthsOf refuses both end as 0 with the valid bit clear, so
      // the state byte tells them from a real 0.0.
      const std::optional<std::int32_t> tenths = valid ? TenthsOf(c->value) : std::nullopt;
      const std::int32_t stored = tenths.value_or(0);
      std::memcpy(out.data() + TenthsOffsetOf(n), &stored, sizeof stored);
      storedValid = tenths.has_value();
    }
    // A missing unit leaves the bit clear just as Celsius does, so it decodes as kCelsius. A valid
    // millivolt reading has state 3, an invalid Celsius one 0.
    const bool millivolts = c && c->unit == ReadingUnit::kMillivolts;
    const auto state = static_cast<std::uint8_t>((storedValid ? kValidBit : 0U) |
                                                 (millivolts ? kMillivoltsBit : 0U));
    out[kReadingStateOffset + static_cast<std::size_t>(n - 1)] = static_cast<char>(state);
  }
  if (layout == LogRecordLayout::kSixChannels) {
    std::memcpy(out.data() + kTagOffset, kSixChannelTag.data(), kSixChannelTag.size());
  }
  return out;
}

LogRecord DecodeLogRecord(std::span<const char, kLogRecordSize> bytes) {
  const double time = GetDouble(bytes, 0);
  const double high = GetDouble(bytes, 8);
  const double reference = GetDouble(bytes, 32);
  // The tag must be checked before the state bytes are used: in an older record they are zero and
  // would mark every channel invalid.
  if (std::memcmp(bytes.data() + kTagOffset, kSixChannelTag.data(), kSixChannelTag.size()) != 0) {
    return TwoChannelLogRecord(time, high, GetDouble(bytes, 16), GetDouble(bytes, 24), reference);
  }
  LogRecord r;
  r.Time = time;
  r.HighAlarm = high;
  r.Reference = reference;
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    const auto state =
        static_cast<std::uint8_t>(bytes[kReadingStateOffset + static_cast<std::size_t>(n - 1)]);
    StoredReading c;
    c.unit = (state & kMillivoltsBit) != 0 ? ReadingUnit::kMillivolts : ReadingUnit::kCelsius;
    if (n < kFirstTenthsChannel) {
      c.value = GetDouble(bytes, kDoubleChannelOffsets[static_cast<std::size_t>(n - 1)]);
    } else {
      std::int32_t tenths = 0;
      std::memcpy(&tenths, bytes.data() + TenthsOffsetOf(n), sizeof tenths);
      c.value = tenths / 10.0;
    }
    // A damaged double is no reading, whatever its state says.
    c.valid = (state & kValidBit) != 0 && !IsNoReadingValue(c.value);
    // Set even when the reading is invalid, so the record still counts as holding six channels.
    r.Channels[static_cast<std::size_t>(n - 1)] = c;
  }
  return r;
}

std::int64_t LogRecordCount(std::int64_t fileSize) {
  const auto header = static_cast<std::int64_t>(kLogHeaderSize);
  // A 700-byte file has 199 bytes after the header, which is 3 whole records; the remaining 7
  // bytes are dropped by the integer division. The early 0 keeps a short file from giving a
  // negative count.
  return fileSize <= header ? 0 : (fileSize - header) / static_cast<std::int64_t>(kLogRecordSize);
}

std::int64_t AlignedLogSize(std::int64_t fileSize) {
  // 700 bytes align down to 693. A file shorter than the header gives 501, more than its own size,
  // so resizing to this result can also lengthen a file.
  return static_cast<std::int64_t>(kLogHeaderSize) +
         LogRecordCount(fileSize) * static_cast<std::int64_t>(kLogRecordSize);
}

ParsedLogFile ParseLogFile(std::string_view bytes) {
  ParsedLogFile out;
  if (bytes.size() < kLogHeaderSize) {
    // Leaves tornBytes at 0 too, so a short file is recognised by its missing header, not by a
    // torn length.
    return out;
  }
  out.header = DecodeLogHeader(std::span<const char, kLogHeaderSize>(bytes.data(), kLogHeaderSize));
  std::string_view rest = bytes.substr(kLogHeaderSize);
  out.records.reserve(rest.size() / kLogRecordSize);
  while (rest.size() >= kLogRecordSize) {
    out.records.push_back(
        DecodeLogRecord(std::span<const char, kLogRecordSize>(rest.data(), kLogRecordSize)));
    rest.remove_prefix(kLogRecordSize);
  }
  out.tornBytes = rest.size();
  return out;
}

}  // namespace qelvo
