#pragma once
// ChartStatisticsPanel: a compact line per shown channel (LineChart::ShownChannels) with the
// statistics of the points the chart shows: the lowest and highest reading with their times, the
// mean, the samples and those without a reading, and the time at or above the high limit and at or
// below the low limit. The numbers are record/range_statistics.h's; the panel only picks
// the shown points and words the result. Refresh() after the shown range changed
// (ChartNavigator::viewChanged).
//
// Where the chart's points are not the samples (an overview's thinned points), a statistics
// source gives the figures of the shown range instead, from the records themselves.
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

namespace qelvo {

class LineChart;

// One channel's line: "<title>: min 10.0 (10:00:30)  max ..."; the times at the limits as
// "-" when they are not known.
QString StatisticsLine(const QString& title, const ChannelStatistics& statistics, bool korean,
                       bool limitTimesKnown = true);

// The statistics of the shown range of channels 1 to 6 (index n-1) from a source other than
// the points.
struct SourcedStatistics {
  std::array<ChannelStatistics, kStoredChannelCount> channels;
  // False when the records were counted against other limits than the ones asked for.
  bool limitTimesKnown = true;
};
using StatisticsSource =
    std::function<std::optional<SourcedStatistics>(const ChannelLimitsTable& limits)>;

class ChartStatisticsPanel final : public QLabel {
  Q_OBJECT

 public:
  explicit ChartStatisticsPanel(const LineChart& chart, QWidget* parent = nullptr);

  // Where the channels' limits come from (read at each refresh: they are edited meanwhile).
  void SetLimitsSource(std::function<ChannelLimitsTable()> limits) { limits_ = std::move(limits); }
  // Where the statistics of the shown range come from when not from the points (nothing
  // returned: from the points).
  void SetStatisticsSource(StatisticsSource source) { source_ = std::move(source); }
  void SetKorean(bool korean) { korean_ = korean; }
  // The channels' limits now (none without a limits source).
  ChannelLimitsTable Limits() const;
  // The statistics of channel 1..6 over the shown range: the source's, else the points'.
  ChannelStatistics ShownStatistics(int channel) const;
  // Words the statistics of the shown points (only while the panel is visible).
  void Refresh();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The width the panel asks of the layout; the chart's column gives it the chart's width.
  static constexpr int kLeastWidth = 100;

  ChannelStatistics PointStatistics(int channel, const ChannelLimits& limits) const;
  // Shows each line of the whole text, cut to the panel's width where it is longer.
  void ShowFitted();

  const LineChart& chart_;
  QString fullText_;
  std::function<ChannelLimitsTable()> limits_;
  StatisticsSource source_;
  bool korean_ = false;
};

}  // namespace qelvo
