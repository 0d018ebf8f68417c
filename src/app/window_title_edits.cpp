/*
 * Carries title edits from two pages into the settings, and for a channel also into the chart line
 * and grid column. Both handlers first ask Storing and drop the edit when it says no. What is
 * stored is the text after StoredTitle has fitted it to its field size.
 */
#include "app/window_title_edits.h"

#include "app/chart_page.h"
#include "app/configuration_page.h"
#include "app/settings_store.h"
#include "core/preferences.h"
#include "ui/chart_menu.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

namespace qelvo {

WindowTitleEdits::WindowTitleEdits(SettingsStore& settings, ChartPage& chartPage,
                                   ConfigurationPage& configurationPage, QObject* parent)
    : QObject(parent),
      settings_(settings),
      chartPage_(chartPage),
      configurationPage_(configurationPage) {
  chartPage_.OnJobTitleEdited(this, &WindowTitleEdits::onJobTitleEdited);
  for (int channel = kFirstMeasuringChannel; channel <= kLastMeasuringChannel; ++channel) {
    configurationPage_.OnChannelTitleEdited(channel, this,
                                            [this, channel] { onChannelTitleEdited(channel); });
  }
}

// Before start-up is done, or while the grid shows history, an edit must not reach record 0.
bool WindowTitleEdits::Storing() const {
  return settings_.Run().StartupDone && !chartPage_.Grid().HistoryMode();
}

void WindowTitleEdits::onJobTitleEdited() {
  if (!Storing()) {
    return;
  }
  settings_.SetJobTitle(StoredTitle(chartPage_.JobTitle(), kTitleBytes));
}

void WindowTitleEdits::onChannelTitleEdited(int channel) {
  if (!Storing()) {
    return;
  }
  // Converted once, so chart, grid header and settings all get the same text.
  const QString title = StoredTitle(configurationPage_.ChannelTitle(channel), kChannelTitleBytes);
  chartPage_.Chart().SetSeriesTitle(channel, title);
  chartPage_.Grid().Model().SetChannelHeaderText(channel, GridModel::ChannelHeader(title));
  settings_.SetChannelTitle(channel, title);
}

}  // namespace qelvo
