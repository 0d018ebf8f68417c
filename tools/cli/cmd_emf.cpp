// qelvo-cli emf TYPE T...: the emf (mV) of a thermocouple type at each temperature (deg C).
#include "cli/cli.h"
#include "cli/thermocouple_args.h"

namespace qelvo::cli {
namespace {

int Run(const Args& args) {
  return EvaluateEach("emf", args, "temperature",
                      [](Thermocouple& tc, double t) { return tc.TempToEmf(t); });
}

}  // namespace

QELVO_CLI_COMMAND("emf", "TYPE T...", Run);

}  // namespace qelvo::cli
