/*
 * Turns a stop signal into a readable socket: the handler writes a byte to a pair held at file
 * scope, and a notifier on the other end quits the event loop.
 */
#include "cli/stop_signals.h"

#include <QCoreApplication>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace qelvo::cli {
namespace {

int signalPipe[2] = {-1, -1};

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnSignal(int) {
  // Quitting is left to the notifier, since QCoreApplication::quit() is not async-signal-safe and
  // write() is.
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

bool StopSignals::Install() {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
    return false;
  }
  notifier_.emplace(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&*notifier_, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (const int stop : kStopSignals) {
    sigaction(stop, &action, nullptr);
  }
  return true;
}

StopSignals::~StopSignals() {
  if (!notifier_) {
    return;
  }
  // The handlers go first, so that none writes to a descriptor closed below.
  for (const int stop : kStopSignals) {
    std::signal(stop, SIG_DFL);
  }
  notifier_.reset();
  ::close(signalPipe[0]);
  ::close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
}

}  // namespace qelvo::cli
