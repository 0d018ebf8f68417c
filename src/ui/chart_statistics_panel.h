#pragma once
// ChartStatisticsPanel: a compact line per shown channel (LineChart::ShownChannels) with the
// statistics of the records the chart shows within its view: the lowest and highest reading with
// their times, the mean, the samples and those without a reading, and the time at or above the
// high limit and at or below the low limit. The figures are the shown range's
// (record/shown_range.h: the records drawn, or an overview's columns); the panel only takes
// the view's ends from the chart and words the result. Refresh() after the view changed
// (ChartNavigator::viewChanged).
//
// The panel takes the width the chart gives it and never asks for more (a label as wide as
// its text would widen the window): a line longer than the panel is cut with "…", and the
// tool tip holds the whole text.

#include <QLabel>

#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "record/range_statistics.h"
#include "record/shown_range.h"

namespace qelvo {

class LineChart;

// One channel's line: "<title>: min 10.0 (10:00:30)  max ..."; the times at the limits as
// "-" when they are not known.
QString StatisticsLine(const QString& title, const ChannelStatistics& statistics, bool korean,
                       bool limitTimesKnown = true);

class ChartStatisticsPanel final : public QLabel {
  Q_OBJECT

 public:
  ChartStatisticsPanel(const LineChart& chart, const ShownRange& shown, QWidget* parent = nullptr);

  // Where the channels' limits come from (read at each refresh: they are edited meanwhile).
  void SetLimitsSource(std::function<ChannelLimitsTable()> limits) { limits_ = std::move(limits); }
  void SetKorean(bool korean) { korean_ = korean; }
  // The channels' limits now (none without a limits source).
  ChannelLimitsTable Limits() const;
  // The statistics of channel 1..6 over the view, from the shown range.
  ChannelStatistics ShownStatistics(int channel) const;
  // Words the statistics of the view (only while the panel is visible).
  void Refresh();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The width the panel asks of the layout; the chart's column gives it the chart's width.
  static constexpr int kLeastWidth = 100;

  // The shown range's statistics within the chart's view.
  SourcedStatistics ViewStatistics(const ChannelLimitsTable& limits) const;
  // Shows each line of the whole text, cut to the panel's width where it is longer.
  void ShowFitted();

  const LineChart& chart_;
  const ShownRange& shown_;
  QString fullText_;
  std::function<ChannelLimitsTable()> limits_;
  bool korean_ = false;
};

}  // namespace qelvo
