#include "link/serial_line.h"

#include <QElapsedTimer>
#include <QThread>

#include <cerrno>

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace qelvo::detail {
namespace {

// Three bytes at 9600 baud take about 3 ms; anything beyond this is a line that will
// never drain, and the caller must not hang on it.
constexpr int kDrainLimitMs = 250;
constexpr int kWriteLimitMs = 1000;

}  // namespace

bool OpenSerialLine(QSerialPort& port, const QString& device, QString* reason) {
  port.setPortName(device);
  port.setBaudRate(QSerialPort::Baud9600);
  port.setDataBits(QSerialPort::Data8);
  port.setParity(QSerialPort::NoParity);
  port.setStopBits(QSerialPort::OneStop);
  port.setFlowControl(QSerialPort::NoFlowControl);
  if (!port.open(QIODevice::ReadWrite)) {
    if (reason) *reason = port.errorString();
    port.clearError();
    return false;
  }
  const int fd = port.handle();
  // Qt locks the device with a lock file; TIOCEXCL also keeps other programs out.
  if (fd >= 0) {
    ::ioctl(fd, TIOCEXCL);
  }
  // Modem lines: refused by pseudo-terminals and some adapters, which is harmless.
  port.setDataTerminalReady(true);
  port.setRequestToSend(false);
  port.clearError();
  return true;
}

void EmptyBuffers(QSerialPort& port) {
  port.clear(QSerialPort::AllDirections);
  port.clearError();
}

void EmptyInput(QSerialPort& port) {
  port.clear(QSerialPort::Input);
  port.clearError();
}

bool WriteCommand(QSerialPort& port, Command command) {
  const int fd = port.isOpen() ? port.handle() : -1;
  if (fd < 0) {
    return false;
  }
  // Written straight to the device rather than through QSerialPort's write buffer: the
  // command leaves at once, and no other port event can run while we wait for it.
  const std::string_view bytes = EncodeCommand(command);
  std::size_t sent = 0;
  QElapsedTimer clock;
  clock.start();
  while (sent < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return false;
    } else if (clock.elapsed() > kWriteLimitMs) {
      return false;
    } else {
      QThread::msleep(1);
    }
  }
  // Wait until the system's output queue is empty, so that emptying the buffers next
  // cannot discard the command.
  clock.restart();
  for (;;) {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0 || clock.elapsed() > kDrainLimitMs) {
      break;
    }
    QThread::msleep(1);
  }
  return true;
}

}  // namespace qelvo::detail
