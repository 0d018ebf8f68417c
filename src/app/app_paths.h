#pragma once
// The files that live beside the executable. The window takes them from one value so
// that tests can place them in a temporary folder.

#include <QString>

namespace qelvo {

struct AppPaths {
  QString ExecutableDir;  // without a trailing separator
  QString SettingsFile;   // the executable's path with ".DAT"
  QString ErrorLog;       // "Exection.Err", the name the error log has always had
  QString AlarmSound;     // "alarm.wav", read only
  QString PortMap;        // "ports.conf": COMn -> device

  // The files beside this executable.
  static AppPaths BesideExecutable(const QString& executablePath);
  // The same names in `folder`, for an executable called "qelvo" there.
  static AppPaths InFolder(const QString& folder);
};

}  // namespace qelvo
