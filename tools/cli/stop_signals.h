#pragma once
// SIGINT, SIGTERM and SIGHUP end a long-running command's event loop from the loop itself (a
// self-pipe), for as long as a StopSignals lives: the command ends between two of its steps
// and runs its own end. A signal that comes before the loop runs waits in the pipe and ends
// the loop as soon as it starts.

#include <QSocketNotifier>

#include <optional>

namespace qelvo::cli {

class StopSignals {
 public:
  StopSignals() = default;
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

  // False when the pipe cannot be made (the signals then keep their default action).
  bool Install();

 private:
  std::optional<QSocketNotifier> notifier_;
};

}  // namespace qelvo::cli
