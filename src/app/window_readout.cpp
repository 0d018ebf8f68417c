// WindowReadout: Get Configure, its reply and its messages.
#include "app/window_readout.h"

#include "app/configuration_page.h"
#include "app/dialog_asker.h"
#include "app/settings_store.h"
#include "app/status_sink.h"
#include "core/guarded_connect.h"
#include "core/serial_access.h"
#include "link/protocol.h"
#include "ui/asker.h"

namespace qelvo {

// The collaborators are held by reference and not owned, so each must outlive this object.
WindowReadout::WindowReadout(SettingsStore& settings, StatusSink& status, DialogAsker& asker,
                             ConfigurationPage& page, ConfigurationPort& port, QObject* parent)
    : QObject(parent),
      settings_(settings),
      status_(status),
      asker_(asker),
      page_(page),
      port_(port) {
  ConnectGuarded(&port_, &ConfigurationPort::replyReceived, this, &WindowReadout::ApplyReply);
  ConnectGuarded(&port_, &ConfigurationPort::readoutEvent, this, &WindowReadout::onEvent);
  ConnectGuarded(&port_, &ConfigurationPort::portMapWarning, this, [this](const QString& warning) {
    status_.LogError(QStringLiteral("PortMap"), warning);
  });
}

void WindowReadout::Start() {
  // Directly connected slots finish before emit returns, so the acquisition port can let go of a
  // shared serial port before StartReadout tries to open it.
  emit starting();
  ClosePort();
  // Cleared before the port starts, or a reply stored by an earlier readout would let
  // ReleaseAnsweredPort close this one while it still waits.
  answered_ = false;
  // Kept because the reply comes later: ApplyReply stores it with the port that was read, not with
  // the page's choice at that moment.
  portIndex_ = page_.Port().ChosenPortIndex();
  switch (port_.StartReadout(portIndex_)) {
    case ConfigurationPort::StartResult::NoPortChosen:
      status_.ShowStatus(settings_.Text(texts::kSelectPort));
      return;
    case ConfigurationPort::StartResult::OpenFailed:
      status_.LogException(&port_, port_.LastError());
      {
        const QString refusal =
            SerialRefusalMessage(port_.Refusal(), port_.PortName(), settings_.Korean());
        // An empty refusal means there is no specific reason to give, so the general message with
        // the port name is shown.
        status_.ShowStatus(refusal.isEmpty()
                               ? settings_.Text(texts::kPortOpenFailed).arg(port_.PortName())
                               : refusal);
      }
      return;
    case ConfigurationPort::StartResult::Opened:
      // Only an opened port marks the page as running; the two failures return before Begin and so
      // need no End.
      Begin();
      status_.ShowStatus(settings_.Text(texts::kPortIsOpened).arg(port_.PortName()));
      return;
  }
}

void WindowReadout::Begin() { page_.Port().SetReadoutRunning(true); }

void WindowReadout::End() { page_.Port().SetReadoutRunning(false); }

void WindowReadout::ApplyReply(const ConfigurationReply& reply) {
  // Stored first, since the page and the notice below both read record 0 back from the settings.
  settings_.ApplyReply(reply, portIndex_);
  // The port stays open here; from now on ReleaseAnsweredPort may close it.
  answered_ = true;
  page_.ShowReply(settings_.RecordZero());
  // A type or a range that differs from the start's waits for the next start: said with the OK.
  const QString notice =
      NextStartNotice(ChoicesNotInForce(page_.Values(), settings_.RecordZero(), settings_.Run()),
                      settings_.Korean());
  status_.ShowStatus(settings_.Text(texts::kReadoutOk) +
                     (notice.isEmpty() ? QString() : QStringLiteral(" - ") + notice));
  End();
}

void WindowReadout::onEvent(ConfigurationPort::Event event, const QString& detail) {
  using Event = ConfigurationPort::Event;
  switch (event) {
    case Event::Stored:
      // The page already shows the reply; the logger stays chosen for this run.
      page_.KeepReadLogger();
      return;
    case Event::Rejected:
    case Event::Incomplete:
      // Record 0 is not touched on this path, so the settings keep their earlier values.
      status_.ShowStatus(settings_.Text(texts::kIncorrectConfiguration));
      End();
      return;
    case Event::DecodeFailed:
      // A number that does not read: an error of the readout, logged, nothing stored.
      status_.LogException(&port_, detail);
      return;
    case Event::NoAnswer:
      asker_.Inform(settings_.Text(texts::kAppTitle), settings_.Text(texts::kNoAnswer));
      End();
      return;
  }
}

void WindowReadout::onTimeout() { port_.onReadoutTimeout(); }

void WindowReadout::ReleaseAnsweredPort() {
  if (answered_) {
    ClosePort();
  }
}

void WindowReadout::ClosePort() {
  // The check lets Start and ReleaseAnsweredPort call this without knowing the port's state.
  if (port_.IsOpen()) {
    port_.Close();
  }
}

}  // namespace qelvo
