#include "ui/line_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/datetime.h"
#include "core/texts.h"

namespace qelvo {
namespace {

// QCustomPlot's date-time axis counts seconds since 1970 (UTC); the system counts days.
double KeyOf(double dateTimeValue) {
  const QDateTime t = FromDateTimeValue(dateTimeValue);
  return t.isValid() ? static_cast<double>(t.toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

double DateTimeValueOf(double key) {
  return ToDateTimeValue(
      QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(key * 1000.0))));
}

// The same conversions for many points: the time zone is asked once per quarter hour
// (every offset change falls on a quarter hour), the rest is arithmetic.
constexpr qint64 kMsPerDayInt = 86'400'000;
constexpr qint64 kQuarterHourMs = 900'000;
constexpr qint64 kDaysFrom1899To1970 = 25569;
constexpr double kMaxDays = 3'000'000.0;  // far beyond the year 9999

qint64 FloorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

class KeyConverter {
 public:
  double operator()(double value) {
    if (!std::isfinite(value) || std::fabs(value) > kMaxDays) {
      return KeyOf(value);
    }
    // Wall-clock milliseconds since 1970-01-01 00:00, rounded as FromDateTimeValue rounds.
    const double wholeDays = std::floor(value);
    const qint64 ms = std::llround((value - wholeDays) * kMsPerDay);
    const qint64 wall = (static_cast<qint64>(wholeDays) - kDaysFrom1899To1970) * kMsPerDayInt + ms;
    const qint64 slot = FloorDiv(wall, kQuarterHourMs);
    if (slot != slot_) {
      const QDateTime start = QDateTime::fromMSecsSinceEpoch(slot * kQuarterHourMs, Qt::UTC);
      const QDateTime local(start.date(), start.time(), Qt::LocalTime);
      if (!local.isValid()) {
        return KeyOf(value);  // a wall-clock time skipped by a clock change
      }
      slot_ = slot;
      offset_ = local.toMSecsSinceEpoch() - slot * kQuarterHourMs;
    }
    return static_cast<double>(wall + offset_) / 1000.0;
  }

 private:
  qint64 slot_ = std::numeric_limits<qint64>::min();
  qint64 offset_ = 0;
};

class DateTimeValueConverter {
 public:
  double operator()(double key) {
    const double msDouble = key * 1000.0;
    if (!std::isfinite(msDouble) || std::fabs(msDouble) > kMaxDays * kMsPerDay) {
      return DateTimeValueOf(key);
    }
    const qint64 utc = std::llround(msDouble);
    const qint64 slot = FloorDiv(utc, kQuarterHourMs);
    if (slot != slot_) {
      const QDateTime local = QDateTime::fromMSecsSinceEpoch(slot * kQuarterHourMs);
      slot_ = slot;
      offset_ = local.date().toJulianDay() * kMsPerDayInt + local.time().msecsSinceStartOfDay() -
                (slot * kQuarterHourMs + kEpochJulianDay1970 * kMsPerDayInt);
    }
    const qint64 wall = utc + offset_ + kDaysFrom1899To1970 * kMsPerDayInt;  // since 1899-12-30
    const qint64 days = FloorDiv(wall, kMsPerDayInt);
    return static_cast<double>(days) + static_cast<double>(wall - days * kMsPerDayInt) / kMsPerDay;
  }

 private:
  static constexpr qint64 kEpochJulianDay1970 = 2440588;
  qint64 slot_ = std::numeric_limits<qint64>::min();
  qint64 offset_ = 0;
};

}  // namespace

LineChart::LineChart(QWidget* parent) : QCustomPlot(parent) {
  setCursor(Qt::CrossCursor);
  setNoAntialiasingOnDrag(true);
  // Thick solid lines are drawn segment by segment: a polyline of thousands of points with
  // a 3-pixel pen costs the raster engine seconds.
  setPlottingHint(QCP::phFastPolylines, true);

  // Background: a gradient that ends in white, a white plot area.
  QLinearGradient background(0, 0, 0, 1);
  background.setCoordinateMode(QGradient::ObjectMode);
  background.setColorAt(0, QColor(0xE8, 0xEE, 0xF8));
  background.setColorAt(1, Qt::white);
  setBackground(QBrush(background));
  axisRect()->setBackground(Qt::white);

  plotLayout()->insertRow(0);
  title_ = new QCPTextElement(this, Pick(texts::kCapChartTitleDesign, false));
  QFont titleFont = font();
  titleFont.setPixelSize(13);
  title_->setFont(titleFont);
  title_->setTextColor(Qt::blue);
  plotLayout()->addElement(0, 0, title_);

  ticker_.reset(new QCPAxisTickerDateTime);
  ticker_->setDateTimeFormat(QStringLiteral("yyyy-MM-dd"));
  ticker_->setDateTimeSpec(Qt::LocalTime);
  xAxis->setTicker(ticker_);
  xAxis->setLabel(Pick(texts::kCapTimeAxis, false));
  yAxis->setLabel(Pick(texts::kCapValueAxisDesign, false));
  yAxis->setRange(leftMin_, leftMax_);

  const struct {
    const char* title;
    QPen pen;
    QCPScatterStyle scatter;
  } design[kSeriesCount] = {
      {"CH0", QPen(Qt::red, 1), QCPScatterStyle(QCPScatterStyle::ssNone)},
      {"CH1", QPen(Qt::blue, 3), QCPScatterStyle(QCPScatterStyle::ssNone)},
      {"CH2", QPen(Qt::blue, 3, Qt::DashLine),
       QCPScatterStyle(QCPScatterStyle::ssCircle, Qt::black, Qt::white, 2)},
  };
  for (const auto& d : design) {
    QCPGraph* graph = addGraph();
    graph->setName(QString::fromLatin1(d.title));
    graph->setPen(d.pen);
    graph->setScatterStyle(d.scatter);
    graph->setLineStyle(QCPGraph::lsLine);
  }

  legend->setVisible(true);
  legend->setIconSize(35, 12);
  legend->setBrush(QColor(255, 255, 255, 220));
  axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
}

QCPGraph* LineChart::Series(int series) const {
  return (series >= 0 && series < graphCount()) ? graph(series) : nullptr;
}

void LineChart::ClearAllSeries() {
  for (int i = 0; i < graphCount(); ++i) {
    graph(i)->data()->clear();
  }
  replot(QCustomPlot::rpQueuedReplot);
}

void LineChart::AddPoint(int series, double dateTimeValue, double y) {
  if (QCPGraph* g = Series(series)) {
    g->addData(KeyOf(dateTimeValue), y);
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
  QVector<double> keys(static_cast<qsizetype>(n));
  QVector<double> values(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(n));
  KeyConverter key;
  for (std::size_t i = 0; i < n; ++i) {
    keys[static_cast<qsizetype>(i)] = key(dateTimeValues[i]);
  }
  g->addData(keys, values, std::is_sorted(keys.cbegin(), keys.cend()));
  replot(QCustomPlot::rpQueuedReplot);
}

std::vector<double> LineChart::PointsX(int series) const {
  std::vector<double> xs;
  if (const QCPGraph* g = Series(series)) {
    xs.reserve(static_cast<std::size_t>(g->data()->size()));
    DateTimeValueConverter value;
    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) {
      xs.push_back(value(it->key));
    }
  }
  return xs;
}

std::vector<double> LineChart::PointsY(int series) const {
  std::vector<double> ys;
  if (const QCPGraph* g = Series(series)) {
    ys.reserve(static_cast<std::size_t>(g->data()->size()));
    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) {
      ys.push_back(it->value);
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

double LineChart::PointY(int series, int i) const { return Series(series)->data()->at(i)->value; }

void LineChart::SetTitle(const QString& line) {
  title_->setText(line);
  replot(QCustomPlot::rpQueuedReplot);
}

QString LineChart::Title() const { return title_->text().section(QLatin1Char('\n'), 0, 0); }

void LineChart::SetBottomTitle(const QString& title) {
  xAxis->setLabel(title);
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
  ticker_->setDateTimeFormat(format);
  replot(QCustomPlot::rpQueuedReplot);
}

QString LineChart::BottomLabelFormat() const { return ticker_->dateTimeFormat(); }

void LineChart::SetBottomAutoRange() {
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
    yAxis->rescale();
  } else {
    yAxis->setRange(leftMin_, leftMax_);
  }
  replot(QCustomPlot::rpQueuedReplot);
}

void LineChart::UndoZoom() {
  SetBottomAutoRange();
  ApplyLeftRange();
}

}  // namespace qelvo
