/*
 * Lets the user choose a start and an end, each as date, hour and minute, and hands them out as
 * one HistoryRange. The start leads: its handlers rewrite the end, while no handler here watches
 * the end fields, so changing the end leaves the start alone. The setters write to the same
 * widgets as the user does, so a new start date set by code moves the end date too. Captions begin
 * in English and ApplyKoreanCaptions replaces them.
 */
#include "app/history_range_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/texts.h"
#include "ui/widgets.h"

namespace qelvo {
namespace {

StepSpinBox* NewUpDown(int maximum, const char* name, QWidget* parent) {
  auto* box = new StepSpinBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(0, maximum);
  // Stepping stops at the limits: up from 23 stays at 23 and does not jump to 0, which would
  // change the hour without the date.
  box->setWrapping(false);
  box->setAlignment(Qt::AlignRight);
  box->setMinimumWidth(48);
  return box;
}

DatePicker* NewDatePicker(const char* name, QWidget* parent) {
  auto* picker = new DatePicker(parent);
  picker->setObjectName(QString::fromLatin1(name));
  picker->setMinimumWidth(110);
  return picker;
}

QLabel* NewLabel(const TextPair& caption, const char* name, QWidget* parent) {
  auto* label = new QLabel(Pick(caption, false), parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

HistoryRangeBox::HistoryRangeBox(QWidget* parent)
    : QGroupBox(parent),
      startDateLabel_(NewLabel(texts::kCapStartDate, "startDateLabel", this)),
      endDateLabel_(NewLabel(texts::kCapEndDate, "endDateLabel", this)),
      startHourLabel_(NewLabel(texts::kCapHour, "startHourLabel", this)),
      endHourLabel_(NewLabel(texts::kCapHour, "endHourLabel", this)),
      startDateEdit_(NewDatePicker("startDateEdit", this)),
      endDateEdit_(NewDatePicker("endDateEdit", this)),
      startHourBox_(NewUpDown(23, "startHourBox", this)),
      startMinuteBox_(NewUpDown(59, "startMinuteBox", this)),
      endHourBox_(NewUpDown(23, "endHourBox", this)),
      endMinuteBox_(NewUpDown(59, "endMinuteBox", this)),
      drawButton_(new QPushButton(Pick(texts::kCapDrawChart, false), this)) {
  drawButton_->setObjectName(QStringLiteral("drawButton"));
  drawButton_->setToolTip(Pick(texts::kCapDrawHint, false));
  drawButton_->setMinimumWidth(100);
  auto* range = new QGridLayout(this);
  range->setContentsMargins(8, 4, 8, 4);
  range->addWidget(startDateLabel_, 0, 0);
  range->addWidget(startDateEdit_, 0, 1);
  range->addWidget(startHourLabel_, 0, 2);
  range->addWidget(startHourBox_, 0, 3);
  range->addWidget(new QLabel(QStringLiteral(":"), this), 0, 4);
  range->addWidget(startMinuteBox_, 0, 5);
  range->addWidget(endDateLabel_, 1, 0);
  range->addWidget(endDateEdit_, 1, 1);
  range->addWidget(endHourLabel_, 1, 2);
  range->addWidget(endHourBox_, 1, 3);
  range->addWidget(new QLabel(QStringLiteral(":"), this), 1, 4);
  range->addWidget(endMinuteBox_, 1, 5);
  // The button spans both rows, beside the start and the end.
  range->addWidget(drawButton_, 0, 6, 2, 1);
  // The empty column 7 takes the spare width, so the fields stay together at the left.
  range->setColumnStretch(7, 1);

  // Every handler may throw (a conversion, memory): see ConnectGuarded.
  ConnectGuarded(startHourBox_, &StepSpinBox::Stepped, this, &HistoryRangeBox::OnStartHourStepped);
  // The minute shares the hour's handler, so a minute step also puts the end hour one past the
  // start hour; the end minute is not touched.
  ConnectGuarded(startMinuteBox_, &StepSpinBox::Stepped, this,
                 &HistoryRangeBox::OnStartHourStepped);
  ConnectGuarded(startDateEdit_, &QDateTimeEdit::dateChanged, this,
                 &HistoryRangeBox::OnStartDateChanged);
}

HistoryRange HistoryRangeBox::Range() const {
  // The values are matched by position, so their order must stay that of HistoryRange's members; a
  // swapped hour and minute would still compile.
  return {startDateEdit_->date(), startHourBox_->value(), startMinuteBox_->value(),
          endDateEdit_->date(),   endHourBox_->value(),   endMinuteBox_->value()};
}

// Leaves both minute boxes as they are, unlike SetStart and SetEnd.
void HistoryRangeBox::ShowDayOf(const QDateTime& now) {
  startDateEdit_->setDateTime(now);
  endDateEdit_->setDateTime(now);
  startHourBox_->setValue(now.time().hour());
  endHourBox_->setValue(now.time().hour());
}

void HistoryRangeBox::SetStart(const QDateTime& now) {
  // A changed date fires dateChanged, so the end date follows at once; SetEnd gives the end its
  // own date later.
  startDateEdit_->setDateTime(now);
  startHourBox_->setValue(now.time().hour());
  startMinuteBox_->setValue(now.time().minute());
}

void HistoryRangeBox::SetEnd(const QDateTime& now) {
  endDateEdit_->setDateTime(now);
  endHourBox_->setValue(now.time().hour());
  endMinuteBox_->setValue(now.time().minute());
}

void HistoryRangeBox::SetDrawEnabled(bool enabled) { drawButton_->setEnabled(enabled); }

void HistoryRangeBox::ApplyKoreanCaptions() {
  startDateLabel_->setText(Pick(texts::kCapStartDate, true));
  endDateLabel_->setText(Pick(texts::kCapEndDate, true));
  startHourLabel_->setText(Pick(texts::kCapHour, true));
  endHourLabel_->setText(Pick(texts::kCapHour, true));
  drawButton_->setText(Pick(texts::kCapDrawChart, true));
}

// Puts the end in the hour after the start and overwrites an end chosen before, its date included.
// A start hour of 14 gives an end hour of 15 on the same date.
void HistoryRangeBox::OnStartHourStepped() {
  const int next = startHourBox_->value() + 1;
  const QDate start = startDateEdit_->date();
  if (next <= 23) {
    endDateEdit_->setDate(start);
    endHourBox_->setValue(next);
  } else {
    // Past 23 the end goes into the next day: a start on 31 January at 23 gives 1 February at 0.
    // addDays carries over the end of a month or year.
    endDateEdit_->setDate(start.addDays(1));
    endHourBox_->setValue(0);
  }
}

void HistoryRangeBox::OnStartDateChanged() { endDateEdit_->setDate(startDateEdit_->date()); }

}  // namespace qelvo
