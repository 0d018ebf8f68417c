// qelvo-cli settings [FILE]: every field of both settings records, one per line, then the
// per-channel choices of the preferences file beside it; without a file, the window's own.
// qelvo-cli settings set [FILE] NAME=VALUE...: changes record 0 and the preferences.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include "cli/cli.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/folders.h"
#include "core/named_settings.h"
#include "core/numbers.h"
#include "core/preferences.h"
#include "core/setting_changes.h"
#include "core/settings.h"
#include "record/audit_trail.h"

namespace qelvo::cli {
namespace {

// Texts as they decode, with control characters escaped C-style.
QString Escaped(const QString& text) {
  QString out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    switch (u) {
      case '\n':
        out += QStringLiteral("\\n");
        break;
      case '\r':
        out += QStringLiteral("\\r");
        break;
      case '\t':
        out += QStringLiteral("\\t");
        break;
      // The backslash is escaped too, so the output stays unambiguous: a real line feed prints as
      // \n, while a stored backslash followed by the letter n prints as \\n.
      case '\\':
        out += QStringLiteral("\\\\");
        break;
      default:
        // Only codes below 0x20 and 0x7F get here, so two hex digits are enough: 0x07 prints as
        // \x07. Korean and other non-ASCII text passes through unchanged.
        if (u < 0x20 || u == 0x7F) {
          out += QString::asprintf("\\x%02x", static_cast<unsigned>(u));
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Writes one record as lines such as 0.TcType=3, with the record number as prefix. The Value
// overloads choose the format from the field's C++ type, so Print needs no format per field, and
// all of them end in Line.
class Printer {
 public:
  explicit Printer(int record) : prefix_(QString::number(record) + QLatin1Char('.')) {}

  void Line(const char* name, const QString& value) {
    Out(prefix_ + QLatin1String(name) + QLatin1Char('=') + value + QLatin1Char('\n'));
  }
  void Value(const char* name, std::int32_t v) { Line(name, QString::number(v)); }
  void Value(const char* name, double v) { Line(name, QString::fromStdString(FormatShortest(v))); }
  template <std::size_t N>
  void Value(const char* name, const TextField<N>& v) {
    // Escaping keeps a text with line breaks on one output line, so one line is still one field.
    Line(name, Escaped(GetText(v)));
  }
  template <typename T>
  void Array(const char* name, const PerChannel<T>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Names each element by its zero-based index, as in HighAlarm[0]. The temporary byte array
      // behind constData() lives until the end of this statement, which covers the call; a pointer
      // stored for later would dangle.
      Value(QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(i).toUtf8().constData(),
            values[i]);
    }
  }

 private:
  QString prefix_;
};

// The list is written by hand: a field added to LoggerSettings appears in the output only once it
// has a line here.
void Print(int index, const LoggerSettings& r) {
  Printer p(index);
  p.Value("RecordIndex", r.RecordIndex);
  p.Value("PortIndex", r.PortIndex);
  p.Value("TcType", r.TcType);
  p.Array("ChannelType", r.ChannelType);
  p.Array("RangeMv", r.RangeMv);
  p.Array("ConvT1", r.ConvT1);
  p.Array("ConvT0", r.ConvT0);
  p.Value("SupplyVoltage", r.SupplyVoltage);
  p.Value("CorrA1", r.CorrA1);
  p.Value("CorrA0", r.CorrA0);
  p.Value("DataFolder", r.DataFolder);
  p.Value("SampleIntervalMin", r.SampleIntervalMin);
  p.Value("Smoothing", r.Smoothing);
  p.Value("English", r.English);
  p.Array("HighAlarm", r.HighAlarm);
  p.Array("LowAlarm", r.LowAlarm);
  p.Value("YAxisMin", r.YAxisMin);
  p.Value("YAxisMax", r.YAxisMax);
  p.Value("JobTitle", r.JobTitle);
  p.Value("ChartTitle", r.ChartTitle);
  p.Value("XAxisTitle", r.XAxisTitle);
  p.Value("YAxisTitle", r.YAxisTitle);
  p.Array("ChannelTitle", r.ChannelTitle);
  p.Value("SerialNumber", r.SerialNumber);
  p.Value("ModelName", r.ModelName);
  p.Value("RelayDelayMin", r.RelayDelayMin);
}

// Without a file: the one the window reads and writes.
QString SettingsPathOf(const std::optional<std::string>& given) {
  return SettingsFileOf(given ? QString::fromLocal8Bit(given->c_str()) : QString());
}

// Reuses the text FormatPreferences produces and drops its # lines and blank lines, including the
// empty piece that split leaves after a final line feed. These lines carry no record prefix,
// unlike those of Printer.
void PrintPreferences(const Preferences& p) {
  const QByteArray text = FormatPreferences(p);
  for (const QByteArray& line : text.split('\n')) {
    if (!line.isEmpty() && !line.startsWith('#')) {
      Out(QString::fromUtf8(line) + QLatin1Char('\n'));
    }
  }
}

void PrintWarnings(const QStringList& warnings) {
  for (const QString& warning : warnings) {
    Err(QStringLiteral("qelvo-cli: ") + warning + QLatin1Char('\n'));
  }
}

int SetHelp() {
  QString text = QStringLiteral(
      "usage: qelvo-cli settings set [FILE] NAME=VALUE...\n"
      "Changes record 0 of the settings file (the window's own without FILE) and the\n"
      "preferences.conf beside it; each file is replaced whole, and nothing is written\n"
      "when any NAME=VALUE is wrong. Names:\n");
  for (const QString& line : NamedSettingsHelp()) {
    text += QStringLiteral("  ") + line + QLatin1Char('\n');
  }
  Out(text);
  return 0;
}

// Works on copies: both files are loaded, all assignments applied in memory, then only the files
// whose content differs are saved, and last the changes go to the audit trail. The order matters,
// because the messages promise what has or has not been written.
int RunSet(const Args& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    return SetHelp();
  }
  std::optional<std::string> file;
  QStringList assignments;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Any word with an equals sign counts as an assignment, even the first, so FILE can only be a
    // first word without one.
    const bool assignment = args[i].find('=') != std::string::npos;
    if (i == 0 && !assignment && !IsOption(args[i])) {
      file = args[i];
    } else if (!assignment) {
      return UsageError("settings set: give NAME=VALUE, not " + args[i] +
                        " (qelvo-cli settings set --help lists the names)");
    } else {
      assignments.append(QString::fromLocal8Bit(args[i].c_str()));
    }
  }
  if (assignments.isEmpty()) {
    return UsageError("settings set: give at least one NAME=VALUE");
  }
  const QString path = SettingsPathOf(file);
  const std::string shownPath = path.toLocal8Bit().toStdString();
  SettingsRecords records;
  QString problem;
  // Only a failure that comes with a problem text stops the command. A false return without a text
  // goes on with what records holds, so a settings file need not exist beforehand.
  if (!LoadSettings(path, records, &problem) && !problem.isEmpty()) {
    Err(QStringLiteral("qelvo-cli: settings set: %1; nothing written\n").arg(problem));
    return 1;
  }
  const QString preferencesPath = PreferencesFilePath(path);
  QStringList warnings;
  const Preferences storedPreferences = LoadPreferences(preferencesPath, &warnings);
  PrintWarnings(warnings);

  // The loaded values stay untouched as the "before" side, both for deciding whether a file needs
  // saving and for the audit entries.
  SettingsRecords changed = records;
  Preferences preferences = storedPreferences;
  const std::optional<QString> wrong =
      ApplyNamedSettings(assignments, NamedSettingsTarget{changed[0], preferences});
  // Leaves before either save, so assignments that were applied ahead of the wrong one are lost
  // with the copies.
  if (wrong) {
    return UsageError("settings set: " + wrong->toStdString() + "; nothing written");
  }
  QString error;
  // Preferences go first, so a failure here can truthfully say that nothing was written. The
  // settings failure below leaves that out, since the preferences may already be replaced.
  // Assigning the value already stored saves nothing.
  if (preferences != storedPreferences && !SavePreferences(preferencesPath, preferences, &error)) {
    Err(QStringLiteral("qelvo-cli: settings set: cannot write %1: %2; nothing written\n")
            .arg(preferencesPath, error));
    return 1;
  }
  if (changed != records && !SaveSettingsFile(path, changed, &error)) {
    Err(QStringLiteral("qelvo-cli: settings set: cannot write %1: %2\n").arg(path, error));
    return 1;
  }
  // The audit trail of the data folder the settings name: what was written, field by field.
  SettingChanges changes = RecordChanges(records[0], changed[0]);
  for (SettingChange& change : PreferenceChanges(storedPreferences, preferences)) {
    changes.push_back(std::move(change));
  }
  const SystemClock clock;
  AuditTrailWriter audit(clock);
  // Uses the changed record: when DataFolder itself is being set, the entry goes to the new
  // folder.
  audit.SetDataFolder(MapStoredFolder(GetText(changed[0].DataFolder)));
  // A failed audit entry is only reported; the exit code stays 0 because the settings are already
  // saved.
  audit.SetFailureReport([](const QString& message) {
    Err(QStringLiteral("qelvo-cli: settings set: ") + message + QLatin1Char('\n'));
  });
  audit.WriteChanges(changes);
  return 0;
}

// "set" counts only as the first word and is removed before RunSet sees the rest. A settings file
// of that name has to be given with a path, such as ./set.
int Run(const Args& args) {
  if (!args.empty() && args[0] == "set") {
    return RunSet(Args(args.begin() + 1, args.end()));
  }
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    Out(
        QStringLiteral("usage: qelvo-cli settings [FILE]\n"
                       "       qelvo-cli settings set [FILE] NAME=VALUE...\n"));
    return SetHelp();
  }
  if (args.size() > 1 || (args.size() == 1 && IsOption(args[0]))) {
    return UsageError("settings: give one settings file, or none for the window's own");
  }
  const QString path = SettingsPathOf(args.empty() ? std::nullopt : std::optional(args[0]));
  const std::string shownPath = path.toLocal8Bit().toStdString();
  QFile file(path);
  if (!file.exists()) {
    return UsageError("settings: no such file: " + shownPath);
  }
  // A FIFO or a device would block the read or never end: only regular files are read.
  if (!QFileInfo(path).isFile()) {
    return UsageError("settings: not a regular file: " + shownPath);
  }
  if (!file.open(QIODevice::ReadOnly)) {
    return UsageError("settings: cannot read " + shownPath + ": " +
                      file.errorString().toStdString());
  }
  // Reads no more than the size of a full settings file, so anything beyond it is ignored. A
  // shorter file is reported and still decoded from the bytes it has.
  const QByteArray bytes = file.read(static_cast<qint64>(kSettingsFileSize));
  ReportShortSettingsFile(path, static_cast<std::size_t>(bytes.size()));
  SettingsRecords records;
  // The view borrows the memory of bytes, which must stay alive and unchanged during the call.
  LoadSettingsBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    records);
  for (int i = 0; i < 2; ++i) {
    Print(i, records[i]);
  }
  QStringList warnings;
  // Loading fills warnings while the listing is printed, so they come after it and do not change
  // the exit code.
  PrintPreferences(LoadPreferences(PreferencesFilePath(path), &warnings));
  PrintWarnings(warnings);
  return 0;
}

}  // namespace

// One entry covers both forms, since Run itself hands "set" on to RunSet.
QELVO_CLI_COMMAND("settings", "[FILE] | set [FILE] NAME=VALUE... (set --help: the names)", Run);

}  // namespace qelvo::cli
