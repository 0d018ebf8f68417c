#pragma once
// WindowChannelChoices: the Show, Alarm and Relay boxes of the Configuration page. They show
// the preferences of the settings store; a click after start-up changes the preference at
// once (SettingsStore::SetChannelChoice, whose channelChoicesChanged() the grid, the chart
// and the alarm check follow), saved with the settings at exit. A click before the start-up
// is done is not taken: the box shows the stored choice again. Relay and Alarm are stored
// apart; the page disables a channel's Relay box while its Alarm box is off.

#include <QObject>

#include "core/preferences.h"

namespace qelvo {

class ConfigurationPage;
class SettingsStore;

class WindowChannelChoices final : public QObject {
  Q_OBJECT

 public:
  // Connects the boxes of `page`; they show the store's choices now and after each change.
  WindowChannelChoices(SettingsStore& settings, ConfigurationPage& page, QObject* parent = nullptr);

  void onChoiceClicked(int channel, ChannelChoice choice, bool on);

 private:
  SettingsStore& settings_;
  ConfigurationPage& page_;
};

}  // namespace qelvo
