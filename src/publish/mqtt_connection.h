#pragma once
// One connection to an MQTT broker through libmosquitto. The network side runs on a thread of
// its own (connecting, TLS, reading, writing, keep-alive), so that a slow or vanished broker
// never holds up the event loop; Publish only hands a message over and returns at once.
// What happens on the connection comes back to the object's thread as signals.
//
// A connection that fails or is refused is tried again after 1 s, then 2, 4 ... up to 60 s;
// the pause starts again at 1 s once a connection was accepted. QoS 1 messages that were
// handed over and not yet acknowledged when the connection broke are sent again, in order,
// when it is back.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace qelvo {

struct BrokerOptions {
  QString host;
  int port = 1883;
  bool tls = false;
  QString caFile;    // TLS: the certificate authority; empty: the system's
  QString certFile;  // TLS: the client's certificate and its private key; empty: none
  QString keyFile;
  QString clientId;
  QString username;  // empty: no login
  QByteArray password;
  QByteArray willTopic;  // sent by the broker, retained, if the connection dies
  QByteArray willPayload;
  // Subscribed to (QoS 1) at every connection, before anything is published on it.
  std::vector<QByteArray> subscriptions;
  int keepAliveSeconds = 30;
  // False: the broker keeps the session under the client id across disconnects (its
  // subscriptions, and the QoS 1 messages published on them meanwhile).
  bool cleanSession = true;
};

class MqttConnection : public QObject {
  Q_OBJECT

 public:
  explicit MqttConnection(BrokerOptions options, QObject* parent = nullptr);
  ~MqttConnection() override;  // stops at once; Close first for a clean goodbye

  // Sets the client up and starts the network thread; false with `error` when the library
  // refuses the options (a missing CA file, for instance).
  bool Open(QString* error);

  // Hands one message to the connection. True when taken: a QoS 1 message is then the
  // library's until the broker acknowledges it (`delivered`), across reconnects.
  // `messageId` gets the id that `delivered` names once the broker acknowledged it.
  bool Publish(const QByteArray& topic, const QByteArray& payload, int qos, bool retain,
               int* messageId = nullptr);

  // The broker accepted the connection and it has not broken since (as last reported).
  bool Connected() const { return connected_; }
  // QoS 1 messages handed over and not yet acknowledged.
  int Unacknowledged() const;

  // Waits up to `wait` for every handed message to be acknowledged, says goodbye to the
  // broker (its last will is then not sent) and stops the network thread.
  void Close(std::chrono::milliseconds wait);

 signals:
  void connected();
  // The connection could not be made, was refused or broke; `reason` is for the error log.
  void disconnected(const QString& reason);
  // The broker acknowledged the QoS 1 message `messageId`.
  void delivered(int messageId);
  // A message on one of the subscriptions; `retained` when the broker kept it from before.
  void received(const QByteArray& topic, const QByteArray& payload, bool retained);

 private:
  static void OnConnect(mosquitto* client, void* self, int code);
  static void OnPublish(mosquitto* client, void* self, int messageId);
  static void OnMessage(mosquitto* client, void* self, const mosquitto_message* message);
  static void OnLog(mosquitto* client, void* self, int level, const char* text);
  void Run();
  QString Reason(int code);
  void StopThread();

  BrokerOptions options_;
  mosquitto* client_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> closing_{false};   // Close said goodbye: the end is no failure
  std::atomic<bool> accepted_{false};  // this attempt's CONNACK was a success
  bool connected_ = false;             // on the object's thread

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::set<int> unacknowledged_;
  std::set<int> earlyAcknowledged_;  // acknowledged before Publish had noted the id
  QString lastError_;                // the library's latest error message, for the reason
};

}  // namespace qelvo
