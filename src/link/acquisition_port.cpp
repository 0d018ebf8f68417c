#include "link/acquisition_port.h"

#include <QSerialPort>

#include "core/serial_access.h"
#include "core/texts.h"
#include "link/port_map.h"
#include "link/serial_line.h"

namespace qelvo {
namespace {

// The system side keeps up to this much while no LF has come; more is garbage.
constexpr qint64 kInputBufferBytes = 2048;

}  // namespace

AcquisitionPort::AcquisitionPort(QObject* parent)
    : QObject(parent), port_(std::make_unique<QSerialPort>()) {
  connect(port_.get(), &QSerialPort::readyRead, this, &AcquisitionPort::ReadyRead);
  connect(port_.get(), &QSerialPort::errorOccurred, this, &AcquisitionPort::ErrorOccurred);
}

AcquisitionPort::~AcquisitionPort() { CloseAcquisitionPort(); }

void AcquisitionPort::SetPortMapPath(const QString& path) { portMapPath_ = path; }

AcquisitionPort::OpenResult AcquisitionPort::OpenAcquisitionPort(
    int portIndex, const std::function<void()>& afterOpen) {
  CloseAcquisitionPort();
  portName_ = QStringLiteral("COM%1").arg(portIndex);
  lastError_.clear();
  refusal_ = SerialRefusal::Other;
  if (portIndex <= 0) {
    return OpenResult::NoPort;
  }
  QString device = device_;
  if (device.isEmpty()) {
    QStringList warnings;
    const PortMap map =
        PortMap::Load(portMapPath_.isEmpty() ? PortMap::DefaultPath() : portMapPath_, &warnings,
                      PortMap::Warn::OncePerContent);
    for (const QString& warning : warnings) {
      emit portMapWarning(warning);
    }
    device = map.DevicePath(portName_);
  }
  // A fragment of an earlier recording must not merge with the first bytes of this one.
  assembler_.Clear();
  if (!detail::OpenSerialLine(*port_, device, &lastError_)) {
    refusal_ = SerialRefusalOf(device);
    lastError_ = device + QStringLiteral(": ") + lastError_;
    return OpenResult::Failed;
  }
  detail::EmptyBuffers(*port_);
  if (afterOpen) {
    afterOpen();
  }
  if (!port_->isOpen()) {
    lastError_ = device + QStringLiteral(": closed while opening");
    return OpenResult::Failed;
  }
  // Whatever the logger sent before it heard "DK\r" goes. The output is not emptied: that
  // could discard the "D0\r" of the after-open steps.
  detail::EmptyInput(*port_);
  if (!WriteCommand(Command::AcquisitionStart)) {
    lastError_ = device + QStringLiteral(": cannot write");
    CloseAcquisitionPort();
    return OpenResult::Failed;
  }
  return OpenResult::Opened;
}

void AcquisitionPort::CloseAcquisitionPort() {
  if (port_->isOpen()) {
    port_->close();
  }
  port_->clearError();
}

bool AcquisitionPort::IsAcquisitionPortOpen() const { return port_->isOpen(); }

bool AcquisitionPort::SetRelay(bool on) {
  if (!port_->isOpen()) {
    return true;  // dropped silently while the port is closed
  }
  return WriteCommand(on ? Command::RelayOn : Command::RelayOff);
}

bool AcquisitionPort::WriteCommand(Command command) {
  return detail::WriteCommand(*port_, command);
}

void AcquisitionPort::ReadyRead() {
  if (!port_->isOpen()) {
    return;
  }
  // Like a port whose receive event is the LF: nothing is taken before a line has ended.
  if (!port_->canReadLine()) {
    if (port_->bytesAvailable() > kInputBufferBytes) {
      detail::EmptyInput(*port_);  // a stream without line ends is not the logger's
    }
    return;
  }
  const QByteArray read = port_->read(static_cast<qint64>(LineAssembler::kMaxRead));
  switch (
      assembler_.Feed(std::string_view(read.constData(), static_cast<std::size_t>(read.size())))) {
    case LineAssembler::Outcome::Overflow:
      // The input goes; the output keeps any relay command just sent.
      detail::EmptyInput(*port_);
      return;
    case LineAssembler::Outcome::Accepted:
      latestLine_ = assembler_.Line();
      latestLineReady_ = true;
      emit lineAccepted();
      return;
    case LineAssembler::Outcome::Nothing:
      return;
  }
}

void AcquisitionPort::ErrorOccurred() {
  const QSerialPort::SerialPortError error = port_->error();
  if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError) {
    return;
  }
  if (!port_->isOpen()) {
    port_->clearError();
    return;
  }
  // The device went away: close now, so the dead descriptor cannot keep waking us.
  const QString reason =
      Pick(error == QSerialPort::ResourceError ? texts::kDeviceGone : texts::kDeviceUnreadable,
           isKorean_);
  port_->close();
  port_->clearError();
  emit portLost(portName_, reason);
}

}  // namespace qelvo
