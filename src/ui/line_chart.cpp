#include "ui/line_chart.h"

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

}  // namespace

LineChart::LineChart(QWidget* parent) : QCustomPlot(parent) {
  setCursor(Qt::CrossCursor);
  setNoAntialiasingOnDrag(true);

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
