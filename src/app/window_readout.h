#pragma once
// WindowReadout: Get Configure on the window's side. The configuration port opens the chosen
// port, sends the request, frames and decodes the reply and runs the reply time-out; this
// class starts it, stores the reply into record 0 of the settings, shows it on the
// Configuration page and shows the readout's messages. MainWindow owns one as a child object.

#include <QObject>

#include "link/configuration_port.h"

namespace qelvo {

class ConfigurationPage;
class MainWindow;
struct ConfigurationReply;

class WindowReadout final : public QObject {
  Q_OBJECT

 public:
  WindowReadout(MainWindow& window, ConfigurationPage& page, ConfigurationPort& port);

  // Get Configure was clicked: both ports close, the readout starts on the chosen port.
  void Start();
  // The reply time-out (the port's own timer calls the same step).
  void onTimeout();
  // Closes the configuration port when it is open.
  void ClosePort();

 private:
  void Begin();
  void End();
  void ApplyReply(const ConfigurationReply& reply);
  void onEvent(ConfigurationPort::Event event, const QString& detail);

  MainWindow& window_;
  ConfigurationPage& page_;
  ConfigurationPort& port_;
  int portIndex_ = 0;  // the port item chosen when the readout began
};

}  // namespace qelvo
