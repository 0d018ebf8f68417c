/*
 * Assembles the job title, chart, sample grid, history range and recording buttons into one page
 * and keeps titles, columns and widths in step. The statistics panel, the cursor and the history
 * sink are all built on the same chart and the same shown_, so a draw and its readers share one
 * state. Grid headers are fetched through channelTitle_, so SetChannelTitleSource has to be called
 * before the grid is reset or its columns change. Captions start in English until
 * ApplyKoreanCaptions replaces them.
 */
#include "app/chart_page.h"

#include <QHBoxLayout>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

#include "app/history_range_box.h"
#include "app/link_indicator.h"
#include "core/numbers.h"
#include "core/texts.h"
#include "ui/chart_cursor.h"
#include "ui/chart_navigator.h"
#include "ui/chart_statistics_panel.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

namespace qelvo {
namespace {
// The chart's tool tip: the gestures a line each, then what a zoom does to a recording.
QString GestureTip(bool korean) {
  QStringList lines;
  for (const ReferenceRow& row : ChartPage::GestureRows(korean)) {
    lines << row.keys + QStringLiteral(": ") + row.text;
  }
  // The hold note comes last, so the seven gesture rows give a tip of eight lines.
  lines << Pick(texts::kGestureHoldNote, korean);
  return lines.join(QLatin1Char('\n'));
}
}  // namespace

std::vector<ReferenceRow> ChartPage::GestureRows(bool korean) {
  const auto row = [korean](const TextPair& keys, const TextPair& does) {
    return ReferenceRow{Pick(keys, korean), Pick(does, korean)};
  };
  return {row(texts::kGesturePointer, texts::kGesturePointerDoes),
          row(texts::kGestureWheel, texts::kGestureWheelDoes),
          row(texts::kGestureShiftWheel, texts::kGestureShiftWheelDoes),
          row(texts::kGestureDrag, texts::kGestureDragDoes),
          row(texts::kGesturePan, texts::kGesturePanDoes),
          row(texts::kGestureClick, texts::kGestureClickDoes),
          row(texts::kGestureDoubleClick, texts::kGestureDoubleClickDoes)};
}

// Members are initialised in the order the header declares them: shown_ and chart_ have to stay
// above the navigator, panel and cursor, and gridModel_ and sampleGrid_ above liveGrid_, because
// the later ones are built from the earlier.
ChartPage::ChartPage(QWidget* parent)
    : QWidget(parent),
      jobTitleEdit_(new QLineEdit(Pick(texts::kCapJobTitleDesign, false), this)),
      chart_(new LineChart(this)),
      navigator_(new ChartNavigator(*chart_, this)),
      statisticsPanel_(new ChartStatisticsPanel(*chart_, shown_, this)),
      cursor_(new ChartCursor(*chart_, shown_, this)),
      gridModel_(new GridModel(this)),
      sampleGrid_(new LiveGridView(this)),
      historyRangeBox_(new HistoryRangeBox(this)),
      startButton_(new QPushButton(Pick(texts::kCapStart, false), this)),
      stopButton_(new QPushButton(Pick(texts::kCapStop, false), this)),
      linkIndicator_(new LinkIndicator(this)),
      liveGrid_(new LiveGrid(*gridModel_, *sampleGrid_, this)) {
  jobTitleEdit_->setObjectName(QStringLiteral("jobTitleEdit"));
  QFont titleFont = jobTitleEdit_->font();
  titleFont.setPixelSize(19);
  titleFont.setBold(true);
  jobTitleEdit_->setFont(titleFont);
  jobTitleEdit_->setStyleSheet(QStringLiteral("QLineEdit { background: #c0c0c0; }"));

  chart_->setObjectName(QStringLiteral("chart"));
  chart_->setMinimumSize(300, 200);
  // QCustomPlot does the zoom to the dragged rectangle itself in this mode, so no handler is
  // connected for it below.
  chart_->setSelectionRectMode(QCP::srmZoom);
  chart_->setToolTip(GestureTip(false));

  sampleGrid_->setObjectName(QStringLiteral("sampleGrid"));
  sampleGrid_->setModel(gridModel_);
  SetupGridView(sampleGrid_);
  FitGridWidth();
  // A view does not take ownership of its delegate, so the delegate gets the view as its parent to
  // be deleted with it.
  sampleGrid_->setItemDelegate(new GridCellDelegate(*liveGrid_, sampleGrid_));

  historyRangeBox_->setObjectName(QStringLiteral("historyRangeBox"));

  // Recording and the link indicator: four lamps stacked on one spot.
  startButton_->setObjectName(QStringLiteral("startButton"));
  stopButton_->setObjectName(QStringLiteral("stopButton"));
  for (QPushButton* button : {startButton_, stopButton_}) {
    button->setMinimumSize(96, 40);
  }
  linkIndicator_->setObjectName(QStringLiteral("linkIndicator"));

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(historyRangeBox_, 1);
  bottom->addSpacing(12);
  bottom->addWidget(linkIndicator_, 0, Qt::AlignVCenter);
  bottom->addWidget(startButton_, 0, Qt::AlignVCenter);
  bottom->addWidget(stopButton_, 0, Qt::AlignVCenter);

  statisticsPanel_->setObjectName(QStringLiteral("statisticsPanel"));
  // A hidden widget takes no room in a layout, so the chart fills the whole column until the panel
  // is shown.
  statisticsPanel_->hide();
  auto* chartColumn = new QVBoxLayout;
  chartColumn->setContentsMargins(0, 0, 0, 0);
  chartColumn->addWidget(chart_, 1);
  chartColumn->addWidget(statisticsPanel_);
  auto* middle = new QHBoxLayout;
  middle->addLayout(chartColumn, 1);
  middle->addWidget(sampleGrid_);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(6, 6, 6, 6);
  page->addWidget(jobTitleEdit_);
  page->addLayout(middle, 1);
  page->addLayout(bottom);

  ConnectGuarded(chart_, &QCustomPlot::mouseDoubleClick, navigator_, &ChartNavigator::Reset);
  ConnectGuarded(navigator_, &ChartNavigator::viewChanged, statisticsPanel_,
                 &ChartStatisticsPanel::Refresh);
  ConnectGuarded(sampleGrid_, &QTableView::clicked, this, &ChartPage::OnSampleGridClicked);
}

QString ChartPage::JobTitle() const { return jobTitleEdit_->text(); }

// setText emits textChanged when the text differs, so the receivers of OnJobTitleEdited also run
// for a title set from here, not just for typing.
void ChartPage::SetJobTitle(const QString& title) { jobTitleEdit_->setText(title); }

void ChartPage::SetChannelTitleSource(std::function<QString(int)> channelTitle) {
  channelTitle_ = std::move(channelTitle);
}

// Channels come in ascending order, and those not shown leave no gap: with only 2 and 5 shown, the
// result has two entries, 2 then 5. With none shown it is empty.
std::vector<GridChannel> ChartPage::GridChannels(const Preferences& preferences) const {
  std::vector<GridChannel> channels;
  for (int channel = kFirstMeasuringChannel; channel <= kLastMeasuringChannel; ++channel) {
    if (preferences.Choice(channel, ChannelChoice::Shown)) {
      channels.push_back({channel, channelTitle_(channel)});
    }
  }
  return channels;
}

// Passes one less than the model's column count, so 4 columns ask for GridViewWidth(3). The width
// is fixed and the layout cannot adjust it, so this has to run again after the set of columns
// changes.
void ChartPage::FitGridWidth() {
  sampleGrid_->setFixedWidth(GridViewWidth(gridModel_->columnCount() - 1));
}

// Keeps the model's present channels and only fetches their titles anew, so the column widths and
// the grid's width need no update.
void ChartPage::ResetGrid() {
  std::vector<GridChannel> channels;
  for (const int channel : gridModel_->Channels()) {
    channels.push_back({channel, channelTitle_(channel)});
  }
  gridModel_->ResetGrid(channels);
}

void ChartPage::ResetGrid(const Preferences& preferences) {
  // Copied before the reset replaces the channels, so that the comparison has the old ones. Going
  // from channels 1, 2 to 1, 3 sets the widths anew although the count is the same; a changed
  // title alone does not.
  const std::vector<int> before = gridModel_->Channels();
  gridModel_->ResetGrid(GridChannels(preferences));
  if (gridModel_->Channels() != before) {
    SetGridColumnWidths(sampleGrid_);  // else the widths the user gave the columns stay
    FitGridWidth();
  }
}

void ChartPage::ShowChannels(const Preferences& preferences) {
  liveGrid_->SetShownChannels(GridChannels(preferences));
  FitGridWidth();
}

void ChartPage::ShowTitles(const LoggerSettings& record) {
  SetJobTitle(GetText(record.JobTitle));
  chart_->SetTitle(GetText(record.ChartTitle));
  chart_->SetLeftTitle(GetText(record.YAxisTitle));
  // Series n carries the title of channel n. Series 0 is no channel's, and gets its title at the
  // end of this method.
  for (int channel = 1; channel <= LineChart::kChannelSeriesCount; ++channel) {
    chart_->SetSeriesTitle(channel,
                           GetText(record.ChannelTitle[static_cast<std::size_t>(channel)]));
  }
  chart_->SetBottomLabelFormat(QStringLiteral("hh:mm"));
  // An emptied chart shows nothing until whoever draws next sets what it shows.
  connect(chart_, &LineChart::pointsCleared, this, [this] { shown_.Clear(); });
  chart_->SetSeriesTitle(0, QString::fromStdString(FormatGeneral(record.HighAlarm[1])));
}

void ChartPage::SetStartEnabled(bool enabled) {
  // The lock wins over the request: after LockStart, SetStartEnabled(true) still gives false here.
  startButton_->setEnabled(enabled && !startLocked_);
}

void ChartPage::LockStart() {
  startLocked_ = true;
  // The flag only takes effect at the next SetStartEnabled, so a button enabled now has to be
  // disabled here as well.
  startButton_->setEnabled(false);
}

ChartGridSink ChartPage::HistorySink(std::function<bool()> pause) {
  return ChartGridSink(*jobTitleEdit_, *chart_, shown_, *gridModel_, *sampleGrid_,
                       std::move(pause));
}

// The job title, the value axis and the series titles are left alone, since they hold texts of the
// record and not captions.
void ChartPage::ApplyKoreanCaptions() {
  chart_->SetBottomTitle(Pick(texts::kCapTimeAxis, true));
  chart_->setToolTip(GestureTip(true));
  historyRangeBox_->ApplyKoreanCaptions();
  statisticsPanel_->SetKorean(true);
  cursor_->SetKorean(true);
  linkIndicator_->SetKorean(true);
  startButton_->setText(Pick(texts::kCapStart, true));
  stopButton_->setText(Pick(texts::kCapStop, true));
}

void ChartPage::OnSampleGridClicked() {
  // The palette is changed as a copy and set back. setColor without a colour group covers the
  // active, inactive and disabled ones, so a click turns the palette's text black in whichever
  // state the grid is.
  QPalette palette = sampleGrid_->palette();
  palette.setColor(QPalette::Text, Qt::black);
  sampleGrid_->setPalette(palette);
}

}  // namespace qelvo
