#pragma once
// A real mosquitto broker on a free loopback port and a real subscriber, for the tests of
// publishing. The broker keeps its sessions on disk (persistence), so that a subscriber with a
// lasting session gets what was published while it was reconnecting after a broker restart.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>

#include <arpa/inet.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace qelvo::test {

// The path of the mosquitto broker, or empty when it is not installed.
inline QString MosquittoPath() {
  QString path = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
  if (path.isEmpty()) {
    path = QStandardPaths::findExecutable(
        QStringLiteral("mosquitto"),
        {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
  }
  return path;
}

// A loopback TCP port that nobody listens on at this moment.
inline int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

inline bool PortAcceptsConnections(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return ok;
}

// Polls `done` every 20 ms until it holds or `timeoutMs` has passed.
inline bool WaitUntil(int timeoutMs, const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) {
      return false;
    }
    QThread::msleep(20);
  }
  return true;
}

class Broker {
 public:
  // `folder` holds the configuration, the log and the persistence file; `extra` adds lines to
  // the listener (certificates).
  Broker(const QString& folder, int port, const QString& extra = {})
      : folder_(folder), port_(port), extra_(extra) {}
  ~Broker() { Stop(); }

  bool Start() {
    QFile config(QDir(folder_).filePath(QStringLiteral("mosquitto.conf")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      return false;
    }
    const passwd* user = ::getpwuid(::geteuid());
    QByteArray text = QStringLiteral(
                          "listener %1 127.0.0.1\nallow_anonymous true\n"
                          "persistence true\npersistence_location %2/\n"
                          "max_queued_messages 100000\n")
                          .arg(port_)
                          .arg(folder_)
                          .toUtf8();
    if (user != nullptr) {
      text += QByteArray("user ") + user->pw_name + '\n';  // no change of user under root
    }
    text += extra_.toUtf8();
    config.write(text);
    config.close();
    process_.setProgram(MosquittoPath());
    process_.setArguments({QStringLiteral("-c"), config.fileName()});
    process_.setStandardOutputFile(QDir(folder_).filePath(QStringLiteral("broker.log")),
                                   QIODevice::Append);
    process_.setStandardErrorFile(QDir(folder_).filePath(QStringLiteral("broker.log")),
                                  QIODevice::Append);
    process_.start();
    if (!process_.waitForStarted(5000)) {
      return false;
    }
    return WaitUntil(10000, [&] {
      return process_.state() == QProcess::Running && PortAcceptsConnections(port_);
    });
  }

  // SIGTERM: the broker saves its sessions and ends.
  void Stop() {
    if (process_.state() == QProcess::NotRunning) {
      return;
    }
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  QString Log() const {
    QFile f(QDir(folder_).filePath(QStringLiteral("broker.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  int Port() const { return port_; }

 private:
  QString folder_;
  int port_;
  QString extra_;
  QProcess process_;
};

struct Received {
  std::string topic;
  QByteArray payload;
  bool retained = false;
};

// A subscriber on libmosquitto's own thread; keeps every message it receives, in order.
class Subscriber {
 public:
  // `clientId` with a lasting session (clean session off) when not empty.
  explicit Subscriber(const std::string& clientId = {}) {
    mosquitto_lib_init();
    client_ = mosquitto_new(clientId.empty() ? nullptr : clientId.c_str(), clientId.empty(), this);
    mosquitto_connect_callback_set(client_, &Subscriber::OnConnect);
    mosquitto_message_callback_set(client_, &Subscriber::OnMessage);
    mosquitto_subscribe_callback_set(client_, &Subscriber::OnSubscribe);
    mosquitto_reconnect_delay_set(client_, 1, 1, false);
  }
  ~Subscriber() {
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, true);
    mosquitto_destroy(client_);
  }

  bool SetTls(const QString& caFile) {
    return mosquitto_tls_set(client_, caFile.toUtf8().constData(), nullptr, nullptr, nullptr,
                             nullptr) == MOSQ_ERR_SUCCESS;
  }

  // Connects and subscribes to `pattern` with QoS 1; true once the broker has confirmed.
  bool Subscribe(int port, const std::string& pattern, int timeoutMs = 10000) {
    pattern_ = pattern;
    if (mosquitto_connect_async(client_, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS ||
        mosquitto_loop_start(client_) != MOSQ_ERR_SUCCESS) {
      return false;
    }
    return WaitUntil(timeoutMs, [&] {
      const std::lock_guard lock(mutex_);
      return subscribed_;
    });
  }

  std::vector<Received> Messages() const {
    const std::lock_guard lock(mutex_);
    return messages_;
  }

  std::vector<Received> On(const std::string& topic) const {
    std::vector<Received> out;
    for (const Received& r : Messages()) {
      if (r.topic == topic) {
        out.push_back(r);
      }
    }
    return out;
  }

 private:
  static void OnConnect(mosquitto* client, void* self, int code) {
    auto* s = static_cast<Subscriber*>(self);
    if (code == 0) {
      mosquitto_subscribe(client, nullptr, s->pattern_.c_str(), 1);
    }
  }
  static void OnSubscribe(mosquitto*, void* self, int, int, const int*) {
    auto* s = static_cast<Subscriber*>(self);
    const std::lock_guard lock(s->mutex_);
    s->subscribed_ = true;
  }
  static void OnMessage(mosquitto*, void* self, const mosquitto_message* m) {
    auto* s = static_cast<Subscriber*>(self);
    const std::lock_guard lock(s->mutex_);
    s->messages_.push_back(
        {m->topic, QByteArray(static_cast<const char*>(m->payload), m->payloadlen), m->retain});
  }

  mosquitto* client_ = nullptr;
  std::string pattern_;
  mutable std::mutex mutex_;
  bool subscribed_ = false;
  std::vector<Received> messages_;
};

// Publishing test messages: a client on libmosquitto's own thread that publishes with QoS 1
// and waits for the broker's acknowledgement of each.
class Publisher {
 public:
  explicit Publisher(const std::string& clientId = {}) {
    mosquitto_lib_init();
    client_ = mosquitto_new(clientId.empty() ? nullptr : clientId.c_str(), true, this);
    mosquitto_connect_callback_set(client_, &Publisher::OnConnect);
    mosquitto_publish_callback_set(client_, &Publisher::OnPublish);
  }
  ~Publisher() {
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, true);
    mosquitto_destroy(client_);
  }

  bool Connect(int port, int timeoutMs = 10000) {
    if (mosquitto_connect_async(client_, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS ||
        mosquitto_loop_start(client_) != MOSQ_ERR_SUCCESS) {
      return false;
    }
    return WaitUntil(timeoutMs, [&] {
      const std::lock_guard lock(mutex_);
      return connected_;
    });
  }

  // True once the broker has acknowledged the message.
  bool Publish(const std::string& topic, const QByteArray& payload, bool retain = false,
               int timeoutMs = 10000) {
    int id = 0;
    if (mosquitto_publish(client_, &id, topic.c_str(), static_cast<int>(payload.size()),
                          payload.constData(), 1, retain) != MOSQ_ERR_SUCCESS) {
      return false;
    }
    return WaitUntil(timeoutMs, [&] {
      const std::lock_guard lock(mutex_);
      return acknowledged_.count(id) > 0;
    });
  }

 private:
  static void OnConnect(mosquitto*, void* self, int code) {
    auto* p = static_cast<Publisher*>(self);
    const std::lock_guard lock(p->mutex_);
    p->connected_ = code == 0;
  }
  static void OnPublish(mosquitto*, void* self, int id) {
    auto* p = static_cast<Publisher*>(self);
    const std::lock_guard lock(p->mutex_);
    p->acknowledged_.insert(id);
  }

  mosquitto* client_ = nullptr;
  mutable std::mutex mutex_;
  bool connected_ = false;
  std::set<int> acknowledged_;
};

}  // namespace qelvo::test
