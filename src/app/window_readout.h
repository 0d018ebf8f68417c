#pragma once
// WindowReadout: Get Configure on the window's side. The configuration port opens the chosen
// port, sends the request, frames and decodes the reply and runs the reply time-out; this
// class starts it, stores the reply into record 0 of the settings, shows it on the
// Configuration page and shows the readout's messages. Before a readout the acquisition
// port is to close (starting()).

#include <QObject>

#include "link/configuration_port.h"

namespace qelvo {

class ConfigurationPage;
class DialogAsker;
class SettingsStore;
class StatusSink;
struct ConfigurationReply;

class WindowReadout final : public QObject {
  Q_OBJECT

 public:
  WindowReadout(SettingsStore& settings, StatusSink& status, DialogAsker& asker,
                ConfigurationPage& page, ConfigurationPort& port, QObject* parent = nullptr);

  // Get Configure was clicked: both ports close, the readout starts on the chosen port.
  void Start();
  // The reply time-out (the port's own timer calls the same step).
  void onTimeout();
  // Closes the configuration port when it is open.
  void ClosePort();
  // A recording starts: a readout whose reply has been stored has nothing more to receive, so
  // its port closes now rather than at the time-out and the recording can take the same port.
  // A readout still waiting for its reply keeps the port.
  void ReleaseAnsweredPort();

 signals:
  // Get Configure was clicked: the acquisition port is to close first.
  void starting();

 private:
  void Begin();
  void End();
  void ApplyReply(const ConfigurationReply& reply);
  void onEvent(ConfigurationPort::Event event, const QString& detail);

  SettingsStore& settings_;
  StatusSink& status_;
  DialogAsker& asker_;
  ConfigurationPage& page_;
  ConfigurationPort& port_;
  int portIndex_ = 0;      // the port item chosen when the readout began
  bool answered_ = false;  // this readout's reply has been stored
};

}  // namespace qelvo
