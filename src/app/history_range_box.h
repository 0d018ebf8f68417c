#pragma once
// The history range below the chart: start and end date, hour and minute, and Draw Chart.
// Stepping the start hour (or minute) moves the end to the hour after the start; a new
// start date becomes the end date too. The window reads the range when Draw Chart is
// clicked and sets its start and end when a recording starts and stops.

#include <QGroupBox>
#include <QPushButton>

#include "analysis/history/history_range.h"
#include "core/guarded_connect.h"

class QDateTime;
class QLabel;

namespace qelvo {

class DatePicker;
class StepSpinBox;

class HistoryRangeBox : public QGroupBox {
  Q_OBJECT

 public:
  explicit HistoryRangeBox(QWidget* parent = nullptr);

  HistoryRange Range() const;
  // Start-up: both dates and both hours from `now`.
  void ShowDayOf(const QDateTime& now);
  // The start (a recording started) or the end (it stopped): date, hour and minute of `now`.
  void SetStart(const QDateTime& now);
  void SetEnd(const QDateTime& now);
  void SetDrawEnabled(bool enabled);
  void ApplyKoreanCaptions();

  // Runs `slot` when Draw Chart is clicked; an exception in it is logged with the button.
  template <typename Receiver, typename Slot>
  void OnDrawClicked(Receiver* receiver, Slot slot) {
    ConnectGuarded(drawButton_, &QPushButton::clicked, receiver, slot);
  }

 private:
  void OnStartHourStepped();
  void OnStartDateChanged();

  QLabel* startDateLabel_;
  QLabel* endDateLabel_;
  QLabel* startHourLabel_;
  QLabel* endHourLabel_;
  DatePicker* startDateEdit_;
  DatePicker* endDateEdit_;
  StepSpinBox* startHourBox_;
  StepSpinBox* startMinuteBox_;
  StepSpinBox* endHourBox_;
  StepSpinBox* endMinuteBox_;
  QPushButton* drawButton_;
};

}  // namespace qelvo
