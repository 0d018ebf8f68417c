// qelvo-cli report [--data DIR] [--settings FILE] --from "YYYY-MM-DD hh:mm"
//                  --to "YYYY-MM-DD hh:mm" -o FILE.pdf:
// the one-page PDF report of a range of the stored hour files, without a window (for a
// nightly report from a timer). The page is the window's: titles of the range's first hour
// file, the logger's model and serial number from the settings file, the chart, the
// statistics of every record of the range and the range's alarm events. Without --data the
// data folder is the one in the settings file (the window's unless --settings names one).
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>
#include <string>

#include "analysis/report/report_content.h"
#include "analysis/report/report_page.h"
#include "cli/cli.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/folders.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "record/audit_trail.h"

namespace qelvo::cli {
namespace {

struct ReportOptions {
  QString dataFolder;
  QString settingsFile;
  QString output;
  HistoryRange range;
};

std::optional<ReportOptions> ParseReportArgs(const Args& args) {
  ReportOptions o;
  std::optional<RangeMinute> from;
  std::optional<RangeMinute> to;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a != "--data" && a != "--settings" && a != "--from" && a != "--to" && a != "-o") {
      UsageError(IsOption(a) ? "report: unknown option " + a : "report: unexpected argument " + a);
      return std::nullopt;
    }
    if (i + 1 == args.size()) {
      UsageError("report: " + a + " needs a value");
      return std::nullopt;
    }
    const std::string& value = args[++i];
    const QString path = QString::fromLocal8Bit(value.c_str());
    if (a == "--data") {
      o.dataFolder = QDir(path).absolutePath();
    } else if (a == "--settings") {
      o.settingsFile = path;
    } else if (a == "-o") {
      o.output = path;
    } else {
      std::optional<RangeMinute>& minute = a == "--from" ? from : to;
      minute = ParseRangeMinute(value);
      if (!minute) {
        UsageError("report: " + a + R"( wants "YYYY-MM-DD hh:mm", not ")" + value + '"');
        return std::nullopt;
      }
    }
  }
  if (!from || !to) {
    UsageError("report: give the range with --from and --to");
    return std::nullopt;
  }
  o.range = {from->date, from->hour, from->minute, to->date, to->hour, to->minute};
  if (o.output.isEmpty()) {
    UsageError("report: name the PDF file with -o");
    return std::nullopt;
  }
  return o;
}

int Run(const Args& args) {
  const std::optional<ReportOptions> o = ParseReportArgs(args);
  if (!o) {
    return 2;
  }
  const RecordWindow window = RecordWindowOf(o->range);
  if (window.from > window.to) {
    return UsageError("report: --from is after --to");
  }
  SettingsRecords records;
  const QString settingsFile = SettingsFileOf(o->settingsFile);
  std::size_t settingsBytes = kSettingsFileSize;
  // Without a settings file the defaults apply.
  LoadSettings(settingsFile, records, nullptr, &settingsBytes);
  ReportShortSettingsFile(settingsFile, settingsBytes);
  const QString dataFolder =
      o->dataFolder.isEmpty() ? MapStoredFolder(GetText(records[0].DataFolder)) : o->dataFolder;

  HistoryEnd end = HistoryEnd::kNoFiles;
  QStringList warnings;
  const Preferences preferences = LoadPreferences(PreferencesFilePath(settingsFile), &warnings);
  for (const QString& warning : warnings) {
    Err(QStringLiteral("qelvo-cli: report: ") + warning + QLatin1Char('\n'));
  }
  const ReportContent content = GatherReport(dataFolder, o->range, records[0], preferences, end);
  if (end == HistoryEnd::kNoFiles) {
    Err(QStringLiteral("qelvo-cli: report: no hour file in the range in ") + dataFolder +
        QLatin1Char('\n'));
  } else if (end == HistoryEnd::kFirstFileError) {
    Err(QStringLiteral("qelvo-cli: report: cannot read the range's first hour file in ") +
        dataFolder + QLatin1Char('\n'));
  }
  if (const std::optional<QString> error = WriteReportPdf(o->output, content)) {
    Err(QStringLiteral("qelvo-cli: report: ") + *error + QLatin1Char('\n'));
    return 1;
  }
  // The report written, with its digest, in the audit trail of the data folder it reports on.
  const SystemClock clock;
  AuditTrailWriter audit(clock);
  audit.SetDataFolder(dataFolder);
  audit.SetFailureReport([](const QString& message) {
    Err(QStringLiteral("qelvo-cli: report: ") + message + QLatin1Char('\n'));
  });
  audit.WriteFile(QLatin1String(audit_event::kReport), QFileInfo(o->output).absoluteFilePath());
  return 0;
}

QELVO_CLI_COMMAND("report",
                  "[--data DIR] [--settings FILE] --from \"YYYY-MM-DD hh:mm\" --to \"YYYY-MM-DD "
                  "hh:mm\" -o FILE.pdf",
                  Run);

}  // namespace
}  // namespace qelvo::cli
