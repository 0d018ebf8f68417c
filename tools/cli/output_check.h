#pragma once
// Standard output, checked: a write or the final flush that fails ends the command at once,
// quietly with 141 when the reader has gone (EPIPE; the status a shell gives a command that
// SIGPIPE ended), with a message and 1 otherwise (a full disk). `record` turns this off: its
// recording goes on when its printing cannot. No Qt here (emf and temp use it too).

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qelvo::cli {

inline constexpr int kClosedOutputExit = 141;

inline bool& OutputFailureEndsCommand() {
  static bool ends = true;
  return ends;
}

inline void OutputFailed(int code) {
  if (!OutputFailureEndsCommand()) {
    return;
  }
  if (code == EPIPE) {
    std::_Exit(kClosedOutputExit);
  }
  std::fprintf(stderr, "qelvo-cli: cannot write the output: %s\n",
               std::strerror(code == 0 ? EIO : code));
  std::_Exit(1);
}

inline void WriteOut(const char* data, std::size_t size) {
  errno = 0;
  if (std::fwrite(data, 1, size, stdout) != size) {
    OutputFailed(errno);
  }
}

// The last step of every command: whatever is still buffered, written; `exitCode` otherwise.
inline int FinishOutput(int exitCode) {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    OutputFailed(errno);
  }
  return exitCode;
}

}  // namespace qelvo::cli
