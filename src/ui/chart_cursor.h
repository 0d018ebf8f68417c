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
// The points, their units and which of them are thinned columns are the shown range's
// (record/shown_range.h), the nearest point record/nearest_sample.h's. Over an overview's
// thinned column the read-out shows the column's lowest and highest reading, never a thinned
// point as a sample.

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

#include "record/range_statistics.h"
#include "record/shown_range.h"

class QCPItemStraightLine;
class QCPItemText;

namespace qelvo {

class LineChart;

class ChartCursor final : public QObject {
  Q_OBJECT

 public:
  ChartCursor(LineChart& chart, const ShownRange& shown, QObject* parent = nullptr);

  void SetKorean(bool korean) { korean_ = korean; }
  // The unit of the values ("°C", "mV") where the record states none (an older record, a
  // thinned column), read each time the read-out is written.
  void SetUnitSource(std::function<QString()> unit) { unit_ = std::move(unit); }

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
  QString ChannelText(int channel, double time) const;
  // The value at the nearest point where that point is a sample (no thinned column).
  std::optional<double> SampleValueAt(int channel, double time) const;

  LineChart& chart_;
  const ShownRange& shown_;
  QCPItemStraightLine* movingLine_;
  QCPItemStraightLine* fixedLine_;
  QCPItemText* readOut_;
  std::optional<double> movingTime_;  // the sample under the moving cursor
  std::optional<double> fixedTime_;   // the sample of the second cursor
  QPoint pressedAt_;
  bool pressed_ = false;
  bool korean_ = false;
  std::function<QString()> unit_;
};

}  // namespace qelvo
