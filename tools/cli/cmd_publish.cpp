// qelvo-cli publish --forget SERIAL [--ports FILE] [--publish URL]: clears what a retired
// logger's recorders left retained on the MQTT broker of publish.conf (beside the port map, the
// window's unless --ports names one; --publish replaces its url): status, alarm/state and
// alarm/state/ch<N>, config, seal and the Home Assistant discovery configs, each by an empty
// retained message, which the broker takes for "keep nothing". Another logger's topics stay.
// Prints each topic cleared; exit 1 when the broker cannot be reached or does not confirm.
#include <QCoreApplication>
#include <QEventLoop>
#include <QSysInfo>
#include <QTimer>

#include <chrono>

#include "cli/cli.h"
#include "core/app_paths.h"
#include "core/texts.h"
#include "publish/mqtt_connection.h"
#include "publish/publish_config.h"
#include "publish/publish_payloads.h"
#include "publish/publish_texts.h"

namespace qelvo::cli {
namespace {

constexpr char kPublishUsage[] = "--forget SERIAL [--ports FILE] [--publish mqtt[s]://HOST[:PORT]]";
// How long the broker has to accept the connection, and to confirm the messages.
constexpr int kConnectMs = 10000;
constexpr std::chrono::milliseconds kConfirmWait{10000};

struct ForgetOptions {
  QString serial;
  QString portMapPath;
  QString url;
};

std::optional<ForgetOptions> ParseForgetArgs(const Args& args, int& exitCode) {
  ForgetOptions o;
  bool forget = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--forget" || a == "--ports" || a == "--publish") {
      if (i + 1 >= args.size()) {
        exitCode = UsageError("publish: " + a + " needs a value");
        return std::nullopt;
      }
      const QString value = QString::fromLocal8Bit(args[++i]);
      if (a == "--forget") {
        forget = true;
        o.serial = value.trimmed();
      } else if (a == "--ports") {
        o.portMapPath = value;
      } else {
        o.url = value;
      }
    } else {
      exitCode = UsageError("publish: unknown argument " + a + "; usage: qelvo-cli publish " +
                            kPublishUsage);
      return std::nullopt;
    }
  }
  if (!forget) {
    exitCode = UsageError(std::string("publish: usage: qelvo-cli publish ") + kPublishUsage);
    return std::nullopt;
  }
  if (o.serial.isEmpty()) {
    exitCode = UsageError("publish: --forget needs the logger's serial number");
    return std::nullopt;
  }
  if (!o.url.isEmpty()) {
    PublishConfig probe;
    QString error;
    if (!ParseBrokerUrl(o.url, probe, &error)) {
      exitCode = UsageError("publish: --publish: " + error.toStdString());
      return std::nullopt;
    }
  }
  return o;
}

int Run(const Args& args) {
  int exitCode = 0;
  const std::optional<ForgetOptions> options = ParseForgetArgs(args, exitCode);
  if (!options) {
    return exitCode;
  }
  const AppPaths windowFiles = AppPaths::OfWindowIn(QCoreApplication::applicationDirPath());
  const QString configPath = PublishConfigPath(
      options->portMapPath.isEmpty() ? windowFiles.PortMap : options->portMapPath);
  QStringList warnings;
  const std::optional<PublishConfig> config =
      LoadPublishConfig(configPath, options->url, &warnings);
  for (const QString& warning : warnings) {
    Err(warning + QLatin1Char('\n'));
  }
  if (!config) {
    return UsageError("publish: no broker: " + configPath.toStdString() +
                      " names no url= and no --publish was given");
  }
  // An id of its own: the recorders' id would take a running recorder's connection over.
  const QString clientId =
      (config->clientId.isEmpty() ? QStringLiteral("qelvo-") + QSysInfo::machineHostName()
                                  : config->clientId) +
      QStringLiteral("-forget");
  QString error;
  std::optional<BrokerOptions> brokerOptions = BrokerOptionsOf(*config, clientId, &error);
  if (!brokerOptions) {
    Err(Pick(texts::kPublishingOff, false).arg(error) + QLatin1Char('\n'));
    return 1;
  }
  const QString broker = config->host + QLatin1Char(':') + QString::number(config->port);
  MqttConnection connection(std::move(*brokerOptions));
  QEventLoop loop;
  QString reason;
  QObject::connect(&connection, &MqttConnection::connected, &loop, &QEventLoop::quit);
  // One attempt: a broker that refuses or cannot be reached is said at once.
  QObject::connect(&connection, &MqttConnection::disconnected, &loop,
                   [&reason, &loop](const QString& why) {
                     reason = why;
                     loop.quit();
                   });
  QTimer::singleShot(kConnectMs, &loop, &QEventLoop::quit);
  if (!connection.Open(&error)) {
    Err(Pick(texts::kPublishingOff, false).arg(error) + QLatin1Char('\n'));
    return 1;
  }
  loop.exec();
  if (!connection.Connected()) {
    Err(Pick(texts::kBrokerUnreachable, false)
            .arg(broker, reason.isEmpty() ? QStringLiteral("no answer") : reason) +
        QLatin1Char('\n'));
    return 1;
  }
  const std::vector<QByteArray> topics = RetainedTopicsOf(config->topicPrefix, options->serial);
  for (const QByteArray& topic : topics) {
    if (!connection.Publish(topic, QByteArray(), 1, true)) {
      Err(QStringLiteral("cannot clear ") + QString::fromUtf8(topic) + QLatin1Char('\n'));
      return 1;
    }
  }
  connection.Close(kConfirmWait);
  if (const int left = connection.Unacknowledged(); left > 0) {
    Err(QStringLiteral("the MQTT broker %1 did not confirm %2 of %3 cleared topics\n")
            .arg(broker)
            .arg(left)
            .arg(topics.size()));
    return 1;
  }
  for (const QByteArray& topic : topics) {
    Out(QString::fromUtf8(topic) + QLatin1Char('\n'));
  }
  return 0;
}

}  // namespace

QELVO_CLI_COMMAND("publish", kPublishUsage, Run);

}  // namespace qelvo::cli
