#pragma once
// ConfigurationPort, the configuration port: open only during a configuration readout. It sends
// "DC\r", frames the reply, decodes it and reports the outcome; the readout timer closes the port
// 5 seconds after it opened, whatever arrived. It never shows anything itself and never
// touches the settings: the window stores the reply (ApplyConfigurationReply) and shows the
// texts of core/texts.h ("link") that each outcome names.
//
// Everything runs on the thread that owns the object (the window's thread).

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

#include "core/serial_access.h"
#include "link/protocol.h"
#include "link/reply_framer.h"

class QSerialPort;

namespace qelvo {

class ConfigurationPort : public QObject {
  Q_OBJECT

 public:
  // How long the port stays open after it opened.
  static constexpr int kReadoutMs = 5000;

  enum class StartResult {
    NoPortChosen,  // show texts::kSelectPort; nothing else happened
    OpenFailed,    // show texts::kPortOpenFailed with PortName(); no readout
    Opened,        // "DC\r" has gone out, the readout is active, the readout timer runs:
                   // show texts::kPortIsOpened with PortName() and disable Get Configure
  };

  // How a readout ended (or, for DecodeFailed, went wrong), reported by readoutEvent.
  enum class Event {
    // A reply was decoded: replyReceived came just before. Store it into record 0
    // (ApplyConfigurationReply, RecordIndex 0, PortIndex = the chosen port), show it and
    // texts::kReadoutOk. The readout has ended.
    Stored,
    // The reply was too short, too long or had a range index outside 0..7; nothing to
    // store. Show texts::kIncorrectConfiguration. The readout has ended.
    Rejected,
    // A1, A0 or Vapp was not a number. `detail` is the error message for the error log;
    // nothing to store, no status text. The readout stays active until the readout timer fires.
    DecodeFailed,
    // The readout timer fired and no byte of a reply had come. Show the message box
    // texts::kNoAnswer; the readout has ended.
    NoAnswer,
    // The readout timer fired while a reply had begun but not ended, or after DecodeFailed. Show
    // texts::kIncorrectConfiguration. The readout has ended.
    Incomplete,
  };
  Q_ENUM(Event)

  explicit ConfigurationPort(QObject* parent = nullptr);
  ~ConfigurationPort() override;

  // Where "COMn" names are resolved; PortMap::DefaultPath() unless set. Read at each start.
  void SetPortMapPath(const QString& path);

  // Starts a readout on "COMn" (portIndex 1..10; 0 or less is "No Use"): closes this port
  // if still open, opens it (9600 8N1, no flow control, DTR on, RTS off, exclusive), empties
  // both buffers, sends "DC\r" and waits until it has left, starts taking reply bytes and
  // starts the readout timer. The caller closes the acquisition port first.
  StartResult StartReadout(int portIndex);
  // The same for a port name: "COM3", or a device path such as "/dev/ttyUSB0".
  StartResult StartReadout(const QString& portName);

  // True between an Opened start and the event that ends the readout.
  bool ReadoutActive() const { return readoutActive_; }
  bool IsOpen() const;
  // The reply time-out: started when the port opens, 5 s, once.
  const QTimer& ReadoutTimer() const { return readoutTimer_; }
  // Closes the port now (shutdown); the readout state is left as it is.
  void Close();
  // "COM3" (or the device path) of the last start.
  QString PortName() const { return portName_; }
  // Why the last start failed to open (device and system message), for the error log.
  QString LastError() const { return lastError_; }
  // Why the last open failed, when it is this user's rights (the dialout group) or another
  // program holding the port: SerialRefusalMessage tells the user.
  SerialRefusal Refusal() const { return refusal_; }

 public slots:
  // The readout timer fired: closes the port; then reports NoAnswer when no "S" came, or Incomplete
  // when the readout is still active. Tests call it directly instead of waiting 5 s.
  void onReadoutTimeout();

 signals:
  void replyReceived(const qelvo::ConfigurationReply& reply);
  void readoutEvent(qelvo::ConfigurationPort::Event event, const QString& detail);
  // A malformed line of the port map (for the error log).
  void portMapWarning(const QString& warning);

 private:
  void ReadyRead();
  void ErrorOccurred();
  void EndReadout(Event event, const QString& detail = {});

  std::unique_ptr<QSerialPort> port_;
  QTimer readoutTimer_;
  QString portMapPath_;
  QString portName_;
  QString lastError_;
  SerialRefusal refusal_ = SerialRefusal::Other;
  ReplyFramer framer_;
  bool readoutActive_ = false;
};

}  // namespace qelvo

Q_DECLARE_METATYPE(qelvo::ConfigurationReply)
