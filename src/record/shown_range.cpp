/*
 * Keeps either plain records or a thinned overview, and answers the chart's, cursor's and
 * statistics' questions from whichever is there. Without an overview, `records_` is all that is
 * shown; with one, it holds just the records of `part_` and is empty when there is no part.
 * RecordsShownWithin decides whether a stretch is answered from records or from columns, and
 * SeriesPoints merges the two for drawing and for finding the nearest point. Records and thinned
 * points must be in ascending time order.
 */
#include "record/shown_range.h"

#include <algorithm>
#include <span>
#include <utility>

#include "record/nearest_sample.h"

namespace qelvo {
namespace {

double SeriesValue(const LogRecord& record, int series) {
  return series == 0 ? record.HighAlarm : record.PlotValue(series);
}

}  // namespace

void ShownRange::Clear() {
  records_.clear();
  titles_.reset();
  overview_.reset();
  part_.reset();
}

void ShownRange::ShowRecords(std::vector<LogRecord> records, std::optional<LogHeader> titles) {
  Clear();
  records_ = std::move(records);
  titles_ = std::move(titles);
}

// A live record ends an overview, titles included; otherwise `records_` would hold a record that
// belongs to no part.
void ShownRange::AddRecord(const LogRecord& record) {
  if (overview_) {
    Clear();
  }
  records_.push_back(record);
}

void ShownRange::ShowOverview(ShownOverview overview, std::optional<LogHeader> titles) {
  Clear();
  overview_ = std::move(overview);
  titles_ = std::move(titles);
}

// A part has no meaning without an overview, so the call is then ignored. With no part the records
// passed are dropped, which keeps `records_` empty while the overview is thinned throughout.
void ShownRange::ShowPart(const std::optional<RecordWindow>& part, std::vector<LogRecord> records) {
  if (!overview_) {
    return;
  }
  part_ = part;
  records_ = part ? std::move(records) : std::vector<LogRecord>();
}

void ShownRange::SeriesPoints(int series, std::vector<double>& times,
                              std::vector<double>& values) const {
  times.clear();
  values.clear();
  if (!overview_) {
    times.reserve(records_.size());
    values.reserve(records_.size());
    for (const LogRecord& r : records_) {
      times.push_back(r.Time);
      values.push_back(SeriesValue(r, series));
    }
    return;
  }
  // Channel n lies at index n-1, so `series` must be from 0 to the number of channels.
  const std::vector<SeriesPoint>& thinned =
      series == 0 ? overview_->highLimit
                  : overview_->channels[static_cast<std::size_t>(series - 1)];
  times.reserve(thinned.size() + records_.size());
  values.reserve(thinned.size() + records_.size());
  const auto add = [&](double t, double v) {
    times.push_back(t);
    values.push_back(v);
  };
  std::size_t i = 0;
  // Without a part this loop takes every thinned point and the last one finds none left. With
  // thinned points at 1 to 5 and a part from 2 to 4, it adds 1, the part's records follow, 2 to 4
  // are skipped, and 5 comes last.
  for (; i < thinned.size() && (!part_ || thinned[i].time < part_->from); ++i) {
    add(thinned[i].time, thinned[i].value);
  }
  if (part_) {
    for (const LogRecord& r : records_) {
      add(r.Time, SeriesValue(r, series));
    }
    while (i < thinned.size() && thinned[i].time <= part_->to) {
      ++i;
    }
  }
  for (; i < thinned.size(); ++i) {
    add(thinned[i].time, thinned[i].value);
  }
}

bool ShownRange::RecordsShownWithin(double from, double to) const {
  if (!overview_) {
    return true;
  }
  const RecordWindow& range = overview_->window;
  // Outside the overview's range there are no thinned points, so that counts as true. Within it
  // the whole stretch must lie in the part: for a part from 10 to 20, 12 to 18 is true and 12 to
  // 25 is false.
  return to < range.from || range.to < from || (part_ && part_->from <= from && to <= part_->to);
}

SourcedStatistics ShownRange::StatisticsWithin(double from, double to,
                                               const ChannelLimitsTable& limits) const {
  const auto limitsOf = [&limits](int channel) {
    return limits[static_cast<std::size_t>(channel - 1)];
  };
  StatisticsChannels counted;
  if (overview_) {
    counted = overview_->columns->Channels();
  } else {
    for (int channel = 1; channel <= kStoredChannelCount; ++channel) {
      counted.push_back({channel, {}});
    }
  }
  // Channels that were not counted keep their default statistics.
  const auto sourced = [&counted](const RecordStatistics& statistics, bool limitTimesKnown) {
    SourcedStatistics out;
    out.limitTimesKnown = limitTimesKnown;
    for (const StatisticsChannel& c : counted) {
      out.channels[static_cast<std::size_t>(c.channel - 1)] = statistics.Channel(c.channel);
    }
    return out;
  };
  // Counted afresh from the records, so the limits asked for can be applied and the times at them
  // are known.
  if (RecordsShownWithin(from, to)) {
    StatisticsChannels asked = counted;
    for (StatisticsChannel& c : asked) {
      c.limits = limitsOf(c.channel);
    }
    RecordStatistics statistics(asked);
    const RecordWindow view{from, to};
    for (const LogRecord& r : records_) {
      if (view.Contains(r.Time)) {
        statistics.Add(std::span(&r, 1));
      }
    }
    return sourced(statistics, true);
  }
  const auto same = [](const ChannelLimits& a, const ChannelLimits& b) {
    return a.high == b.high && a.low == b.low;
  };
  // The columns were counted beforehand against their own limits. Only the channels counted are
  // compared, so another limit on a channel that was not loaded does no harm.
  const bool sameLimits = std::all_of(counted.begin(), counted.end(), [&](const auto& c) {
    return same(c.limits, limitsOf(c.channel));
  });
  return sourced(overview_->columns->StatisticsWithin(from, to), sameLimits);
}

std::optional<ChannelStatistics> ShownRange::ColumnAt(int channel, double time) const {
  if (RecordsShownWithin(time, time)) {
    return std::nullopt;
  }
  return overview_->columns->StatisticsOfColumnAt(time).Channel(channel);
}

std::optional<double> ShownRange::NearestTime(double time) const {
  std::vector<double> times;
  std::vector<double> values;
  for (int channel = 1; channel <= kStoredChannelCount; ++channel) {
    SeriesPoints(channel, times, values);
    if (const std::optional<std::size_t> i = NearestSampleIndex(times, time)) {
      return times[*i];
    }
  }
  return std::nullopt;
}

ShownRange::Reading ShownRange::ReadingAt(int channel, double time) const {
  std::vector<double> times;
  std::vector<double> values;
  SeriesPoints(channel, times, values);
  const std::optional<std::size_t> i = NearestSampleIndex(times, time);
  if (!i) {
    return {};
  }
  Reading reading;
  if (!IsNoReadingValue(values[*i])) {
    reading.value = values[*i];
  }
  const double at = times[*i];
  // `at` was copied from a record's time by SeriesPoints, so the exact comparison finds that
  // record again. A thinned point within the range but outside the part skips this and has no
  // unit.
  if (RecordsShownWithin(at, at)) {
    const auto record = std::lower_bound(records_.begin(), records_.end(), at,
                                         [](const LogRecord& r, double t) { return r.Time < t; });
    if (record != records_.end() && record->Time == at) {
      if (const std::optional<StoredReading>& stored = record->Channel(channel)) {
        reading.unit = stored->unit;
      }
    }
  }
  return reading;
}

}  // namespace qelvo
