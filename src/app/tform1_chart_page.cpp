// TForm1: the Chart page (job title, chart, live grid, history range, Start and Stop,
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

#include "app/tform1.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

namespace qelvo {
namespace {

// Builds the recording page's controls and arranges them in nested layouts. Small helpers create
// the repeated boxes, date pickers and lamps, and BuildChartPage stores what other members need in
// the window's public pointers, such as Chart1 and Grid for the title handlers. PageControl1 must
// exist before the page is built, and the page must be built before ConnectHandlers, which uses
// its pointers. Captions are picked with a fixed false flag instead of through Text(), so they do
// not follow the run's language here.
StepSpinBox* NewUpDown(int maximum, QWidget* parent) {
  auto* box = new StepSpinBox(parent);
  // Both ends are allowed: a maximum of 23 gives the hours 0 to 23, and 59 gives the minutes 0 to
  // 59. With wrapping off, a step up from 59 stays at 59 and does not carry into the hour box.
  box->setRange(0, maximum);
  box->setWrapping(false);
  box->setAlignment(Qt::AlignRight);
  box->setMinimumWidth(48);
  return box;
}

QDateTimeEdit* NewDatePicker(QWidget* parent) {
  auto* picker = new QDateTimeEdit(parent);
  // Only the date is shown, because the hour and minute have their own boxes next to the picker.
  picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  picker->setCalendarPopup(true);
  picker->setMinimumWidth(110);
  return picker;
}

QLabel* NewLamp(const QColor& colour, bool lit, QWidget* parent) {
  auto* image = new QLabel(parent);
  image->setPixmap(LampPixmap(colour, lit));
  image->setFixedSize(24, 24);
  return image;
}

}  // namespace

// BuildConfigurationPage uses this helper too. The width is only a minimum, so a layout may still
// stretch the edit.
QLineEdit* TForm1::NewEdit(const QString& text, QWidget* parent) {
  auto* edit = new QLineEdit(text, parent);
  edit->setMinimumWidth(60);
  return edit;
}

void TForm1::BuildChartPage() {
  TabSheet1 = new QWidget(PageControl1);
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  PageControl1->addTab(TabSheet1, Pick(texts::kCapChartPage, false));

  Edit1 = new QLineEdit(Pick(texts::kCapJobTitleDesign, false), TabSheet1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  QFont titleFont = Edit1->font();
  titleFont.setPixelSize(19);
  titleFont.setBold(true);
  Edit1->setFont(titleFont);
  Edit1->setStyleSheet(QStringLiteral("QLineEdit { background: #c0c0c0; }"));

  Chart1 = new LineChart(TabSheet1);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setMinimumSize(300, 200);

  // The model is a child of the window because a Qt view does not take ownership of the model it
  // is given.
  Grid = new GridModel(this);
  SG1 = new QTableView(TabSheet1);
  SG1->setObjectName(QStringLiteral("SG1"));
  SG1->setModel(Grid);
  SetupGridView(SG1);
  // The sum is 253 pixels. With the grid fixed, all extra width of the page goes to the chart.
  SG1->setFixedWidth(79 + 75 + 75 + 24);

  // History range.
  GBHistory = new QGroupBox(TabSheet1);
  GBHistory->setObjectName(QStringLiteral("GBHistory"));
  LblSDate = new QLabel(Pick(texts::kCapStartDate, false), GBHistory);
  LblEDate = new QLabel(Pick(texts::kCapEndDate, false), GBHistory);
  LblStart = new QLabel(Pick(texts::kCapHour, false), GBHistory);
  LblEnd = new QLabel(Pick(texts::kCapHour, false), GBHistory);
  DateTimePicker1 = NewDatePicker(GBHistory);
  DateTimePicker2 = NewDatePicker(GBHistory);
  UDStart = NewUpDown(23, GBHistory);
  UDSMin = NewUpDown(59, GBHistory);
  UDEnd = NewUpDown(23, GBHistory);
  UDEMin = NewUpDown(59, GBHistory);
  BtnDraw = new QPushButton(Pick(texts::kCapDrawChart, false), GBHistory);
  BtnDraw->setToolTip(Pick(texts::kCapDrawHint, false));
  // HistoryMode is also kept in this property, so it gets a starting value together with the
  // button.
  BtnDraw->setProperty("Tag", 0);
  BtnDraw->setMinimumWidth(100);
  auto* range = new QGridLayout(GBHistory);
  range->setContentsMargins(8, 4, 8, 4);
  range->addWidget(LblSDate, 0, 0);
  range->addWidget(DateTimePicker1, 0, 1);
  range->addWidget(LblStart, 0, 2);
  range->addWidget(UDStart, 0, 3);
  range->addWidget(new QLabel(QStringLiteral(":"), GBHistory), 0, 4);
  range->addWidget(UDSMin, 0, 5);
  range->addWidget(LblEDate, 1, 0);
  range->addWidget(DateTimePicker2, 1, 1);
  range->addWidget(LblEnd, 1, 2);
  range->addWidget(UDEnd, 1, 3);
  range->addWidget(new QLabel(QStringLiteral(":"), GBHistory), 1, 4);
  range->addWidget(UDEMin, 1, 5);
  range->addWidget(BtnDraw, 0, 6, 2, 1);
  // The empty column 7 takes the spare width and keeps the range controls packed to the left.
  range->setColumnStretch(7, 1);

  // Recording and the link indicator: four lamps stacked on one spot.
  BtnStart = new QPushButton(Pick(texts::kCapStart, false), TabSheet1);
  BtnStop = new QPushButton(Pick(texts::kCapStop, false), TabSheet1);
  for (QPushButton* button : {BtnStart, BtnStop}) {
    button->setMinimumSize(96, 40);
  }
  // This holder has no layout, so the four labels, each as large as the holder, stay at its origin
  // and cover one another. Showing and hiding them decides which lamp is seen.
  auto* lamp = new QWidget(TabSheet1);
  lamp->setFixedSize(24, 24);
  ImgRed1 = NewLamp(Qt::red, true, lamp);
  ImgRed2 = NewLamp(Qt::red, false, lamp);
  ImgGreen1 = NewLamp(QColor(0, 200, 0), true, lamp);
  ImgGreen2 = NewLamp(QColor(0, 200, 0), false, lamp);
  ImgRed1->setObjectName(QStringLiteral("ImgRed1"));
  ImgRed2->setObjectName(QStringLiteral("ImgRed2"));
  ImgGreen1->setObjectName(QStringLiteral("ImgGreen1"));
  ImgGreen2->setObjectName(QStringLiteral("ImgGreen2"));
  // SetLinkIndicatorPair first hides the current pair, so the array needs real labels in place of
  // its null defaults before that call.
  LinkIndicator = {ImgRed1, ImgRed2};
  HideLinkIndicator();  // until a recording starts

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(GBHistory, 1);
  bottom->addSpacing(12);
  bottom->addWidget(lamp, 0, Qt::AlignVCenter);
  bottom->addWidget(BtnStart, 0, Qt::AlignVCenter);
  bottom->addWidget(BtnStop, 0, Qt::AlignVCenter);

  auto* middle = new QHBoxLayout;
  middle->addWidget(Chart1, 1);
  middle->addWidget(SG1);

  auto* page = new QVBoxLayout(TabSheet1);
  page->setContentsMargins(6, 6, 6, 6);
  page->addWidget(Edit1);
  page->addLayout(middle, 1);
  page->addLayout(bottom);
}

// Hides both pairs, so the result does not depend on which one LinkIndicator holds; that choice
// stays unchanged. An explicit hide also lasts when the page itself is shown, whereas untouched
// child widgets would appear with it.
void TForm1::HideLinkIndicator() {
  for (QLabel* image : {ImgRed1, ImgRed2, ImgGreen1, ImgGreen2}) {
    image->hide();
  }
}

}  // namespace qelvo
