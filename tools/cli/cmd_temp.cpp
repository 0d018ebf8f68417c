// qelvo-cli temp TYPE E... (or TYPE -, the emfs on standard input): the temperature (deg C) of a
// thermocouple type at each emf (mV), the reference junction at 0 deg C. qelvo-cli runs it before
// loading this part; it is listed here for the help and usage.
#include <vector>

#include "cli/cli.h"
#include "cli/thermocouple_commands.h"

namespace qelvo::cli {
namespace {

int Run(const Args& args) {
  std::vector<const char*> words;
  for (const std::string& arg : args) words.push_back(arg.c_str());
  return RunTemp(static_cast<int>(words.size()), words.data());
}

}  // namespace

QELVO_CLI_COMMAND("temp", "TYPE E... | TYPE -", Run);

}  // namespace qelvo::cli
