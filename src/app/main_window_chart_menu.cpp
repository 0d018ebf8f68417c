// MainWindow: the title edits and the Chart menu. The titles go into record 0 of the settings
// (saved at exit) and mark the log header for rewriting; the value-axis range is stored too.
#include <QLineEdit>

#include "app/chart_page.h"
#include "app/configuration_page.h"
#include "app/main_window.h"
#include "core/settings.h"
#include "ui/asker.h"
#include "ui/chart_menu.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

namespace qelvo {

void MainWindow::onJobTitleEdited() {
  if (!globals_.StartupDone || HistoryMode()) {
    return;
  }
  // The edit keeps what was typed; only the stored copy is trimmed and cut.
  SetText(settings_[0].JobTitle, StoredTitle(chartPage_->JobTitle(), kTitleBytes));
  MarkLogHeader();
}

void MainWindow::onChannelTitleEdited(int k) {
  if (!globals_.StartupDone || HistoryMode()) {
    return;
  }
  const QString t = StoredTitle(configurationPage_->ChannelTitle(k), kChannelTitleBytes);
  chartPage_->Chart().SetSeriesTitle(k, t);
  chartPage_->Grid().Model().SetHeaderText(k, GridModel::ChannelHeader(t));
  SetText(settings_[0].ChannelTitle[k], t);
  MarkLogHeader();
}

void MainWindow::onChartTitleTriggered() {
  if (HistoryMode()) {
    return;
  }
  const QString answer = asker_.Input(this, Text(texts::kChartTitleCaption),
                                      Text(texts::kChartTitlePrompt), chartPage_->Chart().Title());
  const QString t = StoredTitle(answer, kTitleBytes);
  SetText(settings_[0].ChartTitle, t);
  chartPage_->Chart().SetTitle(t);
  MarkLogHeader();
}

void MainWindow::onAxisTitleTriggered() {
  if (HistoryMode()) {
    return;
  }
  const QString answer =
      asker_.Input(this, Text(texts::kYAxisTitleCaption), Text(texts::kYAxisTitlePrompt),
                   chartPage_->Chart().LeftTitle());
  const QString t = StoredTitle(answer, kTitleBytes);
  chartPage_->Chart().SetLeftTitle(t);
  SetText(settings_[0].YAxisTitle, t);
  MarkLogHeader();
}

namespace {
// The error a typed limit that is not a number raises; it goes to the error log only.
QString NotANumber(const QString& answer) {
  return QStringLiteral("'%1' is not a valid floating point value").arg(answer);
}
}  // namespace

void MainWindow::onAxisMaxTriggered() {
  const InputBoxTexts box =
      YMaxBox(globals_.IsKorean, chartPage_->Chart().LeftMax(), chartPage_->Chart().LeftMin());
  const QString answer =
      asker_.Input(this, box.caption, box.prompt, AxisLimitText(chartPage_->Chart().LeftMax()));
  const std::optional<double> v = ReadAxisLimit(answer);
  if (!v) {
    LogException(sender() != nullptr ? sender() : axisMaxAction_, NotANumber(answer));
    return;
  }
  if (*v > chartPage_->Chart().LeftMin()) {
    chartPage_->Chart().SetLeftAutomatic(false);
    chartPage_->Chart().SetLeftMax(*v);
    settings_[0].YAxisMax = *v;
  } else {
    asker_.Inform(this, Text(texts::kAppTitle), Text(texts::kYMaxBelowMin));
  }
}

void MainWindow::onAxisMinTriggered() {
  const InputBoxTexts box =
      YMinBox(globals_.IsKorean, chartPage_->Chart().LeftMax(), chartPage_->Chart().LeftMin());
  const QString answer =
      asker_.Input(this, box.caption, box.prompt, AxisLimitText(chartPage_->Chart().LeftMin()));
  const std::optional<double> v = ReadAxisLimit(answer);
  if (!v) {
    LogException(sender() != nullptr ? sender() : axisMinAction_, NotANumber(answer));
    return;
  }
  if (*v < chartPage_->Chart().LeftMax()) {
    chartPage_->Chart().SetLeftAutomatic(false);
    chartPage_->Chart().SetLeftMin(*v);
    settings_[0].YAxisMin = *v;
  } else {
    asker_.Inform(this, Text(texts::kAppTitle), Text(texts::kYMinAboveMax));
  }
}

}  // namespace qelvo
