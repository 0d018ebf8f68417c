/*
 * Keeps the page's boxes a mirror of the store: a click writes to the store, and the store's
 * signal, not the click, redraws them.
 */
#include "app/window_channel_choices.h"

#include "app/configuration_page.h"
#include "app/settings_store.h"

namespace qelvo {

WindowChannelChoices::WindowChannelChoices(SettingsStore& settings, ConfigurationPage& page,
                                           QObject* parent)
    : QObject(parent), settings_(settings), page_(page) {
  // First fill by hand, since the signal below reports only later changes.
  page_.ShowChoices(settings_.UserPreferences());
  page_.OnChannelChoiceClicked(this, [this](int channel, ChannelChoice choice, bool on) {
    onChoiceClicked(channel, choice, on);
  });
  connect(&settings_, &SettingsStore::channelChoicesChanged, this,
          [this] { page_.ShowChoices(settings_.UserPreferences()); });
}

void WindowChannelChoices::onChoiceClicked(int channel, ChannelChoice choice, bool on) {
  // Nothing is stored here, so no change signal would redraw the clicked box.
  if (!settings_.Run().StartupDone) {
    page_.ShowChoices(settings_.UserPreferences());
    return;
  }
  settings_.SetChannelChoice(channel, choice, on);
}

}  // namespace qelvo
