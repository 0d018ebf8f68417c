// Any bytes as a day's event log read for a report: every entry taken lies in the window,
// is counted, and no more than the kept number are held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "ui/report/report_content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 16) {
    return 0;
  }
  qelvo::RecordWindow window;
  std::memcpy(&window.from, data, 8);
  std::memcpy(&window.to, data + 8, 8);
  std::vector<qelvo::EventLogEntry> events;
  std::int64_t count = 0;
  qelvo::CollectAlarmEvents(std::string_view(reinterpret_cast<const char*>(data + 16), size - 16),
                            window, events, count);
  if (count < static_cast<std::int64_t>(events.size()) ||
      events.size() > static_cast<std::size_t>(qelvo::kReportAlarmEventsKept)) {
    std::abort();
  }
  for (const qelvo::EventLogEntry& event : events) {
    if (!window.Contains(event.time)) {
      std::abort();
    }
  }
  return 0;
}
