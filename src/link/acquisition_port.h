#pragma once
// AcquisitionPort, the acquisition port ("DAQ1 Port"): open while recording. It switches the
// logger's relay through the caller's after-open steps, starts the line stream with "DK\r",
// assembles lines and keeps the newest complete one. It never shows anything itself: the
// caller shows messages from the results and signals (texts in core/texts.h, "link").
//
// Everything runs on the thread that owns the object (the window's thread).

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "core/serial_access.h"
#include "link/line_assembler.h"
#include "link/protocol.h"

class QSerialPort;

namespace qelvo {

class AcquisitionPort : public QObject {
  Q_OBJECT

 public:
  enum class OpenResult {
    NoPort,  // PortIndex 0 or less ("No Use"): nothing opened, nothing to show
    Opened,  // open, "D0\r" (from the after-open steps) and "DK\r" sent
    Failed,  // could not open, or a command could not be written: the port is closed;
             // the caller shows texts::kDaq1OpenFailed
  };

  explicit AcquisitionPort(QObject* parent = nullptr);
  ~AcquisitionPort() override;

  // Where "COMn" names are resolved; PortMap::DefaultPath() unless set. The file is read
  // at every open, so a changed entry applies to the next open.
  void SetPortMapPath(const QString& path);
  // A device path opened for any "COMn" instead of the port map's (qelvo-cli record given a
  // device); empty: the port map decides.
  void SetDevice(const QString& device) { device_ = device; }
  // The language of the reasons portLost gives.
  void SetKorean(bool isKorean) { isKorean_ = isKorean; }

  // Opens "COM<portIndex>" and starts the line stream, in this order on the wire:
  //   open (9600 8N1, no flow control, DTR on, RTS off, exclusive), forget any partial line,
  //   empty both buffers, run afterOpen (the recording session's steps after the open: status
  //   text, alarm reset, SetRelay(false) which sends "D0\r", countdown, sampling timer), empty the
  //   input, send "DK\r". A buffer is never emptied after a command was written into it.
  // Every command is written and drained before anything else touches the port. On a
  // failure after afterOpen ran, the port is closed again and Failed is returned.
  OpenResult OpenAcquisitionPort(int portIndex, const std::function<void()>& afterOpen = {});

  // Closes the port if it is open; sends nothing. No signal.
  void CloseAcquisitionPort();
  bool IsAcquisitionPortOpen() const;

  // The wire half of SetRelay: "D1\r" for on, "D0\r" for off, only while the port is open;
  // otherwise dropped silently. False when the write failed.
  bool SetRelay(bool on);

  // "COM3": the name of the port last opened (or tried).
  QString PortName() const { return portName_; }
  // Why the last open failed (device and system message), for the error log.
  QString LastError() const { return lastError_; }
  // Why the last open failed, when it is this user's rights (the dialout group) or another
  // program holding the port: SerialRefusalMessage tells the user.
  SerialRefusal Refusal() const { return refusal_; }

  // The newest accepted line: its bytes before the LF, CR included ("" before the first).
  const std::string& LatestLine() const { return latestLine_; }
  // Set by each accepted line; cleared by the sampling timer and when recording starts.
  bool LatestLineReady() const { return latestLineReady_; }
  void ClearLatestLineReady() { latestLineReady_ = false; }

 signals:
  // A line was accepted (after LatestLine and LatestLineReady were updated): flip the link
  // indicator.
  void lineAccepted();
  // The device went away while open (unplugged, hung up). The port has already been closed
  // cleanly; IsAcquisitionPortOpen() is false. Never emitted by CloseAcquisitionPort().
  void portLost(const QString& portName, const QString& reason);
  // A malformed line of the port map (for the error log).
  void portMapWarning(const QString& warning);

 private:
  void ReadyRead();
  void ErrorOccurred();
  bool WriteCommand(Command command);

  std::unique_ptr<QSerialPort> port_;
  QString portMapPath_;
  QString device_;
  bool isKorean_ = false;
  QString portName_;
  QString lastError_;
  SerialRefusal refusal_ = SerialRefusal::Other;
  LineAssembler assembler_;
  std::string latestLine_;
  bool latestLineReady_ = false;
};

}  // namespace qelvo
