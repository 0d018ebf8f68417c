// qelvo-cli record: records without a window, with the same engine as the window. One line
// per sample on standard output; every message on standard error. Ends after --samples N
// samples, or on SIGINT / SIGTERM, with every record already written.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>

#include "cli/cli.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/datetime.h"
#include "core/folders.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "core/texts.h"
#include "convert/conversion.h"
#include "link/acquisition_port.h"
#include "link/port_map.h"
#include "publish/recording_publisher.h"  // MQTT publishing
#include "record/alarm/alarm_listener.h"
#include "record/line_conversion.h"
#include "record/port_link.h"
#include "record/recording_engine.h"

namespace qelvo::cli {
namespace {

struct RecordOptions {
  QString settingsPath;
  QString dataFolder;
  QString portMapPath;
  std::optional<long long> samples;
  QString port;
  QString publishUrl;  // --publish: the broker for this run instead of publish.conf's
};

std::optional<RecordOptions> ParseRecordArgs(const Args& args, int& exitCode) {
  RecordOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--settings" || a == "--data" || a == "--samples" || a == "--ports" ||
        a == "--publish") {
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
  return o;
}

// SIGINT and SIGTERM end the event loop from the loop itself (a self-pipe), so that the
// recording ends between two samples.
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

class ConsoleHost final : public RecordingHost {
 public:
  void ShowStatus(const QString& text) override { Err(text + QLatin1Char('\n')); }
  void ClearStatus(const QString&) override {}
  void LogError(const QString& source, const QString& message) override {
    Err(source + QStringLiteral(" : ") + message + QLatin1Char('\n'));
  }
};

// The alarm check as the window runs it, with the interlock on and the delay of the settings
// record; its messages go to standard error with the engine's, there is no sound.
class ConsoleAlarmHost final : public AlarmHost {
 public:
  ConsoleAlarmHost(RecordingHost& host, const LoggerSettings& settings)
      : host_(host), settings_(settings) {}
  bool Interlock() const override { return true; }
  int RelayDelayMinutes() const override { return ClampRelayDelay(settings_.RelayDelayMin); }
  void ShowStatus(const QString& text) override { host_.ShowStatus(text); }

 private:
  RecordingHost& host_;
  const LoggerSettings& settings_;
};

// One line per sample: date-time text, channel 1, channel 2, reference value.
class SamplePrinter final : public RecordingListener {
 public:
  explicit SamplePrinter(std::optional<long long> limit) : limit_(limit) {}
  void CheckSample(const Sample& s) override {
    Out(DateTimeText(s.time) +
        QFormatC("\t%.1f\t%.1f\t%.6f\n", s.values[1], s.values[2], s.values[0]));
    std::fflush(stdout);
    if (limit_ && ++taken_ >= *limit_) {
      QCoreApplication::quit();
    }
  }

 private:
  std::optional<long long> limit_;
  long long taken_ = 0;
};

int RunRecord(const Args& args) {
  int exitCode = 0;
  const std::optional<RecordOptions> options = ParseRecordArgs(args, exitCode);
  if (!options) {
    return exitCode;
  }

  SettingsRecords records;
  const AppPaths windowFiles = AppPaths::OfWindowIn(QCoreApplication::applicationDirPath());
  const QString settingsPath =
      options->settingsPath.isEmpty() ? windowFiles.SettingsFile : options->settingsPath;
  if (!LoadSettings(settingsPath, records)) {
    if (!options->settingsPath.isEmpty()) {
      return UsageError("cannot read the settings file " + settingsPath.toStdString());
    }
    Err(QStringLiteral("no settings file %1: the defaults apply\n").arg(settingsPath));
  }
  LoggerSettings& settings = records[0];
  const bool isKorean = settings.English == 0;

  // The port: "COMn" through the port map, or a device path through a map of its own.
  QTemporaryDir privateMap;
  // MQTT publishing: publish.conf beside the port map (before a private map replaces it).
  const QString publishConfigMap =
      options->portMapPath.isEmpty() ? windowFiles.PortMap : options->portMapPath;
  QString portMapPath = publishConfigMap;
  int portIndex = 0;
  if (const std::optional<int> n = ComNumber(options->port)) {
    portIndex = *n;
  } else if (options->port.startsWith(QLatin1Char('/'))) {
    QString error;
    portMapPath = privateMap.filePath(QStringLiteral("ports.conf"));
    if (!privateMap.isValid() || !PortMap::WriteEntry(portMapPath, 1, options->port, &error)) {
      Err(QStringLiteral("cannot prepare the port %1: %2\n").arg(options->port, error));
      return 1;
    }
    portIndex = 1;
  } else {
    return UsageError("not a port: " + options->port.toStdString() + " (COMn or /dev/...)");
  }

  const QString dataFolder = options->dataFolder.isEmpty()
                                 ? MapStoredFolder(GetText(settings.DataFolder))
                                 : QDir(options->dataFolder).absolutePath();
  QDir().mkpath(dataFolder);

  SystemClock clock;
  ConversionState conversion(SetupAtStartup(settings));
  RecordingEngine engine(clock, settings, MakeLineConverter(settings, conversion));
  ConsoleHost host;
  ConsoleAlarmHost alarmHost(host, settings);
  AlarmListener alarms(clock, settings, alarmHost);
  SamplePrinter printer(options->samples);
  ComPort1 port;
  port.SetPortMapPath(portMapPath);
  PortLink<ComPort1> link(port, portIndex);
  engine.SetDataFolder(dataFolder);
  engine.SetKorean(isKorean);
  engine.SetHost(&host);
  engine.SetLink(&link);
  alarms.SetDataFolder(dataFolder);
  alarms.SetKorean(isKorean);
  alarms.SetLink(&link);
  engine.AddListener(&alarms);
  engine.AddListener(&printer);
  // MQTT publishing, when publish.conf or --publish names a broker.
  const std::unique_ptr<RecordingPublisher> publisher = RecordingPublisher::FromConfig(
      publishConfigMap, options->publishUrl, clock, settings, host, isKorean);
  engine.AddListener(publisher.get());

  QTimer timer1;
  timer1.setInterval(1000);
  QObject::connect(&timer1, &QTimer::timeout, [&] { engine.Tick(); });
  QObject::connect(&port, &ComPort1::lineAccepted, [&] { engine.LineArrived(port.LatestLine()); });
  QObject::connect(&port, &ComPort1::portLost, [&](const QString& name, const QString& reason) {
    Err(name + QStringLiteral(": ") + reason + QLatin1Char('\n'));
    engine.PortLost();
  });
  QObject::connect(&port, &ComPort1::portMapWarning,
                   [](const QString& warning) { Err(warning + QLatin1Char('\n')); });

  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
    Err(QStringLiteral("cannot watch for signals\n"));
    return 1;
  }
  QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&signalNotifier, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  engine.BeginRecording();
  Err(QStringLiteral("log file %1\n").arg(engine.LogFilePath()));
  const ComPort1::OpenResult opened = port.OpenAcquisitionPort(portIndex, [&] {
    host.ShowStatus(Pick(texts::kPortWasOpened, isKorean).arg(port.PortName()));
    engine.PortOpened();
    timer1.start();
  });
  if (opened != ComPort1::OpenResult::Opened) {
    Err(Pick(texts::kDaq1OpenFailed, isKorean) + QStringLiteral(": ") + port.LastError() +
        QLatin1Char('\n'));
    if (port.AccessDenied()) {
      Err(Pick(texts::kPortAccessDenied, isKorean).arg(port.PortName()) + QLatin1Char('\n'));
    }
    timer1.stop();
    return 1;
  }
  host.ShowStatus(DateTimeText(clock.Now()) + Pick(texts::kRecordingStart, isKorean));

  QCoreApplication::exec();

  timer1.stop();
  engine.EndRecording();
  port.CloseAcquisitionPort();
  host.ShowStatus(DateTimeText(clock.Now()) + Pick(texts::kRecordingEnd, isKorean));
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  ::close(signalPipe[0]);
  ::close(signalPipe[1]);
  return 0;
}

}  // namespace

QELVO_CLI_COMMAND("record",
                  "[--settings FILE] [--data DIR] [--samples N] [--ports FILE] "
                  "[--publish mqtt[s]://HOST[:PORT]] COMn|DEVICE",
                  RunRecord);

}  // namespace qelvo::cli
