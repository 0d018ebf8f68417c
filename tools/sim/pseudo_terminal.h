#pragma once
// A pseudo-terminal whose device end a recorder opens as its serial port. The simulator
// keeps the device end open itself, so a recorder closing and reopening its port is not
// a hang-up of the line.

#include <string>

namespace qelvo::sim {

class PseudoTerminal {
 public:
  PseudoTerminal() = default;
  ~PseudoTerminal() { Close(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Opens a new pseudo-terminal in raw mode. False with the reason on failure.
  bool Open(std::string& error);
  // Hangs up: both ends are closed; a recorder holding the device sees it vanish.
  void Close();

  bool IsOpen() const { return master_ >= 0; }
  int Fd() const { return master_; }
  const std::string& DevicePath() const { return path_; }

 private:
  int master_ = -1;
  int device_ = -1;
  std::string path_;
};

}  // namespace qelvo::sim
