/*
 * Publishes a recording to an MQTT broker and catches up after an outage from the hour files.
 * Callbacks of the engine and the alarm check build the payloads: samples and events go through
 * Send, retained states through PublishRetained, their latest form held so that OnConnected can
 * repeat them. Above QoS 0, Send hands a message over at once or queues it; Pump drains the
 * hour-file segments in replay_ first, then the memory queues. Acknowledgements reach OnDelivered,
 * which moves the saved cursor and pumps on. SetStore gives the data folder and the engine, so it
 * comes before PortOpened.
 */
#include "publish/recording_publisher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

#include "core/texts.h"
#include "publish/publish_texts.h"
#include "record/recording_engine.h"

namespace qelvo {
namespace {

// Messages handed to the connection per turn of the event loop when a backlog drains.
constexpr int kPumpBatch = 500;
// QoS 1 messages handed over and not yet acknowledged, at most: the rest waits for
// acknowledgements (each one hands on), so that message ids are never reused while in flight.
constexpr int kWindow = 2000;
// Message ids are 16 bits: at the end, no more than this many may be in flight.
constexpr int kMostInFlight = 60000;
const QString kSource = QStringLiteral("MqttPublisher");
const Preferences kDefaultPreferences = Preferences::Defaults();

// Warnings go to the error log only, not to the status line: publishing may still work with them.
void LogConfigWarnings(const QStringList& warnings, RecordingHost& host) {
  for (const QString& warning : warnings) {
    host.LogError(QStringLiteral("PublishConfig"), warning);
  }
}

}  // namespace

// Loads the configuration just to see whether there is one. Its warnings are logged only when
// there is none: otherwise FromConfig loads the same file again and logs them, and each would
// appear twice.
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

// Null means that nothing is published, for one of two reasons: no configuration, which leaves at
// most logged warnings, or a connection that could not be opened, which is reported here in the
// status line and the error log. Callers need not report it again.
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

// For host "labpc" and serial "1234" the id is "qelvo-labpc-1234"; with a blank serial it is
// "qelvo-labpc". A broker drops the older of two clients with the same id, so the serial keeps two
// recorders on one PC from pushing each other off.
QString RecordingPublisher::DefaultClientId(const QString& serial) {
  QString id = QStringLiteral("qelvo-") + QSysInfo::machineHostName();
  if (!serial.trimmed().isEmpty()) {
    id += QLatin1Char('-') + serial.trimmed();
  }
  return id;
}

// The serial is taken once, here, and the topics are built from it. They stay with this logger
// even when record0_ later holds the readout of another one; PublishConfiguration compares the two
// for that reason.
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
  alarmStatesTopic_ = Topic("alarm/state/+");
}

RecordingPublisher::~RecordingPublisher() { Close(); }

QByteArray RecordingPublisher::Topic(const char* leaf) const {
  return TopicOfLogger(config_.topicPrefix, serial_, QLatin1StringView(leaf));
}

QString RecordingPublisher::BrokerName() const {
  return config_.host + QLatin1Char(':') + QString::number(config_.port);
}

// Sets up the connection and its signals; false with `error` filled when the options or the
// opening fail. clientId_ is settled first, because the last will carries it and OnStatusSeen
// later tells our own status from another publisher's by it.
bool RecordingPublisher::Open(QString* error) {
  clientId_ = config_.clientId.isEmpty() ? DefaultClientId(serial_) : config_.clientId;
  std::optional<BrokerOptions> made = BrokerOptionsOf(config_, clientId_, error, isKorean_);
  if (!made) {
    return false;
  }
  BrokerOptions options = std::move(*made);
  // The broker's word after a crash: offline, and so no longer recording.
  options.willTopic = statusTopic_;
  // An MQTT will is fixed when the client connects, so its payload cannot be changed during the
  // recording; it is the same "offline" that a clean Close publishes.
  options.willPayload = StatusPayload(PublisherState::kOffline, clientId_);
  // A second publisher on these topics shows in their status (retained, or live).
  options.subscriptions = {statusTopic_, alarmStatesTopic_};
  connection_ = std::make_unique<MqttConnection>(std::move(options));
  connect(connection_.get(), &MqttConnection::connected, this, &RecordingPublisher::OnConnected);
  connect(connection_.get(), &MqttConnection::disconnected, this,
          &RecordingPublisher::OnDisconnected);
  connect(connection_.get(), &MqttConnection::received, this, &RecordingPublisher::OnReceived);
  connect(connection_.get(), &MqttConnection::delivered, this, &RecordingPublisher::OnDelivered);
  if (!connection_->Open(error)) {
    // A null connection_ means "not publishing": Send, Pending and Close test for it and do
    // nothing.
    connection_.reset();
    return false;
  }
  return true;
}

// Safe to call twice, since the second call finds no connection; the destructor relies on that.
// The order matters: hand over what waits in memory, publish "offline", close with up to `wait`
// for acknowledgements, process those that came, then save the cursor.
void RecordingPublisher::Close(std::chrono::milliseconds wait) {
  if (!connection_) {
    return;
  }
  if (connection_->Connected()) {
    // Short of reusing a message id still in flight; the rest of the samples follow from the
    // hour files at the next start.
    for (const Message* next = NextWaiting();
         next != nullptr && connection_->Unacknowledged() < kMostInFlight &&
         Hand(next->topic, next->payload, next->mark);
         next = NextWaiting()) {
      // Popped only after Hand has accepted it: `next` points into the queue, so its topic and
      // payload must stay there during the call.
      PopNextWaiting();
    }
    connection_->Publish(statusTopic_, StatusPayload(PublisherState::kOffline, clientId_), 1, true);
  }
  connection_->Close(wait);
  // The acknowledgements that came meanwhile move the cursor before it is saved; nothing else
  // runs now (the destructor touches neither the settings nor the host).
  closing_ = true;
  // Only `delivered` stays connected. The posted events run below may then reach OnDelivered, but
  // no handler that would publish again or speak to the host.
  QObject::disconnect(connection_.get(), &MqttConnection::connected, this, nullptr);
  QObject::disconnect(connection_.get(), &MqttConnection::disconnected, this, nullptr);
  QObject::disconnect(connection_.get(), &MqttConnection::received, this, nullptr);
  // Acknowledgements posted to the connection but not yet dispatched would be lost with it.
  // Running them now lets the cursor pass those samples, which would otherwise be sent again at
  // the next start.
  QCoreApplication::sendPostedEvents(connection_.get(), QEvent::MetaCall);
  if (cursorKnown_) {
    SaveCursor();
  }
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
    if (HasAlarmState(channel)) {
      start.channel = channel;
      PublishAlarmState(start);
    } else if (QByteArray& state = alarmStates_[static_cast<std::size_t>(channel)];
               !state.isEmpty()) {
      // A channel no longer alarmed: its retained state of an earlier run goes (those of
      // earlier processes go as the broker hands them over, OnReceived).
      state.clear();
      // In MQTT an empty retained message deletes the one the broker keeps for the topic.
      PublishRetained(AlarmStateTopic(channel), QByteArray());
    }
  }
  if (Forwarding()) {
    StartForwarding();
  }
  link_ = LinkState::kOk;  // the port has just opened
  // The titles may have changed since the last run; the first sample of this one publishes the
  // discovery again.
  discoveryFresh_ = false;
  PublishStatus();
  PublishConfiguration();
}

// Called before the record is written, ListSample after it. Noting the position here gives the
// index of the coming record: with 120 whole records in the file (0 to 119) it is 120. Counted
// after the write, it would be one too high.
void RecordingPublisher::PlotSample(const Sample&) {
  // The record is appended to the engine's log file of this moment, after its last whole record.
  if (engine_ != nullptr && Forwarding()) {
    nextRecordFile_ = engine_->LogFilePath();
    nextRecordIndex_ = LogRecordCount(QFileInfo(nextRecordFile_).size());
  }
}

void RecordingPublisher::ListSample(const Sample& sample) {
  // Discovery waits for a sample because its units are those of the conversion; it is repeated
  // within a run only when the conversion switches between mV and temperature.
  if (config_.homeAssistantDiscovery &&
      (!discoveryFresh_ || sample.millivolts != discoveryUnits_)) {
    PublishDiscovery(sample);
  }
  std::optional<Mark> mark;
  // A mark ties the message to its record in the hour file. Without one, for a sample that was not
  // stored for instance, an acknowledgement moves no cursor, and a sample dropped from the queue
  // is gone for good.
  if (Forwarding() && cursorKnown_ && sample.stored && !nextRecordFile_.isEmpty()) {
    mark = Mark{{QDir(dataFolder_).relativeFilePath(nextRecordFile_), nextRecordIndex_},
                run_,
                sample.count};
  }
  // Used up: a later sample without its own PlotSample must not inherit this position.
  nextRecordFile_.clear();
  Send(sampleTopic_, samples_.Write(sample, record0_), false, std::move(mark));
}

void RecordingPublisher::PublishDiscovery(const Sample& sample) {
  // From a sample: the units are those of its conversion. Again at each Start (the titles).
  discoveryFresh_ = true;
  discoveryUnits_ = sample.millivolts;
  // Topic("") is "<prefix>/<serial>/"; without its final slash it is the base that the discovery
  // and the cursor's topic use.
  QByteArray base = Topic("");
  base.chop(1);
  // The alarms of the channels alarmed now (the defaults' channel 1 without preferences).
  const Preferences& preferences = preferences_ != nullptr ? *preferences_ : kDefaultPreferences;
  std::vector<int> alarmed;
  for (int channel = kFirstMeasuringChannel; channel <= kLastMeasuringChannel; ++channel) {
    if (preferences.Channels[static_cast<std::size_t>(channel)].Alarmed) {
      alarmed.push_back(channel);
    }
  }
  // Kept as well as published: the broker may be away now, and OnConnected sends the stored
  // messages again.
  discovery_ = HomeAssistantDiscovery(base, record0_, sample, alarmed);
  for (const RetainedMessage& message : discovery_) {
    PublishRetained(message.topic, message.payload);
  }
}

// Each event goes out as a message of its own; only an alarm or its clearing also changes the
// channel's retained state. Other kinds leave that state as it is.
void RecordingPublisher::AlarmRaised(const AlarmEvent& event) {
  Send(alarmTopic_, samples_.WriteAlarm(event), true);
  if (event.IsAlarm() || event.kind == AlarmEventKind::kCleared) {
    PublishAlarmState(event);
  }
}

void RecordingPublisher::PublishAlarmState(const AlarmEvent& event) {
  // The channel is used as an index below, so the range is checked first; the reference input has
  // no alarm state.
  if (event.channel < 1 || event.channel >= kChannelCount) {
    return;
  }
  // Once per episode and side: an alarm that goes on keeps its state and its start.
  QByteArray& last = alarmStates_[static_cast<std::size_t>(event.channel)];
  QByteArray state = AlarmStatePayload(event);
  // The new state is remembered even while the broker is away. PublishRetained then sends nothing,
  // and RepublishAlarmStates catches up from alarmStates_ on the next connection.
  if (state != last) {
    last = std::move(state);
    PublishRetained(AlarmStateTopic(event.channel), last);
  }
}

QByteArray RecordingPublisher::AlarmStateTopic(int channel) const {
  return Topic(AlarmStateLeaf(channel).constData());
}

// Channel 1 has a state in every run. For the others the alarm check decides; without one, a
// channel counts once an event has given it a state, so that its state goes back to normal at the
// next Start.
bool RecordingPublisher::HasAlarmState(int channel) const {
  if (channel == 1) {
    return true;
  }
  if (alarmCheck_ != nullptr) {
    return alarmCheck_->Alarmed(channel);
  }
  return !alarmStates_[static_cast<std::size_t>(channel)].isEmpty();
}

void RecordingPublisher::RepublishAlarmStates() {
  for (int channel = 1; channel < kChannelCount; ++channel) {
    const QByteArray& state = alarmStates_[static_cast<std::size_t>(channel)];
    if (!state.isEmpty()) {
      connection_->Publish(AlarmStateTopic(channel), state, 1, true);
    }
  }
}

// The first call after a Start does the work; further ones return at once. recording_ is cleared
// before PublishStatus, since StatusNow chooses between "recording" and "stopped" by it.
void RecordingPublisher::RecordingEnded() {
  if (!recording_) {
    return;
  }
  recording_ = false;
  // No alarm state outlives its recording: each says the recording ended.
  const QDateTime now = clock_.Now();
  for (int channel = 1; channel < kChannelCount; ++channel) {
    QByteArray& state = alarmStates_[static_cast<std::size_t>(channel)];
    if (!state.isEmpty()) {
      // The "ended" state stays in alarmStates_, so a reconnection after the Stop repeats it and
      // not the alarm from before.
      state = AlarmStateEndedPayload(channel, now);
      PublishRetained(AlarmStateTopic(channel), state);
    }
  }
  PublishStatus();
}

// ---- the seal ledger's head ----

void RecordingPublisher::Sealed(const Seal& seal) {
  // Held for OnConnected, which publishes the latest seal again after an outage.
  seal_ = QByteArray::fromStdString(seal.Json());
  PublishRetained(Topic("seal"), seal_);
}

void RecordingPublisher::LinkChanged(LinkState state) {
  // Remembered even between recordings, but published only during one: the "stopped" status
  // carries no link.
  link_ = state;
  if (recording_) {
    PublishStatus();
  }
}

QByteArray RecordingPublisher::StatusNow() const {
  return recording_ ? StatusPayload(PublisherState::kRecording, clientId_, link_, run_)
                    : StatusPayload(PublisherState::kStopped, clientId_);
}

// Publishes changes only. OnConnected goes around this comparison, because the last will may have
// replaced an unchanged status on the broker.
void RecordingPublisher::PublishStatus() {
  QByteArray status = StatusNow();
  if (status != status_) {
    status_ = std::move(status);
    PublishRetained(statusTopic_, status_);
  }
}

void RecordingPublisher::OnReceived(const QByteArray& topic, const QByteArray& payload,
                                    bool retained) {
  if (topic == statusTopic_) {
    OnStatusSeen(payload);
    return;
  }
  // A retained state of a channel 2..6 that is not alarmed, left by an earlier run: cleared.
  const QByteArray stem = alarmStatesTopic_.left(alarmStatesTopic_.size() - 1) + "ch";
  // Live messages are passed over, and so are empty payloads, which are how a state is cleared.
  // Before the first Start nothing is removed.
  if (!retained || payload.isEmpty() || !topic.startsWith(stem) || run_.isEmpty()) {
    return;
  }
  bool ok = false;
  const int channel = topic.mid(stem.size()).toInt(&ok);
  // The final comparison demands the exact spelling: "ch02" also parses as 2, but it is not the
  // topic of channel 2 and stays untouched.
  if (ok && channel >= 2 && channel < kChannelCount && !HasAlarmState(channel) &&
      topic == AlarmStateTopic(channel)) {
    PublishRetained(topic, QByteArray());
  }
}

// The subscription also brings back our own status; OtherPublisherOf returns nothing for that one.
void RecordingPublisher::OnStatusSeen(const QByteArray& payload) {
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

// Sends a sample or an event by the configured QoS. `event` chooses the queue, which decides what
// is dropped first; `mark` is the sample's record in the hour file, if it has one.
void RecordingPublisher::Send(QByteArray topic, QByteArray payload, bool event,
                              std::optional<Mark> mark) {
  if (!connection_) {
    return;
  }
  if (config_.qos == 0) {
    if (Connected()) {
      connection_->Publish(topic, payload, 0, false);
    }
    return;  // at most once: nothing waits
  }
  // The direct way is open only when nothing is ahead of this message, neither in memory nor in
  // the hour files' backlog; otherwise it would overtake older ones. If Hand refuses it, it joins
  // the queue like the rest.
  if (Connected() && Waiting() == 0 && replay_.empty() && Hand(topic, payload, mark)) {
    return;
  }
  (event ? waitingEvents_ : waitingSamples_)
      .push_back({std::move(topic), std::move(payload), nextOrder_++, std::move(mark)});
  if (static_cast<long long>(Waiting()) > config_.queueLimit) {
    DropOldest();
  }
  if (Connected()) {
    Pump();
  }
}

// The older of the two queue fronts by `order`, or null when both queues are empty. With samples 4
// and 7 and event 5 waiting, they leave as 4, 5, 7. The pointer holds only until that entry is
// popped.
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

// Makes room for one message. A sample with a mark is not lost: its record becomes part of replay_
// and is read back from the hour file. Samples without a mark, and events, are gone and are
// counted.
void RecordingPublisher::DropOldest() {
  // An alarm event tells more than any sample: samples go first.
  if (!waitingSamples_.empty()) {
    const std::optional<Mark> mark = std::move(waitingSamples_.front().mark);
    waitingSamples_.pop_front();
    if (mark) {
      // Its record waits in the hour file: it joins the backlog read from there.
      const bool joins = !replay_.empty() && !(replay_.size() == 1 && replaying_) &&
                         replay_.back().run == mark->run &&
                         replay_.back().endSample == mark->sample;
      if (joins) {
        replay_.back().to = {mark->position.file, mark->position.record + 1};
        replay_.back().endSample = mark->sample + 1;
      } else {
        replay_.push_back({mark->position,
                           {mark->position.file, mark->position.record + 1},
                           mark->run,
                           mark->sample,
                           mark->sample + 1});
      }
    } else {
      ++samplesDroppedInOutage_;
      ++droppedTotal_;
    }
  } else {
    waitingEvents_.pop_front();
    ++eventsDroppedInOutage_;
    ++droppedTotal_;
  }
  // Said once per outage; OnConnected rearms it.
  if (!queueFullReported_) {
    queueFullReported_ = true;
    const QString text = Pick(texts::kPublishQueueFull, isKorean_).arg(config_.queueLimit);
    host_.ShowStatus(text);
    host_.LogError(kSource, text);
  }
}

// Hands over at most kPumpBatch messages, then lets the event loop run. With 1200 waiting and
// acknowledgements keeping up, that makes turns of 500, 500 and 200.
void RecordingPublisher::Pump() {
  int handed = 0;
  // The hour files' backlog first, then what waits in memory, in order.
  if (!PumpReplay(handed)) {
    return;
  }
  for (const Message* next = NextWaiting(); Connected() && next != nullptr && handed < kPumpBatch &&
                                            connection_->Unacknowledged() < kWindow;
       next = NextWaiting()) {
    if (!Hand(next->topic, next->payload, next->mark)) {
      break;
    }
    PopNextWaiting();
    ++handed;
  }
  // With the window full no timer is set: the next acknowledgement calls Pump through OnDelivered.
  // pumpScheduled_ keeps several callers from each queuing a turn of their own.
  if (Connected() && Waiting() > 0 && !pumpScheduled_ && connection_->Unacknowledged() < kWindow) {
    pumpScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
      pumpScheduled_ = false;
      Pump();
    });
  }
}

// Reports the connection, then brings the broker up to date: first the retained states, as they
// are now and not as they were when the line broke, then the backlog through Pump.
void RecordingPublisher::OnConnected() {
  // The status line first: the headless recorder then does not repeat it as an error-log line.
  const QString text = Pick(texts::kBrokerConnected, isKorean_).arg(BrokerName());
  host_.ShowStatus(text);
  // Logged only as the end of an outage that was itself logged; an ordinary first connection shows
  // in the status line alone.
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

// One report per outage: further calls are ignored until OnConnected clears the flag.
void RecordingPublisher::OnDisconnected(const QString& reason) {
  if (outageReported_) {
    return;
  }
  outageReported_ = true;
  const QString text = Pick(texts::kBrokerUnreachable, isKorean_).arg(BrokerName(), reason);
  host_.ShowStatus(text);
  host_.LogError(kSource, text);
}

// ---- store and forward ----

void RecordingPublisher::SetStore(const QString& dataFolder, const RecordingEngine* engine) {
  engine_ = engine;
  if (dataFolder != dataFolder_) {
    // Another folder's hour files: its own cursor. What waits of the old one goes from memory
    // only (the old folder's cursor stays where its acknowledgements left it).
    if (cursorKnown_) {
      // Saved before dataFolder_ changes, because SaveCursor writes into the current folder.
      SaveCursor();
    }
    dataFolder_ = dataFolder;
    cursorKnown_ = false;
    inflight_.clear();
    replay_.clear();
    replaying_.reset();
    for (Message& waiting : waitingSamples_) {
      // A mark names a file relative to the old folder. Without it the sample is still sent from
      // memory, but its acknowledgement cannot move the new folder's cursor.
      waiting.mark.reset();
    }
  }
}

// Places the new run in the cursor and, at the first Start with this folder, turns the records not
// yet acknowledged into replay segments. `end` is where the hour files stop now, hence where this
// run's first record will stand.
void RecordingPublisher::StartForwarding() {
  QByteArray base = Topic("");
  base.chop(1);
  const QString topic = QString::fromUtf8(base);
  const RecordPosition end = EndOfHourFiles(dataFolder_);
  if (cursorKnown_) {
    // A later Start of the same publisher: what still waits stays in order before this run.
    cursor_.later.push_back({run_, end});
    SaveCursor();
    return;
  }
  cursorKnown_ = true;
  replay_.clear();
  replaying_.reset();
  QString problem;
  const std::optional<PublishCursor> loaded = LoadPublishCursor(dataFolder_, &problem);
  if (!problem.isEmpty()) {
    const QString text = Pick(texts::kPublishCursorDamaged, isKorean_).arg(problem);
    host_.ShowStatus(text);
    host_.LogError(kSource, text);
  }
  if (loaded && loaded->topic == topic) {
    // Every record after the acknowledged one, recording by recording, up to this run's start.
    RecordPosition from{loaded->at.file, loaded->at.record + 1};
    QByteArray run = loaded->run;
    long long first = loaded->sample + 1;
    // `later` lists the runs begun after the cursor's own, each with its first position. Example
    // in one file: cursor at record 9, sample 10 of run A, run B from record 20, files ending at
    // 50. That gives records 10 to 19 as A from sample 11, and 20 to 49 as B from sample 1.
    for (const PublishCursor::Later& later : loaded->later) {
      // A run that recorded nothing starts where the next one does and yields no segment. The
      // closing 0 is endSample, which DropOldest would otherwise match to extend a segment.
      if (from < later.first) {
        replay_.push_back({from, later.first, run, first, 0});
      }
      from = later.first;
      run = later.run;
      first = 1;
    }
    if (from < end) {
      replay_.push_back({from, end, run, first, 0});
    }
    cursor_ = *loaded;
  } else {
    // Nothing acknowledged yet: the cursor stands before this run's first record.
    cursor_ = PublishCursor{};
    cursor_.topic = topic;
    cursor_.run = run_;
    // One before the end, since reading resumes at the record after the cursor: with 50 records
    // the cursor is 49, and this run begins at 50.
    cursor_.at = end.file.isEmpty() ? RecordPosition{QStringLiteral("00000000/00.TLG"), -1}
                                    : RecordPosition{end.file, end.record - 1};
  }
  if (loaded && loaded->topic == topic) {
    cursor_.later.push_back({run_, end});
  }
  SaveCursor();
  if (Connected()) {
    Pump();
  }
}

// Hands one QoS 1 message to the connection. A marked one is noted in inflight_ under its message
// id, in the order of handing over, which OnDelivered depends on.
bool RecordingPublisher::Hand(const QByteArray& topic, const QByteArray& payload,
                              const std::optional<Mark>& mark) {
  int id = 0;
  if (!connection_->Publish(topic, payload, 1, false, &id)) {
    return false;
  }
  if (mark) {
    inflight_.push_back({id, *mark, false});
  }
  return true;
}

// Sends the hour files' backlog, segment by segment. True when none is left and the memory queues
// may follow; false when it had to stop, with the next turn already scheduled if only the batch
// limit was reached. `handed` is shared with Pump, so both together keep to one batch.
bool RecordingPublisher::PumpReplay(int& handed) {
  std::vector<HourFileReplay::Item> items;
  while (!replay_.empty()) {
    if (!Connected() || handed >= kPumpBatch || connection_->Unacknowledged() >= kWindow) {
      if (Connected() && !pumpScheduled_ && connection_->Unacknowledged() < kWindow) {
        pumpScheduled_ = true;
        QTimer::singleShot(0, this, [this] {
          pumpScheduled_ = false;
          Pump();
        });
      }
      return false;
    }
    const Segment& segment = replay_.front();
    // The reader lives across turns of the event loop; replayNumber_ continues the sample numbers
    // with it and restarts only with a new segment.
    if (!replaying_) {
      replaying_ = std::make_unique<HourFileReplay>(dataFolder_, segment.from, segment.to);
      replayNumber_ = segment.firstSample;
    }
    items.clear();
    // What both limits still allow: with 300 handed in this turn and 1900 unacknowledged, min(200,
    // 100) gives 100 records.
    const auto room = static_cast<std::size_t>(
        std::min(kPumpBatch - handed, kWindow - connection_->Unacknowledged()));
    if (!replaying_->Next(items, std::max<std::size_t>(room, 1))) {
      replaying_.reset();
      replay_.pop_front();
      continue;
    }
    for (const HourFileReplay::Item& item : items) {
      const long long number = replayNumber_++;
      Hand(sampleTopic_,
           ReplayedSamplePayload(item.record, number, replaying_->Header(), record0_, segment.run),
           Mark{item.position, segment.run, number});
      ++handed;
    }
  }
  return true;
}

// Acknowledgements may come out of order, but the cursor may pass a record only when all before it
// are acknowledged. With 5, 6 and 7 in flight, the one for 6 is just noted; the one for 5 then
// moves the cursor past both. An id without a mark, an alarm event's for instance, matches no
// entry.
void RecordingPublisher::OnDelivered(int messageId) {
  for (Inflight& sent : inflight_) {
    if (sent.id == messageId && !sent.acked) {
      sent.acked = true;
      break;
    }
  }
  bool moved = false;
  while (!inflight_.empty() && inflight_.front().acked) {
    const Mark& mark = inflight_.front().mark;
    cursor_.at = mark.position;
    cursor_.run = mark.run;
    cursor_.sample = mark.sample;
    // Runs whose first record the cursor has reached are no longer "later"; left in the list, they
    // would be cut into segments again at the next start.
    while (!cursor_.later.empty() && cursor_.later.front().first <= mark.position) {
      cursor_.later.erase(cursor_.later.begin());
    }
    inflight_.pop_front();
    moved = true;
  }
  if (closing_) {
    return;  // Close saves the cursor
  }
  if (moved) {
    ScheduleCursorSave();
  }
  if (Waiting() > 0 || !replay_.empty()) {
    Pump();
  }
}

// Several acknowledgements handled in one turn of the event loop lead to a single write of the
// cursor file.
void RecordingPublisher::ScheduleCursorSave() {
  if (cursorSaveScheduled_) {
    return;
  }
  cursorSaveScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    cursorSaveScheduled_ = false;
    SaveCursor();
  });
}

void RecordingPublisher::SaveCursor() {
  if (!cursorKnown_) {
    return;
  }
  QString error;
  if (SavePublishCursor(dataFolder_, cursor_, &error)) {
    // A successful save rearms the report, so a lasting failure is told once and a new one again.
    cursorFailureReported_ = false;
  } else if (!cursorFailureReported_ && !closing_) {
    cursorFailureReported_ = true;
    const QString text = Pick(texts::kPublishCursorUnwritable, isKorean_).arg(error);
    host_.ShowStatus(text);
    host_.LogError(kSource, text);
  }
}

// The connection's own count is needed as well: alarm events and retained states in flight have no
// entry in inflight_.
bool RecordingPublisher::Pending() const {
  return connection_ && (Waiting() > 0 || !replay_.empty() || !inflight_.empty() ||
                         connection_->Unacknowledged() > 0);
}

// Runs a nested event loop, because handing over and acknowledging need events to be processed;
// other events of the program are handled meanwhile too. It looks every 20 ms and gives up after
// `wait`.
bool RecordingPublisher::Deliver(std::chrono::milliseconds wait) {
  if (!Pending()) {
    return true;
  }
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (!Pending()) {
      loop.quit();
    }
  });
  QTimer::singleShot(wait, &loop, &QEventLoop::quit);
  check.start(20);
  loop.exec();
  return !Pending();
}

// With `whileAway` false it does not wait for a broker that is not connected, so that an exit is
// not held up; the undelivered rest is reported at once.
bool RecordingPublisher::DeliverBeforeEnd(std::chrono::milliseconds wait, bool whileAway) {
  if (!Pending()) {
    return true;
  }
  QElapsedTimer waited;
  waited.start();
  if ((whileAway || Connected()) && Deliver(wait)) {
    return true;
  }
  const QString text =
      Pick(texts::kPublishUndelivered, isKorean_).arg((waited.elapsed() + 500) / 1000);
  host_.ShowStatus(text);
  host_.LogError(kSource, text);
  return false;
}

// ---- the window's publisher ----

QString AttachPublisher(QObject& owner, RecordingEngine& engine, AlarmListener& alarms,
                        const QString& portMapPath, const Clock& clock,
                        const LoggerSettings& record0, const Preferences& preferences,
                        RecordingHost& host, bool isKorean, const QString& dataFolder) {
  auto* existing = owner.findChild<RecordingPublisher*>(QString(), Qt::FindDirectChildrenOnly);
  if (existing != nullptr) {
    if (existing->Serial() == GetText(record0.SerialNumber).trimmed()) {
      existing->SetAlarmCheck(&alarms);
      existing->SetStore(dataFolder, &engine);
      engine.AddListener(existing);
      alarms.AddEventListener(existing);
      return QString();
    }
    // Taken off both lists before the deletion, so that neither calls a deleted object.
    engine.RemoveListener(existing);
    alarms.RemoveEventListener(existing);
    delete existing;  // "offline" under the old serial
  }
  if (!PublishingConfigured(portMapPath, QString(), host)) {
    return QString();
  }
  if (!ReadoutNamedLogger(preferences, record0)) {
    return Pick(texts::kPublishingOff, isKorean)
        .arg(Pick(texts::kPublishNoReadoutWindow, isKorean));
  }
  std::unique_ptr<RecordingPublisher> publisher =
      RecordingPublisher::FromConfig(portMapPath, QString(), clock, record0, host, isKorean);
  if (publisher) {
    publisher->SetAlarmCheck(&alarms);
    publisher->SetStore(dataFolder, &engine);
    publisher->setParent(&owner);
    publisher->SetPreferences(preferences);
    alarms.AddEventListener(publisher.get());
    // From setParent on the owner deletes the publisher; the unique_ptr lets go here, or it would
    // be deleted twice.
    engine.AddListener(publisher.release());
  }
  return QString();
}

void DeliverBeforeExit(QObject& owner, std::chrono::milliseconds wait) {
  if (auto* publisher =
          owner.findChild<RecordingPublisher*>(QString(), Qt::FindDirectChildrenOnly)) {
    publisher->DeliverBeforeEnd(wait, false);
  }
}

// Does nothing without a publisher. With one, the configuration goes out only if its serial is
// still the publisher's own.
void PublishConfigurationOf(QObject& owner) {
  if (auto* publisher =
          owner.findChild<RecordingPublisher*>(QString(), Qt::FindDirectChildrenOnly)) {
    publisher->PublishConfiguration();
  }
}

}  // namespace qelvo
