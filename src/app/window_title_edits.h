#pragma once
// WindowTitleEdits: the job title on the Chart page and the channel titles on the
// Configuration page. An edit after start-up, while the chart shows the recording, goes
// into record 0 of the settings (saved at exit; the edit keeps what was typed, the stored
// copy is trimmed and cut to its field), and the next sample rewrites the log header. A
// channel title also retitles its chart line and grid column. The Chart menu's titles are
// WindowChartMenu's.

#include <QObject>

namespace qelvo {

class ChartPage;
class ConfigurationPage;
class SettingsStore;

class WindowTitleEdits final : public QObject {
  Q_OBJECT

 public:
  // Connects the job title edit and the title edits of channels 1 to 6.
  WindowTitleEdits(SettingsStore& settings, ChartPage& chartPage,
                   ConfigurationPage& configurationPage, QObject* parent = nullptr);

  void onJobTitleEdited();
  void onChannelTitleEdited(int channel);

 private:
  bool Storing() const;

  SettingsStore& settings_;
  ChartPage& chartPage_;
  ConfigurationPage& configurationPage_;
};

}  // namespace qelvo
