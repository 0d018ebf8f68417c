// Any bytes as an hour log file: the whole-file parser and the record-by-record reader
// must agree, never read past the data, and take every whole record.
#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "record/log_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qelvo::ParsedLogFile parsed =
      qelvo::ParseLogFile(std::string_view(reinterpret_cast<const char*>(data), size));

  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  qelvo::LogFileReader reader;
  if (!reader.Open(&buffer)) {
    std::abort();
  }
  if (reader.Header().has_value() != parsed.header.has_value()) {
    std::abort();
  }
  if (parsed.header && !(*reader.Header() == *parsed.header)) {
    std::abort();
  }
  std::size_t n = 0;
  while (const std::optional<qelvo::LogRecord> r = reader.Next()) {
    if (n >= parsed.records.size()) {
      std::abort();
    }
    // By their bytes, so that NaN records compare too.
    if (qelvo::EncodeLogRecord(*r) != qelvo::EncodeLogRecord(parsed.records[n])) {
      std::abort();
    }
    ++n;
  }
  if (n != parsed.records.size() || reader.RecordCount() != static_cast<std::int64_t>(n) ||
      reader.TornBytes() != static_cast<std::int64_t>(parsed.tornBytes)) {
    std::abort();
  }
  // Re-encoding a header keeps each title, cut to its field less the NUL.
  if (parsed.header) {
    const qelvo::LogHeader& h = *parsed.header;
    const qelvo::LogHeader again = qelvo::DecodeLogHeader(qelvo::EncodeLogHeader(h));
    const auto text = [](std::span<const char> field) {
      const std::string_view all(field.data(), field.size());
      return all.substr(0, all.find('\0'));
    };
    std::vector<std::string_view> before;
    qelvo::VisitLogHeader(h, [&](const qelvo::LogHeaderField& field, std::span<const char> m) {
      before.push_back(qelvo::CutCp949(text(m), field.size - 1));
    });
    std::size_t i = 0;
    qelvo::VisitLogHeader(again, [&](const qelvo::LogHeaderField&, std::span<const char> m) {
      if (text(m) != before[i++]) {
        std::abort();
      }
    });
    (void)qelvo::GetText(h.ChartTitle);
  }
  return 0;
}
