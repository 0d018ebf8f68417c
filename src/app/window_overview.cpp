#include "app/window_overview.h"

#include <QWidget>

#include <algorithm>
#include <memory>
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
#include "ui/chart_statistics_panel.h"
#include "ui/history_view.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

namespace qelvo {
namespace {
// The reading goes in steps of this many records.
constexpr std::size_t kRecordsPerStep = 8192;

// Takes the records of a part of the range, as Draw Chart loads them.
class PartCollector final : public HistorySink {
 public:
  void ShowTitles(const LogHeader& /*header*/) override {}
  void AddRecords(std::span<const LogRecord> records) override {
    loaded.insert(loaded.end(), records.begin(), records.end());
  }
  bool Pause() override { return true; }

  std::vector<LogRecord> loaded;
};

// The range controls' view of a part: the minutes that hold its ends.
HistoryRange RangeCovering(const RecordWindow& part) {
  const QDateTime from = FromDateTimeValue(part.from);
  const QDateTime to = FromDateTimeValue(part.to);
  return {from.date(), from.time().hour(), from.time().minute(),
          to.date(),   to.time().hour(),   to.time().minute()};
}

// The loader's columns as the shown range asks for them.
class LoaderColumns final : public ThinnedColumns {
 public:
  explicit LoaderColumns(std::shared_ptr<const OverviewLoader> loader)
      : loader_(std::move(loader)) {}
  const StatisticsChannels& Channels() const override { return loader_->Channels(); }
  RecordStatistics StatisticsWithin(double from, double to) const override {
    return loader_->StatisticsWithin(from, to);
  }
  RecordStatistics StatisticsOfColumnAt(double time) const override {
    const int column = loader_->ColumnOf(time);
    return loader_->StatisticsOfColumns(column, column);
  }

 private:
  std::shared_ptr<const OverviewLoader> loader_;
};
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
    if (shown_) {
      viewTimer_.start();
    }
  });
}

WindowOverview::~WindowOverview() = default;

void WindowOverview::Cancel() {
  work_.Stop();
  viewTimer_.stop();
  if (loader_) {
    loader_->Cancel();
  }
  loader_.reset();
  shown_ = false;
  detail_.reset();
}

void WindowOverview::Show() {
  if (drawRunning_()) {
    status_.ShowStatus(settings_.Text(texts::kHistoryBusy));
    return;
  }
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
  loader_ = std::make_shared<OverviewLoader>(
      files, RecordWindowOf(range), std::max(chart.axisRect()->width(), 1),
      StatisticsChannelsOf(chart.ShownChannels(), chartPage_.Statistics().Limits()));
  status_.ShowStatus(settings_.Text(texts::kHistoryLoading));
  work_.Start(
      {QStringLiteral("overviewProgress"), settings_.Text(texts::kCapOverview),
       settings_.Text(texts::kOverviewReading), settings_.Text(texts::kCapCancel)},
      [this] { return loader_->Step(kRecordsPerStep); },
      [this] {
        const OverviewLoader& loader = *loader_;
        return loader.TotalBytes() > 0
                   ? static_cast<double>(loader.BytesRead()) /
                         static_cast<double>(std::max(loader.TotalBytes(), loader.BytesRead()))
                   : 0.0;
      });
}

void WindowOverview::Finish() {
  shown_ = true;
  detail_.reset();
  if (const std::optional<LogHeader>& titles = loader_->Titles()) {
    chartPage_.HistorySink([] { return true; }).ShowTitles(*titles);
  }
  const OverviewLoader& loader = *loader_;
  OverviewPoints points = loader.Points();
  ShownOverview overview{loader.Files().paths,
                         loader.Files().titleIndex,
                         loader.Window(),
                         loader.Records(),
                         std::move(points.highLimit),
                         std::move(points.channels),
                         std::make_shared<LoaderColumns>(loader_)};
  chartPage_.Shown().ShowOverview(std::move(overview), loader.Titles());
  ShowPoints();
  LineChart& chart = chartPage_.Chart();
  chart.UndoZoom();
  const RecordWindow& window = loader_->Window();
  chart.xAxis->setRange(chart.KeyOfDateTime(window.from), chart.KeyOfDateTime(window.to));
  chart.replot(QCustomPlot::rpQueuedReplot);
  viewTimer_.stop();
  OnViewChanged();  // a range of at most 10,000 records is shown at full resolution at once
  chartPage_.Statistics().Refresh();
  status_.ShowStatus(settings_.Text(texts::kOverviewTotal).arg(loader_->Records()));
  emit drawn();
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
  const RecordWindow shown{std::max(chart.ShownFrom(), range.from),
                           std::min(chart.ShownTo(), range.to)};
  const bool fits =
      shown.from <= shown.to && loader_->RecordsWithin(shown.from, shown.to) <= kHistoryRecordLimit;
  if (!fits) {
    if (detail_) {
      detail_.reset();
      chartPage_.Shown().ShowPart(std::nullopt, {});
      ShowPoints();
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

void WindowOverview::LoadPart(const RecordWindow& part) {
  PartCollector collector;
  HistoryLoader loader(part, collector);
  loader.LoadHistory(CollectHourFiles(MappedDataFolder(settings_.Run(), 0), RangeCovering(part)));
  detail_ = part;
  chartPage_.Shown().ShowPart(part, std::move(collector.loaded));
  ShowPoints();
}

void WindowOverview::ShowPoints() {
  // The same records shown anew: ReplacePoints keeps what is set on them (the cursors).
  LineChart& chart = chartPage_.Chart();
  std::vector<double> times;
  std::vector<double> values;
  for (int series = 0; series < LineChart::kSeriesCount; ++series) {
    chartPage_.Shown().SeriesPoints(series, times, values);
    chart.ReplacePoints(series, times, values);
  }
}

}  // namespace qelvo
