// qelvo-cli: the companion command line of the Qelvo recorder. The thermocouple commands
// (emf, temp) run here without loading Qt; every other command is in the module
// qelvo-cli-commands.so, loaded from beside this program (a build folder) or from
// ../<libdir>/qelvo (an installed copy).
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/thermocouple_commands.h"

namespace {

constexpr const char* kModuleName = "qelvo-cli-commands.so";

std::string OwnFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) {
    return ".";
  }
  std::string text(path, static_cast<std::size_t>(n));
  const auto slash = text.rfind('/');
  return slash == std::string::npos ? std::string(".") : text.substr(0, slash);
}

int RunModule(int argc, char** argv) {
  const std::string folder = OwnFolder();
  const std::string candidates[] = {folder + "/" + kModuleName,
                                    folder + "/" QELVO_CLI_MODULE_DIR "/" + kModuleName};
  std::string errors;
  for (const std::string& path : candidates) {
    if (access(path.c_str(), F_OK) != 0) {
      continue;
    }
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      errors = dlerror();
      break;
    }
    using Entry = int (*)(int, char**);
    const auto entry = reinterpret_cast<Entry>(dlsym(module, "qelvo_cli_main"));
    if (entry == nullptr) {
      errors = path + ": no entry point";
      break;
    }
    return entry(argc, argv);
  }
  if (errors.empty()) {
    errors = "not found beside " + folder + " nor in " + folder + "/" QELVO_CLI_MODULE_DIR;
  }
  std::fprintf(stderr, "qelvo-cli: cannot load %s: %s\n", kModuleName, errors.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit is a short write that the writers report; a closed output is an error
  // on the write, not the end of a recording.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  if (argc > 1 && std::strcmp(argv[1], "emf") == 0) {
    return qelvo::cli::RunEmf(argc - 2, argv + 2);
  }
  if (argc > 1 && std::strcmp(argv[1], "temp") == 0) {
    return qelvo::cli::RunTemp(argc - 2, argv + 2);
  }
  return RunModule(argc, argv);
}
