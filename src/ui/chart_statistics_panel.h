#pragma once
// ChartStatisticsPanel: a compact line per channel (1 and 2) with the statistics of the
// points the chart shows: the lowest and highest reading with their times, the mean, the
// samples and those without a reading, and the time at or above the high limit and at or
// below the low limit. The numbers are record/range_statistics.h's; the panel only picks
// the shown points and words the result. Refresh() after the shown range changed
// (ChartNavigator::viewChanged).

#include <QLabel>

#include <array>
#include <functional>
#include <utility>

#include "record/range_statistics.h"

namespace qelvo {

class LineChart;

// One channel's line: "<title>: min 10.0 (10:00:30)  max ...".
QString StatisticsLine(const QString& title, const ChannelStatistics& statistics, bool korean);

class ChartStatisticsPanel final : public QLabel {
  Q_OBJECT

 public:
  explicit ChartStatisticsPanel(const LineChart& chart, QWidget* parent = nullptr);

  // Where the channels' limits come from (read at each refresh: they are edited meanwhile).
  void SetLimitsSource(std::function<std::array<ChannelLimits, 2>()> limits) {
    limits_ = std::move(limits);
  }
  void SetKorean(bool korean) { korean_ = korean; }
  // The statistics of channel 1 or 2 over the shown points.
  ChannelStatistics ShownStatistics(int channel) const;
  // Words the statistics of the shown points (only while the panel is visible).
  void Refresh();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const LineChart& chart_;
  std::function<std::array<ChannelLimits, 2>()> limits_;
  bool korean_ = false;
};

}  // namespace qelvo
