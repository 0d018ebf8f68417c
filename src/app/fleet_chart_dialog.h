#pragma once
// FleetChartDialog: a live chart of one logger of the fleet, from the broker's samples: the
// samples the fleet kept when it opened, then each new one. It draws the channels that have
// had a valid reading, in the colours of the window's chart (LineChart, core/channel_palette.h),
// titled with the channels' titles; the value axis spans the readings shown.

#include <QDialog>
#include <QString>

namespace qelvo {

class FleetTableModel;
class LineChart;

class FleetChartDialog final : public QDialog {
  Q_OBJECT

 public:
  FleetChartDialog(const FleetTableModel& model, const QString& serial, QWidget* parent = nullptr);

  const QString& Serial() const { return serial_; }
  LineChart& Chart() { return *chart_; }

  // The next sample of the logger, if `serial` is its serial.
  void onSampleArrived(const QString& serial);

 private:
  void AddSamplesAfter(qint64 epochMs);
  void ApplyCaptions();
  void FitValues();

  const FleetTableModel& model_;
  QString serial_;
  LineChart* chart_ = nullptr;
  qint64 lastShownMs_ = -1;  // the newest sample drawn
  double lowest_ = 0;
  double highest_ = 0;
  bool anyValue_ = false;
};

}  // namespace qelvo
