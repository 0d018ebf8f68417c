// MainWindow: the Chart page (job title, chart, live grid, history range, Start and Stop,
// link indicator).
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/link_indicator.h"
#include "app/main_window.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

namespace qelvo {
namespace {

StepSpinBox* NewUpDown(int maximum, QWidget* parent) {
  auto* box = new StepSpinBox(parent);
  box->setRange(0, maximum);
  box->setWrapping(false);
  box->setAlignment(Qt::AlignRight);
  box->setMinimumWidth(48);
  return box;
}

QDateTimeEdit* NewDatePicker(QWidget* parent) {
  auto* picker = new QDateTimeEdit(parent);
  picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  picker->setCalendarPopup(true);
  picker->setMinimumWidth(110);
  return picker;
}

}  // namespace

QLineEdit* MainWindow::NewEdit(const QString& text, QWidget* parent) {
  auto* edit = new QLineEdit(text, parent);
  edit->setMinimumWidth(60);
  return edit;
}

void MainWindow::BuildChartPage() {
  chartPage_ = new QWidget(pages_);
  chartPage_->setObjectName(QStringLiteral("chartPage"));
  pages_->addTab(chartPage_, Pick(texts::kCapChartPage, false));

  jobTitleEdit_ = new QLineEdit(Pick(texts::kCapJobTitleDesign, false), chartPage_);
  jobTitleEdit_->setObjectName(QStringLiteral("jobTitleEdit"));
  QFont titleFont = jobTitleEdit_->font();
  titleFont.setPixelSize(19);
  titleFont.setBold(true);
  jobTitleEdit_->setFont(titleFont);
  jobTitleEdit_->setStyleSheet(QStringLiteral("QLineEdit { background: #c0c0c0; }"));

  chart_ = new LineChart(chartPage_);
  chart_->setObjectName(QStringLiteral("chart"));
  chart_->setMinimumSize(300, 200);

  gridModel_ = new GridModel(this);
  sampleGrid_ = new QTableView(chartPage_);
  sampleGrid_->setObjectName(QStringLiteral("sampleGrid"));
  sampleGrid_->setModel(gridModel_);
  SetupGridView(sampleGrid_);
  sampleGrid_->setFixedWidth(79 + 75 + 75 + 24);

  // History range.
  historyRangeGroup_ = new QGroupBox(chartPage_);
  historyRangeGroup_->setObjectName(QStringLiteral("historyRangeGroup"));
  startDateLabel_ = new QLabel(Pick(texts::kCapStartDate, false), historyRangeGroup_);
  startDateLabel_->setObjectName(QStringLiteral("startDateLabel"));
  endDateLabel_ = new QLabel(Pick(texts::kCapEndDate, false), historyRangeGroup_);
  endDateLabel_->setObjectName(QStringLiteral("endDateLabel"));
  startHourLabel_ = new QLabel(Pick(texts::kCapHour, false), historyRangeGroup_);
  startHourLabel_->setObjectName(QStringLiteral("startHourLabel"));
  endHourLabel_ = new QLabel(Pick(texts::kCapHour, false), historyRangeGroup_);
  endHourLabel_->setObjectName(QStringLiteral("endHourLabel"));
  startDateEdit_ = NewDatePicker(historyRangeGroup_);
  startDateEdit_->setObjectName(QStringLiteral("startDateEdit"));
  endDateEdit_ = NewDatePicker(historyRangeGroup_);
  endDateEdit_->setObjectName(QStringLiteral("endDateEdit"));
  startHourBox_ = NewUpDown(23, historyRangeGroup_);
  startHourBox_->setObjectName(QStringLiteral("startHourBox"));
  startMinuteBox_ = NewUpDown(59, historyRangeGroup_);
  startMinuteBox_->setObjectName(QStringLiteral("startMinuteBox"));
  endHourBox_ = NewUpDown(23, historyRangeGroup_);
  endHourBox_->setObjectName(QStringLiteral("endHourBox"));
  endMinuteBox_ = NewUpDown(59, historyRangeGroup_);
  endMinuteBox_->setObjectName(QStringLiteral("endMinuteBox"));
  drawButton_ = new QPushButton(Pick(texts::kCapDrawChart, false), historyRangeGroup_);
  drawButton_->setObjectName(QStringLiteral("drawButton"));
  drawButton_->setToolTip(Pick(texts::kCapDrawHint, false));
  drawButton_->setMinimumWidth(100);
  auto* range = new QGridLayout(historyRangeGroup_);
  range->setContentsMargins(8, 4, 8, 4);
  range->addWidget(startDateLabel_, 0, 0);
  range->addWidget(startDateEdit_, 0, 1);
  range->addWidget(startHourLabel_, 0, 2);
  range->addWidget(startHourBox_, 0, 3);
  range->addWidget(new QLabel(QStringLiteral(":"), historyRangeGroup_), 0, 4);
  range->addWidget(startMinuteBox_, 0, 5);
  range->addWidget(endDateLabel_, 1, 0);
  range->addWidget(endDateEdit_, 1, 1);
  range->addWidget(endHourLabel_, 1, 2);
  range->addWidget(endHourBox_, 1, 3);
  range->addWidget(new QLabel(QStringLiteral(":"), historyRangeGroup_), 1, 4);
  range->addWidget(endMinuteBox_, 1, 5);
  range->addWidget(drawButton_, 0, 6, 2, 1);
  range->setColumnStretch(7, 1);

  // Recording and the link indicator: four lamps stacked on one spot.
  startButton_ = new QPushButton(Pick(texts::kCapStart, false), chartPage_);
  startButton_->setObjectName(QStringLiteral("startButton"));
  stopButton_ = new QPushButton(Pick(texts::kCapStop, false), chartPage_);
  stopButton_->setObjectName(QStringLiteral("stopButton"));
  for (QPushButton* button : {startButton_, stopButton_}) {
    button->setMinimumSize(96, 40);
  }
  linkIndicator_ = new LinkIndicator(chartPage_);
  linkIndicator_->setObjectName(QStringLiteral("linkIndicator"));

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(historyRangeGroup_, 1);
  bottom->addSpacing(12);
  bottom->addWidget(linkIndicator_, 0, Qt::AlignVCenter);
  bottom->addWidget(startButton_, 0, Qt::AlignVCenter);
  bottom->addWidget(stopButton_, 0, Qt::AlignVCenter);

  auto* middle = new QHBoxLayout;
  middle->addWidget(chart_, 1);
  middle->addWidget(sampleGrid_);

  auto* page = new QVBoxLayout(chartPage_);
  page->setContentsMargins(6, 6, 6, 6);
  page->addWidget(jobTitleEdit_);
  page->addLayout(middle, 1);
  page->addLayout(bottom);
}

}  // namespace qelvo
