#include "ui/sample_view.h"

#include "ui/grid_format.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

namespace qelvo {

void SampleView::PlotSample(const Sample& sample) {
  chart_.AddPoint(0, sample.timeValue, sample.highAlarm);
  for (int channel = 1; channel <= LineChart::kChannelSeriesCount; ++channel) {
    chart_.NoteUnit(channel, sample.timeValue, UnitText(sample.Unit(channel)));
    chart_.AddPoint(channel, sample.timeValue, sample.PlotValue(channel));
  }
  // The time axis follows the points, the new ones included, unless the user holds a view.
  chart_.FitNewPoints();
}

void SampleView::ClearChart() { chart_.ClearAllSeries(); }

void SampleView::ListSample(const Sample& sample) {
  grid_.AppendGridRow(sample.time, sample.values[1], sample.values[2],
                      GridTimeFor(sample.secondsToNext));
}

}  // namespace qelvo
