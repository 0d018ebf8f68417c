// WindowChartMenu: the Chart menu's items and their input boxes.
#include "app/window_chart_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <optional>

#include "app/chart_page.h"
#include "app/dialog_asker.h"
#include "app/settings_store.h"
#include "app/status_sink.h"
#include "core/guarded_connect.h"
#include "ui/chart_menu.h"
#include "ui/chart_navigator.h"
#include "ui/chart_statistics_panel.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

namespace qelvo {

// Builds the menu but connects nothing. The items do their work only after Connect(), which also
// sets the chart page that the handlers dereference without a test.
WindowChartMenu::WindowChartMenu(SettingsStore& settings, StatusSink& status, DialogAsker& asker,
                                 QMenuBar& bar, QObject* parent)
    : QObject(parent), settings_(settings), status_(status), asker_(asker) {
  menu_ = bar.addMenu(Pick(texts::kCapChartMenu, false));
  menu_->setObjectName(QStringLiteral("chartMenu"));
  axisMaxAction_ = menu_->addAction(Pick(texts::kCapYMax, false));
  axisMaxAction_->setObjectName(QStringLiteral("axisMaxAction"));
  axisMinAction_ = menu_->addAction(Pick(texts::kCapYMin, false));
  axisMinAction_->setObjectName(QStringLiteral("axisMinAction"));
  chartTitleAction_ = menu_->addAction(Pick(texts::kCapChartTitle, false));
  chartTitleAction_->setObjectName(QStringLiteral("chartTitleAction"));
  axisTitleAction_ = menu_->addAction(Pick(texts::kCapYAxisTitle, false));
  axisTitleAction_->setObjectName(QStringLiteral("axisTitleAction"));
  menu_->addSeparator();
  // Appends to menu_ as it is called, so the order of the calls below is the order of the items on
  // screen.
  const auto addViewItem = [this](const TextPair& caption, const char* name,
                                  const QKeySequence& keys) {
    QAction* action = menu_->addAction(Pick(caption, false));
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    return action;
  };
  overviewAction_ = addViewItem(texts::kCapOverview, "overviewAction",
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  // The standard zoom keys are resolved by Qt to what the platform uses, unlike the fixed
  // combinations of the other view items.
  zoomInAction_ = addViewItem(texts::kCapZoomIn, "zoomInAction", QKeySequence::ZoomIn);
  zoomOutAction_ = addViewItem(texts::kCapZoomOut, "zoomOutAction", QKeySequence::ZoomOut);
  fitAllAction_ =
      addViewItem(texts::kCapFitAll, "fitAllAction", QKeySequence(Qt::CTRL | Qt::Key_0));
  fitValuesAction_ =
      addViewItem(texts::kCapFitValues, "fitValuesAction", QKeySequence(Qt::CTRL | Qt::Key_9));
  resetViewAction_ =
      addViewItem(texts::kCapResetView, "resetViewAction", QKeySequence(Qt::CTRL | Qt::Key_R));
  menu_->addSeparator();
  statisticsAction_ =
      addViewItem(texts::kCapStatistics, "statisticsAction", QKeySequence(Qt::CTRL | Qt::Key_T));
  // Being checkable lets this item carry an on/off state, which Connect() ties to the visibility
  // of the statistics panel.
  statisticsAction_->setCheckable(true);
}

void WindowChartMenu::Connect(ChartPage& chartPage) {
  // Stored before the connections are made, so no handler can run with a null page through them.
  chartPage_ = &chartPage;
  ConnectGuarded(axisMaxAction_, &QAction::triggered, this, &WindowChartMenu::onAxisMaxTriggered);
  ConnectGuarded(axisMinAction_, &QAction::triggered, this, &WindowChartMenu::onAxisMinTriggered);
  ConnectGuarded(chartTitleAction_, &QAction::triggered, this,
                 &WindowChartMenu::onChartTitleTriggered);
  ConnectGuarded(axisTitleAction_, &QAction::triggered, this,
                 &WindowChartMenu::onAxisTitleTriggered);
  // The view items go straight to the navigator and need no handler here. The overview item is not
  // connected in this method; its owner reaches it through OverviewAction().
  ChartNavigator& navigator = chartPage.Navigator();
  ConnectGuarded(zoomInAction_, &QAction::triggered, &navigator, &ChartNavigator::ZoomIn);
  ConnectGuarded(zoomOutAction_, &QAction::triggered, &navigator, &ChartNavigator::ZoomOut);
  ConnectGuarded(fitAllAction_, &QAction::triggered, &navigator, &ChartNavigator::FitAll);
  ConnectGuarded(fitValuesAction_, &QAction::triggered, &navigator, &ChartNavigator::FitValues);
  ConnectGuarded(resetViewAction_, &QAction::triggered, &navigator, &ChartNavigator::Reset);
  // Uses toggled rather than triggered, so the panel also follows a change of the check mark made
  // by code, and the signal's bool serves directly as the argument of setVisible().
  ConnectGuarded(statisticsAction_, &QAction::toggled, &chartPage.Statistics(),
                 &ChartStatisticsPanel::setVisible);
}

// Replaces only the captions. Object names, shortcuts, the check mark and the connections stay as
// the constructor and Connect() set them. The switch goes one way: there is no counterpart that
// restores the English captions.
void WindowChartMenu::ApplyKoreanCaptions() {
  menu_->setTitle(Pick(texts::kCapChartMenu, true));
  axisMaxAction_->setText(Pick(texts::kCapYMax, true));
  axisMinAction_->setText(Pick(texts::kCapYMin, true));
  chartTitleAction_->setText(Pick(texts::kCapChartTitle, true));
  axisTitleAction_->setText(Pick(texts::kCapYAxisTitle, true));
  overviewAction_->setText(Pick(texts::kCapOverview, true));
  zoomInAction_->setText(Pick(texts::kCapZoomIn, true));
  zoomOutAction_->setText(Pick(texts::kCapZoomOut, true));
  fitAllAction_->setText(Pick(texts::kCapFitAll, true));
  fitValuesAction_->setText(Pick(texts::kCapFitValues, true));
  resetViewAction_->setText(Pick(texts::kCapResetView, true));
  statisticsAction_->setText(Pick(texts::kCapStatistics, true));
}

void WindowChartMenu::onChartTitleTriggered() {
  // While the grid shows history, the title cannot be changed; the item then does nothing and
  // opens no box.
  if (chartPage_->Grid().HistoryMode()) {
    return;
  }
  LineChart& chart = chartPage_->Chart();
  const QString answer = asker_.Input(settings_.Text(texts::kChartTitleCaption),
                                      settings_.Text(texts::kChartTitlePrompt), chart.Title());
  // The stored form, not the raw answer, goes to both the settings and the chart, so the chart
  // shows the same title that is kept.
  const QString t = StoredTitle(answer, kTitleBytes);
  settings_.SetChartTitle(t);
  chart.SetTitle(t);
}

// Works as onChartTitleTriggered() does, for the title of the value axis: the same history test,
// the same kTitleBytes bound, and one converted text for chart and settings.
void WindowChartMenu::onAxisTitleTriggered() {
  if (chartPage_->Grid().HistoryMode()) {
    return;
  }
  LineChart& chart = chartPage_->Chart();
  const QString answer = asker_.Input(settings_.Text(texts::kYAxisTitleCaption),
                                      settings_.Text(texts::kYAxisTitlePrompt), chart.LeftTitle());
  const QString t = StoredTitle(answer, kTitleBytes);
  chart.SetLeftTitle(t);
  settings_.SetAxisTitle(t);
}

namespace {
// The error a typed limit that is not a number raises, for the error log.
QString NotANumber(const QString& answer) {
  return QStringLiteral("'%1' is not a valid floating point value").arg(answer);
}
}  // namespace

// A limit that is not a number is logged with the menu item as the object that raised it and
// said in the status line.
void WindowChartMenu::onAxisMaxTriggered() {
  LineChart& chart = chartPage_->Chart();
  // The box is built from both current limits, and the present maximum is offered as the answer to
  // start from.
  const InputBoxTexts box = YMaxBox(settings_.Korean(), chart.LeftMax(), chart.LeftMin());
  const QString answer = asker_.Input(box.caption, box.prompt, AxisLimitText(chart.LeftMax()));
  const std::optional<double> v = ReadAxisLimit(answer);
  // An empty optional means the text could not be read as a number. Chart and settings are left as
  // they were.
  if (!v) {
    status_.LogException(axisMaxAction_, NotANumber(answer));
    status_.ShowStatus(settings_.Text(texts::kAxisLimitNotANumber).arg(answer));
    return;
  }
  // The comparison is strict, so the axis never gets a zero or negative span from here: with a
  // minimum of 10, an answer of 10.5 is taken and 10 is refused with a message.
  if (*v > chart.LeftMin()) {
    // Automatic scaling goes off before the limit is set, so that the typed value and not the data
    // decides the axis.
    chart.SetLeftAutomatic(false);
    chart.SetLeftMax(*v);
    settings_.SetAxisMax(*v);
  } else {
    asker_.Inform(settings_.Text(texts::kAppTitle), settings_.Text(texts::kYMaxBelowMin));
  }
}

// Mirrors onAxisMaxTriggered() for the lower end. A change to the handling of bad input or to the
// order of the steps belongs in both.
void WindowChartMenu::onAxisMinTriggered() {
  LineChart& chart = chartPage_->Chart();
  const InputBoxTexts box = YMinBox(settings_.Korean(), chart.LeftMax(), chart.LeftMin());
  const QString answer = asker_.Input(box.caption, box.prompt, AxisLimitText(chart.LeftMin()));
  const std::optional<double> v = ReadAxisLimit(answer);
  if (!v) {
    status_.LogException(axisMinAction_, NotANumber(answer));
    status_.ShowStatus(settings_.Text(texts::kAxisLimitNotANumber).arg(answer));
    return;
  }
  // Strict again, against the current maximum: with a maximum of 50, an answer of 49.9 is taken
  // and 50 is refused.
  if (*v < chart.LeftMax()) {
    chart.SetLeftAutomatic(false);
    chart.SetLeftMin(*v);
    settings_.SetAxisMin(*v);
  } else {
    asker_.Inform(settings_.Text(texts::kAppTitle), settings_.Text(texts::kYMinAboveMax));
  }
}

}  // namespace qelvo
