#include "record/record_table.h"

#include <algorithm>

#include "core/settings.h"

namespace qelvo {

CsvChannelHead ChannelHeadOf(const std::optional<LogHeader>& titles, const QString& unit) {
  if (!titles) {
    return {{}, {}, unit, {}};
  }
  return {GetText(titles->ChannelTitle[1]), GetText(titles->ChannelTitle[2]), unit,
          GetText(titles->JobTitle)};
}

RangeExport::RangeExport(const QStringList& paths, int titleIndex,
                         std::optional<RecordWindow> window, const QString& unit,
                         RecordTable& table, HourFileNotes* notes)
    : paths_(paths),
      titleIndex_(titleIndex),
      window_(window),
      unit_(unit),
      table_(table),
      stream_(paths, notes) {}

bool RangeExport::Step(std::size_t records) {
  if (!table_.Error().isEmpty()) {
    return false;
  }
  if (!headWritten_) {
    table_.Head(ChannelHeadOf(TitlesOfHourFiles(paths_, titleIndex_), unit_));
    headWritten_ = true;
  }
  std::size_t left = std::max<std::size_t>(records, 1);
  while (left > 0) {
    batch_.clear();
    const std::size_t got = stream_.Next(batch_, left);
    if (got == 0) {
      return false;
    }
    left -= got;
    if (window_) {
      std::erase_if(batch_, [this](const LogRecord& r) { return !window_->Contains(r.Time); });
    }
    table_.Add(batch_);
    rows_ += static_cast<std::int64_t>(batch_.size());
    if (!table_.Error().isEmpty()) {
      return false;
    }
  }
  return !stream_.Finished();
}

std::vector<LogRecord> RecordsOfPoints(std::span<const double> times,
                                       std::span<const double> values1,
                                       std::span<const double> values2) {
  const std::size_t n = std::min({times.size(), values1.size(), values2.size()});
  std::vector<LogRecord> records;
  records.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    records.push_back(TwoChannelLogRecord(times[i], 0, values1[i], values2[i], 0));
  }
  return records;
}

}  // namespace qelvo
