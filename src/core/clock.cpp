/*
 * Reads the system clock's local date-time afresh at each call.
 */
#include "core/clock.h"

namespace qelvo {

QDateTime SystemClock::Now() const { return QDateTime::currentDateTime(); }

}  // namespace qelvo
