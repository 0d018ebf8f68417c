#pragma once
// The simulated logger as a child process for the serial tests: started with a port map
// in a temporary folder, so that "COM1" names its pseudo-terminal.

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace qelvo::test {

class SimProcess {
 public:
  // Starts qelvo-logger-sim with the port map entry COM1 and the extra options.
  explicit SimProcess(const QStringList& options = {}) {
    portMap_ = dir_.filePath(QStringLiteral("ports.conf"));
    process_.setProgram(QStringLiteral(QELVO_BIN_DIR "/qelvo-logger-sim"));
    process_.setArguments(QStringList{QStringLiteral("--port-map"), portMap_,
                                      QStringLiteral("--port"), QStringLiteral("COM1")} +
                          options);
    process_.start();
    device_ = NextDevice();
  }
  ~SimProcess() {
    process_.kill();
    process_.waitForFinished(3000);
  }

  // Waits for the next device path the simulator prints (empty after 5 s without one).
  QString NextDevice() {
    for (int i = 0; i < 100 && !process_.canReadLine(); ++i) {
      process_.waitForReadyRead(50);
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
  }

  // A fault request: "burst", "truncate", "garbage", "silence", "hangup", "reopen" ...
  void Request(const QByteArray& line) {
    process_.write(line + '\n');
    process_.waitForBytesWritten(1000);
  }

  // Everything the simulator logged so far: one received command a line.
  QByteArray Log() {
    log_ += process_.readAllStandardError();
    return log_;
  }
  // The received commands only, in order ("D0", "DK", ...).
  QStringList Commands() {
    QStringList commands;
    for (const QByteArray& line : Log().split('\n')) {
      if (line.size() == 2 && line.startsWith('D')) commands << QString::fromLatin1(line);
    }
    return commands;
  }

  QString PortMap() const { return portMap_; }
  QString Device() const { return device_; }

 private:
  QTemporaryDir dir_;
  QString portMap_;
  QProcess process_;
  QString device_;
  QByteArray log_;
};

}  // namespace qelvo::test
