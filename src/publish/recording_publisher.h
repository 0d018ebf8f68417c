#pragma once
// Publishes a recording to an MQTT broker: a listener on the recording engine, shared by the
// window and the headless recorder. Under `<prefix>/<serial number>/`:
//
//   sample            one JSON object per sample (QoS of publish.conf)
//   alarm             one JSON object per event the event log writes, its text in English:
//                     the alarm check's own events (AlarmEventListener), never decided again
//   status            retained state: recording (with the logger's line, as the status line
//                     reports it, and the run), stopped, offline; the last will is offline,
//                     so that after a crash no retained topic says it is recording. Each
//                     status names its client id: a status of another client on these topics
//                     is reported once per client (a second publisher of the same logger)
//   alarm/state       retained "normal" / "high" / "low" of channel 1 with the limit and since
//                     when, "ended" after the recording's clean end; alarm/state/chN the same
//                     of each alarmed channel N 2..6 (at Start the others' are cleared)
//   config            retained: model, serial, types and ranges (at Start, after a readout)
//   seal              retained: the newest seal of the hour files as the engine wrote it into
//                     the ledger (Seal::Json), the chain's head; published again when the
//                     broker is back
//
// With discovery=homeassistant, retained discovery messages under homeassistant/ describe the
// logger's sensors to Home Assistant, made from the first sample of each recording (and again
// when a sample's units differ).
//
// Publishing never holds up a sample: messages are handed to the connection's own thread.
// While the broker cannot be reached, QoS 1 samples and alarm events wait in memory and go
// out in the order they came, up to the bound of publish.conf; past it the oldest sample is
// dropped, an alarm event only when no sample is left to drop. A broker that is away or
// refuses the login is reported once (status line, error log) until it is back, with the
// samples and the events dropped meanwhile counted apart.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QSet>

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "core/texts.h"
#include "publish/mqtt_connection.h"
#include "publish/publish_config.h"
#include "publish/publish_payloads.h"
#include "publish/recording_publisher_cursor.h"
#include "record/alarm/alarm_listener.h"
#include "record/recording_listener.h"

namespace qelvo {

class RecordingEngine;

class RecordingPublisher final : public QObject,
                                 public RecordingListener,
                                 public AlarmEventListener {
  Q_OBJECT

 public:
  // The publisher of this run: publish.conf in the folder of `portMapPath`, its url replaced
  // by `urlOverride` when given. Nothing, and no call into the MQTT library, when neither
  // names a broker; nothing either when the set-up is refused (a password file others may
  // read, a missing CA file), which is reported through `host`.
  static std::unique_ptr<RecordingPublisher> FromConfig(const QString& portMapPath,
                                                        const QString& urlOverride,
                                                        const Clock& clock,
                                                        const LoggerSettings& record0,
                                                        RecordingHost& host, bool isKorean);

  // `record0` (titles, limits, serial) and `host` must outlive the listener's calls; the
  // destructor touches neither.
  RecordingPublisher(PublishConfig config, const Clock& clock, const LoggerSettings& record0,
                     RecordingHost& host, bool isKorean);
  ~RecordingPublisher() override;  // Close

  // Connects in the background; false with `error` when the set-up is refused.
  bool Open(QString* error);
  // A clean end: "offline", a wait of up to `wait` for what was handed over, goodbye.
  void Close(std::chrono::milliseconds wait = std::chrono::seconds(2));

  // The recording's stages.
  void PortOpened() override;
  // Where the sample's record will go (store and forward).
  void PlotSample(const Sample& sample) override;
  // The sample goes out before the alarm check of the same sample raises anything.
  void ListSample(const Sample& sample) override;
  void RecordingEnded() override;
  void LinkChanged(LinkState state) override;
  // The seal ledger's newest entry.
  void Sealed(const Seal& seal) override;

  // An entry of the event log (an alarm, the port lost or back).
  void AlarmRaised(const AlarmEvent& event) override;

  // The alarm check whose alarmed channels have a retained state (alarm/state/ch<N>); without
  // one, channel 1 and the channels that had an alarm event.
  void SetAlarmCheck(const AlarmListener* alarms) { alarmCheck_ = alarms; }

  // Store and forward (QoS 1): the data folder whose hour files hold the samples and the
  // engine that writes them (where each sample's record went). Set before the first Start;
  // without them samples that could not be delivered wait in memory only.
  void SetStore(const QString& dataFolder, const RecordingEngine* engine);
  // Runs the event loop until everything handed over was acknowledged (the hour files'
  // backlog included) or `wait` has passed; false when something is left (it follows from the
  // hour files at the next start).
  bool Deliver(std::chrono::milliseconds wait);
  // Samples and events not yet acknowledged, the backlog of the hour files included.
  bool Pending() const;
  // The end of a recorder: Deliver for up to `wait` (while the broker is away too when
  // `whileAway`, else only while it is connected); what is left is said in the status line and
  // the error log. True when everything was delivered.
  bool DeliverBeforeEnd(std::chrono::milliseconds wait, bool whileAway);

  // The logger's configuration, retained (after a readout).
  void PublishConfiguration();

  // Which channels are alarmed, for the discovery's alarm entities (default: the defaults'
  // channel 1); read at each discovery, so it must outlive the publisher.
  void SetPreferences(const Preferences& preferences) { preferences_ = &preferences; }

  // "<prefix>/<serial>/<leaf>".
  QByteArray Topic(const char* leaf) const;
  const QString& Serial() const { return serial_; }
  const PublishConfig& Config() const { return config_; }
  bool Connected() const { return connection_ && connection_->Connected(); }
  // The id of the recording since the latest Start (a new one at each Start).
  const QByteArray& Run() const { return run_; }
  // Messages waiting for the broker, and those dropped past the bound since the start.
  std::size_t Waiting() const { return waitingSamples_.size() + waitingEvents_.size(); }
  // Hour-file segments still to replay.
  std::size_t ReplaySegments() const { return replay_.size(); }
  long long Dropped() const { return droppedTotal_; }

  // The default client id: "qelvo-<host name>-<serial>".
  static QString DefaultClientId(const QString& serial);

 private:
  // A sample's record in the hour files, its run and number.
  struct Mark {
    RecordPosition position;
    QByteArray run;
    long long sample = 0;
  };
  struct Message {
    QByteArray topic;
    QByteArray payload;
    long long order = 0;  // the order of hand-over across both queues
    std::optional<Mark> mark;
  };
  // Records of the hour files still to send: [from, to), numbered from `firstSample`.
  struct Segment {
    RecordPosition from;
    RecordPosition to;
    QByteArray run;
    long long firstSample = 1;
    long long endSample = 0;  // for a backlog from memory: the number after its last
  };
  struct Inflight {
    int id = 0;
    Mark mark;
    bool acked = false;
  };

  bool Forwarding() const { return !dataFolder_.isEmpty() && config_.qos > 0; }
  void StartForwarding();
  bool Hand(const QByteArray& topic, const QByteArray& payload, const std::optional<Mark>& mark);
  bool PumpReplay(int& handed);
  void OnDelivered(int messageId);
  void SaveCursor();
  void ScheduleCursorSave();

  void Send(QByteArray topic, QByteArray payload, bool event, std::optional<Mark> mark = {});
  // The oldest waiting message of both queues, and taking it off; null when none waits.
  const Message* NextWaiting() const;
  void PopNextWaiting();
  void DropOldest();
  void PublishRetained(const QByteArray& topic, const QByteArray& payload);
  void PublishAlarmState(const AlarmEvent& event);
  // alarm/state for channel 1, alarm/state/chN for the others.
  QByteArray AlarmStateTopic(int channel) const;
  // Channel 1 always; another when the alarm check alarms it (or, without one, once it had a
  // state).
  bool HasAlarmState(int channel) const;
  void RepublishAlarmStates();
  QByteArray StatusNow() const;
  void PublishStatus();
  void PublishDiscovery(const Sample& sample);
  void OnReceived(const QByteArray& topic, const QByteArray& payload, bool retained);
  void OnStatusSeen(const QByteArray& payload);
  void OnConnected();
  void OnDisconnected(const QString& reason);
  void Pump();
  QString BrokerName() const;

  PublishConfig config_;
  const Clock& clock_;
  const LoggerSettings& record0_;
  RecordingHost& host_;
  bool isKorean_ = false;
  QString serial_;
  QByteArray sampleTopic_;
  QByteArray alarmTopic_;
  QByteArray statusTopic_;
  QByteArray alarmStatesTopic_;  // "<prefix>/<serial>/alarm/state/+"
  QString clientId_;
  std::unique_ptr<MqttConnection> connection_;

  std::deque<Message> waitingSamples_;
  std::deque<Message> waitingEvents_;
  long long nextOrder_ = 0;
  bool pumpScheduled_ = false;
  bool recording_ = false;
  LinkState link_ = LinkState::kOk;
  bool outageReported_ = false;
  bool queueFullReported_ = false;
  long long samplesDroppedInOutage_ = 0;
  long long eventsDroppedInOutage_ = 0;
  long long droppedTotal_ = 0;
  SamplePayloadWriter samples_;
  QByteArray run_;                      // the recording since the latest Start
  PerChannel<QByteArray> alarmStates_;  // the latest alarm state payload of channels 1..6
  QByteArray status_;                   // the latest status payload
  QByteArray seal_;                     // the latest seal payload
  QSet<QString> otherPublishers_;       // client ids already reported
  const AlarmListener* alarmCheck_ = nullptr;
  // Store and forward.
  QString dataFolder_;
  const RecordingEngine* engine_ = nullptr;
  QString nextRecordFile_;  // where PlotSample saw the next record go
  std::int64_t nextRecordIndex_ = -1;
  PublishCursor cursor_;
  bool cursorKnown_ = false;  // read (or begun) at the first Start
  bool cursorSaveScheduled_ = false;
  bool cursorFailureReported_ = false;
  bool closing_ = false;  // Close: acknowledgements only move the cursor
  std::deque<Segment> replay_;
  std::unique_ptr<HourFileReplay> replaying_;  // reading replay_.front()
  long long replayNumber_ = 0;
  std::deque<Inflight> inflight_;
  // Home Assistant's discovery, as last published, and the sample units it was made for.
  std::vector<RetainedMessage> discovery_;
  decltype(Sample::millivolts) discoveryUnits_{};
  bool discoveryFresh_ = false;
  const Preferences* preferences_ = nullptr;
};

// Whether publish.conf beside `portMapPath` or `urlOverride` names a broker. When neither does,
// what was wrong (a file that cannot be read, a refused url) goes to `host`'s error log here:
// no publisher is made that would say it.
bool PublishingConfigured(const QString& portMapPath, const QString& urlOverride,
                          RecordingHost& host);

// The window's publisher, kept as a child of `owner` from one Start to the next: created from
// the configuration at the first Start (or again when the logger's serial number changed),
// added to `engine` and to the events of `alarms`. Does nothing when nothing is to be
// published. Before a readout stored the logger's serial (ReadoutNamedLogger of `preferences`)
// nothing is published, and the returned text says why (empty otherwise). `preferences` must
// outlive the publisher. `dataFolder` is where `engine` records: samples the broker has not
// acknowledged are sent again from its hour files.
QString AttachPublisher(QObject& owner, RecordingEngine& engine, AlarmListener& alarms,
                        const QString& portMapPath, const Clock& clock,
                        const LoggerSettings& record0, const Preferences& preferences,
                        RecordingHost& host, bool isKorean, const QString& dataFolder = {});
// After a configuration readout: the child publisher of `owner`, if any, publishes it.
void PublishConfigurationOf(QObject& owner);
// At the window's exit: the child publisher of `owner`, if any, delivers what it holds while
// the broker takes it, up to `wait` (DeliverBeforeEnd).
void DeliverBeforeExit(QObject& owner, std::chrono::milliseconds wait);

}  // namespace qelvo
