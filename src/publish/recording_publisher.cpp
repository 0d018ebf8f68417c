#include "publish/recording_publisher.h"

#include <QSysInfo>
#include <QTimer>

#include "publish/publish_texts.h"
#include "record/recording_engine.h"

namespace qelvo {
namespace {

// Messages handed to the connection per turn of the event loop when a backlog drains.
constexpr int kPumpBatch = 500;
const QString kSource = QStringLiteral("MqttPublisher");

// One topic level from the serial number: never empty, never a wildcard or a separator.
QString TopicLevel(QString text) {
  text = text.trimmed();
  for (QChar& c : text) {
    if (c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('#')) {
      c = QLatin1Char('_');
    }
  }
  return text.isEmpty() ? QStringLiteral("unknown") : text;
}

}  // namespace

std::unique_ptr<RecordingPublisher> RecordingPublisher::FromConfig(
    const QString& portMapPath, const QString& urlOverride, const Clock& clock,
    const LoggerSettings& record0, RecordingHost& host, bool isKorean) {
  QStringList warnings;
  const std::optional<PublishConfig> config =
      LoadPublishConfig(PublishConfigPath(portMapPath), urlOverride, &warnings);
  for (const QString& warning : warnings) {
    host.LogError(QStringLiteral("PublishConfig"), warning);
  }
  if (!config) {
    return nullptr;
  }
  auto publisher = std::make_unique<RecordingPublisher>(*config, clock, record0, host, isKorean);
  QString error;
  if (!publisher->Open(&error)) {
    host.ShowStatus(Pick(texts::kPublishingOff, isKorean).arg(error));
    host.LogError(kSource, error);
    return nullptr;
  }
  return publisher;
}

QString RecordingPublisher::DefaultClientId(const QString& serial) {
  QString id = QStringLiteral("qelvo-") + QSysInfo::machineHostName();
  if (!serial.trimmed().isEmpty()) {
    id += QLatin1Char('-') + serial.trimmed();
  }
  return id;
}

RecordingPublisher::RecordingPublisher(PublishConfig config, const Clock& clock,
                                       const LoggerSettings& record0, RecordingHost& host,
                                       bool isKorean)
    : config_(std::move(config)),
      clock_(clock),
      record0_(record0),
      host_(host),
      isKorean_(isKorean),
      serial_(GetText(record0.SerialNumber).trimmed()) {
  sampleTopic_ = Topic("sample");
  alarmTopic_ = Topic("alarm");
}

RecordingPublisher::~RecordingPublisher() { Close(); }

QByteArray RecordingPublisher::Topic(const char* leaf) const {
  return (config_.topicPrefix + QLatin1Char('/') + TopicLevel(serial_) + QLatin1Char('/') +
          QLatin1String(leaf))
      .toUtf8();
}

QString RecordingPublisher::BrokerName() const {
  return config_.host + QLatin1Char(':') + QString::number(config_.port);
}

bool RecordingPublisher::Open(QString* error) {
  BrokerOptions options;
  options.host = config_.host;
  options.port = config_.port;
  options.tls = config_.tls;
  options.caFile = config_.caFile;
  options.clientId = config_.clientId.isEmpty() ? DefaultClientId(serial_) : config_.clientId;
  options.username = config_.username;
  if (!config_.passwordFile.isEmpty()) {
    const std::optional<QByteArray> password = ReadPasswordFile(config_.passwordFile, error);
    if (!password) {
      return false;
    }
    options.password = *password;
  }
  options.willTopic = Topic("status");
  options.willPayload = "offline";
  connection_ = std::make_unique<MqttConnection>(std::move(options));
  connect(connection_.get(), &MqttConnection::connected, this, &RecordingPublisher::OnConnected);
  connect(connection_.get(), &MqttConnection::disconnected, this,
          &RecordingPublisher::OnDisconnected);
  connect(connection_.get(), &MqttConnection::delivered, this, [this] {
    if (!waiting_.empty()) {
      Pump();
    }
  });
  if (!connection_->Open(error)) {
    connection_.reset();
    return false;
  }
  return true;
}

void RecordingPublisher::Close(std::chrono::milliseconds wait) {
  if (!connection_) {
    return;
  }
  if (connection_->Connected()) {
    while (!waiting_.empty() &&
           connection_->Publish(waiting_.front().topic, waiting_.front().payload, config_.qos,
                                false)) {
      waiting_.pop_front();
    }
    connection_->Publish(Topic("status"), "offline", 1, true);
  }
  connection_->Close(wait);
  connection_.reset();
}

// ---- the recording's stages ----

void RecordingPublisher::PortOpened() {
  recording_ = true;
  PublishRetained(Topic("status/recording"), "recording");
  PublishConfiguration();
}

void RecordingPublisher::ListSample(const Sample& sample) {
  Send(sampleTopic_, samples_.Write(sample, record0_));
}

void RecordingPublisher::AlarmRaised(const AlarmEvent& event) {
  Send(alarmTopic_, AlarmPayload(event));
}

void RecordingPublisher::RecordingEnded() {
  if (recording_) {
    recording_ = false;
    PublishRetained(Topic("status/recording"), "stopped");
  }
}

void RecordingPublisher::PublishConfiguration() {
  // A readout of another logger is published under its own serial from the next Start on.
  if (GetText(record0_.SerialNumber).trimmed() == serial_) {
    PublishRetained(Topic("config"), ConfigPayload(record0_));
  }
}

// ---- messages ----

void RecordingPublisher::PublishRetained(const QByteArray& topic, const QByteArray& payload) {
  // Away from the broker the latest state is published when it is back (OnConnected).
  if (Connected()) {
    connection_->Publish(topic, payload, 1, true);
  }
}

void RecordingPublisher::Send(QByteArray topic, QByteArray payload) {
  if (!connection_) {
    return;
  }
  if (config_.qos == 0) {
    if (Connected()) {
      connection_->Publish(topic, payload, 0, false);
    }
    return;  // at most once: nothing waits
  }
  if (Connected() && waiting_.empty() && connection_->Publish(topic, payload, 1, false)) {
    return;
  }
  waiting_.push_back({std::move(topic), std::move(payload)});
  if (static_cast<long long>(waiting_.size()) > config_.queueLimit) {
    waiting_.pop_front();
    ++droppedTotal_;
    if (droppedInOutage_++ == 0) {
      const QString text = Pick(texts::kPublishQueueFull, isKorean_).arg(config_.queueLimit);
      host_.ShowStatus(text);
      host_.LogError(kSource, text);
    }
  }
  if (Connected()) {
    Pump();
  }
}

void RecordingPublisher::Pump() {
  int handed = 0;
  while (Connected() && !waiting_.empty() && handed < kPumpBatch) {
    const Message& next = waiting_.front();
    if (!connection_->Publish(next.topic, next.payload, 1, false)) {
      break;
    }
    waiting_.pop_front();
    ++handed;
  }
  if (Connected() && !waiting_.empty() && !pumpScheduled_) {
    pumpScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
      pumpScheduled_ = false;
      Pump();
    });
  }
}

void RecordingPublisher::OnConnected() {
  const QString text = Pick(texts::kBrokerConnected, isKorean_).arg(BrokerName());
  if (outageReported_) {
    host_.LogError(kSource, text);
  }
  host_.ShowStatus(text);
  if (droppedInOutage_ > 0) {
    host_.LogError(kSource, Pick(texts::kPublishSamplesDropped, isKorean_).arg(droppedInOutage_));
  }
  outageReported_ = false;
  droppedInOutage_ = 0;
  connection_->Publish(Topic("status"), "online", 1, true);
  connection_->Publish(Topic("status/recording"), recording_ ? "recording" : "stopped", 1, true);
  PublishConfiguration();
  Pump();
}

void RecordingPublisher::OnDisconnected(const QString& reason) {
  if (outageReported_) {
    return;
  }
  outageReported_ = true;
  const QString text = Pick(texts::kBrokerUnreachable, isKorean_).arg(BrokerName(), reason);
  host_.ShowStatus(text);
  host_.LogError(kSource, text);
}

// ---- the window's publisher ----

void AttachPublisher(QObject& owner, RecordingEngine& engine, AlarmListener& alarms,
                     const QString& portMapPath, const Clock& clock, const LoggerSettings& record0,
                     RecordingHost& host, bool isKorean) {
  auto* existing = owner.findChild<RecordingPublisher*>(QString(), Qt::FindDirectChildrenOnly);
  if (existing != nullptr) {
    if (existing->Serial() == GetText(record0.SerialNumber).trimmed()) {
      engine.AddListener(existing);
      alarms.AddEventListener(existing);
      return;
    }
    engine.RemoveListener(existing);
    alarms.RemoveEventListener(existing);
    delete existing;  // "offline" under the old serial
  }
  std::unique_ptr<RecordingPublisher> publisher =
      RecordingPublisher::FromConfig(portMapPath, QString(), clock, record0, host, isKorean);
  if (publisher) {
    publisher->setParent(&owner);
    alarms.AddEventListener(publisher.get());
    engine.AddListener(publisher.release());
  }
}

void PublishConfigurationOf(QObject& owner) {
  if (auto* publisher =
          owner.findChild<RecordingPublisher*>(QString(), Qt::FindDirectChildrenOnly)) {
    publisher->PublishConfiguration();
  }
}

}  // namespace qelvo
