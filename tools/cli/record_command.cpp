// qelvo-cli record: records without a window, with the same recording session as the
// window. One line per stored sample on standard output (a sample whose record was lost is
// marked); every message on standard error. Ends after --samples N samples, or on SIGINT,
// SIGTERM or SIGHUP (the terminal or ssh session closed), with every record already written;
// says how many records were lost.
//
// The port is opened before any file is touched, and the data folder is locked for the whole
// recording: a start that fails leaves no file behind.
#include "cli/record_command.h"
#include "cli/output_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>

#include "cli/logger_readout.h"
#include "cli/stop_signals.h"
#include "convert/conversion.h"
#include "core/app_paths.h"
#include "core/datetime.h"
#include "core/figures.h"
#include "core/folders.h"
#include "core/numbers.h"
#include "core/preferences.h"
#include "core/serial_access.h"
#include "core/settings.h"
#include "core/texts.h"
#include "link/acquisition_port.h"
#include "link/port_map.h"
#include "publish/publish_texts.h"
#include "publish/recording_publisher.h"  // MQTT publishing
#include "record/alarm/alarm_listener.h"
#include "record/audit_recorder.h"
#include "record/audit_trail.h"
#include "record/line_conversion.h"
#include "record/recording_session.h"

namespace qelvo::cli {
namespace {

struct RecordOptions {
  QString settingsPath;
  QString dataFolder;
  QString portMapPath;
  std::optional<long long> samples;
  QString port;
  QString publishUrl;  // --publish: the broker for this run instead of publish.conf's
  QString serial;      // --serial: the logger's serial number, published without a readout
};

// The port names a unit instance may give: the window's COM1 to COM10, or a device path.
constexpr char kUnitInstanceForms[] =
    " (the port is COM1 to COM10, written so: qelvo-record@COM1 ... qelvo-record@COM10, or a "
    "device path: systemd-escape --template qelvo-record@.service --path /dev/ttyUSB0)";
constexpr int kUnitPortCount = 10;

// For "/COM..." (any case, no further '/'), as the unit's %f gives a port name: whether it is
// one of /COM1 .. /COM10. Nothing for anything else (a device path).
std::optional<bool> UnitInstancePort(const QString& port) {
  if (!port.startsWith(QStringLiteral("/com"), Qt::CaseInsensitive) ||
      port.indexOf(QLatin1Char('/'), 1) >= 0) {
    return std::nullopt;
  }
  const QString name = port.mid(1);
  const std::optional<int> n = ComNumber(name);
  return n && *n <= kUnitPortCount && name == ComName(*n);
}

std::optional<RecordOptions> ParseRecordArgs(const Args& args, int& exitCode) {
  RecordOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--settings" || a == "--data" || a == "--samples" || a == "--ports" ||
        a == "--publish" || a == "--serial") {
      if (!hasValue) {
        exitCode = UsageError(a + " needs a value");
        return std::nullopt;
      }
      const QString value = QString::fromLocal8Bit(args[++i]);
      if (a == "--settings") {
        o.settingsPath = value;
      } else if (a == "--data") {
        o.dataFolder = value;
      } else if (a == "--ports") {
        o.portMapPath = value;
      } else if (a == "--publish") {
        o.publishUrl = value;
      } else if (a == "--serial") {
        o.serial = value.trimmed();
        if (o.serial.isEmpty()) {
          exitCode = UsageError("--serial needs the logger's serial number");
          return std::nullopt;
        }
      } else {
        bool ok = false;
        const long long n = value.toLongLong(&ok);
        if (!ok || n < 1) {
          exitCode = UsageError("--samples needs a whole number of 1 or more: " + args[i]);
          return std::nullopt;
        }
        o.samples = n;
      }
    } else if (IsOption(a)) {
      exitCode = UsageError("unknown option " + a);
      return std::nullopt;
    } else if (o.port.isEmpty()) {
      o.port = QString::fromLocal8Bit(a);
    } else {
      exitCode = UsageError("one port only: " + a);
      return std::nullopt;
    }
  }
  if (o.port.isEmpty()) {
    exitCode = UsageError("record needs a port: COMn or a device path");
    return std::nullopt;
  }
  // "/COM1" is COM1: the systemd unit's %f puts a slash before every instance. Such a name is
  // one of the window's ports, COM1 to COM10 as written there; another one (/COM0, /COM256,
  // /com1) is a mistyped instance, never a device, and stays a mistake however often tried.
  if (const std::optional<bool> known = UnitInstancePort(o.port)) {
    if (!*known) {
      exitCode = UsageError("not a port: " + o.port.toStdString() + kUnitInstanceForms);
      return std::nullopt;
    }
    o.port = o.port.mid(1);
  }
  if (!o.publishUrl.isEmpty()) {
    PublishConfig probe;
    QString error;
    if (!ParseBrokerUrl(o.publishUrl, probe, &error)) {
      exitCode = UsageError("--publish: " + error.toStdString());
      return std::nullopt;
    }
  }
  return o;
}

// How long the end waits for the broker to acknowledge what the recorder holds.
constexpr std::chrono::seconds kDeliveryWait{10};

// Status lines and error-log lines on standard error; a message already shown as the status
// is not repeated as an error-log line.
class ConsoleHost final : public RecordingHost {
 public:
  explicit ConsoleHost(bool isKorean) : isKorean_(isKorean) {}
  void ShowStatus(const QString& text) override {
    lastStatus_ = text;
    Err(text + QLatin1Char('\n'));
  }
  void ClearStatus(const QString& text) override {
    if (!text.isEmpty()) {
      Err(Pick(texts::kProblemResolved, isKorean_) + text + QLatin1Char('\n'));
    }
  }
  void LogError(const QString& source, const QString& message) override {
    if (message != lastStatus_) {
      Err(source + QStringLiteral(" : ") + message + QLatin1Char('\n'));
    }
  }

 private:
  bool isKorean_;
  QString lastStatus_;
};

// The alarm check as the window runs it, with the interlock on, the delay of the settings
// record and the alarmed and relay channels of preferences.conf beside the settings file; its
// messages go to standard error with the engine's, there is no sound.
class ConsoleAlarmHost final : public AlarmHost {
 public:
  ConsoleAlarmHost(RecordingHost& host, const LoggerSettings& settings)
      : host_(host), settings_(settings) {}
  bool Interlock() const override { return true; }
  int RelayDelayMinutes() const override { return ClampRelayDelay(settings_.RelayDelayMin); }
  void ShowStatus(const QString& text) override { host_.ShowStatus(text); }
  void ClearStatus(const QString& text) override { host_.ClearStatus(text); }
  void LogError(const QString& source, const QString& message) override {
    host_.LogError(source, message);
  }

 private:
  RecordingHost& host_;
  const LoggerSettings& settings_;
};

// One line per sample, tab-separated: date-time text, channels 1 to 6, reference value ("-" for
// one without a valid reading); a sample whose record did not reach the log file carries a
// tenth field saying so. When standard output is closed (a reader that has gone), printing
// stops and the recording goes on.
class SamplePrinter final : public RecordingListener {
 public:
  SamplePrinter(std::optional<long long> limit, bool isKorean)
      : limit_(limit), isKorean_(isKorean) {}
  void CheckSample(const Sample& s) override {
    if (printing_) {
      QString line = DateTimeText(s.time);
      for (int channel = kFirstMeasuringChannel; channel <= kLastMeasuringChannel; ++channel) {
        line += QLatin1Char('\t') + Reading(s, channel, Figure::kChannelValue);
      }
      line += QLatin1Char('\t') + Reading(s, 0, Figure::kReferenceValue);
      if (!s.stored) {
        line += QLatin1Char('\t') + Pick(texts::kRecordNotWrittenMark, isKorean_);
      }
      Out(line + QLatin1Char('\n'));
      if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        printing_ = false;
        Err(Pick(texts::kOutputClosed, isKorean_) + QLatin1Char('\n'));
      }
    }
    if (limit_ && ++taken_ >= *limit_) {
      QCoreApplication::quit();
    }
  }

 private:
  // A channel without a valid reading prints "-", never the 0.0 its record stores; a reading
  // at its resolution.
  static QString Reading(const Sample& s, int channel, Figure figure) {
    const auto i = static_cast<std::size_t>(channel);
    return s.status[i] != 0 ? QStringLiteral("-")
                            : QString::fromStdString(FigureText(s.values[i], figure));
  }

  std::optional<long long> limit_;
  bool isKorean_;
  bool printing_ = true;
  long long taken_ = 0;
};

}  // namespace

int RunRecord(const Args& args, const Clock& clock) {
  // A closed or full standard output only ends the printing (SamplePrinter says so).
  OutputFailureEndsCommand() = false;
  int exitCode = 0;
  const std::optional<RecordOptions> options = ParseRecordArgs(args, exitCode);
  if (!options) {
    return exitCode;
  }

  SettingsRecords records;
  const AppPaths windowFiles = AppPaths::OfWindowIn(QCoreApplication::applicationDirPath());
  const QString settingsPath =
      options->settingsPath.isEmpty() ? windowFiles.SettingsFile : options->settingsPath;
  QString settingsProblem;
  std::size_t settingsBytes = kSettingsFileSize;
  const bool settingsLoaded = LoadSettings(settingsPath, records, &settingsProblem, &settingsBytes);
  if (!settingsLoaded && !options->settingsPath.isEmpty()) {
    return UsageError("cannot read the settings file " +
                      (settingsProblem.isEmpty() ? settingsPath : settingsProblem).toStdString());
  }
  LoggerSettings& settings = records[0];
  // Every line from here on in the recording's language (the defaults' without a file).
  const bool isKorean = settings.English == 0;
  if (!settingsLoaded) {
    Err((settingsProblem.isEmpty()
             ? Pick(texts::kNoSettingsFileDefaults, isKorean).arg(settingsPath)
             : Pick(texts::kSettingsFileUnreadable, isKorean) + settingsProblem) +
        QLatin1Char('\n'));
  }
  ReportShortSettingsFile(settingsPath, settingsBytes, isKorean);
  // Which channels are alarmed and which drive the relay.
  QStringList preferenceWarnings;
  const Preferences preferences =
      LoadPreferences(PreferencesFilePath(settingsPath), &preferenceWarnings);
  for (const QString& warning : preferenceWarnings) {
    Err(warning + QLatin1Char('\n'));
  }

  // The port: "COMn" through the port map, or a device path opened as COM1 without one (no
  // file is written for it: a killed run leaves nothing behind).
  // MQTT publishing: publish.conf beside the port map.
  const QString publishConfigMap =
      options->portMapPath.isEmpty() ? windowFiles.PortMap : options->portMapPath;
  const QString portMapPath = publishConfigMap;
  QString device;
  int portIndex = 0;
  if (const std::optional<int> n = ComNumber(options->port)) {
    portIndex = *n;
  } else if (options->port.startsWith(QLatin1Char('/'))) {
    device = options->port;
    portIndex = 1;
  } else {
    return UsageError("not a port: " + options->port.toStdString() + " (COMn or /dev/...)");
  }

  const QString dataFolder = options->dataFolder.isEmpty()
                                 ? MapStoredFolder(GetText(settings.DataFolder))
                                 : QDir(options->dataFolder).absolutePath();

  ConversionState conversion(SetupAtStartup(settings));
  RecordingSession session(clock, settings, MakeLineConverter(settings, conversion));
  ConsoleHost host(isKorean);
  ConsoleAlarmHost alarmHost(host, settings);
  AlarmListener alarms(clock, settings, preferences, alarmHost);
  SamplePrinter printer(options->samples, isKorean);
  session.SetPortMapPath(portMapPath);
  session.SetDevice(device);
  session.SetDataFolder(dataFolder);
  session.SetKorean(isKorean);
  session.SetHost(&host);
  alarms.SetDataFolder(dataFolder);
  alarms.SetKorean(isKorean);
  alarms.AttachTo(session.Engine());
  session.AddListener(&printer);
  // Start, Stop and the clock between samples in the audit trail of the data folder.
  AuditTrailWriter audit(clock);
  audit.SetDataFolder(dataFolder);
  audit.SetKorean(isKorean);
  audit.SetFailureReport([&host](const QString& message) { host.ShowStatus(message); });
  AuditRecorder auditRecorder(audit, settings);
  auditRecorder.AttachTo(session);
  // MQTT publishing, when publish.conf or --publish names a broker: under the identity the
  // logger answers on its port (or --serial names), never the settings file's, which a fresh
  // installation shares with every other.
  LoggerSettings publishedLogger = settings;
  bool publishing = PublishingConfigured(publishConfigMap, options->publishUrl, host);
  if (publishing && !options->serial.isEmpty()) {
    SetText(publishedLogger.SerialNumber, options->serial);
  } else if (publishing) {
    const LoggerReadout readout =
        ReadLoggerConfiguration(options->port, publishConfigMap, isKorean);
    if (readout.reply) {
      ApplyConfigurationReply(*readout.reply, publishedLogger);
    } else {
      publishing = false;
      Err(Pick(texts::kPublishingOff, isKorean).arg(Pick(texts::kPublishNoReadout, isKorean)) +
          QStringLiteral(" (") + readout.problem.trimmed() + QStringLiteral(")\n"));
    }
  }
  const std::unique_ptr<RecordingPublisher> publisher =
      publishing ? RecordingPublisher::FromConfig(publishConfigMap, options->publishUrl, clock,
                                                  publishedLogger, host, isKorean)
                 : nullptr;
  if (publisher) {
    publisher->SetPreferences(preferences);  // the discovery of the alarmed channels
    publisher->SetAlarmCheck(&alarms);
    // Samples the broker has not acknowledged are sent again from the hour files.
    publisher->SetStore(dataFolder, &session.Engine());
  }
  session.AddListener(publisher.get());
  alarms.AddEventListener(publisher.get());
  QObject::connect(&session, &RecordingSession::portLost,
                   [](const QString& name, const QString& reason) {
                     Err(name + QStringLiteral(": ") + reason + QLatin1Char('\n'));
                   });
  QObject::connect(&session, &RecordingSession::portMapWarning,
                   [](const QString& warning) { Err(warning + QLatin1Char('\n')); });
  // Another recorder holds the data folder now: the session has stopped writing; so do we.
  bool lockLost = false;
  QObject::connect(&session, &RecordingSession::lockLost, [&lockLost] {
    lockLost = true;
    QCoreApplication::quit();
  });

  // Watched before the start takes the lock and writes the first header, so that no signal
  // leaves them behind.
  StopSignals stopSignals;
  if (!stopSignals.Install()) {
    Err(Pick(texts::kCannotWatchSignals, isKorean) + QLatin1Char('\n'));
    return 1;
  }
  switch (session.Start(portIndex, RecordingSession::StartOrder::PortFirst)) {
    case RecordingSession::StartResult::Started:
      break;
    case RecordingSession::StartResult::FolderBusy:
    case RecordingSession::StartResult::FolderUnusable:
      Err(session.StartProblem() + QLatin1Char('\n'));
      return 1;
    case RecordingSession::StartResult::NoPort:
      Err(Pick(texts::kDaq1OpenFailed, isKorean) + QStringLiteral(": ") +
          Pick(texts::kNoPortCom0, isKorean) + QLatin1Char('\n'));
      return 1;
    case RecordingSession::StartResult::PortFailed:
      Err(Pick(texts::kDaq1OpenFailed, isKorean) + QStringLiteral(": ") + session.StartProblem() +
          QLatin1Char('\n'));
      if (const QString refusal =
              SerialRefusalMessage(session.Port().Refusal(), session.Port().PortName(), isKorean);
          !refusal.isEmpty()) {
        Err(refusal + QLatin1Char('\n'));
      }
      return 1;
  }
  Err(Pick(texts::kLogFileIs, isKorean).arg(session.Engine().LogFilePath()) + QLatin1Char('\n'));
  host.ShowStatus(DateTimeText(clock.Now()) + Pick(texts::kRecordingStart, isKorean));

  QCoreApplication::exec();

  session.Stop();
  host.ShowStatus(DateTimeText(clock.Now()) + Pick(texts::kRecordingEnd, isKorean));
  // What the broker has not acknowledged yet goes out before the end, for a bounded time.
  if (publisher) {
    publisher->DeliverBeforeEnd(kDeliveryWait, true);
  }
  // The hour files' records and the event log's entries alike.
  const long long lost = session.Engine().RecordsLost() + alarms.EventLogLost();
  const long long taken = session.Engine().RecordsTaken() + alarms.EventLogEntries();
  if (lockLost) {
    return 1;
  }
  if (lost > 0) {
    Err(QString::number(lost) + Pick(texts::kRecordsOf, isKorean) + QString::number(taken) +
        Pick(texts::kRecordsNotWritten, isKorean) + QLatin1Char('\n'));
    return 1;
  }
  return 0;
}

}  // namespace qelvo::cli
