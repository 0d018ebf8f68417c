// qelvo-cli audit [--data DIR] [--settings FILE] [--from "YYYY-MM-DD hh:mm"] [--to ...]
//                 [--json]:
// the audit trail of a data folder, one entry a line (or as JSON), and whether its chain
// holds: exit 0 when it does, 1 when a line was removed, moved or changed (the first such
// line is named) or the trail cannot be read, 2 for a usage error. Without --data the data
// folder is the one in the settings file (the window's unless --settings names one), whose
// language the text takes.
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <string>

#include "cli/cli.h"
#include "core/app_paths.h"
#include "core/bounded_file.h"
#include "core/folders.h"
#include "core/settings.h"
#include "core/texts.h"
#include "record/audit_trail.h"

namespace qelvo::cli {
namespace {

// The arguments become one AuditOptions, the settings file supplies the language and the default
// folder, VerifyAuditTrail checks the trail of that folder, and PrintJson or PrintText shows the
// result. --from and --to act only while printing: the check is made without them, so the verdict
// and the exit status do not depend on the range asked for. A parse that ends the command leaves
// its exit code in exitCode, and Run returns it before touching a file.
struct AuditOptions {
  QString dataFolder;
  QString settingsFile;
  QString from;  // "YYYY-MM-DD hh:mm", empty: open
  QString to;
  bool json = false;
};

// Fixed-width, zero-padded text with the largest unit first, so comparing two of them as strings
// compares the minutes: 7:05 on 5 March 2024 gives "2024-03-05 07:05", which sorts before
// "2024-03-05 10:00". ParseAuditArgs relies on this for its order check. Input written with "T"
// ends up in the same form.
QString MinuteText(const RangeMinute& minute) {
  return minute.date.toString(QStringLiteral("yyyy-MM-dd")) +
         QString::asprintf(" %02d:%02d", minute.hour, minute.minute);
}

// Inside this unnamed namespace the name hides qelvo::cli::Help() of cli.h, which returns the text
// for all commands. This one prints, and its 0 becomes the exit code through ParseAuditArgs.
int Help() {
  Out(QStringLiteral(
      "usage: qelvo-cli audit [--data DIR] [--settings FILE] [--from \"YYYY-MM-DD hh:mm\"]\n"
      "                       [--to \"YYYY-MM-DD hh:mm\"] [--json]\n"
      "Prints the audit trail of the data folder (audit-trail.txt): every settings change,\n"
      "Start and Stop, readout, export, report and clock change, with the time, the user and\n"
      "the host; and whether its chain of digests holds. Exit status: 0 intact, 1 broken (the\n"
      "first broken line is named) or unreadable, 2 usage error.\n"
      "  --data DIR       the data folder (default: the one in the settings file)\n"
      "  --settings FILE  the settings file (default: the window's)\n"
      "  --from, --to     only the entries of these minutes (both included)\n"
      "  --json           one JSON object: the chain's state and the entries\n"));
  return 0;
}

// Nothing returned means the command ends now, and each such path sets exitCode first: 0 after the
// help text, 2 after a usage error. Arguments are taken from left to right, so an error before
// --help wins over it, and a repeated option keeps its last value.
std::optional<AuditOptions> ParseAuditArgs(const Args& args, int& exitCode) {
  AuditOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      exitCode = Help();
      return std::nullopt;
    }
    if (a == "--json") {
      o.json = true;
      continue;
    }
    if (a != "--data" && a != "--settings" && a != "--from" && a != "--to") {
      exitCode = UsageError(IsOption(a) ? "audit: unknown option " + a
                                        : "audit: unexpected argument " + a);
      return std::nullopt;
    }
    // Must come before args[++i], which would otherwise read past the end. The argument that
    // follows is taken as the value whatever it looks like: "--data --json" names a folder
    // "--json".
    if (i + 1 == args.size()) {
      exitCode = UsageError("audit: " + a + " needs a value");
      return std::nullopt;
    }
    const std::string& value = args[++i];
    const QString text = QString::fromLocal8Bit(value.c_str());
    if (a == "--data") {
      o.dataFolder = QDir(text).absolutePath();
    } else if (a == "--settings") {
      o.settingsFile = text;
    } else {
      // Only --from and --to reach this branch, because the name check above lets just four
      // options through.
      const std::optional<RangeMinute> minute = ParseRangeMinute(value);
      if (!minute) {
        exitCode = UsageError("audit: " + a + R"( wants "YYYY-MM-DD hh:mm", not ")" + value + '"');
        return std::nullopt;
      }
      (a == "--from" ? o.from : o.to) = MinuteText(*minute);
    }
  }
  // Equal minutes pass and select that single minute, since both ends are included. With one bound
  // empty the range is open on that side and there is nothing to compare.
  if (!o.from.isEmpty() && !o.to.isEmpty() && o.from > o.to) {
    exitCode = UsageError("audit: --from is after --to");
    return std::nullopt;
  }
  return o;
}

// "lines" counts the whole trail while "entries" holds only what the range lets through, so a
// trail of 200 lines with 3 in the range gives 200 and an array of 3.
void PrintJson(const AuditTrailCheck& check, const AuditOptions& o) {
  QJsonArray entries;
  for (const AuditLine& line : check.lines) {
    // With neither bound set AuditLineWithin is not asked, and unreadable lines are listed like
    // the others.
    if ((!o.from.isEmpty() || !o.to.isEmpty()) && !AuditLineWithin(line, o.from, o.to)) {
      continue;
    }
    QJsonObject entry{{QStringLiteral("line"), line.number},
                      {QStringLiteral("chained"), line.chained}};
    // An unreadable line keeps its number and chain state but has no time, user, host, event or
    // details keys, so a consumer has to test for them.
    if (line.readable) {
      entry.insert(QStringLiteral("time"), AuditTimeText(line.entry.time));
      entry.insert(QStringLiteral("user"), line.entry.user);
      entry.insert(QStringLiteral("host"), line.entry.host);
      entry.insert(QStringLiteral("event"), line.entry.event);
      entry.insert(QStringLiteral("details"), line.entry.details);
    }
    entries.append(entry);
  }
  QJsonObject out{{QStringLiteral("file"), check.path},
                  {QStringLiteral("exists"), check.exists},
                  {QStringLiteral("intact"), check.intact},
                  {QStringLiteral("lines"), static_cast<qint64>(check.lines.size())},
                  {QStringLiteral("entries"), entries}};
  // The key is present in either case: a line number when firstBroken is above 0, otherwise JSON
  // null.
  out.insert(QStringLiteral("first_broken"),
             check.firstBroken > 0 ? QJsonValue(check.firstBroken) : QJsonValue());
  if (!check.problem.isEmpty()) {
    out.insert(QStringLiteral("problem"), check.problem);
  }
  Out(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Indented)));
}

void PrintText(const AuditTrailCheck& check, const AuditOptions& o, bool korean) {
  QString text;
  for (const AuditLine& line : check.lines) {
    const bool filtered = !o.from.isEmpty() || !o.to.isEmpty();
    if (filtered && !AuditLineWithin(line, o.from, o.to)) {
      continue;
    }
    text += QString::asprintf("%5d%c ", line.number, line.chained ? ' ' : '!');
    if (line.readable) {
      text += AuditTimeText(line.entry.time) + QStringLiteral("  ") + line.entry.user +
              QLatin1Char('@') + line.entry.host + QStringLiteral("  ") +
              AuditEventName(line.entry.event, korean) + QStringLiteral("  ") +
              EscapeControlCharacters(line.entry.details);
    } else {
      text += QStringLiteral("?");
    }
    text += QLatin1Char('\n');
  }
  // The chain's verdict follows the entries even when the range leaves none of them.
  Out(text + AuditChainText(check, korean) + QLatin1Char('\n'));
}

int Run(const Args& args) {
  int exitCode = 0;
  const std::optional<AuditOptions> o = ParseAuditArgs(args, exitCode);
  if (!o) {
    return exitCode;
  }
  const QString settingsFile = SettingsFileOf(o->settingsFile);
  SettingsRecords records;
  LoadSettings(settingsFile, records);  // without one the defaults apply
  const bool korean = records[0].English == 0;
  // --data replaces only the folder; the settings are loaded regardless because the language comes
  // from them. MapStoredFolder applies to the stored folder alone.
  const QString folder =
      o->dataFolder.isEmpty() ? MapStoredFolder(GetText(records[0].DataFolder)) : o->dataFolder;
  const AuditTrailCheck check = VerifyAuditTrail(folder);
  if (o->json) {
    PrintJson(check, *o);
  } else {
    PrintText(check, *o, korean);
  }
  return check.intact ? 0 : 1;
}

}  // namespace

// The options are spelled out here, in Help() and in ParseAuditArgs, so a change to one of them
// has to be made in all three.
QELVO_CLI_COMMAND("audit",
                  "[--data DIR] [--settings FILE] [--from \"YYYY-MM-DD hh:mm\"] [--to \"YYYY-MM-DD "
                  "hh:mm\"] [--json]",
                  Run);

}  // namespace qelvo::cli
