#pragma once
// The window's part of every sample: a chart point per series (the high limit and channels
// 1 to 6, drawn where shown) and a grid row, hung on the recording engine; the shown range
// takes each sample's record.

#include "record/recording_listener.h"
#include "record/shown_range.h"

namespace qelvo {

class LineChart;
class LiveGrid;

class SampleView final : public RecordingListener {
 public:
  // `shown`, where the chart's shown range is kept, takes each sample's record.
  SampleView(LineChart& chart, LiveGrid& grid, ShownRange* shown = nullptr)
      : chart_(chart), grid_(grid), shown_(shown) {}

  // The high limit and channels 1 to 6 with their units (a channel without a valid reading
  // at InvalidReading); the bottom axis follows the points unless the user holds a view of
  // their own (LineChart::FitNewPoints).
  void PlotSample(const Sample& sample) override;
  // Every 3600th sample: the chart (and the shown range) starts again with the next sample.
  void ClearChart() override;
  // AppendGridRow with the sample's time and the value of every channel (PlotValue: the
  // no-reading marker without a valid reading); the grid shows those of its shown channels.
  // The time with its seconds where samples come more often than once a minute.
  void ListSample(const Sample& sample) override;

 private:
  LineChart& chart_;
  LiveGrid& grid_;
  ShownRange* shown_;
};

}  // namespace qelvo
