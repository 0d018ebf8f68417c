#pragma once
// Helpers for tests that run the logger simulator or qelvo-cli as real processes.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace qelvo::test {

// Waits until `done` holds, letting the process's pipes fill; false after the time-out.
template <typename Done>
bool WaitFor(QProcess& p, int timeoutMs, Done done) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) {
      return false;
    }
    p.waitForReadyRead(100);
  }
  return true;
}

// Asks the simulator to quit on its standard input; kills it when it does not end in time.
inline void StopSimulator(QProcess& sim) {
  if (sim.state() == QProcess::NotRunning) {
    return;
  }
  sim.write("quit\n");
  sim.waitForBytesWritten(1000);
  if (!sim.waitForFinished(3000)) {
    sim.kill();
    sim.waitForFinished();
  }
}

// What a process run to its end left.
struct ProcessRun {
  int exitCode = -1;  // -1 when it did not start, crashed or was killed after the time-out
  QByteArray out;     // standard output, as written
  QString err;        // standard error, read as UTF-8

  QString OutText() const { return QString::fromUtf8(out); }
};

// Runs `program` with `input` on its standard input (then closed) and waits for its end;
// killed after `timeoutMs`.
inline ProcessRun RunProcess(
    const QString& program, const QStringList& args, const QByteArray& input = {},
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    int timeoutMs = 60000) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, args);
  if (!process.waitForStarted(timeoutMs)) {
    return {-1, {}, program + QStringLiteral(" did not start: ") + process.errorString()};
  }
  process.write(input);
  process.closeWriteChannel();
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

// qelvo-cli of this build.
inline ProcessRun RunCli(
    const QStringList& args, const QByteArray& input = {},
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  return RunProcess(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"), args, input, environment);
}

}  // namespace qelvo::test
