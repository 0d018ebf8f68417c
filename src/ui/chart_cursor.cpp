/*
 * Turns mouse events on the chart into a moving cursor line, a fixed one and a text box. The event
 * filter hands the pointer's pixel to MoveTo, which takes the nearest time from the shown range,
 * places the line there and has ChannelText write a row for each shown channel. A click stores
 * fixedTime_ before it calls MoveTo, so the differences appear at once. Times are kept as
 * date-time values counted in days, and PlaceLine converts them to the chart's keys.
 */
#include "ui/chart_cursor.h"

#include <QMouseEvent>

#include <cmath>

#include "core/datetime.h"
#include "core/figures.h"
#include "core/texts.h"
#include "record/range_statistics.h"
#include "ui/line_chart.h"

namespace qelvo {
namespace {
constexpr int kClickSlack = 3;  // pixels a click may move and still be a click
constexpr double kSecondsPerDay = 86400.0;

// The chart owns its items once they are constructed on it, so the cursor keeps plain pointers and
// deletes none.
QCPItemStraightLine* NewCursorLine(LineChart& chart, const QColor& color) {
  auto* line = new QCPItemStraightLine(&chart);
  line->setPen(QPen(color, 1, Qt::DashLine));
  line->setSelectable(false);
  line->setVisible(false);
  return line;
}

// The item draws an endless line through its two points, so the heights 0 and 1 only have to
// differ to make it vertical.
void PlaceLine(const LineChart& chart, QCPItemStraightLine& line, double time) {
  const double key = chart.KeyOfDateTime(time);
  line.point1->setCoords(key, 0);
  line.point2->setCoords(key, 1);
  line.setVisible(true);
}

// Rounds to whole seconds before splitting, so 59.6 gives "0:01:00" and not "0:00:60". Hours run
// on past a day: 90061 gives "25:01:01".
QString DurationText(double seconds) {
  const auto whole = static_cast<long long>(std::llround(std::abs(seconds)));
  return QString::asprintf("%s%lld:%02lld:%02lld", seconds < 0 ? "-" : "", whole / 3600,
                           whole / 60 % 60, whole % 60);
}
}  // namespace

ChartCursor::ChartCursor(LineChart& chart, const ShownRange& shown, QObject* parent)
    : QObject(parent),
      chart_(chart),
      shown_(shown),
      movingLine_(NewCursorLine(chart, Qt::darkGray)),
      fixedLine_(NewCursorLine(chart, Qt::darkMagenta)),
      readOut_(new QCPItemText(&chart)) {
  // Placed by fractions of the plot area, 1 % in from its left and top, so the box stays put when
  // the axes are zoomed or moved.
  readOut_->position->setType(QCPItemPosition::ptAxisRectRatio);
  readOut_->position->setCoords(0.01, 0.01);
  readOut_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
  readOut_->setTextAlignment(Qt::AlignLeft);
  readOut_->setBrush(QColor(255, 255, 255, 230));
  readOut_->setPen(QPen(Qt::gray));
  readOut_->setPadding(QMargins(4, 2, 4, 2));
  readOut_->setSelectable(false);
  readOut_->setVisible(false);
  // Without tracking, Qt sends move events only while a button is held.
  chart_.setMouseTracking(true);
  chart_.installEventFilter(this);
  connect(&chart_, &LineChart::pointsCleared, this, &ChartCursor::Clear);
}

QString ChartCursor::ReadOut() const { return readOut_->visible() ? readOut_->text() : QString(); }

bool ChartCursor::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &chart_) {
    return false;
  }
  switch (event->type()) {
    case QEvent::MouseMove: {
      const auto& move = static_cast<const QMouseEvent&>(*event);
      if (chart_.axisRect()->rect().contains(move.position().toPoint())) {
        MoveTo(move.position().x());
      } else {
        Hide();
      }
      break;
    }
    case QEvent::Leave:
      Hide();
      break;
    case QEvent::MouseButtonPress: {
      const auto& press = static_cast<const QMouseEvent&>(*event);
      // A press with another button or a modifier key clears the flag, so its release sets no
      // cursor.
      pressed_ = press.button() == Qt::LeftButton && press.modifiers() == Qt::NoModifier;
      pressedAt_ = press.position().toPoint();
      break;
    }
    case QEvent::MouseButtonRelease: {
      const auto& release = static_cast<const QMouseEvent&>(*event);
      const QPoint at = release.position().toPoint();
      // The slack is the sum of both directions: 2 pixels across and 1 down still click, 2 and 2
      // do not.
      if (pressed_ && release.button() == Qt::LeftButton &&
          (at - pressedAt_).manhattanLength() <= kClickSlack &&
          chart_.axisRect()->rect().contains(at) && !OnLegend(at)) {
        fixedTime_ = shown_.NearestTime(chart_.DateTimeAtPixel(at.x()));
        if (fixedTime_) {
          PlaceLine(chart_, *fixedLine_, *fixedTime_);
        }
        MoveTo(at.x());
      }
      pressed_ = false;
      break;
    }
    default:
      break;
  }
  return false;  // the chart's own gestures go on
}

// A hidden legend takes no clicks, though it still has a rectangle.
bool ChartCursor::OnLegend(const QPoint& at) const {
  return chart_.legend != nullptr && chart_.legend->visible() &&
         chart_.legend->outerRect().contains(at);
}

std::optional<double> ChartCursor::SampleValueAt(int channel, double time) const {
  if (shown_.ColumnAt(channel, time)) {
    return std::nullopt;
  }
  return shown_.ReadingAt(channel, time).value;
}

QString ChartCursor::ChannelText(int channel, double time) const {
  // The unit the record states, else the settings' (an older record states none).
  QString unit = UnitText(shown_.ReadingAt(channel, time).unit);
  // Calling an empty std::function throws, so the source is tested first.
  if (unit.isEmpty() && unit_) {
    unit = unit_();
  }
  const auto withUnit = [&unit](double value) {
    return QString::fromStdString(FigureText(value, Figure::kChannelValue)) + QLatin1Char(' ') +
           unit;
  };
  QString text = chart_.SeriesTitle(channel) + QStringLiteral(": ");
  // A thinned column is no sample: its range of readings, and no difference to the other.
  const std::optional<ChannelStatistics> column = shown_.ColumnAt(channel, time);
  const std::optional<double> value = SampleValueAt(channel, time);
  // A column lacking either bound falls to the other branch, where its value is empty and it reads
  // as no reading.
  if (column && column->minimum && column->maximum) {
    text += Pick(texts::kCursorColumnRange, korean_)
                .arg(withUnit(column->minimum->value), withUnit(column->maximum->value));
  } else {
    text += value ? withUnit(*value) : Pick(texts::kNoReadingText, korean_);
  }
  // Moving minus fixed, with the sign written: 21.5 against 20.0 gives "+1.5". A dash stands where
  // either side has no sample value.
  if (fixedTime_) {
    const std::optional<double> fixed = SampleValueAt(channel, *fixedTime_);
    text += QStringLiteral("   ") +
            Pick(texts::kCursorDifference, korean_)
                .arg(value && fixed
                         ? QString::asprintf("%+.1f", *value - *fixed) + QLatin1Char(' ') + unit
                         : QStringLiteral("-"));
  }
  // Drops the space left at the end when the unit is empty.
  return text.trimmed();
}

void ChartCursor::MoveTo(double pixelX) {
  movingTime_ = shown_.NearestTime(chart_.DateTimeAtPixel(pixelX));
  if (!movingTime_) {
    Hide();
    return;
  }
  PlaceLine(chart_, *movingLine_, *movingTime_);
  QString text = FromDateTimeValue(*movingTime_).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  if (fixedTime_) {
    // Days to seconds: a difference of 0.5 becomes 43200 and reads "12:00:00".
    text += QStringLiteral("   ") +
            Pick(texts::kCursorDifference, korean_)
                .arg(DurationText((*movingTime_ - *fixedTime_) * kSecondsPerDay));
  }
  for (const int channel : chart_.ShownChannels()) {
    text += QLatin1Char('\n') + ChannelText(channel, *movingTime_);
  }
  readOut_->setText(text);
  readOut_->setVisible(true);
  // A queued replot waits for the event loop and merges with others pending, so a burst of moves
  // does not redraw for each one.
  chart_.replot(QCustomPlot::rpQueuedReplot);
}

void ChartCursor::Hide() {
  // Moves outside the plot area call this repeatedly; returning early spares a replot each time.
  if (!movingLine_->visible() && !readOut_->visible()) {
    return;
  }
  movingLine_->setVisible(false);
  readOut_->setVisible(false);
  chart_.replot(QCustomPlot::rpQueuedReplot);
}

// Unlike Hide, also forgets the times, or the next read-out would show differences to a sample
// that is gone.
void ChartCursor::Clear() {
  movingTime_.reset();
  fixedTime_.reset();
  fixedLine_->setVisible(false);
  movingLine_->setVisible(false);
  readOut_->setVisible(false);
  chart_.replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace qelvo
