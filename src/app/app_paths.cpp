/*
 * Derives the program's file locations from one executable path, so that settings, error log,
 * alarm sound and port map share a folder.
 */
#include "app/app_paths.h"

#include <QDir>
#include <QFileInfo>

#include "core/settings.h"

namespace qelvo {

AppPaths AppPaths::BesideExecutable(const QString& executablePath) {
  const QFileInfo exe(executablePath);
  AppPaths paths;
  paths.ExecutableDir = QDir::cleanPath(exe.absolutePath());
  const QString dir = paths.ExecutableDir + QLatin1Char('/');
  paths.SettingsFile = SettingsFilePath(exe.absoluteFilePath());
  paths.ErrorLog = dir + QStringLiteral("Exection.Err");
  paths.AlarmSound = dir + QStringLiteral("alarm.wav");
  paths.PortMap = dir + QStringLiteral("ports.conf");
  return paths;
}

// The appended name is dropped again by BesideExecutable: /data becomes /data/qelvo, whose folder
// is /data.
AppPaths AppPaths::InFolder(const QString& folder) {
  return BesideExecutable(QDir(folder).filePath(QStringLiteral("qelvo")));
}

}  // namespace qelvo
