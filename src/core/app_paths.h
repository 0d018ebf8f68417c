#pragma once
// Where the application keeps its own files. A copy run from its build folder keeps them
// beside the executable, as it always has. An installed copy (its executable in the bin
// folder of the install prefix, also when that tree is unpacked under another root) cannot
// write there and keeps them per user instead, in the XDG base directories:
//
//   settings file, port map   $XDG_CONFIG_HOME/qelvo/   (default ~/.config/qelvo/)
//   error log                 $XDG_STATE_HOME/qelvo/    (default ~/.local/state/qelvo/)
//   alarm sound               the config folder first, then <prefix>/share/qelvo/
//
// The window and qelvo-cli take their paths from here, so they find the same files.

#include <QString>

namespace qelvo {

// The user's base folders, as the XDG rules define them: a variable that is unset, empty
// or not an absolute path counts as unset.
struct UserFolders {
  QString Home;
  QString ConfigHome;  // $XDG_CONFIG_HOME, else Home/.config
  QString StateHome;   // $XDG_STATE_HOME, else Home/.local/state

  static UserFolders From(const QString& home, const QString& xdgConfigHome,
                          const QString& xdgStateHome);
  static UserFolders FromEnvironment();
};

struct AppPaths {
  bool PerUser = false;   // the installed layout
  QString ExecutableDir;  // without a trailing separator
  QString SettingsFile;   // the executable's path with ".DAT"; per user "qelvo.DAT"
  QString ErrorLog;       // "Exection.Err", the name the error log has always had
  QString AlarmSound;     // "alarm.wav", read only
  QString PortMap;        // "ports.conf": COMn -> device

  // The files beside this executable.
  static AppPaths BesideExecutable(const QString& executablePath);
  // The same names in `folder`, for an executable called "qelvo" there.
  static AppPaths InFolder(const QString& folder);
  // The per-user files of an installed executable. The alarm sound is the one in the
  // config folder when it exists there, else the one in the shared data folder.
  static AppPaths ForUser(const QString& executablePath, const UserFolders& user);

  // The layout that fits the executable: per user when it is installed, else beside it.
  static AppPaths ForExecutable(const QString& executablePath, const UserFolders& user,
                                const QString& installBinDir);
  static AppPaths ForExecutable(const QString& executablePath);
  // The window's files as seen from another program in the window's folder (qelvo-cli).
  static AppPaths OfWindowIn(const QString& executableDir);

  // Creates the folders the written files live in (settings, port map, error log). The
  // build-folder layout has nothing to create. False when a folder could not be made.
  bool CreateFolders() const;
};

// The bin folder this build installs into ("/usr/bin" for the package).
QString InstallBinDir();

// True when the executable lies in `installBinDir`, or in a folder whose path ends with
// it (the same tree unpacked under another root, as a staging folder).
bool IsInstalledExecutable(const QString& executablePath, const QString& installBinDir);

// The shared read-only data folder of an installed executable: <prefix>/share/qelvo.
QString SharedDataDir(const QString& executablePath);

}  // namespace qelvo
