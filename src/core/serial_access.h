#pragma once
// Why a serial device will not open. On Linux the serial devices belong to the group
// "dialout" (mode 0660); a user outside that group is refused, which is the usual reason a
// port cannot be opened on a fresh installation. The other usual reason is another program
// holding the port: a terminal program or a second recorder, which either keeps a lock file
// "LCK..<device>" in the system's lock folder (Qt's serial ports, minicom) or opened the
// device exclusively (TIOCEXCL: the system refuses every other open with EBUSY).

#include <QString>

namespace qelvo {

// True when the device exists but this user may not both read and write it.
bool SerialAccessDenied(const QString& device);

enum class SerialRefusal {
  Other,         // neither of these (no such device, not a terminal ...)
  AccessDenied,  // this user may not read and write it: the fix is the dialout group
  InUse,         // another program holds it
};

// Why `device`, which just failed to open, refused: this user's rights first (a port this
// user may not open is of no use even once it is free), then a lock file of a running
// process, then an exclusive open (EBUSY). Never disturbs the holder: the device is only
// opened to look where no lock file names one, without becoming its controlling terminal.
SerialRefusal SerialRefusalOf(const QString& device);

// What the user is told about `portName` ("COM1", as the user knows the port): the dialout
// group, or "COM1 is in use by another program"; empty for SerialRefusal::Other.
QString SerialRefusalMessage(SerialRefusal refusal, const QString& portName, bool isKorean);

}  // namespace qelvo
