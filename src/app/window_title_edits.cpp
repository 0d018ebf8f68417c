#include "app/window_title_edits.h"

#include "app/chart_page.h"
#include "app/configuration_page.h"
#include "app/main_window.h"
#include "app/window_recording.h"
#include "core/settings.h"
#include "ui/chart_menu.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

namespace qelvo {

WindowTitleEdits::WindowTitleEdits(MainWindow& window, ChartPage& chartPage,
                                   ConfigurationPage& configurationPage)
    : QObject(&window),
      window_(window),
      chartPage_(chartPage),
      configurationPage_(configurationPage) {
  chartPage_.OnJobTitleEdited(this, &WindowTitleEdits::onJobTitleEdited);
  for (const int channel : {1, 2}) {
    configurationPage_.OnChannelTitleEdited(channel, this,
                                            [this, channel] { onChannelTitleEdited(channel); });
  }
}

bool WindowTitleEdits::Storing() const {
  return window_.Globals().StartupDone && !chartPage_.Grid().HistoryMode();
}

void WindowTitleEdits::onJobTitleEdited() {
  if (!Storing()) {
    return;
  }
  SetText(window_.Settings()[0].JobTitle, StoredTitle(chartPage_.JobTitle(), kTitleBytes));
  window_.Recording().MarkLogHeader();
}

void WindowTitleEdits::onChannelTitleEdited(int channel) {
  if (!Storing()) {
    return;
  }
  const QString title = StoredTitle(configurationPage_.ChannelTitle(channel), kChannelTitleBytes);
  chartPage_.Chart().SetSeriesTitle(channel, title);
  chartPage_.Grid().Model().SetHeaderText(channel, GridModel::ChannelHeader(title));
  SetText(window_.Settings()[0].ChannelTitle[channel], title);
  window_.Recording().MarkLogHeader();
}

}  // namespace qelvo
