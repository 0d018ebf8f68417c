/*
 * Runs a libmosquitto client on its own thread and reports to the owning object's thread through
 * queued calls. Open configures the client and starts Run, which connects, turns the network loop
 * and retries after a growing pause. The library's callbacks record acknowledgements and errors
 * under the mutex, which Publish, Close and Reason share with them. Close must come before
 * destruction if pending messages and the DISCONNECT are to get their time.
 */
#include "publish/mqtt_connection.h"

#include <QFile>
#include <QMetaObject>
#include <QStringList>

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/bounded_file.h"

namespace qelvo {
namespace {

// The pause doubles after each wait: 1, 2, 4, 8, 16, 32, then 60, since the cap cuts 64.
constexpr std::chrono::seconds kFirstPause{1};
constexpr std::chrono::seconds kLongestPause{60};
// How long one turn of the network loop waits for the socket: also how soon a stop is seen.
constexpr int kLoopWaitMs = 100;
// Caps how many QoS 1 messages can be under way at once; further ones wait in the library's queue.
constexpr int kMaxInflight = 100;

// The library is set up once per process, and only by a run that publishes.
void InitLibraryOnce() {
  static std::once_flag once;
  std::call_once(once, [] { mosquitto_lib_init(); });
}

}  // namespace

MqttConnection::MqttConnection(BrokerOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {}

MqttConnection::~MqttConnection() {
  // The thread must be joined first, because Run uses client_ until it returns. Calls still queued
  // for this object are discarded by QObject's destructor.
  StopThread();
  if (client_ != nullptr) {
    mosquitto_destroy(client_);
  }
}

bool MqttConnection::Open(QString* error) {
  InitLibraryOnce();
  const QByteArray id = options_.clientId.toUtf8();
  // Passing this makes the object the self pointer that each callback casts back.
  client_ = mosquitto_new(id.constData(), options_.cleanSession, this);
  if (client_ == nullptr) {
    *error = QStringLiteral("cannot create an MQTT client: %1")
                 .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  // The application's own thread runs the loop; Publish only queues and wakes it.
  mosquitto_threaded_set(client_, true);
  mosquitto_int_option(client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  mosquitto_max_inflight_messages_set(client_, kMaxInflight);
  // The callbacks are set before the thread starts, so no event of the first connection is missed.
  mosquitto_connect_callback_set(client_, &MqttConnection::OnConnect);
  mosquitto_publish_callback_set(client_, &MqttConnection::OnPublish);
  mosquitto_message_callback_set(client_, &MqttConnection::OnMessage);
  mosquitto_log_callback_set(client_, &MqttConnection::OnLog);

  int rc = MOSQ_ERR_SUCCESS;
  if (!options_.willTopic.isEmpty()) {
    // The will travels in the CONNECT packet, so it has to be set before connecting. The last two
    // arguments are QoS 1 and retained.
    rc = mosquitto_will_set(client_, options_.willTopic.constData(),
                            static_cast<int>(options_.willPayload.size()),
                            options_.willPayload.constData(), 1, true);
    if (rc != MOSQ_ERR_SUCCESS) {
      *error = QStringLiteral("MQTT last will refused: %1").arg(mosquitto_strerror(rc));
      return false;
    }
  }
  if (!options_.username.isEmpty()) {
    const QByteArray user = options_.username.toUtf8();
    // A null password means that none is sent, while an empty but non-null one is sent as an empty
    // password.
    rc = mosquitto_username_pw_set(
        client_, user.constData(),
        options_.password.isNull() ? nullptr : options_.password.constData());
    if (rc != MOSQ_ERR_SUCCESS) {
      *error = QStringLiteral("MQTT login refused: %1").arg(mosquitto_strerror(rc));
      return false;
    }
  }
  if (options_.tls) {
    const QByteArray caFile = QFile::encodeName(options_.caFile);
    const QByteArray certFile = QFile::encodeName(options_.certFile);
    const QByteArray keyFile = QFile::encodeName(options_.keyFile);
    const bool clientCertificate = !certFile.isEmpty();
    // Either a CA file or the system directory is given, never both. The key is passed only
    // together with a certificate.
    rc = mosquitto_tls_set(client_, caFile.isEmpty() ? nullptr : caFile.constData(),
                           caFile.isEmpty() ? "/etc/ssl/certs" : nullptr,
                           clientCertificate ? certFile.constData() : nullptr,
                           clientCertificate ? keyFile.constData() : nullptr, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
      // The files given, for the reason.
      QStringList files;
      if (!options_.caFile.isEmpty()) {
        files << QStringLiteral("ca_file ") + EscapeControlCharacters(options_.caFile);
      }
      if (clientCertificate) {
        files << QStringLiteral("certfile ") + EscapeControlCharacters(options_.certFile)
              << QStringLiteral("keyfile ") + EscapeControlCharacters(options_.keyFile);
      }
      *error = files.isEmpty()
                   ? QStringLiteral("TLS set-up refused: %1").arg(mosquitto_strerror(rc))
                   : QStringLiteral("TLS set-up refused (%1): %2")
                         .arg(files.join(QStringLiteral(", ")),
                              QString::fromUtf8(mosquitto_strerror(rc)));
      return false;
    }
  }
  // The thread starts last, when the client is fully configured. After an earlier failure there is
  // no thread, and Close and StopThread return at once.
  thread_ = std::thread(&MqttConnection::Run, this);
  return true;
}

bool MqttConnection::Publish(const QByteArray& topic, const QByteArray& payload, int qos,
                             bool retain, int* messageIdOut) {
  int messageId = 0;
  const int rc =
      mosquitto_publish(client_, &messageId, topic.constData(), static_cast<int>(payload.size()),
                        payload.constData(), qos, retain);
  // A QoS 1 message is in the library's queue before it tries to send it, so "no
  // connection" still means taken: it goes out when the connection is back.
  const bool taken = rc == MOSQ_ERR_SUCCESS || (qos > 0 && rc == MOSQ_ERR_NO_CONN);
  if (messageIdOut != nullptr) {
    *messageIdOut = messageId;
  }
  if (taken && qos > 0) {
    // The lock is taken only after the library call: the callbacks lock the same non-recursive
    // mutex, so holding it across a call that runs one would deadlock.
    const std::lock_guard lock(mutex_);
    // The network thread can be faster than this one. If the acknowledgement of id 7 came first,
    // OnPublish left 7 in earlyAcknowledged_; erasing it here settles the message, which would
    // otherwise count as pending forever.
    if (earlyAcknowledged_.erase(messageId) == 0) {
      unacknowledged_.insert(messageId);
    }
  }
  return taken;
}

int MqttConnection::Unacknowledged() const {
  const std::lock_guard lock(mutex_);
  return static_cast<int>(unacknowledged_.size());
}

void MqttConnection::Close(std::chrono::milliseconds wait) {
  if (client_ == nullptr || !thread_.joinable()) {
    return;
  }
  // Without a connection no acknowledgement can be expected, so the wait is skipped. The wait
  // blocks the calling thread but still sees progress, because OnPublish updates the set directly
  // on the network thread.
  if (connected_) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [this] { return unacknowledged_.empty(); });
  }
  // Set before the disconnect, since that ends the loop in Run, which would otherwise report a
  // failure and connect again.
  closing_ = true;
  mosquitto_disconnect(client_);
  // The DISCONNECT packet goes out on the network thread's next turn.
  {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(500), [this] { return !accepted_.load(); });
  }
  StopThread();
  // Run reports no disconnected() after a deliberate close, so the flag is reset here.
  connected_ = false;
}

void MqttConnection::StopThread() {
  if (!thread_.joinable()) {
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    // Setting the flag under the mutex keeps Run from missing it between checking its condition
    // and falling asleep; the join could otherwise last a whole pause, up to 60 s.
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

// Reads options_ on the network thread without a lock, as OnConnect does, so the options must not
// change once the thread runs.
void MqttConnection::Run() {
  const QByteArray host = options_.host.toUtf8();
  std::chrono::seconds pause = kFirstPause;
  while (!stop_) {
    accepted_ = false;
    int rc = mosquitto_connect_async(client_, host.constData(), options_.port,
                                     options_.keepAliveSeconds);
    // The loop turns until the library reports an error or a stop is asked for. If connecting
    // fails at once, it is skipped and rc carries that failure to the report below.
    while (rc == MOSQ_ERR_SUCCESS && !stop_) {
      rc = mosquitto_loop(client_, kLoopWaitMs, 1);
    }
    // Reads the flag and clears it in one step: the old value decides the next pause, and the
    // cleared one releases the wait in Close.
    const bool wasAccepted = accepted_.exchange(false);
    changed_.notify_all();
    if (stop_ || closing_) {
      break;
    }
    const QString reason = Reason(rc);
    // connected_ is a plain bool that belongs to the object's thread, so it is changed there, just
    // before the signal, and slots see it already false.
    QMetaObject::invokeMethod(
        this,
        [this, reason] {
          connected_ = false;
          emit disconnected(reason);
        },
        Qt::QueuedConnection);
    if (wasAccepted) {
      // A connection that had worked and then broke is retried after 1 s, even if earlier failures
      // had raised the pause to 60 s.
      pause = kFirstPause;
    }
    std::unique_lock lock(mutex_);
    // A condition wait instead of a sleep lets StopThread cut the pause short.
    changed_.wait_for(lock, pause, [this] { return stop_.load(); });
    pause = std::min(pause * 2, kLongestPause);
  }
}

QString MqttConnection::Reason(int code) {
  QString detail;
  {
    const std::lock_guard lock(mutex_);
    detail = lastError_;
    // The detail is taken and cleared together, so an old error is not attached to a later
    // failure.
    lastError_.clear();
  }
  QString reason = code == MOSQ_ERR_ERRNO ? QString::fromLocal8Bit(std::strerror(errno))
                                          : QString::fromUtf8(mosquitto_strerror(code));
  if (!detail.isEmpty()) {
    reason += QStringLiteral(" (") + detail + QLatin1Char(')');
  }
  return reason;
}

void MqttConnection::OnConnect(mosquitto* client, void* self, int code) {
  auto* connection = static_cast<MqttConnection*>(self);
  if (code != 0) {
    const std::lock_guard lock(connection->mutex_);
    connection->lastError_ = QString::fromUtf8(mosquitto_connack_string(code));
    return;  // the loop ends with the refusal and reports it
  }
  connection->accepted_ = true;
  // Queued before the connected() signal lets anything be published on this connection.
  for (const QByteArray& topic : connection->options_.subscriptions) {
    mosquitto_subscribe(client, nullptr, topic.constData(), 1);
  }
  // Queued, because this runs on the network thread. accepted_ is set at once for Run, while
  // connected_ follows when the object's thread gets to it.
  QMetaObject::invokeMethod(
      connection,
      [connection] {
        connection->connected_ = true;
        emit connection->connected();
      },
      Qt::QueuedConnection);
}

void MqttConnection::OnPublish(mosquitto*, void* self, int messageId) {
  auto* connection = static_cast<MqttConnection*>(self);
  {
    const std::lock_guard lock(connection->mutex_);
    // An unknown id means that Publish has not noted it yet, so it is kept for Publish to find.
    if (connection->unacknowledged_.erase(messageId) == 0) {
      connection->earlyAcknowledged_.insert(messageId);
    }
  }
  connection->changed_.notify_all();
  QMetaObject::invokeMethod(
      connection, [connection, messageId] { emit connection->delivered(messageId); },
      Qt::QueuedConnection);
}

void MqttConnection::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
  auto* connection = static_cast<MqttConnection*>(self);
  const QByteArray topic(message->topic);
  // Both parts are copied because the library frees the message after the callback, before the
  // queued call runs. The explicit length keeps zero bytes in the payload, and an empty payload
  // stays empty.
  const QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
  const bool retained = message->retain;
  QMetaObject::invokeMethod(
      connection,
      [connection, topic, payload, retained] {
        emit connection->received(topic, payload, retained);
      },
      Qt::QueuedConnection);
}

void MqttConnection::OnLog(mosquitto*, void* self, int level, const char* text) {
  // Only errors are kept, each replacing the one before, so Reason reports the latest.
  if (level != MOSQ_LOG_ERR || text == nullptr) {
    return;
  }
  auto* connection = static_cast<MqttConnection*>(self);
  const std::lock_guard lock(connection->mutex_);
  connection->lastError_ = QString::fromUtf8(text);
}

}  // namespace qelvo
