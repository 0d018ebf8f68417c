#pragma once
// The command registry of qelvo-cli. A command lives in its own cmd_*.cpp and registers
// itself with QELVO_CLI_COMMAND; main() dispatches on the first argument.
// Output is UTF-8; exit codes: 0 done, 1 the operation failed, 2 a usage or input error.

#include <QDate>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvo::cli {

using Args = std::vector<std::string>;
using CommandFn = std::function<int(const Args& args)>;

struct Command {
  std::string name;
  std::string usage;  // one line after "qelvo-cli NAME "
  CommandFn run;
};

std::vector<Command>& Registry();

struct Registrar {
  Registrar(std::string name, std::string usage, CommandFn run);
};

// "--x" and "-x" are options; "-5", "-0.5" and "-.5" are negative numbers, never options.
bool IsOption(std::string_view arg);

// The --help text: every registered command with its usage, and the default files.
std::string Help();

// A minute as --from and --to name it.
struct RangeMinute {
  QDate date;
  int hour = 0;
  int minute = 0;
};
// "YYYY-MM-DD hh:mm" (or with "T" between date and time); nothing for another text or a
// date or time that does not exist.
std::optional<RangeMinute> ParseRangeMinute(const std::string& text);

// Prints "qelvo-cli: message" on standard error and returns 2.
int UsageError(const std::string& message);

// Writes UTF-8 text to standard output (checked, see output_check.h) / standard error.
void Out(const QString& text);
void Err(const QString& text);

// The settings file a command reads: `named`, or without one the window's, beside this
// program (one decision for every command).
QString SettingsFileOf(const QString& named);

// Says once on standard error that the settings file `path` held only `fileBytes` bytes and
// its missing fields read as zero; nothing for a file of the whole 1920 bytes.
void ReportShortSettingsFile(const QString& path, std::size_t fileBytes, bool isKorean = false);

}  // namespace qelvo::cli

#define QELVO_CLI_CONCAT_(a, b) a##b
#define QELVO_CLI_CONCAT(a, b) QELVO_CLI_CONCAT_(a, b)
#define QELVO_CLI_COMMAND(name, usage, fn) \
  static const ::qelvo::cli::Registrar QELVO_CLI_CONCAT(cliRegistrar_, __LINE__)(name, usage, fn)
