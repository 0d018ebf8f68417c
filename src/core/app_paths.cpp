/*
 * Works out where the settings, port map, error log and alarm sound live, from the executable's
 * path and the user's base folders. ForExecutable asks IsInstalledExecutable which layout applies,
 * then builds it with ForUser or BesideExecutable. The paths are only computed; in the per-user
 * layout CreateFolders has to run before the first write, as the folders may not exist yet.
 */
#include "core/app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include "core/settings.h"

#ifndef QELVO_INSTALL_BINDIR
// Used when the build does not define the folder. A definition must include the quotes, because
// InstallBinDir wraps it in QStringLiteral.
#define QELVO_INSTALL_BINDIR "/usr/local/bin"
#endif

namespace qelvo {
namespace {

const QString kAppFolder = QStringLiteral("qelvo");
const QString kWindowSettingsFile = QStringLiteral("qelvo.DAT");
const QString kErrorLogName = QStringLiteral("Exection.Err");
const QString kAlarmSoundName = QStringLiteral("alarm.wav");
const QString kPortMapName = QStringLiteral("ports.conf");

QString BaseFolder(const QString& variable, const QString& home, const QString& fallback) {
  // A relative value such as "cfg" is ignored and gives home/.config, so the result does not
  // depend on the current directory.
  if (!variable.isEmpty() && QDir::isAbsolutePath(variable)) {
    return QDir::cleanPath(variable);
  }
  return QDir::cleanPath(home + QLatin1Char('/') + fallback);
}

// The file need not exist: a relative path is completed from the current directory, and symbolic
// links are not resolved.
QString ExecutableFolder(const QString& executablePath) {
  return QDir::cleanPath(QFileInfo(executablePath).absolutePath());
}

}  // namespace

UserFolders UserFolders::From(const QString& home, const QString& xdgConfigHome,
                              const QString& xdgStateHome) {
  UserFolders folders;
  folders.Home = QDir::cleanPath(home);
  folders.ConfigHome = BaseFolder(xdgConfigHome, folders.Home, QStringLiteral(".config"));
  folders.StateHome = BaseFolder(xdgStateHome, folders.Home, QStringLiteral(".local/state"));
  return folders;
}

UserFolders UserFolders::FromEnvironment() {
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QString home = env.value(QStringLiteral("HOME"));
  return From(home.isEmpty() ? QDir::homePath() : home,
              env.value(QStringLiteral("XDG_CONFIG_HOME")),
              env.value(QStringLiteral("XDG_STATE_HOME")));
}

AppPaths AppPaths::BesideExecutable(const QString& executablePath) {
  const QFileInfo exe(executablePath);
  AppPaths paths;
  paths.ExecutableDir = ExecutableFolder(executablePath);
  const QString dir = paths.ExecutableDir + QLatin1Char('/');
  // Built from the executable's full path, so this name follows the executable's, while the other
  // three names are fixed.
  paths.SettingsFile = SettingsFilePath(exe.absoluteFilePath());
  paths.ErrorLog = dir + kErrorLogName;
  paths.AlarmSound = dir + kAlarmSoundName;
  paths.PortMap = dir + kPortMapName;
  return paths;
}

AppPaths AppPaths::InFolder(const QString& folder) {
  return BesideExecutable(QDir(folder).filePath(QStringLiteral("qelvo")));
}

AppPaths AppPaths::ForUser(const QString& executablePath, const UserFolders& user) {
  AppPaths paths;
  // CreateFolders does nothing unless this is set.
  paths.PerUser = true;
  paths.ExecutableDir = ExecutableFolder(executablePath);
  const QString config = user.ConfigHome + QLatin1Char('/') + kAppFolder + QLatin1Char('/');
  const QString state = user.StateHome + QLatin1Char('/') + kAppFolder + QLatin1Char('/');
  paths.SettingsFile = config + kWindowSettingsFile;
  paths.PortMap = config + kPortMapName;
  paths.ErrorLog = state + kErrorLogName;
  const QString ownSound = config + kAlarmSoundName;
  // Decided once, when the paths are built; a folder of that name does not count as a sound.
  paths.AlarmSound = QFileInfo(ownSound).isFile()
                         ? ownSound
                         : SharedDataDir(executablePath) + QLatin1Char('/') + kAlarmSoundName;
  return paths;
}

AppPaths AppPaths::ForExecutable(const QString& executablePath, const UserFolders& user,
                                 const QString& installBinDir) {
  return IsInstalledExecutable(executablePath, installBinDir) ? ForUser(executablePath, user)
                                                              : BesideExecutable(executablePath);
}

AppPaths AppPaths::ForExecutable(const QString& executablePath) {
  return ForExecutable(executablePath, UserFolders::FromEnvironment(), InstallBinDir());
}

AppPaths AppPaths::OfWindowIn(const QString& executableDir) {
  // Passes the window's name rather than the caller's, since the settings file beside an
  // executable is named after it.
  return ForExecutable(QDir(executableDir).filePath(QStringLiteral("qelvo")));
}

bool AppPaths::CreateFolders() const {
  if (!PerUser) {
    return true;
  }
  bool ok = true;
  for (const QString& file : {SettingsFile, PortMap, ErrorLog}) {
    // mkpath stands before "&& ok" so that one failure does not skip the remaining folders. It
    // also succeeds for a folder that already exists.
    ok = QDir().mkpath(QFileInfo(file).absolutePath()) && ok;
  }
  return ok;
}

QString InstallBinDir() { return QStringLiteral(QELVO_INSTALL_BINDIR); }

bool IsInstalledExecutable(const QString& executablePath, const QString& installBinDir) {
  const QString bin = QDir::cleanPath(installBinDir);
  // An empty folder must be refused here, because endsWith is true for an empty string and each
  // executable would count as installed.
  if (!QDir::isAbsolutePath(bin) || bin == QStringLiteral("/")) {
    return false;
  }
  const QString dir = ExecutableFolder(executablePath);
  // With /usr/bin, the folder /tmp/stage/usr/bin matches but /opt/myusr/bin does not, because the
  // leading slash forces the match to begin at a folder name.
  return dir == bin || dir.endsWith(bin);
}

QString SharedDataDir(const QString& executablePath) {
  // cleanPath folds the ".." as text: /tmp/stage/usr/bin gives /tmp/stage/usr/share/qelvo.
  return QDir::cleanPath(ExecutableFolder(executablePath) + QStringLiteral("/../share/") +
                         kAppFolder);
}

}  // namespace qelvo
