// bench_archive: what the archive (qelvo-cli archive, the whole program as the user unit runs
// it) costs under a fleet of loggers, printed (never asserted).
//
// A mosquitto broker on a loopback port (started here), the archive as a child process
// subscribed to it, and a load generator in this process: N real MQTT publishers (one
// connection and client id each, MqttConnection as the recorders use it), each publishing a
// sample payload as the recorders write it (SamplePayloadWriter, six channels, titles) once a
// second with QoS 1, spread over the second. After a warm-up the archive's CPU time (user and
// system, from /proc/PID/stat) over the measured seconds is its share of one core; the broker's
// and this generator's shares and the load average are printed beside it. At the end the archive
// is stopped (SIGTERM) and its hour files are counted against what was published.
// Run: build/release/bin/bench_archive [--loggers N] [--seconds S] [--warmup S]
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/settings.h"
#include "publish/broker_helpers.h"
#include "publish/mqtt_connection.h"
#include "publish/publish_payloads.h"
#include "record/log_reader.h"
#include "recording_bench_setup.h"

using namespace qelvo;

namespace {

// User and system time of a process, in seconds.
double CpuSeconds(qint64 pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) {
    return 0;
  }
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double utime = 0;
  double stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) stime = std::stod(field);
  }
  return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::string LoadAverage() {
  std::ifstream f("/proc/loadavg");
  std::string a;
  std::string b;
  std::string c;
  f >> a >> b >> c;
  return a + " " + b + " " + c;
}

std::size_t ArchivedRecords(const QString& folder) {
  std::size_t n = 0;
  QDirIterator it(folder, {QStringLiteral("*.TLG")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    if (const std::optional<ParsedLogFile> parsed = ReadLogFile(it.next())) {
      n += parsed->records.size();
    }
  }
  return n;
}

struct Logger {
  QByteArray topic;
  LoggerSettings record0;
  std::unique_ptr<MqttConnection> connection;
  SamplePayloadWriter writer;
  qint64 nextMs = 0;
  int count = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int loggers = 100;
  int seconds = 60;
  int warmup = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--loggers") == 0) loggers = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--warmup") == 0) warmup = std::atoi(argv[i + 1]);
  }
  if (test::MosquittoPath().isEmpty()) {
    std::printf("mosquitto is not installed: nothing measured\n");
    return 0;
  }
  QTemporaryDir dir;
  const int port = test::FreeLoopbackPort();
  QDir().mkpath(dir.filePath(QStringLiteral("broker")));
  test::Broker broker(dir.filePath(QStringLiteral("broker")), port);
  if (!broker.Start()) {
    std::printf("the broker did not start\n");
    return 1;
  }
  QDir().mkpath(dir.filePath(QStringLiteral("archiver")));
  SaveSettingsFile(dir.filePath(QStringLiteral("archiver/qelvo.DAT")), bench::TypeKRecords());
  const QString archive = dir.filePath(QStringLiteral("archive"));
  QProcess archiver;
  archiver.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/qelvo-cli"));
  archiver.setArguments(
      {QStringLiteral("archive"), QStringLiteral("--subscribe"),
       QStringLiteral("mqtt://127.0.0.1:%1").arg(port), QStringLiteral("--data"), archive,
       QStringLiteral("--client-id"), QStringLiteral("bench-archive"), QStringLiteral("--settings"),
       dir.filePath(QStringLiteral("archiver/qelvo.DAT")), QStringLiteral("--ports"),
       dir.filePath(QStringLiteral("archiver/ports.conf"))});
  archiver.setStandardErrorFile(dir.filePath(QStringLiteral("archiver/archive.err")));
  archiver.start();
  if (!archiver.waitForStarted()) {
    std::printf("qelvo-cli archive did not start\n");
    return 1;
  }

  std::vector<Logger> fleet(static_cast<std::size_t>(loggers));
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < loggers; ++i) {
    Logger& l = fleet[static_cast<std::size_t>(i)];
    const QString serial = QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
    l.topic = (QStringLiteral("qelvo/") + serial + QStringLiteral("/sample")).toUtf8();
    l.record0 = bench::TypeKRecords()[0];
    for (int n = 1; n <= 6; ++n) {
      SetText(l.record0.ChannelTitle[n], QStringLiteral("%1 ch%2").arg(serial).arg(n));
    }
    BrokerOptions options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = port;
    options.clientId = QStringLiteral("qelvo-bench-") + serial;
    l.connection = std::make_unique<MqttConnection>(options);
    QString error;
    if (!l.connection->Open(&error)) {
      std::printf("publisher %d: %s\n", i, qPrintable(error));
      return 1;
    }
    l.nextMs = 1000 + i * 1000 / loggers;  // spread over the second
  }

  const qint64 endMs = 1000 + static_cast<qint64>(warmup + seconds) * 1000;
  std::size_t published = 0;
  double archiveStart = 0;
  double brokerStart = 0;
  double selfStart = 0;
  qint64 measureStartMs = -1;
  const qint64 brokerPid = [&] {
    // The broker is this process's child besides the archive: found by its command line.
    QDirIterator procs(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (procs.hasNext()) {
      const QString pidDir = procs.next();
      std::ifstream cmd((pidDir + QStringLiteral("/cmdline")).toStdString());
      std::string line((std::istreambuf_iterator<char>(cmd)), std::istreambuf_iterator<char>());
      if (line.find("mosquitto") != std::string::npos &&
          line.find(dir.path().toStdString()) != std::string::npos) {
        return QFileInfo(pidDir).fileName().toLongLong();
      }
    }
    return qint64{0};
  }();
  const std::string loadBefore = LoadAverage();
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (measureStartMs < 0 && now >= 1000 + static_cast<qint64>(warmup) * 1000) {
      measureStartMs = now;
      archiveStart = CpuSeconds(archiver.processId());
      brokerStart = brokerPid != 0 ? CpuSeconds(brokerPid) : 0;
      selfStart = CpuSeconds(QCoreApplication::applicationPid());
    }
    if (now >= endMs) {
      QCoreApplication::quit();
      return;
    }
    for (Logger& l : fleet) {
      if (now < l.nextMs) continue;
      Sample s;
      s.time = QDateTime::currentDateTime();
      s.count = ++l.count;
      s.values = {24.512, 100.0 + l.count % 10, 50.1, 40.2, 50.3, 60.4, 70.5};
      s.highAlarm = 150.0;
      if (l.connection->Publish(l.topic, l.writer.Write(s, l.record0), 1, false)) {
        ++published;
      }
      l.nextMs += 1000;
    }
  });
  tick.start(5);
  QCoreApplication::exec();
  const double wall = static_cast<double>(clock.elapsed() - measureStartMs) / 1000.0;
  const double archiveCpu = CpuSeconds(archiver.processId()) - archiveStart;
  const double brokerCpu = brokerPid != 0 ? CpuSeconds(brokerPid) - brokerStart : 0;
  const double selfCpu = CpuSeconds(QCoreApplication::applicationPid()) - selfStart;
  const std::string loadAfter = LoadAverage();
  for (Logger& l : fleet) {
    l.connection->Close(std::chrono::milliseconds(5000));
  }
  // Everything published reaches the archive's files.
  QElapsedTimer wait;
  wait.start();
  while (ArchivedRecords(archive) < published && wait.elapsed() < 30000) {
    QThread::msleep(200);
  }
  ::kill(static_cast<pid_t>(archiver.processId()), SIGTERM);
  archiver.waitForFinished(15000);
  const std::size_t archived = ArchivedRecords(archive);

  std::printf("archive of %d loggers at one sample a second each, QoS 1, broker on loopback\n",
              loggers);
  std::printf("measured %.1f s after a warm-up of %d s; load average %s before, %s after\n", wall,
              warmup, loadBefore.c_str(), loadAfter.c_str());
  std::printf("qelvo-cli archive: %.3f s CPU = %.2f %% of one core\n", archiveCpu,
              100.0 * archiveCpu / wall);
  std::printf("mosquitto: %.2f %% of one core; load generator: %.2f %% of one core\n",
              100.0 * brokerCpu / wall, 100.0 * selfCpu / wall);
  std::printf("samples published %zu, records archived %zu%s\n", published, archived,
              archived == published ? "" : "  (NOT ALL)");
  std::printf("archive exit code %d\n", archiver.exitCode());
  return 0;
}
