// MainWindow: the title edits; the Chart menu's items are WindowChartMenu's
// (window_chart_menu.h). The titles go into record 0 of the settings (saved at exit) and
// mark the log header for rewriting.
#include <QLineEdit>

#include "app/chart_page.h"
#include "app/configuration_page.h"
#include "app/main_window.h"
#include "app/window_chart_menu.h"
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

void MainWindow::onChartTitleTriggered() { chartMenu_->onChartTitleTriggered(); }

void MainWindow::onAxisTitleTriggered() { chartMenu_->onAxisTitleTriggered(); }

void MainWindow::onAxisMaxTriggered() { chartMenu_->onAxisMaxTriggered(); }

void MainWindow::onAxisMinTriggered() { chartMenu_->onAxisMinTriggered(); }

}  // namespace qelvo
