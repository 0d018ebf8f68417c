/*
 * Turns the statistics of the records inside the chart's view into one line of text per shown
 * channel. Refresh reads the limits, takes the view's ends from the chart, asks the shown range
 * for the figures and keeps the joined lines in fullText_; ShowFitted then cuts that text to the
 * current width. A resize repeats just the cutting, while a show repeats the whole path, because
 * Refresh does nothing on a hidden panel. The chart and the shown range are held by reference and
 * must outlive the panel.
 */
#include "ui/chart_statistics_panel.h"

#include <QStringList>

#include <cmath>

#include "core/datetime.h"
#include "core/figures.h"
#include "core/texts.h"
#include "ui/line_chart.h"

namespace qelvo {
namespace {
constexpr double kHalfMillisecond = 0.5 / 86'400'000.0;  // in days

QString ValueText(const std::optional<ReadingAt>& reading) {
  return reading ? QString::fromStdString(FigureText(reading->value, Figure::kChannelValue))
                 : QStringLiteral("-");
}

QString TimeText(const std::optional<ReadingAt>& reading) {
  return reading ? FromDateTimeValue(reading->time).toString(QStringLiteral("MM-dd hh:mm:ss"))
                 : QStringLiteral("-");
}

QString DurationText(double seconds) {
  // Rounding comes before the split, so 59.6 seconds gives 0:01:00 and not 0:00:60. The hours have
  // no upper bound: 90000 seconds read 25:00:00.
  const auto whole = static_cast<qint64>(std::llround(seconds));
  return QString::asprintf("%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
}

}  // namespace

QString StatisticsLine(const QString& title, const ChannelStatistics& statistics, bool korean,
                       bool limitTimesKnown) {
  const auto duration = [limitTimesKnown](double seconds) {
    return limitTimesKnown ? DurationText(seconds) : QStringLiteral("-");
  };
  // An arg call fills the lowest-numbered markers still open, so the order of the calls must match
  // the numbering in the template: six texts first, then the two counts, then the two durations.
  return Pick(texts::kStatisticsLine, korean)
      .arg(title, ValueText(statistics.minimum), TimeText(statistics.minimum),
           ValueText(statistics.maximum), TimeText(statistics.maximum),
           statistics.mean
               ? QString::fromStdString(FigureText(*statistics.mean, Figure::kChannelMean))
               : QStringLiteral("-"))
      .arg(statistics.samples)
      .arg(statistics.noReading)
      .arg(duration(statistics.secondsAtHigh), duration(statistics.secondsAtLow));
}

ChartStatisticsPanel::ChartStatisticsPanel(const LineChart& chart, const ShownRange& shown,
                                           QWidget* parent)
    : QLabel(parent), chart_(chart), shown_(shown) {
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
}

ChannelLimitsTable ChartStatisticsPanel::Limits() const {
  return limits_ ? limits_() : ChannelLimitsTable{};
}

SourcedStatistics ChartStatisticsPanel::ViewStatistics(const ChannelLimitsTable& limits) const {
  // The axis ends come back from the chart's keys to the millisecond: half of one more.
  return shown_.StatisticsWithin(chart_.ShownFrom() - kHalfMillisecond,
                                 chart_.ShownTo() + kHalfMillisecond, limits);
}

ChannelStatistics ChartStatisticsPanel::ShownStatistics(int channel) const {
  // Channels count from 1 and the result's entries from 0, so channel 1 reads entry 0. A channel
  // outside the range gets default statistics instead of an access past the end.
  if (channel < 1 || channel > kStoredChannelCount) {
    return {};
  }
  return ViewStatistics(Limits()).channels[static_cast<std::size_t>(channel - 1)];
}

void ChartStatisticsPanel::Refresh() {
  if (!isVisible()) {
    return;
  }
  // One result serves all the lines; going through ShownStatistics would ask the shown range again
  // for each channel.
  const SourcedStatistics statistics = ViewStatistics(Limits());
  QStringList lines;
  for (const int channel : chart_.ShownChannels()) {
    lines << StatisticsLine(chart_.SeriesTitle(channel),
                            statistics.channels[static_cast<std::size_t>(channel - 1)], korean_,
                            statistics.limitTimesKnown);
  }
  fullText_ = lines.join(QLatin1Char('\n'));
  setToolTip(fullText_);
  ShowFitted();
}

void ChartStatisticsPanel::ShowFitted() {
  const int width = contentsRect().width();
  QStringList lines = fullText_.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    line = fontMetrics().elidedText(line, Qt::ElideRight, width);
  }
  const QString shown = lines.join(QLatin1Char('\n'));
  // Setting a text can ask for a new layout, which may come back through resizeEvent, so a width
  // that cuts nothing differently leaves the label alone.
  if (shown != text()) {
    setText(shown);
  }
}

QSize ChartStatisticsPanel::sizeHint() const { return {kLeastWidth, QLabel::sizeHint().height()}; }

QSize ChartStatisticsPanel::minimumSizeHint() const {
  return {kLeastWidth, QLabel::minimumSizeHint().height()};
}

void ChartStatisticsPanel::showEvent(QShowEvent* event) {
  QLabel::showEvent(event);
  Refresh();
}

void ChartStatisticsPanel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  ShowFitted();
}

}  // namespace qelvo
