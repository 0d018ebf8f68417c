#include "core/serial_access.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace qelvo {

bool SerialAccessDenied(const QString& device) {
  if (device.isEmpty()) {
    return false;
  }
  const QByteArray path = QFile::encodeName(device);
  // With the effective user and groups, as open() checks them.
  return ::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0 &&
         (errno == EACCES || errno == EPERM);
}

}  // namespace qelvo
