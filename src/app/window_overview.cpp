/*
 * Reads a range of records into thinned points for the chart, then swaps in real records wherever
 * the view is narrow enough. Show() creates the loader and starts the stepped work, whose end
 * leads to Finish(); from then on view changes reach OnViewChanged() through a zero-delay timer.
 * The loader stays alive after the reading, because it still answers how many records a part holds
 * and what their statistics are. shown_ marks a drawn overview, and detail_ with detailRecords_
 * describes the part at full resolution; these must change together. Cancel() drops all of it.
 */
#include "app/window_overview.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "analysis/history/history_loader.h"
#include "app/chart_page.h"
#include "app/history_range_box.h"
#include "app/link_indicator.h"
#include "app/settings_store.h"
#include "app/shown_channels.h"
#include "app/status_sink.h"
#include "core/datetime.h"
#include "core/runtime.h"
#include "record/log_store.h"
#include "record/recording_session.h"
#include "ui/chart_navigator.h"
#include "ui/history_view.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

namespace qelvo {
namespace {
// The reading goes in steps of this many records.
constexpr std::size_t kRecordsPerStep = 8192;
// The chart's axis ends come back from its keys to the millisecond: half of one more.
constexpr double kHalfMillisecond = 0.5 / 86'400'000.0;  // in days

// Takes the records of a part of the range, as Draw Chart loads them.
class PartCollector final : public HistorySink {
 public:
  void ShowTitles(const LogHeader& /*header*/) override {}
  void AddRecords(std::span<const LogRecord> records) override {
    // Copied, because a span owns no records and these are needed after the loading call.
    loaded.insert(loaded.end(), records.begin(), records.end());
  }
  // No events are handled here, so a part is loaded in one go and the view cannot change
  // meanwhile.
  bool Pause() override { return true; }

  std::vector<LogRecord> loaded;
};

// The range controls' view of a part: the minutes that hold its ends.
HistoryRange RangeCovering(const RecordWindow& part) {
  // Seconds are dropped at both ends: 10:15:30 to 10:20:45 gives 10:15 to 10:20. The exact ends go
  // to the loader separately.
  const QDateTime from = FromDateTimeValue(part.from);
  const QDateTime to = FromDateTimeValue(part.to);
  return {from.date(), from.time().hour(), from.time().minute(),
          to.date(),   to.time().hour(),   to.time().minute()};
}

// The points of a series before `part`, the part's own, then those after it, in place of the
// series' points (the same records, shown anew: the cursors stay).
void ReplaceSeries(LineChart& chart, int series, const std::vector<SeriesPoint>& thinned,
                   const std::optional<RecordWindow>& part, const std::vector<LogRecord>& records,
                   const std::function<double(const LogRecord&)>& value) {
  std::vector<double> times;
  std::vector<double> values;
  times.reserve(thinned.size() + records.size());
  values.reserve(thinned.size() + records.size());
  const auto add = [&](double t, double v) {
    times.push_back(t);
    values.push_back(v);
  };
  // `thinned` must be in ascending time. With points at 1, 2, 3, 4, 5 and a part from 2.5 to 4,
  // the first loop adds 1 and 2, the records follow, 3 and 4 are skipped, and the last loop adds
  // 5. Without a part the first loop copies everything and the last has nothing left.
  std::size_t i = 0;
  for (; i < thinned.size() && (!part || thinned[i].time < part->from); ++i) {
    add(thinned[i].time, thinned[i].value);
  }
  if (part) {
    for (const LogRecord& r : records) {
      add(r.Time, value(r));
    }
    while (i < thinned.size() && thinned[i].time <= part->to) {
      ++i;
    }
  }
  for (; i < thinned.size(); ++i) {
    add(thinned[i].time, thinned[i].value);
  }
  chart.ReplacePoints(series, times, values);
}
}  // namespace

WindowOverview::WindowOverview(const SettingsStore& settings, StatusSink& status,
                               ChartPage& chartPage, const RecordingSession& session,
                               std::function<bool()> drawRunning, QWidget& window, QObject* parent)
    : QObject(parent),
      settings_(settings),
      status_(status),
      chartPage_(chartPage),
      session_(session),
      drawRunning_(std::move(drawRunning)),
      work_(window) {
  connect(&work_, &SteppedWork::finished, this, &WindowOverview::Finish);
  connect(&work_, &SteppedWork::cancelled, this, &WindowOverview::OnProgressCancelled);
  // A wheel turn or a drag changes the view many times in one pass of the event loop: the
  // part is loaded once, after the last.
  viewTimer_.setSingleShot(true);
  viewTimer_.setInterval(0);
  connect(&viewTimer_, &QTimer::timeout, this, &WindowOverview::OnViewChanged);
  connect(&chartPage_.Navigator(), &ChartNavigator::viewChanged, this, [this] {
    // View changes before Finish() are ignored, since there are no thinned points to refine yet.
    // Starting a running timer restarts it, so a burst of changes ends in one timeout.
    if (shown_) {
      viewTimer_.start();
    }
  });
}

WindowOverview::~WindowOverview() = default;

void WindowOverview::Cancel() {
  // The stepped work goes first because its callbacks dereference loader_, which is reset below.
  // The chart itself is not cleared. Calling this with nothing running is harmless, as Show() does
  // each time.
  work_.Stop();
  viewTimer_.stop();
  if (loader_) {
    loader_->Cancel();
  }
  loader_.reset();
  points_ = {};
  shown_ = false;
  detail_.reset();
  detailRecords_.clear();
}

void WindowOverview::Show() {
  if (drawRunning_()) {
    status_.ShowStatus(settings_.Text(texts::kHistoryBusy));
    return;
  }
  // The old overview is forgotten before the stop is asked for, so it is gone even if the
  // recording goes on and this method returns early.
  Cancel();
  emit stopWanted();
  if (session_.Running()) {
    return;  // the recording goes on, and the chart stays its
  }
  chartPage_.Indicator().HideAll();
  LineChart& chart = chartPage_.Chart();
  chart.ClearAllSeries();
  chart.SetShownChannels(ShownChannelsOf(settings_.UserPreferences()));
  chartPage_.ResetGrid(settings_.UserPreferences());
  chartPage_.Grid().SetHistoryMode(true);

  const HistoryRange range = chartPage_.HistoryRange().Range();
  const HistoryFiles files = CollectHourFiles(MappedDataFolder(settings_.Run(), 0), range);
  if (files.paths.isEmpty()) {
    status_.ShowStatus(settings_.Text(texts::kHistoryNoData));
    return;
  }
  // The pixel width and the limits are taken now and hold for this loader's life;
  // ShownStatistics() has to compare the limits later for that reason. A chart with no width yet
  // counts as one column.
  loader_ = std::make_unique<OverviewLoader>(
      files, RecordWindowOf(range), std::max(chart.axisRect()->width(), 1),
      StatisticsChannelsOf(chart.ShownChannels(), chartPage_.Statistics().Limits()));
  status_.ShowStatus(settings_.Text(texts::kHistoryLoading));
  work_.Start(
      {QStringLiteral("overviewProgress"), settings_.Text(texts::kCapOverview),
       settings_.Text(texts::kOverviewReading), settings_.Text(texts::kCapCancel)},
      [this] { return loader_->Step(kRecordsPerStep); },
      [this] {
        const OverviewLoader& loader = *loader_;
        // Dividing by the larger number keeps the fraction at 1 or below if more is read than was
        // expected: 1,200 of 1,000 bytes gives 1. A total of zero gives 0 instead of a division by
        // zero.
        return loader.TotalBytes() > 0
                   ? static_cast<double>(loader.BytesRead()) /
                         static_cast<double>(std::max(loader.TotalBytes(), loader.BytesRead()))
                   : 0.0;
      });
}

void WindowOverview::Finish() {
  points_ = loader_->Points();
  shown_ = true;
  detail_.reset();
  detailRecords_.clear();
  if (const std::optional<LogHeader>& titles = loader_->Titles()) {
    // This sink is made only to set the titles, so its pause callback has nothing to do.
    chartPage_.HistorySink([] { return true; }).ShowTitles(*titles);
  }
  // detail_ was reset above, so the empty part leaves the thinned points alone in every series.
  ShowPoints({});
  LineChart& chart = chartPage_.Chart();
  chart.UndoZoom();
  const RecordWindow& window = loader_->Window();
  // Set after UndoZoom() so that the view ends on the whole requested range, including stretches
  // at its ends without records.
  chart.xAxis->setRange(chart.KeyOfDateTime(window.from), chart.KeyOfDateTime(window.to));
  chart.replot(QCustomPlot::rpQueuedReplot);
  // The range changes above may have started the timer; the check is made directly below, so a
  // second one is not needed.
  viewTimer_.stop();
  OnViewChanged();  // a range of at most 10,000 records is shown at full resolution at once
  chartPage_.Statistics().Refresh();
  status_.ShowStatus(settings_.Text(texts::kOverviewTotal).arg(loader_->Records()));
  emit drawn();
}

std::optional<WindowOverview::Range> WindowOverview::ShownRange() const {
  if (!shown_ || !loader_) {
    return std::nullopt;
  }
  // The result holds its own members, so it remains usable after Cancel() has dropped the loader.
  return Range{loader_->Files(), loader_->Window(), loader_->Records()};
}

void WindowOverview::OnProgressCancelled() {
  Cancel();
  status_.ShowStatus(settings_.Text(texts::kOverviewCancelled));
}

void WindowOverview::OnViewChanged() {
  if (!shown_ || !loader_) {
    return;
  }
  const LineChart& chart = chartPage_.Chart();
  const RecordWindow& range = loader_->Window();
  // The view may reach past the range or lie beside it. Beside it, the clamped start is later than
  // the clamped end, which the test below counts as not fitting.
  const RecordWindow shown{std::max(chart.ShownFrom(), range.from),
                           std::min(chart.ShownTo(), range.to)};
  const bool fits =
      shown.from <= shown.to && loader_->RecordsWithin(shown.from, shown.to) <= kHistoryRecordLimit;
  if (!fits) {
    // The thinned points are restored only when leaving a detailed part; further moves in a wide
    // view leave the series as they are.
    if (detail_) {
      detail_.reset();
      detailRecords_.clear();
      ShowPoints({});
    }
    return;
  }
  if (detail_ && detail_->from <= shown.from && shown.to <= detail_->to) {
    return;  // already at full resolution
  }
  // Half the shown width more on either side where that still fits, so that a short pan
  // needs no new reading.
  const double margin = (shown.to - shown.from) / 2;
  const RecordWindow wider{std::max(shown.from - margin, range.from),
                           std::min(shown.to + margin, range.to)};
  LoadPart(loader_->RecordsWithin(wider.from, wider.to) <= kHistoryRecordLimit ? wider : shown);
}

// Callers check the record count first, since the reading blocks the event loop until it is done.
void WindowOverview::LoadPart(const RecordWindow& part) {
  PartCollector collector;
  HistoryLoader loader(part, collector);
  loader.LoadHistory(CollectHourFiles(MappedDataFolder(settings_.Run(), 0), RangeCovering(part)));
  // Set before ShowPoints(), which takes the cut-out times from detail_. The records are kept
  // because ShownStatistics() counts them again whenever this part covers the view.
  detail_ = part;
  detailRecords_ = std::move(collector.loaded);
  ShowPoints(detailRecords_);
}

// `part` must be the records of detail_, or empty when detail_ is. Series 0 is the high limit and
// the channels follow from 1, all cut at the same two times.
void WindowOverview::ShowPoints(const std::vector<LogRecord>& part) {
  LineChart& chart = chartPage_.Chart();
  ReplaceSeries(chart, 0, points_.highLimit, detail_, part,
                [](const LogRecord& r) { return r.HighAlarm; });
  for (int channel = 1; channel <= LineChart::kChannelSeriesCount; ++channel) {
    ReplaceSeries(chart, channel, points_.Channel(channel), detail_, part,
                  [channel](const LogRecord& r) { return r.PlotValue(channel); });
  }
}

bool WindowOverview::RecordsShownWithin(double from, double to) const {
  // Dereferences loader_, so callers must have checked it. A time exactly on an end of the range
  // counts as inside it.
  const RecordWindow& range = loader_->Window();
  return to < range.from || range.to < from ||
         (detail_ && detail_->from <= from && to <= detail_->to);
}

std::optional<SourcedStatistics> WindowOverview::ShownStatistics(
    const ChannelLimitsTable& limits) const {
  if (!shown_ || !loader_) {
    return std::nullopt;
  }
  const LineChart& chart = chartPage_.Chart();
  // Widening both ends keeps a record that lies exactly on an edge of the view from being lost to
  // rounding.
  const double viewFrom = chart.ShownFrom() - kHalfMillisecond;
  const double viewTo = chart.ShownTo() + kHalfMillisecond;
  const RecordWindow& range = loader_->Window();
  if (viewTo < range.from || range.to < viewFrom) {
    return std::nullopt;  // the points are the records
  }
  const StatisticsChannels& counted = loader_->Channels();
  const auto sourced = [&counted](const RecordStatistics& statistics, bool limitTimesKnown) {
    SourcedStatistics out;
    out.limitTimesKnown = limitTimesKnown;
    for (const StatisticsChannel& c : counted) {
      // Channels count from 1 and the table from 0, so channel 1 goes to entry 0. Channels that
      // were not counted keep their default entry.
      out.channels[static_cast<std::size_t>(c.channel - 1)] = statistics.Channel(c.channel);
    }
    return out;
  };
  if (detail_ && detail_->from <= viewFrom && viewTo <= detail_->to) {
    // At full resolution: the records loaded.
    StatisticsChannels asked = counted;
    // The records are at hand here, so they are counted against the limits passed in now, not
    // those of the reading; the times at the limits are therefore known.
    for (StatisticsChannel& c : asked) {
      c.limits = limits[static_cast<std::size_t>(c.channel - 1)];
    }
    RecordStatistics statistics(asked);
    const RecordWindow view{viewFrom, viewTo};
    for (const LogRecord& r : detailRecords_) {
      if (view.Contains(r.Time)) {
        statistics.Add(std::span(&r, 1));
      }
    }
    return sourced(statistics, true);
  }
  const auto same = [](const ChannelLimits& a, const ChannelLimits& b) {
    return a.high == b.high && a.low == b.low;
  };
  // The loader's times at the limits were gathered with the limits of the reading. If one high or
  // low of a counted channel differs now, they no longer apply and are marked as not known.
  const bool sameLimits =
      std::all_of(counted.begin(), counted.end(), [&](const StatisticsChannel& c) {
        return same(c.limits, limits[static_cast<std::size_t>(c.channel - 1)]);
      });
  return sourced(loader_->StatisticsWithin(viewFrom, viewTo), sameLimits);
}

std::optional<ChannelStatistics> WindowOverview::ColumnAt(int channel, double time) const {
  // The order matters: RecordsShownWithin() uses the loader without checking it.
  if (!shown_ || !loader_ || RecordsShownWithin(time, time)) {
    return std::nullopt;
  }
  const int column = loader_->ColumnOf(time);
  return loader_->StatisticsOfColumns(column, column).Channel(channel);
}

}  // namespace qelvo
