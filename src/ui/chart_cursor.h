#pragma once
// ChartCursor: a vertical cursor that follows the pointer over a LineChart with a small
// read-out of its time and the values of the shown channels at the nearest sample (with the
// unit the record states, else the settings'; "no reading" where there is none). A click (without
// dragging) sets a second, fixed cursor (a click on the legend is the legend's); the read-out then
// also shows the differences in time and values between the two. A second click moves it; leaving
// the chart hides the moving cursor. Both cursors go with the data they were set on: an emptied
// chart (a new Draw Chart, an Overview, Start, the live chart starting again) clears them
// (LineChart::pointsCleared).
//
// The nearest sample is record/nearest_sample.h's. Where the chart's points are not samples
// (an overview's thinned points), a column source gives the pixel column under the cursor:
// the read-out then shows its lowest and highest reading, never a thinned point as a sample.

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

#include "record/range_statistics.h"

class QCPItemStraightLine;
class QCPItemText;

namespace qelvo {

class LineChart;

class ChartCursor final : public QObject {
  Q_OBJECT

 public:
  explicit ChartCursor(LineChart& chart, QObject* parent = nullptr);

  void SetKorean(bool korean) { korean_ = korean; }
  // The unit of the values ("°C", "mV") where the chart knows none of the record's, read
  // each time the read-out is written.
  void SetUnitSource(std::function<QString()> unit) { unit_ = std::move(unit); }
  // The statistics of channel 1..6 in the thinned pixel column at a time (date-time
  // value); nothing where the chart's points there are samples.
  using ColumnSource = std::function<std::optional<ChannelStatistics>(int channel, double time)>;
  void SetColumnSource(ColumnSource source) { column_ = std::move(source); }

  // The read-out as shown (empty while the cursor is hidden).
  QString ReadOut() const;
  bool FixedCursorSet() const { return fixedTime_.has_value(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MoveTo(double pixelX);
  bool OnLegend(const QPoint& at) const;
  void Hide();
  // Both cursors gone: the chart's points they stood on are.
  void Clear();
  // The time (date-time value) of the sample nearest to `time` in the channels' series.
  std::optional<double> NearestTime(double time) const;
  QString ChannelText(int channel, double time) const;
  std::optional<double> ValueAt(int channel, double time) const;
  std::optional<ChannelStatistics> ColumnAt(int channel, double time) const;
  // The value at the nearest point where that point is a sample (no thinned column).
  std::optional<double> SampleValueAt(int channel, double time) const;

  LineChart& chart_;
  QCPItemStraightLine* movingLine_;
  QCPItemStraightLine* fixedLine_;
  QCPItemText* readOut_;
  std::optional<double> movingTime_;  // the sample under the moving cursor
  std::optional<double> fixedTime_;   // the sample of the second cursor
  QPoint pressedAt_;
  bool pressed_ = false;
  bool korean_ = false;
  std::function<QString()> unit_;
  ColumnSource column_;
};

}  // namespace qelvo
