#pragma once
// Why a serial device will not open for this user. On Linux the serial devices belong to
// the group "dialout" (mode 0660); a user outside that group is refused, which is the
// usual reason a port cannot be opened on a fresh installation.

#include <QString>

namespace qelvo {

// True when the device exists but this user may not both read and write it.
bool SerialAccessDenied(const QString& device);

}  // namespace qelvo
