/*
 * Holds the table of commands and the helpers they share: argument checks, the help text, output
 * and the choice of settings file. Each Registrar adds one command to the table, and Help() lists
 * whatever has been added by the time it runs. Results go through Out() to WriteOut, while errors
 * and notices go to stderr.
 */
#include "cli/cli.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>

#include "cli/output_check.h"
#include "core/app_paths.h"
#include "core/program_info.h"
#include "core/settings.h"
#include "publish/publish_config.h"

namespace qelvo::cli {

// The table is a local static, built on the first call, so a Registrar constructed before main can
// add to it whatever the order in which files are initialized.
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

Registrar::Registrar(std::string name, std::string usage, CommandFn run) {
  Registry().push_back({std::move(name), std::move(usage), std::move(run)});
}

// A dash before a digit or a point starts a negative number, so "-5" and "-.5" are values while
// "-x" and "--5" are options. A lone "-" is no option either.
bool IsOption(std::string_view arg) {
  if (arg.size() < 2 || arg[0] != '-') {
    return false;
  }
  const char next = arg[1];
  return !((next >= '0' && next <= '9') || next == '.');
}

// The pattern fixes only the shape; the calendar and clock are checked afterwards. "2024-02-29
// 23:59" passes, "2024-02-30 10:00" and "2024-02-29 24:00" give nullopt.
std::optional<RangeMinute> ParseRangeMinute(const std::string& text) {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2})$)"));
  const QRegularExpressionMatch m = pattern.match(QString::fromLocal8Bit(text.c_str()));
  if (!m.hasMatch()) {
    return std::nullopt;
  }
  const RangeMinute minute{
      QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
      m.captured(4).toInt(), m.captured(5).toInt()};
  if (!minute.date.isValid() || minute.hour > 23 || minute.minute > 59) {
    return std::nullopt;
  }
  return minute;
}

std::string Help() {
  std::string text =
      "Usage: qelvo-cli COMMAND [ARGUMENT]...\n"
      "The command line of the Qelvo recorder: record without a window, read a logger's\n"
      "configuration, print settings and log files, convert readings.\n"
      "\n"
      "Commands:\n";
  for (const Command& command : Registry()) {
    text += "  qelvo-cli " + command.name + " " + command.usage + "\n";
  }
  // applicationDirPath() needs a living QCoreApplication, so create one before asking for help.
  const AppPaths paths = AppPaths::OfWindowIn(QCoreApplication::applicationDirPath());
  text += "\n" + CommonOptionsHelp() +
          "\n"
          "Without --settings / --ports, the window's files are used:\n"
          "  settings   " +
          paths.SettingsFile.toStdString() + "\n" + "  port map   " + paths.PortMap.toStdString() +
          "\n" +
          // MQTT: publish.conf beside the port map (the window's, or the one --ports names).
          "  publish    " + PublishConfigPath(paths.PortMap).toStdString() +
          " (MQTT broker, beside the port map)\n" +
          "Exit status: 0 done, 1 the operation failed, 2 a usage or input error.\n";
  return text;
}

// Returns the usage error status that Help() documents, so a caller can return this call's result
// directly.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "qelvo-cli: %s\n", message.c_str());
  return 2;
}

void Out(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  WriteOut(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

void Err(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stderr);
}

QString SettingsFileOf(const QString& named) {
  return named.isEmpty() ? AppPaths::OfWindowIn(QCoreApplication::applicationDirPath()).SettingsFile
                         : named;
}

// An empty notice means there is nothing to report.
void ReportShortSettingsFile(const QString& path, std::size_t fileBytes, bool isKorean) {
  const QString notice = ShortSettingsFileNotice(path, fileBytes, isKorean);
  if (!notice.isEmpty()) {
    Err(notice + QLatin1Char('\n'));
  }
}

}  // namespace qelvo::cli
