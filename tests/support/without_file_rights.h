#pragma once
// Lets a test see "permission denied" even when it runs as root: while this object lives,
// the calling thread works without the capabilities that let root ignore file modes.
// For any other user nothing changes; a file of mode 0 is closed to its owner as well.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qelvo::test {

class WithoutFileRights {
 public:
  WithoutFileRights() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, saved_) != 0) {
      return;
    }
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
      reduced[cap / 32].effective &= ~(1u << (cap % 32));
    }
    active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~WithoutFileRights() {
    if (active_) {
      ::syscall(SYS_capset, &header_, saved_);
    }
  }
  WithoutFileRights(const WithoutFileRights&) = delete;
  WithoutFileRights& operator=(const WithoutFileRights&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

}  // namespace qelvo::test
