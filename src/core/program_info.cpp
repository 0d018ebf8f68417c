/*
 * Supplies the version and common help texts and answers the two informational options.
 * AnswerInfoOption compares only the first argument, so it has to run before normal option
 * parsing.
 */
#include "core/program_info.h"

#include <cstdio>
#include <string_view>

#ifndef QELVO_VERSION
#define QELVO_VERSION "0.0.0"
#endif

namespace qelvo {

const char* QelvoVersion() { return QELVO_VERSION; }

std::string VersionText(const std::string& program) {
  return program + " (Qelvo) " + QelvoVersion() +
         "\n"
         "Copyright (C) the Qelvo developers.\n";
}

std::string CommonOptionsHelp() {
  return "      --help     display this help and exit\n"
         "      --version  output version information and exit\n";
}

std::optional<int> AnswerInfoOption(int argc, char** argv, const std::string& program,
                                    const std::function<std::string()>& help) {
  if (argc < 2) {
    return std::nullopt;
  }
  const std::string_view first = argv[1];
  std::string text;
  if (first == "--help") {
    text = help();
  } else if (first == "--version") {
    text = VersionText(program);
  } else {
    // No value tells the caller to carry on with its own arguments.
    return std::nullopt;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Flushing first brings out errors of buffered output, which ferror then turns into exit code 1.
  std::fflush(stdout);
  return std::ferror(stdout) ? 1 : 0;
}

}  // namespace qelvo
