// WindowReadout: Get Configure, its reply and its messages.
#include "app/window_readout.h"

#include "app/configuration_page.h"
#include "app/error_log.h"
#include "app/main_window.h"
#include "app/window_recording.h"
#include "core/guarded_connect.h"
#include "link/protocol.h"
#include "ui/asker.h"

namespace qelvo {

WindowReadout::WindowReadout(MainWindow& window, ConfigurationPage& page, ConfigurationPort& port)
    : QObject(&window), window_(window), page_(page), port_(port) {
  // Start() only opens the port and returns; the outcome of a readout arrives later through these
  // signals.
  ConnectGuarded(&port_, &ConfigurationPort::replyReceived, this, &WindowReadout::ApplyReply);
  ConnectGuarded(&port_, &ConfigurationPort::readoutEvent, this, &WindowReadout::onEvent);
  ConnectGuarded(&port_, &ConfigurationPort::portMapWarning, this, [this](const QString& warning) {
    AppendErrorLog(window_.Paths().ErrorLog, window_.SystemTime().Now(), QStringLiteral("PortMap"),
                   warning);
  });
}

void WindowReadout::Start() {
  window_.Recording().ClosePort();
  ClosePort();
  // Kept for ApplyReply(), since the choice on the page may have changed by the time the reply
  // arrives.
  portIndex_ = page_.Port().ChosenPortIndex();
  // Only Opened marks the readout as running. The other results return before Begin(), so they
  // have nothing to end.
  switch (port_.StartReadout(portIndex_)) {
    case ConfigurationPort::StartResult::NoPortChosen:
      window_.ShowStatus(window_.Text(texts::kSelectPort));
      return;
    case ConfigurationPort::StartResult::OpenFailed:
      // The log gets the port's own error text, while the status line gets one of two messages,
      // each filled with the port's name.
      window_.LogException(&port_, port_.LastError());
      window_.ShowStatus(
          window_.Text(port_.AccessDenied() ? texts::kPortAccessDenied : texts::kPortOpenFailed)
              .arg(port_.PortName()));
      return;
    case ConfigurationPort::StartResult::Opened:
      Begin();
      window_.ShowStatus(window_.Text(texts::kPortIsOpened).arg(port_.PortName()));
      return;
  }
}

void WindowReadout::Begin() { page_.Port().SetReadoutRunning(true); }

void WindowReadout::End() { page_.Port().SetReadoutRunning(false); }

void WindowReadout::ApplyReply(const ConfigurationReply& reply) {
  // A reference into the settings, not a copy: the reply is written to record 0 itself, and the
  // page then shows that stored record, so the two agree.
  LoggerSettings& r = window_.Settings()[0];
  StoreConfigurationReadout(reply, portIndex_, r);

  page_.ShowReply(r);
  window_.ShowStatus(window_.Text(texts::kReadoutOk));
  End();
}

// `detail` is used for DecodeFailed alone. Rejected and Incomplete share one message and leave
// record 0 untouched, as storing happens in ApplyReply().
void WindowReadout::onEvent(ConfigurationPort::Event event, const QString& detail) {
  using Event = ConfigurationPort::Event;
  switch (event) {
    // No End() here, because ApplyReply() calls it when it shows the reply.
    case Event::Stored:
      // The page already shows the reply; the logger stays chosen for this run.
      page_.KeepReadLogger();
      return;
    case Event::Rejected:
    case Event::Incomplete:
      window_.ShowStatus(window_.Text(texts::kIncorrectConfiguration));
      End();
      return;
    case Event::DecodeFailed:
      // A number that does not read: an error of the readout, logged, nothing stored.
      window_.LogException(&port_, detail);
      return;
    case Event::NoAnswer:
      // The page stays marked as running until Inform() returns; End() follows it.
      window_.Ask().Inform(&window_, window_.Text(texts::kAppTitle),
                           window_.Text(texts::kNoAnswer));
      End();
      return;
  }
}

void WindowReadout::onTimeout() { port_.onReadoutTimeout(); }

// Start() calls this before every readout, so a port left open by an earlier one is closed before
// the chosen port is opened.
void WindowReadout::ClosePort() {
  if (port_.IsOpen()) {
    port_.Close();
  }
}

}  // namespace qelvo
