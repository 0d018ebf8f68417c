/*
 * Builds the JSON messages and topic names under which a logger's samples, alarms, status and
 * configuration are published, and the Home Assistant discovery that points at them.
 * SamplePayloadWriter assembles samples and alarm events as bytes and keeps titles and the UTC
 * offset from one message to the next; SamplePayload, AlarmPayload and ReplayedSamplePayload use a
 * fresh writer for a single message. Discovery and configuration go through QJsonObject instead.
 * Keys, topic leaves and entity names must agree between the payload functions, RetainedTopicsOf
 * and HomeAssistantDiscovery, whose templates refer to them by name.
 */
#include "publish/publish_payloads.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/datetime.h"
#include "core/figures.h"
#include "core/preferences.h"
#include "record/log_format.h"
#include "record/sample_countdown.h"

namespace qelvo {
namespace {

// The letters the logger's protocol uses for the type indices.
constexpr char kTypeLetters[] = "VKRJSTBH";

// The index is checked before it serves as a position in kTypeLetters: 1 gives "K", and one that
// is not a type index gives "?".
QString TypeLetter(int index) {
  return IsTypeIndex(index) ? QString(QLatin1Char(kTypeLetters[index])) : QStringLiteral("?");
}

QByteArray Compact(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// These words are part of the published messages. "high" and "low" are also compared in the alarm
// template of HomeAssistantDiscovery, so a change here has to be made there too.
const char* KindName(AlarmEventKind kind) {
  switch (kind) {
    case AlarmEventKind::kLow:
      return "low";
    case AlarmEventKind::kHigh:
      return "high";
    case AlarmEventKind::kPortLost:
      return "port_lost";
    case AlarmEventKind::kPortReconnected:
      return "port_reconnected";
    case AlarmEventKind::kCleared:
      return "cleared";
  }
  return "";
}

// A figure at its resolution (core/figures.h), or null without a valid reading.
void AppendFigure(QByteArray& out, double value, int status, Figure figure) {
  // JSON has no NaN or infinity, so a value that is not finite becomes null even when the status
  // is 0.
  if (status != 0 || !std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[kFigureTextMax];
  out.append(buffer, WriteFigure(buffer, value, figure) - buffer);
}

void AppendInt(QByteArray& out, long long value) {
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room and its error code needs no test.
  char buffer[24];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), value);
  out.append(buffer, r.ptr - buffer);
}

// A JSON string: quotes, backslashes and control characters escaped; UTF-8 otherwise.
QByteArray JsonString(const QString& text) {
  QByteArray out("\"");
  // Works byte by byte on the UTF-8 text: the bytes of a multi-byte character are all 0x80 or
  // above, so none is mistaken for a quote, a backslash or a control character.
  for (const char c : text.toUtf8()) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

// For 0 to 99 only: 7 gives "07", while 100 would begin with a character that is no digit.
void AppendTwoDigits(QByteArray& out, int n) {
  out += static_cast<char>('0' + n / 10);
  out += static_cast<char>('0' + n % 10);
}

void AppendReading(QByteArray& out, double value, int status, Figure figure) {
  out += "\"value\":";
  AppendFigure(out, value, status, figure);
  out += ",\"status\":";
  AppendInt(out, status);
}

// The quotes are part of the text, so it is appended as a finished JSON value.
const char* UnitJson(bool millivolts) { return millivolts ? "\"mV\"" : "\"\u00b0C\""; }

constexpr qint64 kMsPerQuarterHour = 15 * 60 * 1000;

}  // namespace

// The sign is taken from the offset and the digits from its absolute value; dividing a negative
// number would put a minus on both parts. An offset of -12600 s is 210 minutes and gives "-03:30".
QString IsoLocalTime(const QDateTime& time) {
  const int offset = time.offsetFromUtc();
  const int minutes = std::abs(offset) / 60;
  return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
         QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

QString UnitOf(const LoggerSettings& record0) {
  return UnitText(record0.TcType == kTypeMv ? ReadingUnit::kMillivolts : ReadingUnit::kCelsius);
}

// Nothing is kept between calls, so for a series of samples one lasting SamplePayloadWriter saves
// converting the titles each time.
QByteArray SamplePayload(const Sample& sample, const LoggerSettings& record0,
                         const QByteArray& run) {
  SamplePayloadWriter writer;
  writer.SetRun(run);
  return writer.Write(sample, record0);
}

// The escaped title is kept per channel and made again only when the raw field differs, so a title
// changed between two samples still shows in the next message. Channels count from 1 and the slots
// from 0, so channel 0, the reference, must not be asked for.
const QByteArray& SamplePayloadWriter::Title(int channel, const LoggerSettings& record0) {
  const int slot = channel - 1;
  if (!titlesKnown_[slot] || titleFields_[slot] != record0.ChannelTitle[channel]) {
    titleFields_[slot] = record0.ChannelTitle[channel];
    titles_[slot] = JsonString(GetText(record0.ChannelTitle[channel]));
    titlesKnown_[slot] = true;
  }
  return titles_[slot];
}

const QByteArray& SamplePayloadWriter::Offset(const QDateTime& time, qint64 epochMs) {
  // UTC offsets change on quarter hours at most (in every zone in use), so one reading of the
  // time zone serves every sample of the same quarter hour.
  const qint64 slot = epochMs / kMsPerQuarterHour;
  // `time` and `epochMs` must be the same instant: the slot comes from one and the offset from the
  // other. An offset of 20700 s is 345 minutes and gives "+05:45".
  if (slot != offsetSlot_) {
    offsetSlot_ = slot;
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    offset_.clear();
    offset_ += offset < 0 ? '-' : '+';
    AppendTwoDigits(offset_, minutes / 60);
    offset_ += ':';
    AppendTwoDigits(offset_, minutes % 60);
  }
  return offset_;
}

// Leaves the object open: the caller appends further members, each with its comma in front, and
// the closing brace. run_ goes between the quotes as it stands, without JsonString, so it must
// hold nothing that JSON would escape.
void SamplePayloadWriter::AppendTimeAndRun(QByteArray& out, const QDateTime& when) {
  const QDate date = when.date();
  const QTime time = when.time();
  out += "{\"time\":\"";
  AppendInt(out, date.year());
  out += '-';
  AppendTwoDigits(out, date.month());
  out += '-';
  AppendTwoDigits(out, date.day());
  out += 'T';
  AppendTwoDigits(out, time.hour());
  out += ':';
  AppendTwoDigits(out, time.minute());
  out += ':';
  AppendTwoDigits(out, time.second());
  // A local time's epoch milliseconds ask the time zone: once per message.
  const qint64 epochMs = when.toMSecsSinceEpoch();
  out += Offset(when, epochMs);
  out += "\",\"ts\":";
  AppendInt(out, epochMs);
  if (!run_.isEmpty()) {
    out += ",\"run\":\"";
    out += run_;
    out += '"';
  }
  if (replay_) {
    out += ",\"replay\":true";
  }
}

QByteArray SamplePayloadWriter::WriteAlarm(const AlarmEvent& event) {
  QByteArray out;
  out.reserve(256);
  AppendTimeAndRun(out, event.time);
  out += ",\"event\":\"";
  out += KindName(event.kind);
  out += "\",\"text\":";
  out += JsonString(event.englishText);
  if (event.IsAlarm()) {
    out += ",\"sample\":";
    AppendInt(out, event.sample);
    out += ",\"channel\":";
    AppendInt(out, event.channel);
    // The value as the sample of the same reading has it.
    out += ",\"value\":";
    AppendFigure(out, event.value, 0, Figure::kChannelValue);
    out += ",\"limit\":";
    AppendFigure(out, event.limit, 0, Figure::kLimit);
  }
  if (event.since.isValid()) {
    // A cleared event names its sample and channel too, but no value or limit. They are written
    // only together with a valid `since`.
    if (event.kind == AlarmEventKind::kCleared) {
      out += ",\"sample\":";
      AppendInt(out, event.sample);
      out += ",\"channel\":";
      AppendInt(out, event.channel);
    }
    out += ",\"since\":";
    out += JsonString(IsoLocalTime(event.since));
  }
  out += '}';
  return out;
}

// The present state of one channel, where WriteAlarm tells a single event. `since` and `since_ts`
// are the same instant, as text and as epoch milliseconds; `limit` is there only in an alarm.
QByteArray AlarmStatePayload(const AlarmEvent& event) {
  // The keys in the order QJsonObject wrote them.
  QByteArray out("{\"channel\":");
  AppendInt(out, event.channel);
  const bool alarm = event.IsAlarm();
  if (alarm) {
    out += ",\"limit\":";
    AppendFigure(out, event.limit, 0, Figure::kLimit);
  }
  // Normal since this event (the end of an episode, or the Start).
  const QDateTime& since = alarm ? event.since : event.time;
  out += ",\"since\":";
  out += JsonString(IsoLocalTime(since));
  out += ",\"since_ts\":";
  AppendInt(out, since.toMSecsSinceEpoch());
  out += ",\"state\":\"";
  out += alarm ? KindName(event.kind) : "normal";
  out += R"("})";
  return out;
}

// A third state beside the alarms and "normal". The template in HomeAssistantDiscovery lists just
// "high" and "low", so "ended" reads as off.
QByteArray AlarmStateEndedPayload(int channel, const QDateTime& time) {
  QByteArray out("{\"channel\":");
  AppendInt(out, channel);
  out += ",\"since\":";
  out += JsonString(IsoLocalTime(time));
  out += ",\"since_ts\":";
  AppendInt(out, time.toMSecsSinceEpoch());
  out += R"(,"state":"ended"})";
  return out;
}

// Measured values, units and the high limit come from the sample; the titles and the low limit
// (channel 1's) come from `record0`. Index 0 of the sample's arrays is the reference, which is
// written apart, with its own resolution and no title.
QByteArray SamplePayloadWriter::Write(const Sample& sample, const LoggerSettings& record0) {
  QByteArray out;
  out.reserve(640);
  AppendTimeAndRun(out, sample.time);
  out += ",\"sample\":";
  AppendInt(out, sample.count);
  // The units of this sample's conversion, not of the settings as they stand now.
  out += ",\"unit\":";
  out += UnitJson(sample.millivolts[1]);
  for (int channel = 1; channel < kChannelCount; ++channel) {
    out += ",\"ch";
    // A single digit makes the key, which holds as long as channel numbers stay below 10.
    out += static_cast<char>('0' + channel);
    out += "\":{\"title\":";
    out += Title(channel, record0);
    out += ",\"unit\":";
    out += UnitJson(sample.millivolts[static_cast<std::size_t>(channel)]);
    out += ',';
    AppendReading(out, sample.values[channel], sample.status[channel], Figure::kChannelValue);
    out += '}';
  }
  out += ",\"reference\":{\"unit\":";
  out += UnitJson(sample.millivolts[0]);
  out += ',';
  AppendReading(out, sample.values[0], sample.status[0], Figure::kReferenceValue);
  out += "},\"high_limit\":";
  AppendFigure(out, sample.highAlarm, 0, Figure::kLimit);
  out += ",\"low_limit\":";
  AppendFigure(out, record0.LowAlarm[1], 0, Figure::kLimit);
  out += '}';
  return out;
}

// Gives a stored record the shape of a live sample, so that one writer serves both. Status 0 means
// a valid reading and 1 none, which AppendFigure turns into null.
Sample SampleOfRecord(const LogRecord& record, long long number, const LoggerSettings& record0) {
  Sample sample;
  sample.time = FromDateTimeValue(record.Time);
  sample.timeValue = record.Time;
  sample.count = static_cast<int>(number);
  sample.highAlarm = record.HighAlarm;
  const bool millivoltMode = record0.TcType == kTypeMv;
  sample.values[0] = record.Reference;
  sample.status[0] = IsNoReadingValue(record.Reference) ? 1 : 0;
  sample.millivolts[0] = millivoltMode;
  for (int channel = 1; channel <= kStoredChannelCount; ++channel) {
    const auto i = static_cast<std::size_t>(channel);
    const std::optional<StoredReading>& stored = record.Channel(channel);
    // An absent channel gets 0.0 with status 1, so that 0.0 is not published as a reading.
    sample.values[i] = stored ? stored->value : 0.0;
    sample.status[i] = stored && stored->valid ? 0 : 1;
    // A reading that names its unit decides for itself; one that does not takes the mode of the
    // settings.
    sample.millivolts[i] =
        stored && stored->unit ? *stored->unit == ReadingUnit::kMillivolts : millivoltMode;
  }
  sample.stored = true;
  return sample;
}

QByteArray ReplayedSamplePayload(const LogRecord& record, long long number, const LogHeader& header,
                                 const LoggerSettings& record0, const QByteArray& run) {
  // A copy, so that the caller's settings keep their own titles; the low limit still comes from
  // `record0`.
  LoggerSettings titled = record0;
  titled.ChannelTitle = header.ChannelTitle;  // the titles the samples were recorded with
  SamplePayloadWriter writer;
  writer.SetRun(run);
  writer.SetReplay(true);
  return writer.Write(SampleOfRecord(record, number, record0), titled);
}

QByteArray AlarmPayload(const AlarmEvent& event, const QByteArray& run) {
  SamplePayloadWriter writer;
  writer.SetRun(run);
  return writer.WriteAlarm(event);
}

const char* LinkName(LinkState state) {
  switch (state) {
    case LinkState::kOk:
      return "ok";
    case LinkState::kSilent:
      return "silent";
    case LinkState::kUnreadable:
      return "unreadable";
    case LinkState::kLost:
      return "lost";
  }
  return "";
}

// The link is told only while recording and only when given; otherwise it is null, which the
// availability template in HomeAssistantDiscovery reads as offline. The run is left out altogether
// when it is empty or the state is not recording.
QByteArray StatusPayload(PublisherState state, const QString& clientId,
                         std::optional<LinkState> link, const QByteArray& run) {
  QByteArray out("{\"state\":\"");
  switch (state) {
    case PublisherState::kRecording:
      out += "recording";
      break;
    case PublisherState::kStopped:
      out += "stopped";
      break;
    case PublisherState::kOffline:
      out += "offline";
      break;
  }
  out += "\",\"link\":";
  if (state == PublisherState::kRecording && link) {
    out += '"';
    out += LinkName(*link);
    out += '"';
  } else {
    out += "null";
  }
  if (state == PublisherState::kRecording && !run.isEmpty()) {
    out += ",\"run\":\"";
    out += run;
    out += '"';
  }
  out += ",\"client_id\":";
  out += JsonString(clientId);
  out += '}';
  return out;
}

// Text that is not a JSON object parses to an empty one, so an empty or damaged status has no
// client id and gives nothing, the same as a status under our own id.
std::optional<OtherPublisher> OtherPublisherOf(const QByteArray& statusPayload,
                                               const QString& ownClientId) {
  const QJsonObject status = QJsonDocument::fromJson(statusPayload).object();
  const QString clientId = status.value(QStringLiteral("client_id")).toString();
  if (clientId.isEmpty() || clientId == ownClientId) {
    return std::nullopt;
  }
  return OtherPublisher{clientId, status.value(QStringLiteral("state")).toString()};
}

namespace {

// One topic level from the serial number: never empty, never a wildcard or a separator.
QString TopicLevel(QString text) {
  // " 12/3+ " becomes "12_3_". A '/' left in would add a level and shift the leaf, and MQTT does
  // not allow '+' or '#' in a topic that is published to.
  text = text.trimmed();
  for (QChar& c : text) {
    if (c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('#')) {
      c = QLatin1Char('_');
    }
  }
  return text.isEmpty() ? QStringLiteral("unknown") : text;
}

// Home Assistant's ids: letters, digits, '_' and '-' only.
QString DiscoveryId(const QString& text) {
  QString out;
  // isLetterOrNumber accepts letters of every script, hence the limit to ASCII: "é7 a" becomes
  // "_7_a".
  for (const QChar c : text.trimmed()) {
    out += (c.isLetterOrNumber() && c.unicode() < 0x80) || c == QLatin1Char('-') ? c
                                                                                 : QLatin1Char('_');
  }
  return out.isEmpty() ? QStringLiteral("unknown") : out;
}

// The discovery's node of a logger: "qelvo_<serial>".
QString DiscoveryNode(const QString& serial) {
  return QStringLiteral("qelvo_") + DiscoveryId(serial.trimmed());
}

// Gives for example homeassistant/sensor/qelvo_123/ch1/config; the first level is Home Assistant's
// default discovery prefix.
QByteArray DiscoveryTopic(const char* component, const QString& node, const QString& entity) {
  return (QStringLiteral("homeassistant/") + QLatin1String(component) + QLatin1Char('/') + node +
          QLatin1Char('/') + entity + QStringLiteral("/config"))
      .toUtf8();
}

// The sensors: "ch1" .. "ch6" and "reference".
QStringList SensorEntities() {
  // The names double as keys of the sample message, where the discovery's value template looks
  // them up. The order counts too: HomeAssistantDiscovery takes channel n from position n - 1 and
  // the reference from the end.
  QStringList out;
  for (int channel = 1; channel < kChannelCount; ++channel) {
    out << QStringLiteral("ch%1").arg(channel);
  }
  out << QStringLiteral("reference");
  return out;
}

// The alarm of a channel: "alarm" for channel 1 (its first name), "alarm_chN" for the others.
QString AlarmEntity(int channel) {
  return channel == 1 ? QStringLiteral("alarm") : QStringLiteral("alarm_ch%1").arg(channel);
}

}  // namespace

// Only the serial is made fit for a single level; the prefix may hold several and is taken as it
// stands. "plant/qelvo", "123" and "status" give "plant/qelvo/123/status".
QByteArray TopicOfLogger(const QString& topicPrefix, const QString& serial,
                         QLatin1StringView leaf) {
  return (topicPrefix + QLatin1Char('/') + TopicLevel(serial) + QLatin1Char('/') + leaf).toUtf8();
}

QByteArray AlarmStateLeaf(int channel) {
  return channel == 1 ? QByteArray("alarm/state")
                      : QByteArray("alarm/state/ch") + QByteArray::number(channel);
}

// Lists the topics whether or not anything was published there, so the alarms of all measuring
// channels are included, alarmed or not. The leaves are named by hand and need an addition for
// each new retained topic; the discovery topics come from the helpers that HomeAssistantDiscovery
// uses, and so match.
std::vector<QByteArray> RetainedTopicsOf(const QString& topicPrefix, const QString& serial) {
  std::vector<QByteArray> out;
  for (const char* leaf : {"status", "config", "seal"}) {
    out.push_back(TopicOfLogger(topicPrefix, serial, QLatin1StringView(leaf)));
  }
  for (int channel = kFirstMeasuringChannel; channel <= kLastMeasuringChannel; ++channel) {
    // The view points into the temporary that AlarmStateLeaf returns; it lives to the end of this
    // expression, by when TopicOfLogger has built its own bytes.
    out.push_back(TopicOfLogger(topicPrefix, serial, QLatin1StringView(AlarmStateLeaf(channel))));
  }
  const QString node = DiscoveryNode(serial);
  for (const QString& entity : SensorEntities()) {
    out.push_back(DiscoveryTopic("sensor", node, entity));
  }
  for (int channel = kFirstMeasuringChannel; channel <= kLastMeasuringChannel; ++channel) {
    out.push_back(DiscoveryTopic("binary_sensor", node, AlarmEntity(channel)));
  }
  return out;
}

// `topicBase` is the logger's topic without leaf or trailing '/', as a '/' is added here. The
// sample serves for its units alone: they decide unit and device class of each sensor, so after a
// change of unit these messages are out of date.
std::vector<RetainedMessage> HomeAssistantDiscovery(const QByteArray& topicBase,
                                                    const LoggerSettings& logger,
                                                    const Sample& sample,
                                                    const std::vector<int>& alarmedChannels) {
  const QString base = QString::fromUtf8(topicBase);
  const QString serial = GetText(logger.SerialNumber).trimmed();
  const QString model = GetText(logger.ModelName).trimmed();
  const QString node = DiscoveryNode(serial);
  const QJsonObject device{
      {QStringLiteral("identifiers"), QJsonArray{node}},
      {QStringLiteral("name"), (model + QLatin1Char(' ') + serial).trimmed()},
      {QStringLiteral("model"), model},
      {QStringLiteral("serial_number"), serial},
  };
  // Readings are current while the recording hears the logger: "link" is "ok" only then
  // (null when stopped or offline, the last will included).
  const QJsonArray availability{QJsonObject{
      {QStringLiteral("topic"), base + QStringLiteral("/status")},
      {QStringLiteral("value_template"),
       QStringLiteral("{{ 'online' if value_json.link == 'ok' else 'offline' }}")},
  }};
  // What all entities share. The same identifier in `device` makes Home Assistant group them as
  // one device; unique_id joins node and entity, as in qelvo_123_ch1.
  const auto entity = [&](const QString& id, const QString& name) {
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("unique_id"), node + QLatin1Char('_') + id},
        {QStringLiteral("device"), device},
        {QStringLiteral("availability"), availability},
        {QStringLiteral("origin"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Qelvo")}}},
    };
  };
  std::vector<RetainedMessage> out;
  const auto add = [&](const char* component, const QString& id, const QJsonObject& config) {
    out.push_back({DiscoveryTopic(component, node, id), Compact(config)});
  };
  struct Reading {
    QString key;  // in the sample payload
    int index;    // in the sample's values
    QString name;
    int decimals;
  };
  // A title that only repeats the channel's name is not added: for channel 2, "CH2" or nothing
  // gives "CH2", and "Oven" gives "CH2 Oven".
  const auto titled = [&](int channel) {
    const QString title = GetText(logger.ChannelTitle[channel]).trimmed();
    const QString ch = QStringLiteral("CH%1").arg(channel);
    return title.isEmpty() || title == ch ? ch : ch + QLatin1Char(' ') + title;
  };
  std::vector<Reading> readings;
  const QStringList sensors = SensorEntities();
  for (int channel = 1; channel < kChannelCount; ++channel) {
    readings.push_back(Reading{sensors[channel - 1], channel, titled(channel),
                               FigureDecimals(Figure::kChannelValue)});
  }
  readings.push_back(Reading{sensors.back(), 0, QStringLiteral("Reference junction"),
                             FigureDecimals(Figure::kReferenceValue)});
  for (const Reading& reading : readings) {
    const QString& key = reading.key;
    const bool millivolts = sample.millivolts[static_cast<std::size_t>(reading.index)];
    QJsonObject config = entity(key, reading.name);
    config.insert(QStringLiteral("state_topic"), base + QStringLiteral("/sample"));
    // A reading without a valid value is null, which Home Assistant shows as unknown.
    config.insert(QStringLiteral("value_template"),
                  QStringLiteral("{{ value_json.%1.value }}").arg(key));
    config.insert(QStringLiteral("unit_of_measurement"),
                  UnitText(millivolts ? ReadingUnit::kMillivolts : ReadingUnit::kCelsius));
    config.insert(QStringLiteral("device_class"),
                  millivolts ? QStringLiteral("voltage") : QStringLiteral("temperature"));
    config.insert(QStringLiteral("state_class"), QStringLiteral("measurement"));
    config.insert(QStringLiteral("suggested_display_precision"), reading.decimals);
    add("sensor", key, config);
  }
  // The alarm state of every alarmed channel; the entity of one no longer alarmed is removed.
  for (int channel = kFirstMeasuringChannel; channel <= kLastMeasuringChannel; ++channel) {
    const QString id = AlarmEntity(channel);
    if (std::find(alarmedChannels.begin(), alarmedChannels.end(), channel) ==
        alarmedChannels.end()) {
      // An empty retained message makes the broker forget the one it kept on that topic, and an
      // empty configuration makes Home Assistant drop the entity.
      out.push_back({DiscoveryTopic("binary_sensor", node, id), QByteArray()});
      continue;
    }
    const QString stateTopic =
        base + QLatin1Char('/') + QString::fromLatin1(AlarmStateLeaf(channel));
    QJsonObject alarm = entity(id, QStringLiteral("CH%1 alarm").arg(channel));
    alarm.insert(QStringLiteral("state_topic"), stateTopic);
    // On in an episode only: "normal", and a state a later version may add (the end of the
    // recording), are off.
    alarm.insert(QStringLiteral("value_template"),
                 QStringLiteral("{{ 'ON' if value_json.state in ['high', 'low'] else 'OFF' }}"));
    // The state topic a second time: Home Assistant then shows the other keys of the message, such
    // as limit and since, as attributes of the alarm.
    alarm.insert(QStringLiteral("json_attributes_topic"), stateTopic);
    alarm.insert(QStringLiteral("device_class"), QStringLiteral("problem"));
    add("binary_sensor", id, alarm);
  }
  return out;
}

QByteArray ConfigPayload(const LoggerSettings& record0) {
  QJsonArray channels;
  for (int n = 0; n < kChannelCount; ++n) {
    // A type below kTypeMixed holds for all channels; otherwise each channel's own type is taken.
    // The loop starts at 0, so the reference is listed as well.
    const int type = record0.TcType < kTypeMixed ? record0.TcType : record0.ChannelType[n];
    QJsonObject channel{{QStringLiteral("channel"), n},
                        {QStringLiteral("type"), TypeLetter(type)},
                        {QStringLiteral("range_mv"), record0.RangeMv[n]}};
    if (n > 0) {  // the measuring channels' titles (the fleet view's until a sample comes)
      channel.insert(QStringLiteral("title"), GetText(record0.ChannelTitle[n]));
    }
    channels.append(channel);
  }
  return Compact(QJsonObject{
      {QStringLiteral("model"), GetText(record0.ModelName)},
      {QStringLiteral("serial"), GetText(record0.SerialNumber)},
      {QStringLiteral("type"), TypeLetter(record0.TcType)},
      {QStringLiteral("unit"), UnitOf(record0)},
      {QStringLiteral("channels"), channels},
      {QStringLiteral("host"), QSysInfo::machineHostName()},
      // Seconds from one sample to the next (the fleet view's greying rule).
      {QStringLiteral("interval"),
       SampleCountdown::SecondsBetweenSamples(record0.SampleIntervalMin)},
      {QStringLiteral("job_title"), GetText(record0.JobTitle)},
  });
}

}  // namespace qelvo
