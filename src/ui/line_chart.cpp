#include "ui/line_chart.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include <QScopedValueRollback>

#include "analysis/time_axis/time_ticks.h"
#include "convert/readings.h"
#include "core/channel_palette.h"
#include "core/datetime.h"
#include "core/texts.h"

namespace qelvo {
namespace {

// The time axis counts seconds since 1970-01-01 00:00 of the wall clock, read as UTC: a
// stored date-time maps to one key by arithmetic, every wall-clock time has one (also in
// the hour a clock change skips), and labels come out as the wall clock was stored.
std::optional<double> KeyOf(double dateTimeValue) {
  const std::optional<std::int64_t> ms = WallClockMsSince1970(dateTimeValue);
  return ms ? std::optional<double>(static_cast<double>(*ms) / 1000.0) : std::nullopt;
}

double DateTimeValueOf(double key) {
  constexpr double kMaxKey = 1e15;  // far beyond any key of the years 1 to 9999
  const double ms = key * 1000.0;
  return std::fabs(ms) < kMaxKey * 1000.0
             ? DateTimeValueOfWallClockMs(static_cast<std::int64_t>(std::llround(ms)))
             : std::numeric_limits<double>::quiet_NaN();
}

// A point without a reading is drawn as a gap: the chart holds it as a NaN, which
// QCustomPlot leaves out of lines, markers and ranges. This NaN's payload marks it as the
// no-reading marker, so the points read back carry the marker as they were given it, and a
// NaN from elsewhere stays a NaN.
constexpr std::uint64_t kNoReadingBits = 0x7FF8'0000'0000'1112ULL;

double PlottedValueOf(double y) {
  return y == InvalidReading ? std::bit_cast<double>(kNoReadingBits) : y;
}

double GivenValueOf(double plotted) {
  return std::bit_cast<std::uint64_t>(plotted) == kNoReadingBits ? InvalidReading : plotted;
}

}  // namespace

// Ticks and labels of the time axis as ChooseTimeTicks picks them for the range shown, the
// axis's length and its label font; the chart's label format gives the time of day.
class TimeAxisTicker final : public QCPAxisTicker {
 public:
  explicit TimeAxisTicker(const QCPAxis& axis) : axis_(axis) {}

  void SetFormat(const QString& format) { format_ = format; }
  const QString& Format() const { return format_; }

  void generate(const QCPRange& range, const QLocale& /*locale*/, QChar /*formatChar*/,
                int /*precision*/, QVector<double>& ticks, QVector<double>* subTicks,
                QVector<QString>* tickLabels) override {
    TimeLabelRoom room;
    if (const QCPAxisRect* rect = axis_.axisRect()) {
      room.axisPixels = axis_.orientation() == Qt::Horizontal ? rect->width() : rect->height();
    }
    room.charPixels = QFontMetricsF(axis_.tickLabelFont()).horizontalAdvance(QLatin1Char('0'));
    const TimeTicks choice = ChooseTimeTicks(range.lower, range.upper, room, format_);
    ticks.clear();
    if (tickLabels != nullptr) {
      tickLabels->clear();
    }
    for (const TimeTick& tick : choice.ticks) {
      ticks.push_back(tick.key);
      if (tickLabels != nullptr) {
        tickLabels->push_back(tick.label);
      }
    }
    if (subTicks != nullptr) {
      subTicks->clear();
    }
  }

 private:
  const QCPAxis& axis_;
  QString format_;
};

namespace {

// A series' line with the points left out that lie inside a straight horizontal or vertical
// run of the same pixel row or column: a steady reading (the high-limit line always) gives
// thousands of such points, each drawn as a segment of its own, over lines that look the
// same without them. Gaps (NaN) and every turn stay.
class LiveGraph final : public QCPGraph {
 public:
  using QCPGraph::QCPGraph;

 protected:
  void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override {
    // Antialiased segments overlap at their ends; only a dense series' line (drawn without
    // smoothing, see UpdateDenseSeriesStyle) comes out the same either way.
    if (lines.size() < 3 || painter->antialiasing()) {
      QCPGraph::drawLinePlot(painter, lines);
      return;
    }
    QVector<QPointF> kept;
    kept.reserve(lines.size());
    kept.push_back(lines.front());
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
      const QPointF& before = kept.back();
      const QPointF& at = lines[i];
      const QPointF& after = lines[i + 1];
      const bool inRow = before.y() == at.y() && at.y() == after.y() &&
                         (before.x() <= at.x()) == (at.x() <= after.x());
      const bool inColumn = before.x() == at.x() && at.x() == after.x() &&
                            (before.y() <= at.y()) == (at.y() <= after.y());
      if (!inRow && !inColumn) {
        kept.push_back(at);
      }
    }
    kept.push_back(lines.back());
    QCPGraph::drawLinePlot(painter, kept);
  }
};

// A series is dense when its shown points are closer than this on average. Channel 2's
// circles then merge into a band and cost a circle per point, so they are left out; and
// its thick dashed line is drawn without smoothing, which costs the painter many times
// more on a dense line than on a solid one.
constexpr double kMinPixelsPerPoint = 6.0;

}  // namespace

LineChart::LineChart(QWidget* parent) : QCustomPlot(parent) {
  setCursor(Qt::CrossCursor);
  setNoAntialiasingOnDrag(true);
  // Thick solid lines are drawn segment by segment: a polyline of thousands of points with
  // a 3-pixel pen costs the raster engine seconds.
  setPlottingHint(QCP::phFastPolylines, true);
  // A replot marks the widget for the window's next paint, with whatever else a sample
  // changed (the grid, the status bar), instead of painting the window at once.
  setPlottingHint(QCP::phImmediateRefresh, false);

  // Background: a gradient that ends in white, a white plot area.
  QLinearGradient background(0, 0, 0, 1);
  background.setCoordinateMode(QGradient::ObjectMode);
  background.setColorAt(0, QColor(0xE8, 0xEE, 0xF8));
  background.setColorAt(1, Qt::white);
  setBackground(QBrush(background));
  // One paint buffer: the overlay layer (a dragged zoom rectangle) is drawn with the rest.
  // A buffer of its own would be blended over the whole chart at every paint, though it is
  // empty nearly always; a drag then replots the chart, as any zoom does.
  layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
  axisRect()->setBackground(Qt::white);

  plotLayout()->insertRow(0);
  title_ = new QCPTextElement(this, Pick(texts::kCapChartTitleDesign, false));
  QFont titleFont = font();
  titleFont.setPixelSize(13);
  title_->setFont(titleFont);
  title_->setTextColor(Qt::blue);
  plotLayout()->addElement(0, 0, title_);

  ticker_.reset(new TimeAxisTicker(*xAxis));
  ticker_->SetFormat(QStringLiteral("yyyy-MM-dd"));
  xAxis->setTicker(ticker_);
  bottomCaption_ = Pick(texts::kCapTimeAxis, false);
  xAxis->setLabel(bottomCaption_);
  yAxis->setLabel(Pick(texts::kCapValueAxisDesign, false));
  yAxis->setRange(leftMin_, leftMax_);

  const auto colorOf = [](const PaletteColor& c) { return QColor(c.red, c.green, c.blue); };
  for (int series = 0; series < kSeriesCount; ++series) {
    QPen pen(colorOf(ChannelColor(series)), 2);
    QCPScatterStyle scatter(QCPScatterStyle::ssNone);
    if (series == 0) {
      pen = QPen(colorOf(kHighLimitColor), 1);
    } else if (series == 1) {
      pen.setWidth(3);
    } else if (series == 2) {
      pen.setWidth(3);
      pen.setStyle(Qt::DashLine);
      scatter = QCPScatterStyle(QCPScatterStyle::ssCircle, Qt::black, Qt::white, 2);
    }
    QCPGraph* graph = new LiveGraph(xAxis, yAxis);
    graph->setName(QStringLiteral("CH%1").arg(series));
    graph->setPen(pen);
    graph->setScatterStyle(scatter);
    graph->setLineStyle(QCPGraph::lsLine);
    pointMarkers_.push_back(scatter);
  }
  connect(this, &QCustomPlot::beforeReplot, this, &LineChart::UpdateDenseSeriesStyle);
  // Any move of the time axis but the chart's own following holds the view: a zoom, a pan, a
  // dragged rectangle, a range someone sets.
  connect(xAxis, qOverload<const QCPRange&, const QCPRange&>(&QCPAxis::rangeChanged), this,
          [this](const QCPRange& shown, const QCPRange& before) {
            if (!followingPoints_ && shown != before) {
              viewHeld_ = true;
            }
          });

  legend->setVisible(true);
  legend->setIconSize(35, 12);
  legend->setBrush(QColor(255, 255, 255, 220));
  axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
  ApplySeriesVisibility();
}

void LineChart::SetShownChannels(const std::vector<int>& channels) {
  std::vector<int> shown;
  for (int channel = 1; channel <= kChannelSeriesCount; ++channel) {
    if (std::find(channels.begin(), channels.end(), channel) != channels.end()) {
      shown.push_back(channel);
    }
  }
  if (shown == shownChannels_) {
    return;
  }
  shownChannels_ = std::move(shown);
  ApplySeriesVisibility();
}

bool LineChart::HiddenByLegend(int channel) const {
  return channel >= 0 && channel < kSeriesCount &&
         hiddenByLegend_[static_cast<std::size_t>(channel)];
}

void LineChart::SetHiddenByLegend(int channel, bool hidden) {
  if (channel < 0 || channel >= kSeriesCount) {
    return;
  }
  hiddenByLegend_[static_cast<std::size_t>(channel)] = hidden;
  ApplySeriesVisibility();
}

bool LineChart::SeriesDrawn(int series) const {
  const QCPGraph* g = Series(series);
  return g != nullptr && g->visible();
}

void LineChart::ApplySeriesVisibility() {
  pressedEntry_ = nullptr;  // entries are taken out and put back below
  for (int series = 0; series < graphCount(); ++series) {
    QCPGraph* g = graph(series);
    const bool shown = series == 0 || std::find(shownChannels_.begin(), shownChannels_.end(),
                                                series) != shownChannels_.end();
    const bool hidden = hiddenByLegend_[static_cast<std::size_t>(series)];
    g->setVisible(shown && !hidden);
    if (!shown) {
      g->removeFromLegend();
      continue;
    }
    g->addToLegend();
    if (QCPPlottableLegendItem* item = legend->itemWithPlottable(g)) {
      item->setTextColor(hidden ? QColor(Qt::gray) : QColor(Qt::black));
    }
  }
  // The legend lists the series in their order.
  std::vector<QCPAbstractLegendItem*> items;
  for (int series = 0; series < graphCount(); ++series) {
    if (QCPPlottableLegendItem* item = legend->itemWithPlottable(graph(series))) {
      items.push_back(item);
    }
  }
  for (QCPAbstractLegendItem* item : items) {
    legend->take(item);
  }
  for (QCPAbstractLegendItem* item : items) {
    legend->addItem(item);
  }
  replot(QCustomPlot::rpQueuedReplot);
}

QCPPlottableLegendItem* LineChart::LegendEntryAt(const QPointF& at) const {
  if (!legend->visible()) {
    return nullptr;
  }
  for (int i = 0; i < legend->itemCount(); ++i) {
    auto* entry = qobject_cast<QCPPlottableLegendItem*>(legend->item(i));
    if (entry != nullptr && entry->visible() && entry->outerRect().contains(at.toPoint())) {
      return entry;
    }
  }
  return nullptr;
}

// A press on a legend entry is the legend's: it starts no dragged zoom rectangle, and its
// release on the same entry is the click.
void LineChart::mousePressEvent(QMouseEvent* event) {
  pressedEntry_ = event->button() == Qt::LeftButton ? LegendEntryAt(event->position()) : nullptr;
  if (pressedEntry_ != nullptr) {
    event->accept();
    return;
  }
  QCustomPlot::mousePressEvent(event);
}

void LineChart::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a quick double click is a second click of the entry.
  pressedEntry_ = event->button() == Qt::LeftButton ? LegendEntryAt(event->position()) : nullptr;
  if (pressedEntry_ != nullptr) {
    event->accept();
    return;
  }
  QCustomPlot::mouseDoubleClickEvent(event);
}

void LineChart::mouseReleaseEvent(QMouseEvent* event) {
  if (pressedEntry_ == nullptr) {
    QCustomPlot::mouseReleaseEvent(event);
    return;
  }
  QCPPlottableLegendItem* pressed = std::exchange(pressedEntry_, nullptr);
  event->accept();
  if (event->button() != Qt::LeftButton || LegendEntryAt(event->position()) != pressed) {
    return;
  }
  for (int series = 0; series < graphCount(); ++series) {
    if (graph(series) == pressed->plottable()) {
      SetHiddenByLegend(series, !HiddenByLegend(series));
      return;
    }
  }
}

void LineChart::NoteUnit(int series, double dateTimeValue, const QString& unit) {
  if (series < 0 || series >= kSeriesCount) {
    return;
  }
  std::vector<UnitFrom>& units = units_[static_cast<std::size_t>(series)];
  if (!units.empty() && units.back().unit == unit) {
    return;
  }
  units.push_back({dateTimeValue, unit});
}

QString LineChart::UnitAt(int series, double dateTimeValue) const {
  if (series < 0 || series >= kSeriesCount) {
    return {};
  }
  const std::vector<UnitFrom>& units = units_[static_cast<std::size_t>(series)];
  const auto after = std::upper_bound(units.begin(), units.end(), dateTimeValue,
                                      [](double time, const UnitFrom& u) { return time < u.time; });
  return after == units.begin() ? (units.empty() ? QString() : units.front().unit)
                                : std::prev(after)->unit;
}

QCPGraph* LineChart::Series(int series) const {
  return (series >= 0 && series < graphCount()) ? graph(series) : nullptr;
}

void LineChart::ClearAllSeries() {
  for (int i = 0; i < graphCount(); ++i) {
    graph(i)->data()->clear();
  }
  for (std::vector<UnitFrom>& units : units_) {
    units.clear();
  }
  viewHeld_ = false;  // the points of the held view are gone
  replot(QCustomPlot::rpQueuedReplot);
  emit pointsCleared();
}

void LineChart::AddPoint(int series, double dateTimeValue, double y) {
  QCPGraph* g = Series(series);
  const std::optional<double> key = KeyOf(dateTimeValue);
  if (g == nullptr || !key) {
    return;
  }
  // In a held view, a point after one already right of the shown times adds nothing to
  // what is shown: its line starts beyond the right edge.
  const QSharedPointer<QCPGraphDataContainer> points = g->data();
  const bool beyondView = viewHeld_ && !points->isEmpty() &&
                          (points->constEnd() - 1)->key > xAxis->range().upper &&
                          *key >= (points->constEnd() - 1)->key;
  g->addData(*key, PlottedValueOf(y));
  if (!beyondView) {
    replot(QCustomPlot::rpQueuedReplot);
  }
}

void LineChart::AddPoints(int series, std::span<const double> dateTimeValues,
                          std::span<const double> ys) {
  QCPGraph* g = Series(series);
  if (g == nullptr) {
    return;
  }
  const std::size_t n = std::min(dateTimeValues.size(), ys.size());
  QVector<double> keys;
  QVector<double> values;
  keys.reserve(static_cast<qsizetype>(n));
  values.reserve(static_cast<qsizetype>(n));
  for (std::size_t i = 0; i < n; ++i) {
    if (const std::optional<double> key = KeyOf(dateTimeValues[i])) {
      keys.push_back(*key);
      values.push_back(PlottedValueOf(ys[i]));
    }
  }
  g->addData(keys, values, std::is_sorted(keys.cbegin(), keys.cend()));
  replot(QCustomPlot::rpQueuedReplot);
}

void LineChart::ReplacePoints(int series, std::span<const double> dateTimeValues,
                              std::span<const double> ys) {
  QCPGraph* g = Series(series);
  if (g == nullptr) {
    return;
  }
  g->data()->clear();
  AddPoints(series, dateTimeValues, ys);
}

std::vector<double> LineChart::PointsX(int series) const {
  std::vector<double> xs;
  if (const QCPGraph* g = Series(series)) {
    xs.reserve(static_cast<std::size_t>(g->data()->size()));
    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) {
      xs.push_back(DateTimeValueOf(it->key));
    }
  }
  return xs;
}

std::vector<double> LineChart::PointsY(int series) const {
  std::vector<double> ys;
  if (const QCPGraph* g = Series(series)) {
    ys.reserve(static_cast<std::size_t>(g->data()->size()));
    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) {
      ys.push_back(GivenValueOf(it->value));
    }
  }
  return ys;
}

int LineChart::PointCount(int series) const {
  const QCPGraph* g = Series(series);
  return g ? g->data()->size() : 0;
}

double LineChart::PointX(int series, int i) const {
  return DateTimeValueOf(Series(series)->data()->at(i)->key);
}

double LineChart::PointY(int series, int i) const {
  return GivenValueOf(Series(series)->data()->at(i)->value);
}

void LineChart::SetTitle(const QString& line) {
  title_->setText(line);
  replot(QCustomPlot::rpQueuedReplot);
}

QString LineChart::Title() const { return title_->text().section(QLatin1Char('\n'), 0, 0); }

void LineChart::SetBottomTitle(const QString& title) {
  bottomCaption_ = title;
  xAxis->setLabel(title);
  replot(QCustomPlot::rpQueuedReplot);
}

void LineChart::ShowBottomTitleOf(const QString& headerTitle) {
  xAxis->setLabel(headerTitle.isEmpty() ? bottomCaption_ : headerTitle);
  replot(QCustomPlot::rpQueuedReplot);
}

QString LineChart::BottomTitle() const { return xAxis->label(); }

void LineChart::SetLeftTitle(const QString& title) {
  yAxis->setLabel(title);
  replot(QCustomPlot::rpQueuedReplot);
}

QString LineChart::LeftTitle() const { return yAxis->label(); }

void LineChart::SetSeriesTitle(int series, const QString& title) {
  if (QCPGraph* g = Series(series)) {
    g->setName(title);
    replot(QCustomPlot::rpQueuedReplot);
  }
}

QString LineChart::SeriesTitle(int series) const {
  const QCPGraph* g = Series(series);
  return g ? g->name() : QString();
}

void LineChart::SetBottomLabelFormat(const QString& format) {
  ticker_->SetFormat(format);
  replot(QCustomPlot::rpQueuedReplot);
}

QString LineChart::BottomLabelFormat() const { return ticker_->Format(); }

void LineChart::SetBottomAutoRange() {
  viewHeld_ = false;
  const QScopedValueRollback following(followingPoints_, true);
  bool found = false;
  QCPRange range;
  for (int i = 0; i < graphCount(); ++i) {
    bool ok = false;
    const QCPRange r = graph(i)->getKeyRange(ok);
    if (ok) {
      range = found ? QCPRange(std::min(range.lower, r.lower), std::max(range.upper, r.upper)) : r;
      found = true;
    }
  }
  if (found) {
    if (range.size() <= 0) {
      range = QCPRange(range.lower - 30, range.upper + 30);
    }
    xAxis->setRange(range);
  }
  replot(QCustomPlot::rpQueuedReplot);
}

void LineChart::FitNewPoints() {
  if (!viewHeld_) {
    SetBottomAutoRange();
  }
}

bool LineChart::SetLeftMin(double value) {
  if (value > leftMax_) {
    return false;
  }
  leftMin_ = value;
  ApplyLeftRange();
  return true;
}

bool LineChart::SetLeftMax(double value) {
  if (value < leftMin_) {
    return false;
  }
  leftMax_ = value;
  ApplyLeftRange();
  return true;
}

bool LineChart::SetLeftRange(double min, double max) {
  if (min > max) {
    return false;
  }
  leftMin_ = min;
  leftMax_ = max;
  ApplyLeftRange();
  return true;
}

void LineChart::SetLeftAutomatic(bool automatic) {
  leftAutomatic_ = automatic;
  ApplyLeftRange();
}

void LineChart::ApplyLeftRange() {
  if (leftAutomatic_) {
    yAxis->rescale(true);  // the series drawn
  } else {
    yAxis->setRange(leftMin_, leftMax_);
  }
  replot(QCustomPlot::rpQueuedReplot);
}

void LineChart::UpdateDenseSeriesStyle() {
  // The widget's width: the axis rectangle's is laid out only after this signal.
  const double width = this->width();
  const QCPRange range = xAxis->range();
  for (int i = 0; i < graphCount() && i < static_cast<int>(pointMarkers_.size()); ++i) {
    QCPGraph* g = graph(i);
    const QSharedPointer<QCPGraphDataContainer> points = g->data();
    const auto shown = points->findEnd(range.upper) - points->findBegin(range.lower);
    const bool dense = shown > 1 && width / static_cast<double>(shown) < kMinPixelsPerPoint;
    const QCPScatterStyle& marker = pointMarkers_[static_cast<std::size_t>(i)];
    g->setScatterStyle(dense ? QCPScatterStyle(QCPScatterStyle::ssNone) : marker);
    g->setAntialiased(!dense);
  }
}

double LineChart::ShownFrom() const { return DateTimeValueOf(xAxis->range().lower); }

double LineChart::ShownTo() const { return DateTimeValueOf(xAxis->range().upper); }

double LineChart::DateTimeAtPixel(double pixelX) const {
  return DateTimeValueOf(xAxis->pixelToCoord(pixelX));
}

double LineChart::KeyOfDateTime(double dateTimeValue) const {
  return KeyOf(dateTimeValue).value_or(std::numeric_limits<double>::quiet_NaN());
}

void LineChart::UndoZoom() {
  SetBottomAutoRange();
  ApplyLeftRange();
}

}  // namespace qelvo
