// The commands of qelvo-cli that need Qt (all but emf and temp), in a module that qelvo-cli
// loads when such a command is asked for.
#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/cli.h"
#include "core/program_info.h"

extern "C" __attribute__((visibility("default"))) int qelvo_cli_main(int argc, char** argv) {
  // A file-size limit is a short write that the writers report; a closed output is an error
  // on the write, not the end of a recording.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  // The report paints a page with fonts, which takes a GUI application; without a display
  // an offscreen one.
  std::unique_ptr<QCoreApplication> app;
  if (argc > 1 && std::strcmp(argv[1], "report") == 0) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  auto& commands = qelvo::cli::Registry();
  std::sort(commands.begin(), commands.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  if (const auto answered = qelvo::AnswerInfoOption(argc, argv, "qelvo-cli", qelvo::cli::Help)) {
    return *answered;
  }
  const std::string name = argc > 1 ? argv[1] : "";
  for (const auto& command : commands) {
    if (command.name == name) {
      return command.run(qelvo::cli::Args(argv + 2, argv + argc));
    }
  }
  if (!name.empty()) {
    std::fprintf(stderr, "qelvo-cli: unknown command \"%s\"\n", name.c_str());
  }
  std::fputs("usage:\n", stderr);
  for (const auto& command : commands) {
    std::fprintf(stderr, "  qelvo-cli %s %s\n", command.name.c_str(), command.usage.c_str());
  }
  return 2;
}
