/*
 * Charts one logger's samples and keeps the chart current as new ones arrive. The constructor and
 * the arrival slot both load through AddSamplesAfter, which differs only in the time it starts
 * from. The logger is looked up by serial on each call instead of being held, so one that has gone
 * from the fleet leaves the drawn points alone. The model is held by reference and must outlive
 * the dialog.
 */
#include "app/fleet_chart_dialog.h"

#include <QDateTime>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "app/fleet_table_model.h"
#include "convert/readings.h"
#include "core/datetime.h"
#include "core/texts.h"
#include "ui/line_chart.h"

namespace qelvo {

FleetChartDialog::FleetChartDialog(const FleetTableModel& model, const QString& serial,
                                   QWidget* parent)
    : QDialog(parent), model_(model), serial_(serial), chart_(new LineChart(this)) {
  setObjectName(QStringLiteral("fleetChartDialog"));
  chart_->setObjectName(QStringLiteral("fleetChart"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(chart_);
  resize(800, 480);
  chart_->SetShownChannels({});
  chart_->SetBottomAutoRange();
  ApplyCaptions();
  AddSamplesAfter(-1);
}

void FleetChartDialog::ApplyCaptions() {
  const FleetLogger* logger = model_.Fleet().Find(serial_);
  const bool korean = model_.Korean();
  const QString name = logger != nullptr && !logger->model.isEmpty()
                           ? logger->model + QLatin1Char(' ') + serial_
                           : serial_;
  setWindowTitle(Pick(texts::kFleetChartCaption, korean).arg(name));
  chart_->SetTitle(name);
  if (logger == nullptr) {
    return;
  }
  for (int n = 1; n <= kFleetChannelCount; ++n) {
    const QString& title = logger->Channel(n).title;
    chart_->SetSeriesTitle(n, title.isEmpty() ? Pick(texts::kFleetChannel, korean).arg(n) : title);
  }
  chart_->SetLeftTitle(logger->Channel(1).unit);
}

void FleetChartDialog::onSampleArrived(const QString& serial) {
  if (serial == serial_) {
    ApplyCaptions();
    AddSamplesAfter(lastShownMs_);
  }
}

void FleetChartDialog::AddSamplesAfter(qint64 epochMs) {
  const FleetLogger* logger = model_.Fleet().Find(serial_);
  if (logger == nullptr) {
    return;
  }
  std::vector<int> shown = chart_->ShownChannels();
  bool added = false;
  for (const FleetSample& sample : logger->recent) {
    // Compares with the argument, which stays fixed while lastShownMs_ advances, so new samples
    // that stand out of time order in the list are still all drawn in one call.
    if (sample.epochMs <= epochMs) {
      continue;  // drawn already (a replay older than the newest is left to the hour files)
    }
    const double x = ToDateTimeValue(QDateTime::fromMSecsSinceEpoch(sample.epochMs));
    for (int n = 1; n <= kFleetChannelCount; ++n) {
      const std::optional<double>& value = sample.values[static_cast<std::size_t>(n - 1)];
      // A missing value is added as InvalidReading, so each channel gets a point per sample, but
      // it neither shows the channel nor moves the axis limits.
      chart_->AddPoint(n, x, value.value_or(InvalidReading));
      if (!value) {
        continue;
      }
      if (std::find(shown.begin(), shown.end(), n) == shown.end()) {
        shown.push_back(n);
      }
      // The first value sets both ends; comparing with the initial 0 would stretch the axis down
      // or up to zero.
      lowest_ = anyValue_ ? std::min(lowest_, *value) : *value;
      highest_ = anyValue_ ? std::max(highest_, *value) : *value;
      anyValue_ = true;
    }
    lastShownMs_ = std::max(lastShownMs_, sample.epochMs);
    added = true;
  }
  if (!added) {
    return;
  }
  std::sort(shown.begin(), shown.end());
  if (shown != chart_->ShownChannels()) {
    chart_->SetShownChannels(shown);
  }
  FitValues();
  chart_->FitNewPoints();
}

void FleetChartDialog::FitValues() {
  if (!anyValue_) {
    return;
  }
  // Five percent of the span, at least 1: readings from 20 to 100 give an axis from 16 to 104, and
  // a constant 25 gives 24 to 26 instead of an empty range.
  const double margin = std::max((highest_ - lowest_) * 0.05, 1.0);
  chart_->SetLeftRange(lowest_ - margin, highest_ + margin);
}

}  // namespace qelvo
