// WindowChartMenu: the Chart menu's items and their input boxes.
#include "app/window_chart_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <optional>

#include "app/chart_page.h"
#include "app/main_window.h"
#include "app/window_recording.h"
#include "core/guarded_connect.h"
#include "core/settings.h"
#include "ui/asker.h"
#include "ui/chart_menu.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

namespace qelvo {

WindowChartMenu::WindowChartMenu(MainWindow& window, QMenuBar& bar)
    : QObject(&window), window_(window) {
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
}

void WindowChartMenu::Connect(ChartPage& chartPage) {
  chartPage_ = &chartPage;
  ConnectGuarded(axisMaxAction_, &QAction::triggered, this, &WindowChartMenu::onAxisMaxTriggered);
  ConnectGuarded(axisMinAction_, &QAction::triggered, this, &WindowChartMenu::onAxisMinTriggered);
  ConnectGuarded(chartTitleAction_, &QAction::triggered, this,
                 &WindowChartMenu::onChartTitleTriggered);
  ConnectGuarded(axisTitleAction_, &QAction::triggered, this,
                 &WindowChartMenu::onAxisTitleTriggered);
}

void WindowChartMenu::ApplyKoreanCaptions() {
  menu_->setTitle(Pick(texts::kCapChartMenu, true));
  axisMaxAction_->setText(Pick(texts::kCapYMax, true));
  axisMinAction_->setText(Pick(texts::kCapYMin, true));
  chartTitleAction_->setText(Pick(texts::kCapChartTitle, true));
  axisTitleAction_->setText(Pick(texts::kCapYAxisTitle, true));
}

void WindowChartMenu::onChartTitleTriggered() {
  if (window_.GridRows().HistoryMode()) {
    return;
  }
  LineChart& chart = chartPage_->Chart();
  const QString answer = window_.Ask().Input(&window_, window_.Text(texts::kChartTitleCaption),
                                             window_.Text(texts::kChartTitlePrompt), chart.Title());
  const QString t = StoredTitle(answer, kTitleBytes);
  SetText(window_.Settings()[0].ChartTitle, t);
  chart.SetTitle(t);
  window_.Recording().MarkLogHeader();
}

void WindowChartMenu::onAxisTitleTriggered() {
  if (window_.GridRows().HistoryMode()) {
    return;
  }
  LineChart& chart = chartPage_->Chart();
  const QString answer =
      window_.Ask().Input(&window_, window_.Text(texts::kYAxisTitleCaption),
                          window_.Text(texts::kYAxisTitlePrompt), chart.LeftTitle());
  const QString t = StoredTitle(answer, kTitleBytes);
  chart.SetLeftTitle(t);
  SetText(window_.Settings()[0].YAxisTitle, t);
  window_.Recording().MarkLogHeader();
}

namespace {
// The error a typed limit that is not a number raises; it goes to the error log only.
QString NotANumber(const QString& answer) {
  return QStringLiteral("'%1' is not a valid floating point value").arg(answer);
}
}  // namespace

// A limit that is not a number is logged with the menu item as the object that raised it.
void WindowChartMenu::onAxisMaxTriggered() {
  LineChart& chart = chartPage_->Chart();
  const InputBoxTexts box = YMaxBox(window_.Globals().IsKorean, chart.LeftMax(), chart.LeftMin());
  const QString answer =
      window_.Ask().Input(&window_, box.caption, box.prompt, AxisLimitText(chart.LeftMax()));
  const std::optional<double> v = ReadAxisLimit(answer);
  if (!v) {
    window_.LogException(axisMaxAction_, NotANumber(answer));
    return;
  }
  if (*v > chart.LeftMin()) {
    chart.SetLeftAutomatic(false);
    chart.SetLeftMax(*v);
    window_.Settings()[0].YAxisMax = *v;
  } else {
    window_.Ask().Inform(&window_, window_.Text(texts::kAppTitle),
                         window_.Text(texts::kYMaxBelowMin));
  }
}

void WindowChartMenu::onAxisMinTriggered() {
  LineChart& chart = chartPage_->Chart();
  const InputBoxTexts box = YMinBox(window_.Globals().IsKorean, chart.LeftMax(), chart.LeftMin());
  const QString answer =
      window_.Ask().Input(&window_, box.caption, box.prompt, AxisLimitText(chart.LeftMin()));
  const std::optional<double> v = ReadAxisLimit(answer);
  if (!v) {
    window_.LogException(axisMinAction_, NotANumber(answer));
    return;
  }
  if (*v < chart.LeftMax()) {
    chart.SetLeftAutomatic(false);
    chart.SetLeftMin(*v);
    window_.Settings()[0].YAxisMin = *v;
  } else {
    window_.Ask().Inform(&window_, window_.Text(texts::kAppTitle),
                         window_.Text(texts::kYMinAboveMax));
  }
}

}  // namespace qelvo
