/*
 * Zooms and pans a chart by filtering its mouse events and by commands that change the axis ranges
 * directly. Each mouse handler returns true to keep the event from the chart and false to let it
 * through. A press starts a pan, and panning_ and panFrom_ carry it through the moves to the
 * release. Changes made here end in a queued replot, while viewChanged comes from the time axis's
 * own signal.
 */
#include "ui/chart_navigator.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "ui/line_chart.h"

namespace qelvo {
namespace {
constexpr double kNotch = 120.0;  // eighths of a degree in one wheel notch
// A fitted axis keeps this share of its span free on each side.
constexpr double kFitMargin = 0.05;

QCPRange WithMargin(const QCPRange& range) {
  // A flat range has no span to take a share of, so the size of its value stands in, at least 1: a
  // lone reading of 20 gives 19 to 21, and one of 0 gives -0.05 to 0.05.
  const double span = range.size() > 0 ? range.size() : std::max(std::abs(range.lower), 1.0);
  return {range.lower - span * kFitMargin, range.upper + span * kFitMargin};
}
}  // namespace

ChartNavigator::ChartNavigator(LineChart& chart, QObject* parent) : QObject(parent), chart_(chart) {
  chart_.installEventFilter(this);
  // Every change of the shown times, whoever makes it (a dragged rectangle, new points).
  connect(chart_.xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          [this] { emit viewChanged(); });
}

bool ChartNavigator::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &chart_) {
    return false;
  }
  switch (event->type()) {
    case QEvent::Wheel:
      return Wheel(static_cast<QWheelEvent&>(*event));
    case QEvent::MouseButtonPress:
      return Press(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseMove:
      return Move(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseButtonRelease:
      return Release(static_cast<QMouseEvent&>(*event));
    default:
      return false;
  }
}

bool ChartNavigator::Wheel(QWheelEvent& event) {
  // Some systems turn Shift+wheel into a sideways wheel: either direction counts.
  const QPoint delta = event.angleDelta();
  const double eighths = delta.y() != 0 ? delta.y() : delta.x();
  if (eighths == 0) {
    return false;
  }
  // A notch forward (120) gives 0.8 and narrows the range; a notch back gives 1.25, so the two
  // cancel out. A fine wheel sending 60 gives about 0.894, and two such steps make one notch.
  const double factor = std::pow(kNotchFactor, eighths / kNotch);
  const QPointF at = event.position();
  if (event.modifiers() & Qt::ShiftModifier) {
    chart_.yAxis->scaleRange(factor, chart_.yAxis->pixelToCoord(at.y()));
  } else {
    chart_.xAxis->scaleRange(factor, chart_.xAxis->pixelToCoord(at.x()));
  }
  Changed();
  event.accept();
  return true;
}

bool ChartNavigator::Press(QMouseEvent& event) {
  const bool pan = event.button() == Qt::MiddleButton ||
                   (event.button() == Qt::LeftButton && (event.modifiers() & Qt::ControlModifier));
  if (!pan) {
    return false;
  }
  panning_ = true;
  panFrom_ = event.position().toPoint();
  event.accept();
  return true;
}

bool ChartNavigator::Move(QMouseEvent& event) {
  if (!panning_) {
    return false;
  }
  const QPoint to = event.position().toPoint();
  const double dx = chart_.xAxis->pixelToCoord(panFrom_.x()) - chart_.xAxis->pixelToCoord(to.x());
  const double dy = chart_.yAxis->pixelToCoord(panFrom_.y()) - chart_.yAxis->pixelToCoord(to.y());
  chart_.xAxis->moveRange(dx);
  chart_.yAxis->moveRange(dy);
  // The ranges have already taken in this step, so the next move must measure from here; measuring
  // from the press point would count the same distance again.
  panFrom_ = to;
  Changed();
  return true;
}

bool ChartNavigator::Release(QMouseEvent& event) {
  if (!panning_) {
    return false;
  }
  // Either pan button ends the pan, whichever started it. The release of another button is
  // swallowed too, but the pan goes on.
  if (event.button() == Qt::MiddleButton || event.button() == Qt::LeftButton) {
    panning_ = false;
  }
  return true;
}

void ChartNavigator::ZoomTime(double factor, double center) {
  chart_.xAxis->scaleRange(factor, center);
  Changed();
}

void ChartNavigator::ZoomIn() { ZoomTime(kNotchFactor, chart_.xAxis->range().center()); }

void ChartNavigator::ZoomOut() { ZoomTime(1 / kNotchFactor, chart_.xAxis->range().center()); }

void ChartNavigator::FitAll() {
  chart_.SetBottomAutoRange();
  FitValuesWithin(QCPRange());  // QCustomPlot's empty key range: every point
}

void ChartNavigator::FitValues() { FitValuesWithin(chart_.xAxis->range()); }

void ChartNavigator::FitValuesWithin(const QCPRange& keys) {
  // The chart holds a missing reading as NaN, which no range of QCustomPlot takes in.
  bool found = false;
  QCPRange values;
  for (int i = 0; i < LineChart::kSeriesCount; ++i) {
    bool ok = false;
    const QCPRange r = chart_.Series(i)->getValueRange(ok, QCP::sdBoth, keys);
    if (ok) {
      values =
          found ? QCPRange(std::min(values.lower, r.lower), std::max(values.upper, r.upper)) : r;
      found = true;
    }
  }
  // With no reading in the keys the value axis keeps its range. The replot is still needed,
  // because FitAll has set the time axis before coming here.
  if (found) {
    chart_.yAxis->setRange(WithMargin(values));
  }
  Changed();
}

void ChartNavigator::Reset() {
  chart_.UndoZoom();
  Changed();
}

void ChartNavigator::Changed() { chart_.replot(QCustomPlot::rpQueuedReplot); }

}  // namespace qelvo
