#include "publish/recording_publisher.h"

#include <QSysInfo>
#include <QTimer>
#include <QUuid>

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

void LogConfigWarnings(const QStringList& warnings, RecordingHost& host) {
  for (const QString& warning : warnings) {
    host.LogError(QStringLiteral("PublishConfig"), warning);
  }
}

}  // namespace

bool PublishingConfigured(const QString& portMapPath, const QString& urlOverride,
                          RecordingHost& host) {
  QStringList warnings;
  const bool configured =
      LoadPublishConfig(PublishConfigPath(portMapPath), urlOverride, &warnings).has_value();
  if (!configured) {
    LogConfigWarnings(warnings, host);
  }
  return configured;
}

std::unique_ptr<RecordingPublisher> RecordingPublisher::FromConfig(
    const QString& portMapPath, const QString& urlOverride, const Clock& clock,
    const LoggerSettings& record0, RecordingHost& host, bool isKorean) {
  QStringList warnings;
  const std::optional<PublishConfig> config =
      LoadPublishConfig(PublishConfigPath(portMapPath), urlOverride, &warnings);
  LogConfigWarnings(warnings, host);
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
  statusTopic_ = Topic("status");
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
  clientId_ = config_.clientId.isEmpty() ? DefaultClientId(serial_) : config_.clientId;
  options.clientId = clientId_;
  options.username = config_.username;
  if (!config_.passwordFile.isEmpty()) {
    const std::optional<QByteArray> password = ReadPasswordFile(config_.passwordFile, error);
    if (!password) {
      return false;
    }
    options.password = *password;
  }
  // The broker's word after a crash: offline, and so no longer recording.
  options.willTopic = statusTopic_;
  options.willPayload = StatusPayload(PublisherState::kOffline, clientId_);
  // A second publisher on these topics shows in their status (retained, or live).
  options.subscriptions = {statusTopic_};
  connection_ = std::make_unique<MqttConnection>(std::move(options));
  connect(connection_.get(), &MqttConnection::connected, this, &RecordingPublisher::OnConnected);
  connect(connection_.get(), &MqttConnection::disconnected, this,
          &RecordingPublisher::OnDisconnected);
  connect(connection_.get(), &MqttConnection::received, this, &RecordingPublisher::OnStatusSeen);
  connect(connection_.get(), &MqttConnection::delivered, this, [this] {
    if (Waiting() > 0) {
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
    for (const Message* next = NextWaiting();
         next != nullptr && connection_->Publish(next->topic, next->payload, config_.qos, false);
         next = NextWaiting()) {
      PopNextWaiting();
    }
    connection_->Publish(statusTopic_, StatusPayload(PublisherState::kOffline, clientId_), 1, true);
  }
  connection_->Close(wait);
  connection_.reset();
}

// ---- the recording's stages ----

void RecordingPublisher::PortOpened() {
  recording_ = true;
  run_ = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
  samples_.SetRun(run_);
  AlarmEvent start;  // the alarm check starts afresh: normal
  start.kind = AlarmEventKind::kCleared;
  start.time = clock_.Now();
  for (int channel = 1; channel < kChannelCount; ++channel) {
    // Channel 1 always; another channel once it has a state.
    if (channel == 1 || !alarmStates_[static_cast<std::size_t>(channel)].isEmpty()) {
      start.channel = channel;
      PublishAlarmState(start);
    }
  }
  link_ = LinkState::kOk;  // the port has just opened
  discoveryFresh_ = false;
  PublishStatus();
  PublishConfiguration();
}

void RecordingPublisher::ListSample(const Sample& sample) {
  if (config_.homeAssistantDiscovery &&
      (!discoveryFresh_ || sample.millivolts != discoveryUnits_)) {
    PublishDiscovery(sample);
  }
  Send(sampleTopic_, samples_.Write(sample, record0_), false);
}

void RecordingPublisher::PublishDiscovery(const Sample& sample) {
  // From a sample: the units are those of its conversion. Again at each Start (the titles).
  discoveryFresh_ = true;
  discoveryUnits_ = sample.millivolts;
  QByteArray base = Topic("");
  base.chop(1);
  discovery_ = HomeAssistantDiscovery(base, record0_, sample);
  for (const RetainedMessage& message : discovery_) {
    PublishRetained(message.topic, message.payload);
  }
}

void RecordingPublisher::AlarmRaised(const AlarmEvent& event) {
  Send(alarmTopic_, samples_.WriteAlarm(event), true);
  if (event.IsAlarm() || event.kind == AlarmEventKind::kCleared) {
    PublishAlarmState(event);
  }
}

void RecordingPublisher::PublishAlarmState(const AlarmEvent& event) {
  if (event.channel < 1 || event.channel >= kChannelCount) {
    return;
  }
  // Once per episode and side: an alarm that goes on keeps its state and its start.
  QByteArray& last = alarmStates_[static_cast<std::size_t>(event.channel)];
  QByteArray state = AlarmStatePayload(event);
  if (state != last) {
    last = std::move(state);
    PublishRetained(AlarmStateTopic(event.channel), last);
  }
}

QByteArray RecordingPublisher::AlarmStateTopic(int channel) const {
  if (channel == 1) {
    return Topic("alarm/state");
  }
  return Topic("alarm/state/ch") + QByteArray::number(channel);
}

void RecordingPublisher::RepublishAlarmStates() {
  for (int channel = 1; channel < kChannelCount; ++channel) {
    const QByteArray& state = alarmStates_[static_cast<std::size_t>(channel)];
    if (!state.isEmpty()) {
      connection_->Publish(AlarmStateTopic(channel), state, 1, true);
    }
  }
}

void RecordingPublisher::RecordingEnded() {
  if (recording_) {
    recording_ = false;
    PublishStatus();
  }
}

// ---- the seal ledger's head ----

void RecordingPublisher::Sealed(const Seal& seal) {
  seal_ = QByteArray::fromStdString(seal.Json());
  PublishRetained(Topic("seal"), seal_);
}

void RecordingPublisher::LinkChanged(LinkState state) {
  link_ = state;
  if (recording_) {
    PublishStatus();
  }
}

QByteArray RecordingPublisher::StatusNow() const {
  return recording_ ? StatusPayload(PublisherState::kRecording, clientId_, link_, run_)
                    : StatusPayload(PublisherState::kStopped, clientId_);
}

void RecordingPublisher::PublishStatus() {
  QByteArray status = StatusNow();
  if (status != status_) {
    status_ = std::move(status);
    PublishRetained(statusTopic_, status_);
  }
}

void RecordingPublisher::OnStatusSeen(const QByteArray& topic, const QByteArray& payload) {
  if (topic != statusTopic_) {
    return;
  }
  const std::optional<OtherPublisher> other = OtherPublisherOf(payload, clientId_);
  if (!other || otherPublishers_.contains(other->clientId)) {
    return;
  }
  otherPublishers_.insert(other->clientId);  // said once for each
  const QString text = Pick(texts::kOtherPublisher, isKorean_)
                           .arg(QString::fromUtf8(Topic("#")), other->clientId, other->state);
  host_.ShowStatus(text);
  host_.LogError(kSource, text);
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

void RecordingPublisher::Send(QByteArray topic, QByteArray payload, bool event) {
  if (!connection_) {
    return;
  }
  if (config_.qos == 0) {
    if (Connected()) {
      connection_->Publish(topic, payload, 0, false);
    }
    return;  // at most once: nothing waits
  }
  if (Connected() && Waiting() == 0 && connection_->Publish(topic, payload, 1, false)) {
    return;
  }
  (event ? waitingEvents_ : waitingSamples_)
      .push_back({std::move(topic), std::move(payload), nextOrder_++});
  if (static_cast<long long>(Waiting()) > config_.queueLimit) {
    DropOldest();
  }
  if (Connected()) {
    Pump();
  }
}

const RecordingPublisher::Message* RecordingPublisher::NextWaiting() const {
  if (waitingSamples_.empty()) {
    return waitingEvents_.empty() ? nullptr : &waitingEvents_.front();
  }
  if (waitingEvents_.empty() || waitingSamples_.front().order < waitingEvents_.front().order) {
    return &waitingSamples_.front();
  }
  return &waitingEvents_.front();
}

void RecordingPublisher::PopNextWaiting() {
  const Message* next = NextWaiting();
  if (next == nullptr) {
    return;
  }
  if (!waitingEvents_.empty() && next == &waitingEvents_.front()) {
    waitingEvents_.pop_front();
  } else {
    waitingSamples_.pop_front();
  }
}

void RecordingPublisher::DropOldest() {
  // An alarm event tells more than any sample: samples go first.
  if (!waitingSamples_.empty()) {
    waitingSamples_.pop_front();
    ++samplesDroppedInOutage_;
  } else {
    waitingEvents_.pop_front();
    ++eventsDroppedInOutage_;
  }
  ++droppedTotal_;
  if (!queueFullReported_) {
    queueFullReported_ = true;
    const QString text = Pick(texts::kPublishQueueFull, isKorean_).arg(config_.queueLimit);
    host_.ShowStatus(text);
    host_.LogError(kSource, text);
  }
}

void RecordingPublisher::Pump() {
  int handed = 0;
  for (const Message* next = NextWaiting(); Connected() && next != nullptr && handed < kPumpBatch;
       next = NextWaiting()) {
    if (!connection_->Publish(next->topic, next->payload, 1, false)) {
      break;
    }
    PopNextWaiting();
    ++handed;
  }
  if (Connected() && Waiting() > 0 && !pumpScheduled_) {
    pumpScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
      pumpScheduled_ = false;
      Pump();
    });
  }
}

void RecordingPublisher::OnConnected() {
  // The status line first: the headless recorder then does not repeat it as an error-log line.
  const QString text = Pick(texts::kBrokerConnected, isKorean_).arg(BrokerName());
  host_.ShowStatus(text);
  if (outageReported_) {
    host_.LogError(kSource, text);
  }
  if (samplesDroppedInOutage_ + eventsDroppedInOutage_ > 0) {
    host_.LogError(kSource, Pick(texts::kPublishMessagesDropped, isKorean_)
                                .arg(samplesDroppedInOutage_)
                                .arg(eventsDroppedInOutage_));
  }
  outageReported_ = false;
  queueFullReported_ = false;
  samplesDroppedInOutage_ = 0;
  eventsDroppedInOutage_ = 0;
  status_ = StatusNow();
  connection_->Publish(statusTopic_, status_, 1, true);
  for (const RetainedMessage& message : discovery_) {
    connection_->Publish(message.topic, message.payload, 1, true);
  }
  RepublishAlarmStates();
  PublishConfiguration();
  if (!seal_.isEmpty()) {
    connection_->Publish(Topic("seal"), seal_, 1, true);
  }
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

bool SerialReadFromLogger(const LoggerSettings& record0) {
  SettingsRecords fresh;
  ApplyDefaults(fresh);
  const QString serial = GetText(record0.SerialNumber).trimmed();
  return !serial.isEmpty() && serial != GetText(fresh[0].SerialNumber).trimmed();
}

QString AttachPublisher(QObject& owner, RecordingEngine& engine, AlarmListener& alarms,
                        const QString& portMapPath, const Clock& clock,
                        const LoggerSettings& record0, RecordingHost& host, bool isKorean) {
  auto* existing = owner.findChild<RecordingPublisher*>(QString(), Qt::FindDirectChildrenOnly);
  if (existing != nullptr) {
    if (existing->Serial() == GetText(record0.SerialNumber).trimmed()) {
      engine.AddListener(existing);
      alarms.AddEventListener(existing);
      return QString();
    }
    engine.RemoveListener(existing);
    alarms.RemoveEventListener(existing);
    delete existing;  // "offline" under the old serial
  }
  if (!PublishingConfigured(portMapPath, QString(), host)) {
    return QString();
  }
  if (!SerialReadFromLogger(record0)) {
    return Pick(texts::kPublishingOff, isKorean)
        .arg(Pick(texts::kPublishNoReadoutWindow, isKorean));
  }
  std::unique_ptr<RecordingPublisher> publisher =
      RecordingPublisher::FromConfig(portMapPath, QString(), clock, record0, host, isKorean);
  if (publisher) {
    publisher->setParent(&owner);
    alarms.AddEventListener(publisher.get());
    engine.AddListener(publisher.release());
  }
  return QString();
}

void PublishConfigurationOf(QObject& owner) {
  if (auto* publisher =
          owner.findChild<RecordingPublisher*>(QString(), Qt::FindDirectChildrenOnly)) {
    publisher->PublishConfiguration();
  }
}

}  // namespace qelvo
