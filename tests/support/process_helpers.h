#pragma once
// Helpers for tests that run the logger simulator or qelvo-cli as real processes.

#include <QElapsedTimer>
#include <QProcess>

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

}  // namespace qelvo::test
