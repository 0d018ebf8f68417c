#pragma once
// qelvo-cli record, callable with the clock that stamps and times the samples (the command
// uses the system clock; tests may run a faster one).

#include "cli/cli.h"
#include "core/clock.h"

namespace qelvo::cli {

inline constexpr char kRecordUsage[] =
    "[--settings FILE] [--data DIR] [--samples N] [--ports FILE] "
    "[--publish mqtt[s]://HOST[:PORT]] [--serial TEXT] COMn|DEVICE";

// Needs a QCoreApplication; runs its event loop until --samples N samples were taken or
// SIGINT / SIGTERM came. Exit code: 0 every record stored, 1 a failed start or records lost,
// 2 a usage error.
int RunRecord(const Args& args, const Clock& clock);

}  // namespace qelvo::cli
