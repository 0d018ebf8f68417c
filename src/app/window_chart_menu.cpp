// WindowChartMenu: the Chart menu's items and their input boxes.
#include "app/window_chart_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <optional>

#include "app/chart_page.h"
#include "app/dialog_asker.h"
#include "app/settings_store.h"
#include "app/status_sink.h"
#include "core/guarded_connect.h"
#include "ui/chart_menu.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

namespace qelvo {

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
  if (chartPage_->Grid().HistoryMode()) {
    return;
  }
  LineChart& chart = chartPage_->Chart();
  const QString answer = asker_.Input(settings_.Text(texts::kChartTitleCaption),
                                      settings_.Text(texts::kChartTitlePrompt), chart.Title());
  const QString t = StoredTitle(answer, kTitleBytes);
  settings_.SetChartTitle(t);
  chart.SetTitle(t);
}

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
// The error a typed limit that is not a number raises; it goes to the error log only.
QString NotANumber(const QString& answer) {
  return QStringLiteral("'%1' is not a valid floating point value").arg(answer);
}
}  // namespace

// A limit that is not a number is logged with the menu item as the object that raised it.
void WindowChartMenu::onAxisMaxTriggered() {
  LineChart& chart = chartPage_->Chart();
  const InputBoxTexts box = YMaxBox(settings_.Korean(), chart.LeftMax(), chart.LeftMin());
  const QString answer = asker_.Input(box.caption, box.prompt, AxisLimitText(chart.LeftMax()));
  const std::optional<double> v = ReadAxisLimit(answer);
  if (!v) {
    status_.LogException(axisMaxAction_, NotANumber(answer));
    return;
  }
  if (*v > chart.LeftMin()) {
    chart.SetLeftAutomatic(false);
    chart.SetLeftMax(*v);
    settings_.SetAxisMax(*v);
  } else {
    asker_.Inform(settings_.Text(texts::kAppTitle), settings_.Text(texts::kYMaxBelowMin));
  }
}

void WindowChartMenu::onAxisMinTriggered() {
  LineChart& chart = chartPage_->Chart();
  const InputBoxTexts box = YMinBox(settings_.Korean(), chart.LeftMax(), chart.LeftMin());
  const QString answer = asker_.Input(box.caption, box.prompt, AxisLimitText(chart.LeftMin()));
  const std::optional<double> v = ReadAxisLimit(answer);
  if (!v) {
    status_.LogException(axisMinAction_, NotANumber(answer));
    return;
  }
  if (*v < chart.LeftMax()) {
    chart.SetLeftAutomatic(false);
    chart.SetLeftMin(*v);
    settings_.SetAxisMin(*v);
  } else {
    asker_.Inform(settings_.Text(texts::kAppTitle), settings_.Text(texts::kYMinAboveMax));
  }
}

}  // namespace qelvo
