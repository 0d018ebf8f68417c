// qelvo-logger-sim: a simulated logger on a pseudo-terminal. It prints the device path as
// the first line of standard output, answers "DC\r" with its configuration, streams
// acquisition lines after "DK\r", logs each command on standard error and takes fault
// requests, one per line, on standard input (see --help).
#include <QString>

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/program_info.h"
#include "link/port_map.h"
#include "pseudo_terminal.h"
#include "sim_options.h"

namespace qelvo::sim {
namespace {

using Clock = std::chrono::steady_clock;

void Log(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

class Logger {
 public:
  explicit Logger(Options options)
      : options_(std::move(options)), settings_(SettingsOf(options_)), start_(Clock::now()) {}

  int Run() {
    if (!OpenDevice()) return 1;
    std::vector<pollfd> fds;
    for (;;) {
      const Clock::time_point now = Clock::now();
      if (reopenAt_ && now >= *reopenAt_) {
        reopenAt_.reset();
        if (!OpenDevice()) return 1;
      }
      if (streaming_ && pty_.IsOpen() && now >= nextLine_) {
        SendLine();
        nextLine_ += Interval();
        if (nextLine_ < now) nextLine_ = now + Interval();  // fell behind: no catch-up burst
      }
      if (quit_) return 0;

      fds.clear();
      if (pty_.IsOpen()) fds.push_back({pty_.Fd(), POLLIN, 0});
      if (stdinOpen_) fds.push_back({STDIN_FILENO, POLLIN, 0});
      ::poll(fds.data(), fds.size(), WaitMs());
      for (const pollfd& p : fds) {
        if (p.fd == STDIN_FILENO && p.revents != 0) ReadControl();
        if (p.fd == pty_.Fd() && p.revents != 0) ReadDevice(p.revents);
      }
    }
  }

 private:
  std::chrono::nanoseconds Interval() const {
    return std::chrono::nanoseconds(static_cast<long long>(1e9 / options_.linesPerSecond));
  }

  int WaitMs() const {
    std::optional<Clock::time_point> wake;
    if (streaming_ && pty_.IsOpen()) wake = nextLine_;
    if (reopenAt_ && (!wake || *reopenAt_ < *wake)) wake = reopenAt_;
    if (!wake) return 1000;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(*wake - Clock::now()).count();
    return ms < 0 ? 0 : static_cast<int>(ms + 1);
  }

  double Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

  bool Silent() const { return silentForever_ || Clock::now() < silentUntil_; }

  bool OpenDevice() {
    std::string error;
    if (!pty_.Open(error)) {
      Log("cannot open a pseudo-terminal: " + error);
      return false;
    }
    streaming_ = false;  // a new line is a logger that was just switched on
    input_.clear();
    // The port map names the new device before anyone is told about it.
    if (!options_.portMap.empty()) {
      QString why;
      if (!PortMap::WriteEntry(QString::fromLocal8Bit(options_.portMap.c_str()), options_.port,
                               QString::fromLocal8Bit(pty_.DevicePath().c_str()), &why)) {
        Log("cannot write the port map " + options_.portMap + ": " + why.toStdString());
        return false;
      }
    }
    std::printf("%s\n", pty_.DevicePath().c_str());
    std::fflush(stdout);
    return true;
  }

  void Write(const std::string& bytes) {
    if (!pty_.IsOpen() || Silent()) return;
    // Nobody reading and the line's buffer full: the bytes are lost, as on a real line.
    const ssize_t n = ::write(pty_.Fd(), bytes.data(), bytes.size());
    (void)n;
  }

  void SendLine() {
    std::string line = LineAt(options_, settings_, Seconds()) + "\n";
    if (foreignSeparators_) {
      // A device that writes the same fields with other separators: "; " for ", ".
      for (std::size_t at = line.find(", "); at != std::string::npos; at = line.find(", ", at)) {
        line[at] = ';';
      }
    }
    switch (pending_) {
      case Fault::Burst:
        Write(line + LineAt(options_, settings_, Seconds()) + "\n");
        break;
      case Fault::Truncate:
        Write(line.substr(0, 40) + "\n");
        break;
      case Fault::None:
        Write(line);
        break;
    }
    pending_ = Fault::None;
  }

  void ReadDevice(short revents) {
    char buffer[256];
    const ssize_t n = ::read(pty_.Fd(), buffer, sizeof buffer);
    if (n <= 0) {
      if ((revents & (POLLHUP | POLLERR)) != 0 || (n < 0 && errno != EAGAIN)) {
        ::usleep(20000);  // never spin on a line in trouble
      }
      return;
    }
    input_.append(buffer, static_cast<std::size_t>(n));
    // Commands are "D", a letter or digit, CR; anything else is skipped.
    std::size_t i = 0;
    while (i < input_.size()) {
      if (input_[i] != 'D') {
        ++i;
        continue;
      }
      if (i + 3 > input_.size()) break;
      const char code = input_[i + 1];
      if (input_[i + 2] != '\r' || std::string_view("CK10").find(code) == std::string::npos) {
        ++i;
        continue;
      }
      Command(code);
      i += 3;
    }
    input_.erase(0, i);
    if (input_.size() > 1024) input_.clear();
  }

  void Command(char code) {
    Log(std::string("D") + code);
    switch (code) {
      case 'C':
        streaming_ = false;  // the reply is not interleaved with lines
        Write(ConfigurationReplyBytes(options_));
        break;
      case 'K':
        if (!streaming_) nextLine_ = Clock::now() + Interval();
        streaming_ = true;
        break;
      default:
        break;  // the relay: nothing to simulate beyond the log
    }
  }

  void ReadControl() {
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      stdinOpen_ = false;  // no more requests; go on running
      return;
    }
    control_.append(buffer, static_cast<std::size_t>(n));
    std::size_t eol;
    while ((eol = control_.find('\n')) != std::string::npos) {
      Request(control_.substr(0, eol));
      control_.erase(0, eol + 1);
    }
  }

  void Request(const std::string& line) {
    std::istringstream in(line);
    std::string what;
    double seconds = 0;
    in >> what;
    const bool hasSeconds = static_cast<bool>(in >> seconds);
    if (what.empty()) return;
    Log("fault: " + line);
    if (what == "burst") {
      pending_ = Fault::Burst;
    } else if (what == "truncate") {
      pending_ = Fault::Truncate;
    } else if (what == "garbage") {
      static constexpr char kGarbage[] = "\x01\xff#garbage\x00\x7fZZ\r\n";
      Write(std::string(kGarbage, sizeof kGarbage - 1));
    } else if (what == "silence") {
      silentForever_ = !hasSeconds || seconds <= 0;
      silentUntil_ =
          Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    } else if (what == "separators") {
      foreignSeparators_ = true;
    } else if (what == "resume") {
      foreignSeparators_ = false;
      silentForever_ = false;
      silentUntil_ = Clock::now();
    } else if (what == "hangup") {
      pty_.Close();
    } else if (what == "reopen") {
      pty_.Close();
      reopenAt_ = Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    } else if (what == "quit") {
      quit_ = true;
    } else {
      Log("unknown request: " + line);
    }
  }

  enum class Fault { None, Burst, Truncate };

  Options options_;
  LoggerSettings settings_;
  Clock::time_point start_;
  PseudoTerminal pty_;
  std::string input_;
  std::string control_;
  bool stdinOpen_ = true;
  bool streaming_ = false;
  bool quit_ = false;
  Clock::time_point nextLine_{};
  Fault pending_ = Fault::None;
  bool silentForever_ = false;
  Clock::time_point silentUntil_{};
  bool foreignSeparators_ = false;
  std::optional<Clock::time_point> reopenAt_;
};

}  // namespace
}  // namespace qelvo::sim

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);  // a file-size limit is a short write, not the end
  const auto help = [] { return std::string(qelvo::sim::kUsage) + qelvo::CommonOptionsHelp(); };
  if (const auto answered = qelvo::AnswerInfoOption(argc, argv, "qelvo-logger-sim", help)) {
    return *answered;
  }
  std::string error;
  const auto options =
      qelvo::sim::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    if (!error.empty()) std::fprintf(stderr, "qelvo-logger-sim: %s\n", error.c_str());
    std::fputs(qelvo::sim::kUsage, stderr);
    return error.empty() ? 0 : 2;
  }
  return qelvo::sim::Logger(*options).Run();
}
