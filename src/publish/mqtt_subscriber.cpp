#include "publish/mqtt_subscriber.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSysInfo>

#include <optional>

namespace qelvo {

MqttSubscriber::MqttSubscriber(PublishConfig config, QString clientId,
                               std::vector<QByteArray> topics, QObject* parent)
    : QObject(parent),
      config_(std::move(config)),
      clientId_(std::move(clientId)),
      topics_(std::move(topics)) {}

MqttSubscriber::~MqttSubscriber() { Close(std::chrono::milliseconds(0)); }

QString MqttSubscriber::DefaultClientId(const QString& role) {
  return QStringLiteral("qelvo-") + role + QLatin1Char('-') + QSysInfo::machineHostName();
}

QString MqttSubscriber::BrokerName() const {
  return config_.host + QLatin1Char(':') + QString::number(config_.port);
}

bool MqttSubscriber::Open(QString* error) {
  // The login, the password file, TLS and a client certificate as every client of
  // publish.conf takes them.
  std::optional<BrokerOptions> made = BrokerOptionsOf(config_, clientId_, error);
  if (!made) {
    return false;
  }
  BrokerOptions options = std::move(*made);
  options.subscriptions = topics_;
  options.cleanSession = false;
  connection_ = std::make_unique<MqttConnection>(std::move(options));
  connect(connection_.get(), &MqttConnection::connected, this, &MqttSubscriber::connected);
  connect(connection_.get(), &MqttConnection::disconnected, this, &MqttSubscriber::disconnected);
  connect(connection_.get(), &MqttConnection::received, this, &MqttSubscriber::received);
  if (!connection_->Open(error)) {
    connection_.reset();
    return false;
  }
  return true;
}

void MqttSubscriber::Close(std::chrono::milliseconds wait) {
  if (!connection_) {
    return;
  }
  connection_->Close(wait);
  // The network thread has stopped: what it received and queued for this thread is handed on
  // now, before the connection goes (the broker has its acknowledgement already).
  QCoreApplication::sendPostedEvents(connection_.get(), QEvent::MetaCall);
  connection_.reset();
}

}  // namespace qelvo
