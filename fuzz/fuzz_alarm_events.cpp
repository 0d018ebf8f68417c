// Any bytes as a day's event log read for a report: every entry taken lies in the window,
// is counted, no more than the kept number are held, none holds more than the entry limit,
// and the bytes fed in pieces (as a file's blocks end anywhere) give the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "analysis/report/report_content.h"
#include "core/cp949.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 16) {
    return 0;
  }
  qelvo::RecordWindow window;
  std::memcpy(&window.from, data, 8);
  std::memcpy(&window.to, data + 8, 8);
  const std::string_view log(reinterpret_cast<const char*>(data + 16), size - 16);
  std::vector<qelvo::EventLogEntry> events;
  std::int64_t count = 0;
  qelvo::CollectAlarmEvents(log, window, events, count);
  if (count < static_cast<std::int64_t>(events.size()) ||
      events.size() > static_cast<std::size_t>(qelvo::kReportAlarmEventsKept)) {
    std::abort();
  }
  for (const qelvo::EventLogEntry& event : events) {
    if (!window.Contains(event.time) ||
        qelvo::ToCp949(event.text).size() > qelvo::kEventLogEntryLimit ||
        (event.cutFrom != 0 &&
         event.cutFrom <= static_cast<std::int64_t>(qelvo::kEventLogEntryLimit))) {
      std::abort();
    }
  }

  std::vector<qelvo::EventLogEntry> pieces;
  std::int64_t piecesCount = 0;
  qelvo::AlarmEventCollector collector(window, pieces, piecesCount);
  const std::size_t piece = 1 + size % 61;
  for (std::size_t at = 0; at < log.size(); at += piece) {
    collector.Add(log.substr(at, piece));
  }
  collector.Finish();
  if (piecesCount != count || pieces != events) {
    std::abort();
  }
  return 0;
}
