// qelvo-cli archive [--subscribe mqtt[s]://HOST[:PORT]] [--data DIR] [--topic PREFIX]
// [--client-id ID] [--settings FILE] [--ports FILE]: keeps every logger published on the
// broker in hour files of its own, DIR/<serial>/YYYYMMDD/HH.TLG (ArchiveStore), and the
// seals their recorders retain in DIR/<serial>/seals.jsonl, until SIGINT, SIGTERM or SIGHUP.
//
// It subscribes to <prefix>/+/sample and <prefix>/+/seal with QoS 1 in a session the broker
// keeps under its own client id (default "qelvo-archive-<host name>"), so what is published
// while it is away (a restart of its own, of the broker, a broken network) comes when it is
// back; replays from the recorders' hour files come the same way. The login, password file,
// TLS and topic prefix come from publish.conf beside the port map, the broker from
// --subscribe (or publish.conf's url= without it); DIR defaults to the folder "archive" in the
// settings' data folder. One archive at a time writes into DIR (a lock file in it). Messages go to
// standard error.
#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <optional>
#include <set>

#include "cli/cli.h"
#include "cli/stop_signals.h"
#include "core/app_paths.h"
#include "core/folders.h"
#include "core/settings.h"
#include "core/texts.h"
#include "publish/archive_store.h"
#include "publish/mqtt_subscriber.h"
#include "publish/publish_config.h"
#include "publish/publish_texts.h"
#include "publish/sample_payload_reader.h"
#include "record/recording_lock.h"

namespace qelvo::cli {
namespace {

constexpr char kUsage[] =
    "[--subscribe mqtt[s]://HOST[:PORT]] [--data DIR] [--topic PREFIX] [--client-id ID] "
    "[--settings FILE] [--ports FILE]";
constexpr char kLockFileName[] = "qelvo-archive.lock";
// Malformed messages of one logger told one by one; the rest are counted.
constexpr int kMalformedTold = 10;
constexpr int kFlushMs = 500;

struct ArchiveOptions {
  QString url;
  QString dataFolder;
  QString topic;
  QString clientId;
  QString settingsPath;
  QString portMapPath;
};

std::optional<ArchiveOptions> ParseArchiveArgs(const Args& args, int& exitCode) {
  ArchiveOptions o;
  exitCode = 2;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a != "--subscribe" && a != "--data" && a != "--topic" && a != "--client-id" &&
        a != "--settings" && a != "--ports") {
      UsageError(IsOption(a) ? "archive: unknown option " + a
                             : "archive: unexpected argument " + a);
      return std::nullopt;
    }
    if (i + 1 == args.size()) {
      UsageError("archive: " + a + " needs a value");
      return std::nullopt;
    }
    const QString value = QString::fromLocal8Bit(args[++i].c_str());
    if (a == "--subscribe") {
      o.url = value;
    } else if (a == "--data") {
      o.dataFolder = QDir(value).absolutePath();
    } else if (a == "--topic") {
      o.topic = value;
    } else if (a == "--client-id") {
      o.clientId = value;
    } else if (a == "--settings") {
      o.settingsPath = QDir(value).absolutePath();
    } else {
      o.portMapPath = QDir(value).absolutePath();
    }
  }
  PublishConfig probe;
  QString error;
  if (!o.url.isEmpty() && !ParseBrokerUrl(o.url, probe, &error)) {
    UsageError("archive: --subscribe: " + error.toStdString());
    return std::nullopt;
  }
  while (o.topic.endsWith(QLatin1Char('/'))) {
    o.topic.chop(1);
  }
  if (o.topic.contains(QLatin1Char('+')) || o.topic.contains(QLatin1Char('#'))) {
    UsageError("archive: --topic is a prefix of topics, without '+' or '#'");
    return std::nullopt;
  }
  return o;
}

// What the archive received, and the messages about it (each problem said once or a few
// times, never once per message of a flood).
class Archiver {
 public:
  Archiver(ArchiveStore& store, QByteArray prefix, bool isKorean)
      : store_(store), prefix_(std::move(prefix)), isKorean_(isKorean) {}

  void Receive(const QByteArray& topic, const QByteArray& payload) {
    const std::optional<LoggerTopic> logger = ParseLoggerTopic(topic, prefix_);
    if (!logger) {
      return;
    }
    const QString topicText = QString::fromUtf8(topic);
    const QString unsafe = UnsafeFolderNameReason(logger->serialBytes);
    if (!unsafe.isEmpty()) {
      ++refused_;
      if (unsafeTold_.insert(logger->serialBytes).second) {
        Err(Pick(texts::kArchiveUnsafeSerial, isKorean_).arg(Printable(topicText), unsafe) +
            QLatin1Char('\n'));
      }
      return;
    }
    if (logger->leaf == "sample") {
      Sample(logger->serialBytes, topicText, payload);
    } else if (logger->leaf == "seal" && !payload.isEmpty()) {
      QString error;
      const ArchiveStore::SealOutcome outcome =
          store_.AddSeal(logger->serialBytes, payload, &error);
      if (outcome == ArchiveStore::SealOutcome::kRefused) {
        Malformed(logger->serialBytes, topicText, error);
      } else if (outcome == ArchiveStore::SealOutcome::kFailed) {
        Err(Pick(texts::kArchiveWriteFailed, isKorean_)
                .arg(store_.LoggerFolder(logger->serialBytes) + QStringLiteral("/seals.jsonl"),
                     error) +
            QLatin1Char('\n'));
      }
    }
  }

  void Flush() {
    QStringList errors;
    store_.Flush(&errors);
    store_.SyncWritten(&errors);
    for (const QString& error : errors) {
      TellFailure(error);
    }
  }

  QString Summary() const {
    return Pick(texts::kArchiveSummary, isKorean_).arg(stored_).arg(duplicates_).arg(refused_);
  }

 private:
  void Sample(const QByteArray& serial, const QString& topic, const QByteArray& payload) {
    QString error;
    const std::optional<SampleMessage> sample = ReadSamplePayload(payload, &error);
    if (!sample) {
      Malformed(serial, topic, error);
      return;
    }
    const ArchiveStore::Result result = store_.AddSample(serial, *sample);
    switch (result.outcome) {
      case ArchiveStore::Outcome::kAppended:
      case ArchiveStore::Outcome::kHeld:
        ++stored_;
        if (loggers_.insert(serial).second) {
          Err(Pick(texts::kArchiveNewLogger, isKorean_)
                  .arg(QString::fromUtf8(serial), store_.LoggerFolder(serial)) +
              QLatin1Char('\n'));
        }
        break;
      case ArchiveStore::Outcome::kDuplicate:
        ++duplicates_;
        break;
      case ArchiveStore::Outcome::kRefused:
        ++refused_;
        break;
      case ArchiveStore::Outcome::kFailed:
        TellFailure(result.path + QStringLiteral(": ") + result.error);
        break;
    }
  }

  void Malformed(const QByteArray& serial, const QString& topic, const QString& error) {
    ++refused_;
    const int told = ++malformed_[serial];
    if (told <= kMalformedTold) {
      Err(Pick(texts::kArchiveMalformed, isKorean_).arg(topic, error) + QLatin1Char('\n'));
    }
    if (told == kMalformedTold) {
      Err(Pick(texts::kArchiveMoreMalformed, isKorean_).arg(topic) + QLatin1Char('\n'));
    }
  }

  // A failure is said when it is new, not at every sample while it lasts.
  void TellFailure(const QString& text) {
    if (text != lastFailure_) {
      lastFailure_ = text;
      const qsizetype colon = text.indexOf(QStringLiteral(": "));
      Err(Pick(texts::kArchiveWriteFailed, isKorean_).arg(text.left(colon), text.mid(colon + 2)) +
          QLatin1Char('\n'));
    }
  }

  // A topic from the network, with its control characters shown, not sent to the terminal.
  static QString Printable(QString text) {
    for (QChar& c : text) {
      if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
        c = QLatin1Char('?');
      }
    }
    return text;
  }

  ArchiveStore& store_;
  QByteArray prefix_;
  bool isKorean_;
  long long stored_ = 0;
  long long duplicates_ = 0;
  long long refused_ = 0;
  std::set<QByteArray> loggers_;
  std::set<QByteArray> unsafeTold_;
  std::map<QByteArray, int> malformed_;
  QString lastFailure_;
};

int Run(const Args& args) {
  int exitCode = 0;
  const std::optional<ArchiveOptions> options = ParseArchiveArgs(args, exitCode);
  if (!options) {
    return exitCode;
  }
  const AppPaths windowFiles = AppPaths::OfWindowIn(QCoreApplication::applicationDirPath());
  SettingsRecords records;
  const QString settingsPath =
      options->settingsPath.isEmpty() ? windowFiles.SettingsFile : options->settingsPath;
  if (!LoadSettings(settingsPath, records) && !options->settingsPath.isEmpty()) {
    return UsageError("archive: cannot read the settings file " + settingsPath.toStdString());
  }
  const bool isKorean = records[0].English == 0;
  QString dataFolder = options->dataFolder;
  if (dataFolder.isEmpty()) {
    dataFolder =
        QDir(MapStoredFolder(GetText(records[0].DataFolder))).filePath(QStringLiteral("archive"));
  }

  const QString portMap =
      options->portMapPath.isEmpty() ? windowFiles.PortMap : options->portMapPath;
  QStringList warnings;
  std::optional<PublishConfig> config =
      LoadPublishConfig(PublishConfigPath(portMap), options->url, &warnings);
  for (const QString& warning : warnings) {
    Err(warning + QLatin1Char('\n'));
  }
  if (!config) {
    return UsageError("archive: name the broker with --subscribe mqtt://HOST[:PORT] (or url= in " +
                      PublishConfigPath(portMap).toStdString() + ")");
  }
  if (!options->topic.isEmpty()) {
    config->topicPrefix = options->topic;
  }
  const QByteArray prefix = config->topicPrefix.toUtf8();

  if (!QDir().mkpath(dataFolder)) {
    Err(Pick(texts::kArchiveWriteFailed, isKorean).arg(dataFolder, QStringLiteral("no folder")) +
        QLatin1Char('\n'));
    return 1;
  }
  RecordingLock lock(QDir(dataFolder).filePath(QLatin1String(kLockFileName)));
  switch (lock.Take()) {
    case RecordingLock::Result::Taken:
      break;
    case RecordingLock::Result::Busy:
      Err(Pick(texts::kArchiveFolderBusy, isKorean).arg(dataFolder) +
          QStringLiteral(" (%1 %2)\n").arg(lock.HolderProgram()).arg(lock.HolderPid()));
      return 1;
    case RecordingLock::Result::Failed:
      Err(Pick(texts::kArchiveWriteFailed, isKorean)
              .arg(QDir(dataFolder).filePath(QLatin1String(kLockFileName)), lock.Error()) +
          QLatin1Char('\n'));
      return 1;
  }

  StopSignals stopSignals;
  if (!stopSignals.Install()) {
    Err(QStringLiteral("qelvo-cli: archive: cannot watch for SIGTERM\n"));
    return 1;
  }
  ArchiveStore store(dataFolder);
  Archiver archiver(store, prefix, isKorean);
  const std::vector<QByteArray> topics{prefix + "/+/sample", prefix + "/+/seal"};
  MqttSubscriber subscriber(*config,
                            options->clientId.isEmpty()
                                ? MqttSubscriber::DefaultClientId(QStringLiteral("archive"))
                                : options->clientId,
                            topics);
  QObject::connect(&subscriber, &MqttSubscriber::received,
                   [&](const QByteArray& topic, const QByteArray& payload, bool) {
                     archiver.Receive(topic, payload);
                   });
  QObject::connect(&subscriber, &MqttSubscriber::connected, [&] {
    Err(Pick(texts::kBrokerConnected, isKorean).arg(subscriber.BrokerName()) + QLatin1Char('\n'));
  });
  QObject::connect(&subscriber, &MqttSubscriber::disconnected, [&](const QString& reason) {
    Err(Pick(texts::kBrokerUnreachable, isKorean).arg(subscriber.BrokerName(), reason) +
        QLatin1Char('\n'));
  });
  QString error;
  if (!subscriber.Open(&error)) {
    Err(QStringLiteral("qelvo-cli: archive: ") + error + QLatin1Char('\n'));
    return 1;
  }
  Err(Pick(texts::kArchiveStarted, isKorean)
          .arg(dataFolder, QString::fromUtf8(topics[0] + ", " + topics[1])) +
      QLatin1Char('\n'));
  QTimer flush;
  QObject::connect(&flush, &QTimer::timeout, [&] { archiver.Flush(); });
  flush.start(kFlushMs);
  QCoreApplication::exec();
  flush.stop();
  subscriber.Close();
  // What arrived before the goodbye is stored too.
  QCoreApplication::processEvents();
  archiver.Flush();
  lock.Release();
  Err(archiver.Summary() + QLatin1Char('\n'));
  return 0;
}

}  // namespace

QELVO_CLI_COMMAND("archive", kUsage, Run);

}  // namespace qelvo::cli
