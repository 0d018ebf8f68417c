// qelvo-cli temp TYPE E...: the temperature (deg C) of a thermocouple type at each emf (mV),
// the reference junction at 0 deg C.
#include "cli/cli.h"
#include "cli/thermocouple_args.h"

namespace qelvo::cli {
namespace {

int Run(const Args& args) {
  return EvaluateEach("temp", args, "emf",
                      [](Thermocouple& tc, double e) { return tc.EmfToTemp(e, 0.0); });
}

}  // namespace

QELVO_CLI_COMMAND("temp", "TYPE E...", Run);

}  // namespace qelvo::cli
