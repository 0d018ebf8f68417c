// A sample payload as a receiver of the recorders' topics reads it: any bytes give a sample
// or a refusal with a message, and a sample that is read holds a time and only readings a
// record can store.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/datetime.h"
#include "publish/sample_payload_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray payload(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QString error;
  const std::optional<qelvo::SampleMessage> m = qelvo::ReadSamplePayload(payload, &error);
  if (!m) {
    if (error.isEmpty()) {
      std::abort();
    }
    return 0;
  }
  if (!qelvo::CalendarTimeOf(m->record.Time) ||
      qelvo::DateTimeValueOfWallClockMs(m->wallClockMs) != m->record.Time) {
    std::abort();
  }
  for (const std::optional<qelvo::StoredReading>& c : m->record.Channels) {
    if (!c || !std::isfinite(c->value) || std::fabs(c->value) > qelvo::kLargestReading ||
        (!c->valid && c->value != 0.0)) {
      std::abort();
    }
  }
  const qelvo::LogRecord back = qelvo::DecodeLogRecord(qelvo::EncodeLogRecord(m->record));
  for (int n = 1; n <= qelvo::kStoredChannelCount; ++n) {
    if (back.Channel(n)->valid != m->record.Channel(n)->valid) {
      std::abort();
    }
  }
  (void)qelvo::ParseLoggerTopic(payload, "qelvo");
  return 0;
}
