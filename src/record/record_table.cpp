/*
 * Builds the head of a record table and feeds the table from hour files step by step. RangeExport
 * reads a batch from its stream, drops the records outside the window and passes the rest to the
 * table, with the head written once by the first Step. Step is called again until it returns
 * false, at the end of the records or on an error, which the table's Error tells apart; the
 * table's Finish is not called here.
 */
#include "record/record_table.h"

#include <algorithm>

#include "core/settings.h"

namespace qelvo {

QString CsvChannelHead::Title(int channel) const {
  if (channel == 1) {
    return title1;
  }
  if (channel == 2) {
    return title2;
  }
  // Channel 3 is at index 0; `channel` must be within the stored channels, as nothing checks it.
  return moreTitles[static_cast<std::size_t>(channel - 3)];
}

QString CsvChannelHead::Unit(int channel) const {
  const QString& own = units[static_cast<std::size_t>(channel - 1)];
  return own.isEmpty() ? unit : own;
}

CsvChannelHead ChannelHeadOf(const std::optional<LogHeader>& titles, const QString& unit,
                             const LogRecord* first) {
  CsvChannelHead head{{}, {}, unit, {}};
  if (titles) {
    head.title1 = GetText(titles->ChannelTitle[1]);
    head.title2 = GetText(titles->ChannelTitle[2]);
    head.job = GetText(titles->JobTitle);
    for (std::size_t n = 3; n <= kStoredChannelCount; ++n) {
      head.moreTitles[n - 3] = GetText(titles->ChannelTitle[n]);
    }
  }
  // The first record alone decides between two and six columns. A channel without a unit of its
  // own keeps an empty entry, for which Unit gives the common one.
  if (first != nullptr && first->HasSixChannels()) {
    head.channels = kStoredChannelCount;
    for (int n = 1; n <= kStoredChannelCount; ++n) {
      if (const std::optional<StoredReading>& c = first->Channel(n); c && c->unit) {
        head.units[static_cast<std::size_t>(n - 1)] = UnitText(*c->unit);
      }
    }
  }
  return head;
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

// Returns the number read before the window is applied: 0 means the stream has no more, while an
// empty batch_ with a count above 0 means only that none of those records lay in the window.
std::size_t RangeExport::ReadBatch(std::size_t records) {
  batch_.clear();
  const std::size_t got = stream_.Next(batch_, records);
  if (window_) {
    std::erase_if(batch_, [this](const LogRecord& r) { return !window_->Contains(r.Time); });
  }
  return got;
}

bool RangeExport::AddBatch() {
  table_.Add(batch_);
  rows_ += static_cast<std::int64_t>(batch_.size());
  return table_.Error().isEmpty();
}

bool RangeExport::Step(std::size_t records) {
  if (!table_.Error().isEmpty()) {
    return false;
  }
  std::size_t left = std::max<std::size_t>(records, 1);
  if (!headWritten_) {
    // The columns come from the range's first record: read ahead to it.
    std::size_t got = 0;
    // This may read far more than `records` in one step when the window starts late. With no
    // record in the window it runs to the end, and the head is still written, from the titles
    // alone.
    do {
      got = ReadBatch(left);
    } while (got > 0 && batch_.empty());
    table_.Head(ChannelHeadOf(TitlesOfHourFiles(paths_, titleIndex_), unit_,
                              batch_.empty() ? nullptr : &batch_.front()));
    headWritten_ = true;
    if (got == 0 || !AddBatch()) {
      return false;
    }
    left -= std::min(left, got);
  }
  while (left > 0) {
    const std::size_t got = ReadBatch(left);
    if (got == 0) {
      return false;
    }
    left -= got;
    if (!AddBatch()) {
      return false;
    }
  }
  return !stream_.Finished();
}

}  // namespace qelvo
