// qelvo-cli record: records without a window, with the same recording session as the
// window. See record_command.h.
#include "cli/record_command.h"

namespace qelvo::cli {
namespace {

int RunRecordNow(const Args& args) {
  const SystemClock clock;
  return RunRecord(args, clock);
}

}  // namespace

QELVO_CLI_COMMAND("record", kRecordUsage, RunRecordNow);

}  // namespace qelvo::cli
