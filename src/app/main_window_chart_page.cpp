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

#include "app/history_range_box.h"
#include "app/link_indicator.h"
#include "app/main_window.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

namespace qelvo {
namespace {}  // namespace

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

  historyRangeBox_ = new HistoryRangeBox(chartPage_);
  historyRangeBox_->setObjectName(QStringLiteral("historyRangeBox"));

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
  bottom->addWidget(historyRangeBox_, 1);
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
