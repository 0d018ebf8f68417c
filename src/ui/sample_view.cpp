#include "ui/sample_view.h"

#include "record/log_format.h"
#include "record/recording_engine.h"
#include "ui/grid_format.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

namespace qelvo {

void SampleView::PlotSample(const Sample& sample) {
  if (shown_ != nullptr) {
    // The record as the hour file holds it (channels 3 to 6 in tenths), so that what the
    // statistics and the exports give of it is what they give of the stored one.
    shown_->AddRecord(DecodeLogRecord(EncodeLogRecord(LogRecordOf(sample))));
  }
  chart_.AddPoint(0, sample.timeValue, sample.highAlarm);
  for (int channel = 1; channel <= LineChart::kChannelSeriesCount; ++channel) {
    chart_.NoteUnit(channel, sample.timeValue, UnitText(sample.Unit(channel)));
    chart_.AddPoint(channel, sample.timeValue, sample.PlotValue(channel));
  }
  // The time axis follows the points, the new ones included, unless the user holds a view.
  chart_.FitNewPoints();
}

void SampleView::ClearChart() {
  if (shown_ != nullptr) {
    shown_->Clear();
  }
  chart_.ClearAllSeries();
}

void SampleView::ListSample(const Sample& sample) {
  // Without a valid reading a channel shows the no-reading marker, never the value the
  // conversion left.
  GridValues values;
  for (std::size_t channel = 1; channel < values.size(); ++channel) {
    values[channel] = sample.PlotValue(static_cast<int>(channel));
  }
  grid_.AppendGridRow(sample.time, values, GridTimeFor(sample.secondsToNext));
}

}  // namespace qelvo
