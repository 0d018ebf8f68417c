#include "ui/chart_statistics_panel.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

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
  const auto whole = static_cast<qint64>(std::llround(seconds));
  return QString::asprintf("%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
}

}  // namespace

QString StatisticsLine(const QString& title, const ChannelStatistics& statistics, bool korean,
                       bool limitTimesKnown) {
  const auto duration = [limitTimesKnown](double seconds) {
    return limitTimesKnown ? DurationText(seconds) : QStringLiteral("-");
  };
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

ChartStatisticsPanel::ChartStatisticsPanel(const LineChart& chart, QWidget* parent)
    : QLabel(parent), chart_(chart) {
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
}

ChannelLimitsTable ChartStatisticsPanel::Limits() const {
  return limits_ ? limits_() : ChannelLimitsTable{};
}

ChannelStatistics ChartStatisticsPanel::PointStatistics(int channel,
                                                        const ChannelLimits& limits) const {
  const std::vector<double> times = chart_.PointsX(channel);
  const std::vector<double> values = chart_.PointsY(channel);
  // The axis ends come back from the chart's keys to the millisecond: half of one more.
  const double from = chart_.ShownFrom() - kHalfMillisecond;
  const double to = chart_.ShownTo() + kHalfMillisecond;
  const auto first = std::lower_bound(times.begin(), times.end(), from);
  const auto last = std::upper_bound(first, times.end(), to);
  const auto begin = static_cast<std::size_t>(first - times.begin());
  const auto count = static_cast<std::size_t>(last - first);
  return ChannelStatisticsOf(std::span(times).subspan(begin, count),
                             std::span(values).subspan(begin, count), limits);
}

ChannelStatistics ChartStatisticsPanel::ShownStatistics(int channel) const {
  if (channel < 1 || channel > kStoredChannelCount) {
    return {};
  }
  const ChannelLimitsTable limits = Limits();
  const auto index = static_cast<std::size_t>(channel - 1);
  if (source_) {
    if (const std::optional<SourcedStatistics> sourced = source_(limits)) {
      return sourced->channels[index];
    }
  }
  return PointStatistics(channel, limits[index]);
}

void ChartStatisticsPanel::Refresh() {
  if (!isVisible()) {
    return;
  }
  const ChannelLimitsTable limits = Limits();
  const std::optional<SourcedStatistics> sourced = source_ ? source_(limits) : std::nullopt;
  QStringList lines;
  for (const int channel : chart_.ShownChannels()) {
    const auto index = static_cast<std::size_t>(channel - 1);
    lines << StatisticsLine(
        chart_.SeriesTitle(channel),
        sourced ? sourced->channels[index] : PointStatistics(channel, limits[index]), korean_,
        !sourced || sourced->limitTimesKnown);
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
