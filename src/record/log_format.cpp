/*
 * Translates between the log file's bytes and its header and record structs, and does the size
 * arithmetic for files that may end in a torn record. Header encoding and decoding both walk
 * VisitLogHeader, so they share one layout, while the record offsets are written out in
 * EncodeLogRecord and DecodeLogRecord and must be kept equal there. Nothing here opens a file;
 * callers pass in bytes or sizes.
 */
#include "record/log_format.h"

#include <bit>
#include <cstring>

namespace qelvo {
namespace {

static_assert(std::endian::native == std::endian::little,
              "log files are little-endian; add byte swapping for this platform");

// The text of a field: its bytes up to the first NUL.
std::string_view TextOf(std::span<const char> field) {
  const std::string_view all(field.data(), field.size());
  // Without a NUL, find returns npos and substr gives the whole field.
  return all.substr(0, all.find('\0'));
}

template <std::size_t N>
void CopyField(TextField<N>& to, const TextField<N>& from) {
  SetTextBytes(to, TextBytes(from));
}

void PutDouble(LogRecordBytes& out, std::size_t offset, double v) {
  // Copied bytewise because a char buffer has no guaranteed alignment for a double.
  std::memcpy(out.data() + offset, &v, sizeof v);
}

double GetDouble(std::span<const char, kLogRecordSize> in, std::size_t offset) {
  double v;
  std::memcpy(&v, in.data() + offset, sizeof v);
  return v;
}

}  // namespace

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
      // One byte less than the field, so the zeroed buffer always leaves a closing NUL: an 81-byte
      // title keeps at most 80 bytes of text.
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
      // Copies the field whole, including whatever follows the NUL; field.size is the member's own
      // size, so it fits exactly.
      std::memcpy(member.data(), bytes.data() + field.offset, field.size);
    }
  });
  return h;
}

LogRecordBytes EncodeLogRecord(const LogRecord& record) {
  // The five doubles fill bytes 0 to 39; bytes 40 to 63 stay zero.
  LogRecordBytes out{};
  PutDouble(out, 0, record.Time);
  PutDouble(out, 8, record.HighAlarm);
  PutDouble(out, 16, record.Channel1);
  PutDouble(out, 24, record.Channel2);
  PutDouble(out, 32, record.Reference);
  return out;
}

LogRecord DecodeLogRecord(std::span<const char, kLogRecordSize> bytes) {
  return LogRecord{GetDouble(bytes, 0), GetDouble(bytes, 8), GetDouble(bytes, 16),
                   GetDouble(bytes, 24), GetDouble(bytes, 32)};
}

std::int64_t LogRecordCount(std::int64_t fileSize) {
  const auto header = static_cast<std::int64_t>(kLogHeaderSize);
  // Integer division drops a torn record: 639 bytes give (639 - 501) / 64 = 2.
  return fileSize <= header ? 0 : (fileSize - header) / static_cast<std::int64_t>(kLogRecordSize);
}

std::int64_t AlignedLogSize(std::int64_t fileSize) {
  // For 639 bytes this is 501 + 2 * 64 = 629; for a file shorter than the header it is 501, which
  // is more than the file holds.
  return static_cast<std::int64_t>(kLogHeaderSize) +
         LogRecordCount(fileSize) * static_cast<std::int64_t>(kLogRecordSize);
}

ParsedLogFile ParseLogFile(std::string_view bytes) {
  ParsedLogFile out;
  if (bytes.size() < kLogHeaderSize) {
    // Too short for a header: tornBytes stays 0 too, so only the missing header tells the caller.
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
