/*
 * Builds the pseudo-terminal pair in the order POSIX needs: the master is granted and unlocked
 * before its device is opened by name. Open starts from Close, so one object can be opened again
 * and again with a new device each time.
 */
#include "pseudo_terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace qelvo::sim {

bool PseudoTerminal::Open(std::string& error) {
  Close();
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    error = std::string("posix_openpt: ") + std::strerror(errno);
    // The error text is built before Close, because close() may overwrite errno.
    Close();
    return false;
  }
  const char* name = ::ptsname(master_);
  if (name == nullptr) {
    error = std::string("ptsname: ") + std::strerror(errno);
    Close();
    return false;
  }
  path_ = name;
  device_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (device_ < 0) {
    error = path_ + ": " + std::strerror(errno);
    Close();
    return false;
  }
  // Raw from the start: no echo of the logger's own lines, no CR/LF translation.
  termios t{};
  if (::tcgetattr(device_, &t) == 0) {
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, B9600);
    ::cfsetospeed(&t, B9600);
    ::tcsetattr(device_, TCSANOW, &t);
  }
  return true;
}

// Resetting both descriptors to -1 makes a repeated call harmless.
void PseudoTerminal::Close() {
  if (device_ >= 0) ::close(device_);
  if (master_ >= 0) ::close(master_);
  device_ = -1;
  master_ = -1;
}

}  // namespace qelvo::sim
