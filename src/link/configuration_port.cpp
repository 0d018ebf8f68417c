#include "link/configuration_port.h"

#include <QSerialPort>

#include "core/serial_access.h"
#include "link/port_map.h"
#include "link/serial_line.h"

namespace qelvo {

ConfigurationPort::ConfigurationPort(QObject* parent)
    : QObject(parent), port_(std::make_unique<QSerialPort>()) {
  qRegisterMetaType<qelvo::ConfigurationReply>();
  qRegisterMetaType<qelvo::ConfigurationPort::Event>();
  readoutTimer_.setSingleShot(true);
  readoutTimer_.setTimerType(Qt::PreciseTimer);
  connect(&readoutTimer_, &QTimer::timeout, this, &ConfigurationPort::onReadoutTimeout);
  connect(port_.get(), &QSerialPort::readyRead, this, &ConfigurationPort::ReadyRead);
  connect(port_.get(), &QSerialPort::errorOccurred, this, &ConfigurationPort::ErrorOccurred);
}

ConfigurationPort::~ConfigurationPort() { Close(); }

void ConfigurationPort::SetPortMapPath(const QString& path) { portMapPath_ = path; }

ConfigurationPort::StartResult ConfigurationPort::StartReadout(int portIndex) {
  if (portIndex < 1) {
    portName_.clear();
    return StartResult::NoPortChosen;
  }
  return StartReadout(ComName(portIndex));
}

ConfigurationPort::StartResult ConfigurationPort::StartReadout(const QString& portName) {
  Close();
  portName_ = portName;
  lastError_.clear();
  refusal_ = SerialRefusal::Other;
  if (portName.isEmpty()) {
    return StartResult::NoPortChosen;
  }
  QStringList warnings;
  const PortMap map = PortMap::Load(portMapPath_.isEmpty() ? PortMap::DefaultPath() : portMapPath_,
                                    &warnings, PortMap::Warn::OncePerContent);
  for (const QString& warning : warnings) {
    emit portMapWarning(warning);
  }
  const QString device = map.DevicePath(portName);
  if (device.isEmpty()) {
    lastError_ = portName + QStringLiteral(": not a port name");
    return StartResult::OpenFailed;
  }
  if (!detail::OpenSerialLine(*port_, device, &lastError_)) {
    refusal_ = SerialRefusalOf(device);
    lastError_ = device + QStringLiteral(": ") + lastError_;
    return StartResult::OpenFailed;
  }
  // Emptied before the request goes out, never after: the request must reach the logger.
  detail::EmptyBuffers(*port_);
  if (!detail::WriteCommand(*port_, Command::ConfigurationRequest)) {
    lastError_ = device + QStringLiteral(": cannot write");
    Close();
    return StartResult::OpenFailed;
  }
  framer_.Begin();
  readoutActive_ = true;
  readoutTimer_.start(kReadoutMs);  // the port closes 5 s after it opened, whatever arrives
  return StartResult::Opened;
}

bool ConfigurationPort::IsOpen() const { return port_->isOpen(); }

void ConfigurationPort::Close() {
  if (port_->isOpen()) {
    port_->close();
  }
  port_->clearError();
}

void ConfigurationPort::onReadoutTimeout() {
  readoutTimer_.stop();
  Close();
  if (!readoutActive_) {
    return;  // the reply was stored or rejected already
  }
  if (!framer_.Started()) {
    EndReadout(Event::NoAnswer);
  } else {
    // A reply began but never ended, or did not decode.
    EndReadout(Event::Incomplete);
  }
}

void ConfigurationPort::EndReadout(Event event, const QString& detail) {
  readoutActive_ = false;
  framer_.End();
  emit readoutEvent(event, detail);
}

void ConfigurationPort::ReadyRead() {
  if (!port_->isOpen()) {
    return;
  }
  const QByteArray bytes = port_->readAll();
  if (!readoutActive_ || !framer_.Active()) {
    return;  // nothing is taken after the reply ended or outside a readout
  }
  switch (
      framer_.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
    case ReplyFramer::Outcome::Pending:
      return;
    case ReplyFramer::Outcome::TooShort:
    case ReplyFramer::Outcome::TooLong:
      EndReadout(Event::Rejected);
      return;
    case ReplyFramer::Outcome::Complete:
      break;
  }
  const ReplyDecodeResult decoded = DecodeConfigurationReply(framer_.Reply());
  switch (decoded.error) {
    case ReplyError::None:
      emit replyReceived(decoded.reply);
      EndReadout(Event::Stored);
      return;
    case ReplyError::RangeIndex:
      EndReadout(Event::Rejected, QString::fromStdString(decoded.message));
      return;
    case ReplyError::NumberFormat:
      // The readout stays active (no more bytes are taken) until the readout timer ends it.
      emit readoutEvent(Event::DecodeFailed, QString::fromStdString(decoded.message));
      return;
  }
}

void ConfigurationPort::ErrorOccurred() {
  const QSerialPort::SerialPortError error = port_->error();
  if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError) {
    return;
  }
  // The device went away: close at once; the readout timer still reports how the readout ended.
  Close();
}

}  // namespace qelvo
