// MainWindow: the title edits and the Chart menu. The titles go into record 0 of the settings
// (saved at exit) and mark the log header for rewriting; the value-axis range is stored too.
#include <QLineEdit>

#include "app/configuration_page.h"
#include "app/main_window.h"
#include "core/settings.h"
#include "record/recording_engine.h"
#include "ui/asker.h"
#include "ui/chart_menu.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"

namespace qelvo {

void MainWindow::MarkLogHeader() { Engine().MarkLogHeaderOutdated(); }

void MainWindow::onJobTitleEdited() {
  if (!globals_.StartupDone || HistoryMode()) {
    return;
  }
  // The edit keeps what was typed; only the stored copy is trimmed and cut.
  SetText(settings_[0].JobTitle, StoredTitle(jobTitleEdit_->text(), kTitleBytes));
  MarkLogHeader();
}

void MainWindow::onChannelTitleEdited(int k) {
  if (!globals_.StartupDone || HistoryMode()) {
    return;
  }
  const QString t = StoredTitle(configurationPage_->ChannelTitle(k), kChannelTitleBytes);
  chart_->SetSeriesTitle(k, t);
  gridModel_->SetHeaderText(k, GridModel::ChannelHeader(t));
  SetText(settings_[0].ChannelTitle[k], t);
  MarkLogHeader();
}

void MainWindow::onChartTitleTriggered() {
  if (HistoryMode()) {
    return;
  }
  const QString answer = asker_.Input(this, Text(texts::kChartTitleCaption),
                                      Text(texts::kChartTitlePrompt), chart_->Title());
  const QString t = StoredTitle(answer, kTitleBytes);
  SetText(settings_[0].ChartTitle, t);
  chart_->SetTitle(t);
  MarkLogHeader();
}

void MainWindow::onAxisTitleTriggered() {
  if (HistoryMode()) {
    return;
  }
  const QString answer = asker_.Input(this, Text(texts::kYAxisTitleCaption),
                                      Text(texts::kYAxisTitlePrompt), chart_->LeftTitle());
  const QString t = StoredTitle(answer, kTitleBytes);
  chart_->SetLeftTitle(t);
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
  const InputBoxTexts box = YMaxBox(globals_.IsKorean, chart_->LeftMax(), chart_->LeftMin());
  const QString answer =
      asker_.Input(this, box.caption, box.prompt, AxisLimitText(chart_->LeftMax()));
  const std::optional<double> v = ReadAxisLimit(answer);
  if (!v) {
    LogException(sender() != nullptr ? sender() : axisMaxAction_, NotANumber(answer));
    return;
  }
  if (*v > chart_->LeftMin()) {
    chart_->SetLeftAutomatic(false);
    chart_->SetLeftMax(*v);
    settings_[0].YAxisMax = *v;
  } else {
    asker_.Inform(this, Text(texts::kAppTitle), Text(texts::kYMaxBelowMin));
  }
}

void MainWindow::onAxisMinTriggered() {
  const InputBoxTexts box = YMinBox(globals_.IsKorean, chart_->LeftMax(), chart_->LeftMin());
  const QString answer =
      asker_.Input(this, box.caption, box.prompt, AxisLimitText(chart_->LeftMin()));
  const std::optional<double> v = ReadAxisLimit(answer);
  if (!v) {
    LogException(sender() != nullptr ? sender() : axisMinAction_, NotANumber(answer));
    return;
  }
  if (*v < chart_->LeftMax()) {
    chart_->SetLeftAutomatic(false);
    chart_->SetLeftMin(*v);
    settings_[0].YAxisMin = *v;
  } else {
    asker_.Inform(this, Text(texts::kAppTitle), Text(texts::kYMinAboveMax));
  }
}

}  // namespace qelvo
