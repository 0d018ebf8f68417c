#pragma once
// ChartNavigator: zoom and pan of a LineChart by mouse and by commands, without touching the
// stored value range (LineChart::SetLeftMin/Max stay the Chart menu's).
//
// Mouse: the wheel zooms the time axis around the pointer, Shift+wheel the value axis;
// dragging with the middle button, or with the left button while Ctrl is held, pans both
// axes. Commands (the Chart menu): ZoomIn and ZoomOut about the middle of the time axis,
// FitAll (both axes to the points; points without a reading are no points), FitValues (the
// value axis to the points of the shown time range) and Reset (the whole time range and
// the stored value range). Each change of the shown time range, whoever makes it, is
// reported by viewChanged().
//
// A zoom or pan of the time axis holds the view: new points of a recording no longer move
// it (LineChart::FollowsPoints). FitAll and Reset follow the newest points again; the value axis
// alone (Shift+wheel, FitValues) leaves the time axis following.

#include <QObject>
#include <QPoint>

class QCPRange;
class QMouseEvent;
class QWheelEvent;

namespace qelvo {

class LineChart;

class ChartNavigator final : public QObject {
  Q_OBJECT

 public:
  // One wheel notch (120 eighths of a degree) in or out scales an axis by this factor.
  static constexpr double kNotchFactor = 0.8;

  explicit ChartNavigator(LineChart& chart, QObject* parent = nullptr);

  void ZoomIn();
  void ZoomOut();
  void FitAll();
  void FitValues();
  void Reset();

 signals:
  // The shown time range changed (the mouse, a command, a dragged rectangle, new points).
  void viewChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Wheel(QWheelEvent& event);
  bool Press(QMouseEvent& event);
  bool Move(QMouseEvent& event);
  bool Release(QMouseEvent& event);
  void ZoomTime(double factor, double center);
  // The value axis to the points whose time lies in `keys` (every point for an empty range).
  void FitValuesWithin(const QCPRange& keys);
  void Changed();

  LineChart& chart_;
  bool panning_ = false;
  QPoint panFrom_;
};

}  // namespace qelvo
