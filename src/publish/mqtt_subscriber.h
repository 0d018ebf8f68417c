#pragma once
// A lasting subscription to topics of an MQTT broker: the broker address, login and TLS of
// publish.conf, QoS 1, and a persistent session under a client id of its own (clean session
// off), so that what is published while this client is away (its network, the broker's
// restart) waits at the broker and arrives when it is back. The connection (MqttConnection)
// runs on a thread of its own and tries again after a failure (1 s, 2, 4 ... up to 60 s);
// every message arrives as the signal `received` on the object's thread, in the broker's
// order.
//
// Delivery is at least once: a message may come twice (a reconnection before the broker saw
// its acknowledgement, a retained message again at each subscription), so a receiver keeps
// what it takes idempotent.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

#include "publish/mqtt_connection.h"
#include "publish/publish_config.h"

namespace qelvo {

class MqttSubscriber : public QObject {
  Q_OBJECT

 public:
  // `topics` are MQTT topic filters ("qelvo/+/sample"); `clientId` names the session.
  MqttSubscriber(PublishConfig config, QString clientId, std::vector<QByteArray> topics,
                 QObject* parent = nullptr);
  ~MqttSubscriber() override;

  // Reads the password file (if publish.conf names one), sets up TLS and starts connecting;
  // false with `error` when the password file or the TLS set-up is refused.
  bool Open(QString* error);
  // Says goodbye to the broker, which keeps the session for the next Open; every message
  // received until then is emitted before it returns.
  void Close(std::chrono::milliseconds wait = std::chrono::milliseconds(1000));

  bool Connected() const { return connection_ && connection_->Connected(); }
  const QString& ClientId() const { return clientId_; }
  // "host:port", for messages.
  QString BrokerName() const;

  // "qelvo-<role>-<host name>": a client id of its own for a subscriber on this PC, apart
  // from every recorder's ("qelvo-<host name>-<serial>").
  static QString DefaultClientId(const QString& role);

 signals:
  void connected();
  void disconnected(const QString& reason);
  // One message on a subscribed topic; `retained` when the broker kept it from before.
  void received(const QByteArray& topic, const QByteArray& payload, bool retained);

 private:
  PublishConfig config_;
  QString clientId_;
  std::vector<QByteArray> topics_;
  std::unique_ptr<MqttConnection> connection_;
};

}  // namespace qelvo
