#pragma once
// Lets a test see what an ordinary user sees even when it runs as root: while such an object
// lives, the calling thread works without the capabilities that let root pass a check. For
// any other user nothing changes.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

namespace qelvo::test {

class WithoutCapabilities {
 public:
  explicit WithoutCapabilities(std::initializer_list<int> capabilities) {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, saved_) != 0) {
      return;
    }
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    for (const int cap : capabilities) {
      reduced[cap / 32].effective &= ~(1u << (cap % 32));
    }
    active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~WithoutCapabilities() {
    if (active_) {
      ::syscall(SYS_capset, &header_, saved_);
    }
  }
  WithoutCapabilities(const WithoutCapabilities&) = delete;
  WithoutCapabilities& operator=(const WithoutCapabilities&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

// File modes apply (a file of mode 0 is closed to its owner as well).
class WithoutFileRights : public WithoutCapabilities {
 public:
  WithoutFileRights() : WithoutCapabilities({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {}
};

}  // namespace qelvo::test
