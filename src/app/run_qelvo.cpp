/*
 * Takes a start of the program from its arguments to an exit code, with either the main window or
 * the fleet window alone. Both run functions derive their file paths from the executable, check
 * their argument before they build a window, and then stay in the event loop until it ends. A
 * refused argument gives exit code 2; the main window's is told in a box, the fleet's on stderr.
 */
#include "app/run_qelvo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <exception>
#include <string_view>

#include "app/fleet_window.h"
#include "app/main_window.h"
#include "app/qelvo_application.h"
#include "app/single_instance.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/program_info.h"
#include "core/settings.h"
#include "core/texts.h"
#include "publish/publish_config.h"
#include "ui/asker.h"

namespace qelvo {

bool GuardSingleInstance(SingleInstanceGuard& guard, Asker& asker) {
  if (guard.TryAcquire()) {
    return true;
  }
  // Before the settings are read the language is unknown; the text exists in English only.
  asker.Inform(nullptr, Pick(texts::kAppTitle, false), Pick(texts::kAlreadyRunning, false));
  return false;
}

std::string WindowHelp() {
  // Asked before the application object exists: the executable from the system.
  const AppPaths paths =
      AppPaths::ForExecutable(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
  // The alarm plays a WAV file only where one was put (the package ships none), else a tone.
  const QString ownSound =
      QFileInfo(paths.SettingsFile).dir().filePath(QFileInfo(paths.AlarmSound).fileName());
  // The path itself is shown only if a file is there now. Otherwise the text names the place for
  // one: the same file name in the settings file's folder.
  const QString alarm =
      QFileInfo(paths.AlarmSound).isFile()
          ? paths.AlarmSound
          : QStringLiteral("a tone of its own (a WAV file saved as %1 replaces it)").arg(ownSound);
  // One arg() call with all five texts fills the markers in a single pass, so a path that itself
  // contains "%1" is left as it is.
  const QString files =
      QStringLiteral(
          "Files of this copy:\n  settings   %1\n  port map   %2\n  publish    %3\n"
          "  error log  %4\n  alarm      %5\n")
          .arg(paths.SettingsFile, paths.PortMap,
               QFileInfo(paths.PortMap).dir().filePath(QStringLiteral("publish.conf")),
               paths.ErrorLog, alarm);
  return "Usage: qelvo [OPTION]\n"
         "Record a QYXR-4400 thermocouple data logger on a serial port, watch the\n"
         "readings live and draw stored history.\n"
         "\n" +
         CommonOptionsHelp() +
         "      --data DIR open the data folder DIR read-only: Draw Chart and Overview of\n"
         "                 its hour files, no recording, the settings not saved (a logger\n"
         "                 of an archive: qelvo --data ARCHIVE/SERIAL)\n"
         "      --fleet [URL]\n"
         "                 only the fleet window, no logger attached: every logger\n"
         "                 publishing on the broker (publish.conf's, or URL:\n"
         "                 mqtt://HOST[:PORT] or mqtts://HOST[:PORT])\n"
         "\n" +
         files.toStdString() +
         "\n"
         "Recordings go to the data folder of the settings (\"C:\\Qelvo\" is ~/Qelvo).\n"
         "Without a window: qelvo-cli record. See qelvo(1).\n";
}

// An empty result has two meanings: without the option `error` stays untouched, with a bad folder
// it is set. The caller has to look at `error` to tell them apart, and must pass a valid pointer.
std::optional<QString> ReadOnlyDataFolderArgument(const QStringList& arguments, QString* error) {
  const qsizetype at = arguments.indexOf(QStringLiteral("--data"));
  if (at < 0) {
    return std::nullopt;
  }
  // "--data" as the last word has no successor: with two arguments and at = 1, at + 1 is 2, so the
  // name stays empty and is refused below.
  const QString named = at + 1 < arguments.size() ? arguments[at + 1] : QString();
  if (named.isEmpty() || !QFileInfo(named).isDir()) {
    *error = Pick(texts::kReadOnlyDataMissing, false).arg(named);
    return std::nullopt;
  }
  // Made absolute now, so a later change of the working directory does not move it.
  return QFileInfo(named).absoluteFilePath();
}

int RunMainWindow(QelvoApplication& app, Asker& asker) {
  app.setApplicationName(Pick(texts::kAppTitle, false));
  app.setQuitOnLastWindowClosed(false);  // the window ends the loop after its close pause
  // Beside the executable in a build folder, per user when installed.
  const AppPaths paths = AppPaths::ForExecutable(QCoreApplication::applicationFilePath());
  paths.CreateFolders();  // a folder that cannot be made shows later as a failed save
  QString dataError;
  const std::optional<QString> readOnly =
      ReadOnlyDataFolderArgument(QCoreApplication::arguments(), &dataError);
  // The text decides, not `readOnly`, which is also empty when the option was not given.
  if (!dataError.isEmpty()) {
    asker.Critical(nullptr, Pick(texts::kAppTitle, false), dataError);
    return 2;
  }
  // Declared before the window that uses it, so it is destroyed after it.
  SystemClock clock;
  try {
    MainWindow form(paths, clock, asker);
    // Set before the event loop runs, because the start-up step, run by a timer, reads it for the
    // status line and the title.
    if (readOnly) {
      form.OpenDataFolderReadOnly(*readOnly);
    }
    // Closing the last window does not end the loop here, so this signal has to.
    QObject::connect(&form, &MainWindow::Terminated, &app, &QCoreApplication::quit);
    form.show();
    QCoreApplication::exec();
  } catch (const std::exception& error) {
    // QelvoApplication::notify already hands errors from events to its handler once one is set.
    // What arrives here was thrown elsewhere, such as while the window was built. The window is
    // already destroyed when the box appears.
    asker.Critical(nullptr, Pick(texts::kAppTitle, false),
                   Pick(texts::kUnexpectedError, false) + QString::fromUtf8(error.what()));
  } catch (...) {
    asker.Critical(nullptr, Pick(texts::kAppTitle, false), Pick(texts::kUnexpectedError, false));
  }
  return 0;
}

std::optional<QString> FleetOption(int argc, char** argv) {
  if (argc < 2 || std::string_view(argv[1]) != "--fleet") {
    return std::nullopt;
  }
  return argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
}

int RunFleetWindow(QelvoApplication& app, const QString& url) {
  app.setApplicationName(Pick(texts::kAppTitle, false));
  const AppPaths paths = AppPaths::ForExecutable(QCoreApplication::applicationFilePath());
  SettingsRecords records;
  LoadSettings(paths.SettingsFile, records);  // the defaults without one
  const bool korean = records[0].English == 0;
  if (!url.isEmpty()) {
    // Parsed only to refuse a bad address before a window opens; the result is dropped, and
    // FleetBroker gets the same URL below.
    PublishConfig checked;
    QString error;
    if (!ParseBrokerUrl(url, checked, &error)) {
      std::fprintf(stderr, "qelvo: %s\n", error.toLocal8Bit().constData());
      return 2;
    }
  }
  QStringList warnings;
  std::optional<PublishConfig> broker = FleetBroker(paths.PortMap, url, &warnings);
  // Warnings are printed but do not stop the start; the window is built even when `broker` is
  // empty.
  for (const QString& warning : warnings) {
    std::fprintf(stderr, "qelvo: %s\n", warning.toLocal8Bit().constData());
  }
  SystemClock clock;
  FleetWindow fleet(clock, std::move(broker), korean);
  fleet.show();
  // Quitting on the last closed window keeps Qt's default here, unlike in RunMainWindow, so
  // closing the fleet window ends the loop.
  return QCoreApplication::exec();
}

}  // namespace qelvo
