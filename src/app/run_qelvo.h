#pragma once
// The process entry's steps, apart from main() so that tests can run them: the
// single-instance guard, the main window, the event loop, and an error that escapes it.

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace qelvo {

class Asker;
class QelvoApplication;

// Shows "Qelvo is already running" (caption "Qelvo") when another instance holds the
// lock and returns false; true when this process now holds it.
class SingleInstanceGuard;
bool GuardSingleInstance(SingleInstanceGuard& guard, Asker& asker);

// The --help text of the window: what it is and where this copy keeps its files.
std::string WindowHelp();

// "--data DIR" among the window's arguments: the data folder to open read-only, as an
// absolute path; nothing without the option. `error` is set (and nothing returned) when DIR
// is missing or is not a folder.
std::optional<QString> ReadOnlyDataFolderArgument(const QStringList& arguments, QString* error);

// Runs the window until it terminates; an error escaping the loop is shown in a critical
// box. Returns 0, the process's exit code, or 2 for a --data that names no folder.
int RunMainWindow(QelvoApplication& app, Asker& asker);

// ---- the fleet alone (qelvo --fleet [URL]) ----
// The URL after "--fleet" (empty without one: publish.conf's) when the first option is
// "--fleet"; nothing otherwise.
std::optional<QString> FleetOption(int argc, char** argv);
// The fleet window alone, with no logger attached, in the language of the settings file,
// until it is closed. Returns the exit code: 2 for an address that is no broker's.
int RunFleetWindow(QelvoApplication& app, const QString& url);

}  // namespace qelvo
