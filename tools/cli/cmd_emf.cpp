// qelvo-cli emf TYPE T... (or TYPE -, the temperatures on standard input): the emf (mV) of a
// thermocouple type at each temperature (deg C).
// qelvo-cli runs it before loading this part; it is listed here for the help and usage.
#include <vector>

#include "cli/cli.h"
#include "cli/thermocouple_commands.h"

namespace qelvo::cli {
namespace {

int Run(const Args& args) {
  std::vector<const char*> words;
  for (const std::string& arg : args) words.push_back(arg.c_str());
  return RunEmf(static_cast<int>(words.size()), words.data());
}

}  // namespace

QELVO_CLI_COMMAND("emf", "TYPE T... | TYPE -", Run);

}  // namespace qelvo::cli
