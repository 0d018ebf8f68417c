#pragma once
// --help and --version, answered as GNU programs answer them: on standard output, with
// exit code 0, before anything else happens (no window, no port, no file).

#include <functional>
#include <optional>
#include <string>

namespace qelvo {

// The release, from the build ("9.1.3").
const char* QelvoVersion();

// "qelvo-cli (Qelvo) 9.1.3" and the copyright lines, each ending in a newline.
std::string VersionText(const std::string& program);

// The closing lines of every --help: the two common options.
std::string CommonOptionsHelp();

// When the first argument is --help or --version, prints the text of `help` or the
// version text on standard output and returns the exit code (0 unless the output failed);
// otherwise returns nothing.
std::optional<int> AnswerInfoOption(int argc, char** argv, const std::string& program,
                                    const std::function<std::string()>& help);

}  // namespace qelvo
