#pragma once
// The simulated logger (qelvo-logger-sim) as a child process on a real pseudo-terminal, for
// the tests of the serial link, the recorder and the publisher.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/process_helpers.h"

namespace qelvo::test {

// Where the simulator serves: the port name, the port map it writes the name into (one in a
// temporary folder of its own when empty) and the file its log goes to (when empty the log is
// read from its pipe).
struct SimulatorPlace {
  QString port = QStringLiteral("COM1");
  QString portMap;
  QString logFile;
};

// `port` with the port map "ports.conf" and the log "sim.err" in `folder`, where a program
// under test finds the port map too.
inline SimulatorPlace PlaceInFolder(const QString& folder, const QString& port) {
  const QDir dir(folder);
  return SimulatorPlace{.port = port,
                        .portMap = dir.filePath(QStringLiteral("ports.conf")),
                        .logFile = dir.filePath(QStringLiteral("sim.err"))};
}

class LoggerSimulator {
 public:
  // Starts the simulator with the extra options and waits (5 s at the most) for the device
  // path it prints first: Device() is empty when none came.
  explicit LoggerSimulator(const QStringList& options = {}, const SimulatorPlace& place = {})
      : portMap_(place.portMap.isEmpty() ? dir_.filePath(QStringLiteral("ports.conf"))
                                         : place.portMap),
        logFile_(place.logFile) {
    process_.setProgram(QStringLiteral(QELVO_BIN_DIR "/qelvo-logger-sim"));
    process_.setArguments(
        QStringList{QStringLiteral("--port-map"), portMap_, QStringLiteral("--port"), place.port} +
        options);
    if (!logFile_.isEmpty()) {
      process_.setStandardErrorFile(logFile_);
    }
    process_.start();
    device_ = NextDevice();
  }
  ~LoggerSimulator() { Stop(); }
  LoggerSimulator(const LoggerSimulator&) = delete;
  LoggerSimulator& operator=(const LoggerSimulator&) = delete;

  // Asks the simulator to quit; kills it when it does not end in time.
  void Stop() { StopSimulator(process_); }

  // Waits for the next device path the simulator prints (empty after 5 s without one).
  QString NextDevice() {
    if (!WaitFor(process_, 5000, [this] { return process_.canReadLine(); })) {
      return QString();
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
  }

  // A request on the simulator's input: a fault ("burst", "truncate", "garbage", "silence",
  // "hangup", "reopen 0.5" ...) or "resume". False when it could not be written.
  bool Request(const QByteArray& line) {
    process_.write(line + '\n');
    return process_.waitForBytesWritten(3000);
  }

  // Everything the simulator logged so far: one received command a line, and the faults.
  QByteArray Log() {
    if (!logFile_.isEmpty()) {
      QFile file(logFile_);
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    log_ += process_.readAllStandardError();
    return log_;
  }
  // The received relay and stream commands only, in order ("D0", "DK", ...).
  QStringList Commands() {
    QStringList commands;
    for (const QByteArray& line : Log().split('\n')) {
      if (line.size() == 2 && line.startsWith('D')) {
        commands << QString::fromLatin1(line);
      }
    }
    return commands;
  }

  // The relay commands ("D1", "D0") heard since the stream was first started: the opening's
  // switch-off "D0" comes before "DK" and is not among them.
  QStringList RelayCommandsSinceStreamStart() {
    const QString heard = QString::fromUtf8(Log());
    QStringList commands;
    const qsizetype start = heard.indexOf(QStringLiteral("DK\n"));
    for (const QString& line : heard.mid(start < 0 ? 0 : start).split(QLatin1Char('\n'))) {
      if (line == QStringLiteral("D1") || line == QStringLiteral("D0")) {
        commands << line;
      }
    }
    return commands;
  }

  QString PortMap() const { return portMap_; }
  QString Device() const { return device_; }

 private:
  QTemporaryDir dir_;
  QString portMap_;
  QString logFile_;
  QProcess process_;
  QString device_;
  QByteArray log_;
};

}  // namespace qelvo::test
