#pragma once
// Chart1: the line chart over time with its seven series (0 the high-limit line, 1 to 6 the
// channels of the same number, each in its colour of core/channel_palette.h), a one-line title, a
// date-time bottom axis and a manually ranged value axis. X values are date-time values (days since
// 1899-12-30, local time), y plain numbers; a point whose x is no date-time (NaN, infinite, beyond
// the year 9999) is not drawn. A point whose y is the no-reading marker (InvalidReading) is a gap
// in its line; it keeps the marker as its y for whoever reads the points (the text export writes it
// as "*").
//
// Every series takes its points whether its channel is shown or not; only the shown
// channels' series are drawn and have a legend entry (SetShownChannels; channels 1 and 2 until
// told otherwise). A click on a legend entry hides that series from the chart, a second click
// shows it again; the entry stays, greyed, and the choice of shown channels is not touched.

#include <qcustomplot.h>

#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "convert/readings.h"
#include "record/log_format.h"  // UnitText

namespace qelvo {

class TimeAxisTicker;

class LineChart : public QCustomPlot {
  Q_OBJECT

 public:
  static constexpr int kChannelSeriesCount = 6;  // series n draws channel n
  static constexpr int kSeriesCount = 1 + kChannelSeriesCount;

  explicit LineChart(QWidget* parent = nullptr);

  // Points. Emptying the chart ends its data: pointsCleared() tells what was set on the
  // points (the cursors), and the time axis follows the points again.
  void ClearAllSeries();
  void AddPoint(int series, double dateTimeValue, double y);
  // Many points at once (one repaint): x as date-time values, y in the same order.
  void AddPoints(int series, std::span<const double> dateTimeValues, std::span<const double> ys);
  // The points of a series in place of its own: the same data shown anew (an overview's part
  // at full resolution, or thinned again), so nothing set on the data is cleared and a view
  // the user holds stays.
  void ReplacePoints(int series, std::span<const double> dateTimeValues,
                     std::span<const double> ys);
  int PointCount(int series) const;
  double PointX(int series, int i) const;  // as a date-time value
  double PointY(int series, int i) const;
  // Every point's x (as date-time values) or y, in point order.
  std::vector<double> PointsX(int series) const;
  std::vector<double> PointsY(int series) const;

  // Title: one line replaces all lines; Title() reads the first line.
  void SetTitle(const QString& line);
  QString Title() const;

  // The time axis title; also the caption shown when a log header brings no title.
  void SetBottomTitle(const QString& title);
  // A log header's time axis title, or the caption when the header's title is empty.
  void ShowBottomTitleOf(const QString& headerTitle);
  QString BottomTitle() const;
  void SetLeftTitle(const QString& title);
  QString LeftTitle() const;
  void SetSeriesTitle(int series, const QString& title);
  QString SeriesTitle(int series) const;

  // Label format of the time axis, as QDateTime::toString takes it ("hh:mm", "yyyy-MM-dd"):
  // the time of day of ranges under a day where it shows hours and minutes; elsewhere the
  // labels show what tells the ticks apart (seconds, dates; see analysis/time_axis/time_ticks.h).
  void SetBottomLabelFormat(const QString& format);
  QString BottomLabelFormat() const;
  // The time axis follows the points: fitted to them now and after each new point
  // (FitNewPoints), until its range is moved in any other way (a zoom or pan of the time
  // axis, a dragged rectangle, a range set from outside), which holds that view. This call,
  // UndoZoom and an emptied chart follow the points again.
  void SetBottomAutoRange();
  // After new points: the time axis takes them in while it follows the points; a view the
  // user holds stays where it is.
  void FitNewPoints();
  bool FollowsPoints() const { return !viewHeld_; }

  // The value axis: a minimum above the current maximum, or a maximum below the current
  // minimum, is refused (false), as the chart has always done.
  bool SetLeftMin(double value);
  bool SetLeftMax(double value);
  // Both limits at once, whatever the current ones are (a stored range); refused (false)
  // when `min` is above `max`.
  bool SetLeftRange(double min, double max);
  void SetLeftAutomatic(bool automatic);
  bool LeftAutomatic() const { return leftAutomatic_; }
  double LeftMin() const { return leftMin_; }
  double LeftMax() const { return leftMax_; }

  // The ends of the shown time range as date-time values.
  double ShownFrom() const;
  double ShownTo() const;
  // The date-time value under a pixel column of the widget, and the key (the time axis's
  // coordinate) of a date-time value (NaN for no date-time).
  double DateTimeAtPixel(double pixelX) const;
  double KeyOfDateTime(double dateTimeValue) const;

  // Back to the whole time range, following the points, and the value axis's own range.
  void UndoZoom();

  // The channels drawn (1..6, ascending; others are left out).
  void SetShownChannels(const std::vector<int>& channels);
  const std::vector<int>& ShownChannels() const { return shownChannels_; }
  // A shown channel's series hidden by a click on its legend entry (until a second click).
  bool HiddenByLegend(int channel) const;
  void SetHiddenByLegend(int channel, bool hidden);
  // The channel of a series drawn and not hidden by the legend.
  bool SeriesDrawn(int series) const;

  // The unit of a series' points from `dateTimeValue` on, until the next one noted (an empty
  // unit: not known, as for older records). Cleared with the points.
  void NoteUnit(int series, double dateTimeValue, const QString& unit);
  // The unit of the series' point at `dateTimeValue` (empty when not known).
  QString UnitAt(int series, double dateTimeValue) const;

  QCPGraph* Series(int series) const;
  QCPTextElement* TitleElement() const { return title_; }

 signals:
  // The chart was emptied (ClearAllSeries): the points shown until now are gone.
  void pointsCleared();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ApplyLeftRange();
  // Markers and smoothed dashes only where the shown points stand apart (see
  // kMinPixelsPerPoint).
  void UpdateDenseSeriesStyle();
  void ApplySeriesVisibility();
  QCPPlottableLegendItem* LegendEntryAt(const QPointF& at) const;

  QCPTextElement* title_ = nullptr;
  QSharedPointer<TimeAxisTicker> ticker_;
  double leftMin_ = 0;
  double leftMax_ = 120;
  bool leftAutomatic_ = false;
  bool viewHeld_ = false;
  bool followingPoints_ = false;  // while the chart itself moves the time axis
  QString bottomCaption_;
  std::vector<QCPScatterStyle> pointMarkers_;  // the design marker of each series
  std::vector<int> shownChannels_{1, 2};
  QCPPlottableLegendItem* pressedEntry_ = nullptr;  // a left press on it waits for its release
  std::array<bool, kSeriesCount> hiddenByLegend_{};
  struct UnitFrom {
    double time = 0;
    QString unit;
  };
  std::array<std::vector<UnitFrom>, kSeriesCount> units_;  // ascending in time
};

}  // namespace qelvo
