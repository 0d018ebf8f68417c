// qelvo-cli probe [--save [--settings FILE]] COMn|DEVICE: reads a logger's configuration
// through the configuration port, as Get Configure does, and prints the values a readout
// stores, one name=value a line; --save stores them into record 0 of the settings file as Get
// Configure does (the window's file unless --settings names one), and the preferences file
// beside it that a readout named the logger. A failure prints the
// recorder's own message and exits 1 (no answer: after the 5-second time-out).
#include <QCoreApplication>

#include "cli/cli.h"
#include "cli/logger_readout.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/folders.h"
#include "core/numbers.h"
#include "core/preferences.h"
#include "core/setting_changes.h"
#include "core/settings.h"
#include "core/texts.h"
#include "link/port_map.h"
#include "record/audit_trail.h"

namespace qelvo::cli {
namespace {

constexpr char kProbeUsage[] = "[--save [--settings FILE]] COMn|DEVICE";

QString Number(double v) { return QString::fromStdString(FormatShortest(v)); }

void PrintReply(const ConfigurationReply& reply) {
  LoggerSettings record;
  ApplyConfigurationReply(reply, record);
  QString out;
  auto line = [&out](const QString& name, const QString& value) {
    out += name + QLatin1Char('=') + value + QLatin1Char('\n');
  };
  line(QStringLiteral("ModelName"), GetText(record.ModelName));
  line(QStringLiteral("SerialNumber"), GetText(record.SerialNumber));
  line(QStringLiteral("TcType"), QString::number(record.TcType));
  for (int ch = 0; ch < kChannelCount; ++ch) {
    line(QStringLiteral("ChannelType[%1]").arg(ch), QString::number(record.ChannelType[ch]));
  }
  for (int ch = 0; ch < kChannelCount; ++ch) {
    line(QStringLiteral("RangeMv[%1]").arg(ch), Number(record.RangeMv[ch]));
  }
  line(QStringLiteral("CorrA1"), Number(record.CorrA1));
  line(QStringLiteral("CorrA0"), Number(record.CorrA0));
  line(QStringLiteral("SupplyVoltage"), Number(record.SupplyVoltage));
  if (reply.hasConversion) {
    for (int ch = 1; ch < kChannelCount; ++ch) {
      line(QStringLiteral("ConvT1[%1]").arg(ch), Number(record.ConvT1[ch]));
    }
    for (int ch = 1; ch < kChannelCount; ++ch) {
      line(QStringLiteral("ConvT0[%1]").arg(ch), Number(record.ConvT0[ch]));
    }
  }
  Out(out);
}

int Run(const Args& args) {
  QString port;
  QString settingsPath;
  bool save = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--save") {
      save = true;
    } else if (a == "--settings") {
      if (i + 1 >= args.size()) {
        return UsageError("probe: --settings needs a file");
      }
      settingsPath = QString::fromLocal8Bit(args[++i].c_str());
    } else if (IsOption(a) || !port.isEmpty()) {
      return UsageError("probe: " + std::string(kProbeUsage));
    } else {
      port = QString::fromLocal8Bit(a.c_str());
    }
  }
  if (port.isEmpty()) {
    return UsageError("probe: give one port, COM1 .. COM255 or a device path");
  }
  if (!ComNumber(port) && !port.startsWith(QLatin1Char('/'))) {
    return UsageError("probe: not a port: " + port.toStdString());
  }
  if (!settingsPath.isEmpty() && !save) {
    return UsageError("probe: --settings goes with --save");
  }
  constexpr bool kKorean = false;
  const AppPaths windowFiles = AppPaths::OfWindowIn(QCoreApplication::applicationDirPath());
  const LoggerReadout readout = ReadLoggerConfiguration(port, windowFiles.PortMap, kKorean);
  if (!readout.reply) {
    Err(readout.problem + QLatin1Char('\n'));
    return 1;
  }
  PrintReply(*readout.reply);
  if (save) {
    // Record 0 as the window's Get Configure leaves it, for a PC without a desktop.
    if (settingsPath.isEmpty()) {
      settingsPath = windowFiles.SettingsFile;
    }
    SettingsRecords records;
    std::size_t settingsBytes = kSettingsFileSize;
    if (!LoadSettings(settingsPath, records, nullptr, &settingsBytes)) {
      Err(QStringLiteral("no settings file ") + settingsPath +
          QStringLiteral(": the defaults with this readout are saved\n"));
    }
    ReportShortSettingsFile(settingsPath, settingsBytes);
    const LoggerSettings before = records[0];
    StoreConfigurationReadout(*readout.reply, ComNumber(port).value_or(0), records[0]);
    QString error;
    if (!SaveSettingsFile(settingsPath, records, &error)) {
      Err(QStringLiteral("cannot save ") + settingsPath + QStringLiteral(": ") + error +
          QLatin1Char('\n'));
      return 1;
    }
    // The readout stored, in the audit trail of the data folder the settings name.
    const SystemClock clock;
    AuditTrailWriter audit(clock);
    audit.SetDataFolder(MapStoredFolder(GetText(records[0].DataFolder)));
    audit.SetFailureReport([](const QString& message) { Err(message + QLatin1Char('\n')); });
    audit.Write(QLatin1String(audit_event::kReadout),
                ReadoutAuditDetails(records[0], RecordChanges(before, records[0])));
    Err(QStringLiteral("saved into record 0 of ") + settingsPath + QLatin1Char('\n'));
    // As Get Configure: the preferences beside the settings keep that a readout named it.
    const QString preferencesPath = PreferencesFilePath(settingsPath);
    QStringList warnings;
    Preferences preferences = LoadPreferences(preferencesPath, &warnings);
    for (const QString& warning : warnings) {
      Err(warning + QLatin1Char('\n'));
    }
    preferences.ReadoutSerial = GetText(records[0].SerialNumber).trimmed();
    if (!SavePreferences(preferencesPath, preferences, &error)) {
      Err(QStringLiteral("cannot save ") + preferencesPath + QStringLiteral(": ") + error +
          QLatin1Char('\n'));
      return 1;
    }
  }
  return 0;
}

}  // namespace

QELVO_CLI_COMMAND("probe", kProbeUsage, Run);

}  // namespace qelvo::cli
