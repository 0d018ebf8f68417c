#include "ui/chart_statistics_panel.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "core/datetime.h"
#include "core/texts.h"
#include "ui/line_chart.h"

namespace qelvo {
namespace {
constexpr double kHalfMillisecond = 0.5 / 86'400'000.0;  // in days

QString ValueText(const std::optional<ReadingAt>& reading) {
  return reading ? QString::number(reading->value, 'f', 1) : QStringLiteral("-");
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

QString StatisticsLine(const QString& title, const ChannelStatistics& statistics, bool korean) {
  return Pick(texts::kStatisticsLine, korean)
      .arg(title, ValueText(statistics.minimum), TimeText(statistics.minimum),
           ValueText(statistics.maximum), TimeText(statistics.maximum),
           statistics.mean ? QString::number(*statistics.mean, 'f', 2) : QStringLiteral("-"))
      .arg(statistics.samples)
      .arg(statistics.noReading)
      .arg(DurationText(statistics.secondsAtHigh), DurationText(statistics.secondsAtLow));
}

ChartStatisticsPanel::ChartStatisticsPanel(const LineChart& chart, QWidget* parent)
    : QLabel(parent), chart_(chart) {
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
}

ChannelStatistics ChartStatisticsPanel::ShownStatistics(int channel) const {
  const std::vector<double> times = chart_.PointsX(channel);
  const std::vector<double> values = chart_.PointsY(channel);
  // The axis ends come back from the chart's keys to the millisecond: half of one more.
  const double from = chart_.ShownFrom() - kHalfMillisecond;
  const double to = chart_.ShownTo() + kHalfMillisecond;
  const auto first = std::lower_bound(times.begin(), times.end(), from);
  const auto last = std::upper_bound(first, times.end(), to);
  const auto begin = static_cast<std::size_t>(first - times.begin());
  const auto count = static_cast<std::size_t>(last - first);
  return ChannelStatisticsOf(
      std::span(times).subspan(begin, count), std::span(values).subspan(begin, count),
      limits_ ? limits_()[static_cast<std::size_t>(channel - 1)] : ChannelLimits{});
}

void ChartStatisticsPanel::Refresh() {
  if (!isVisible()) {
    return;
  }
  setText(StatisticsLine(chart_.SeriesTitle(1), ShownStatistics(1), korean_) + QLatin1Char('\n') +
          StatisticsLine(chart_.SeriesTitle(2), ShownStatistics(2), korean_));
}

void ChartStatisticsPanel::showEvent(QShowEvent* event) {
  QLabel::showEvent(event);
  Refresh();
}

}  // namespace qelvo
