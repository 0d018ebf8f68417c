#include "publish/publish_payloads.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace qelvo {
namespace {

// The letters the logger's protocol uses for the type indices.
constexpr char kTypeLetters[] = "VKRJSTBH";

QString TypeLetter(int index) {
  return IsTypeIndex(index) ? QString(QLatin1Char(kTypeLetters[index])) : QStringLiteral("?");
}

// A value, or null when the channel has no valid reading (or the number is not finite, which
// JSON cannot carry).
QJsonValue ValueOrNull(double value, int status) {
  if (status != 0 || !std::isfinite(value)) {
    return QJsonValue(QJsonValue::Null);
  }
  return value;
}

QJsonObject Reading(double value, int status) {
  return {{QStringLiteral("value"), ValueOrNull(value, status)},
          {QStringLiteral("status"), status}};
}

QByteArray Compact(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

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
  }
  return "";
}

}  // namespace

QString IsoLocalTime(const QDateTime& time) {
  const int offset = time.offsetFromUtc();
  const int minutes = std::abs(offset) / 60;
  return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
         QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

QString UnitOf(const LoggerSettings& record0) {
  return record0.TcType == kTypeMv ? QStringLiteral("mV") : QStringLiteral("°C");
}

QByteArray SamplePayload(const Sample& sample, const LoggerSettings& record0) {
  QJsonObject object{
      {QStringLiteral("time"), IsoLocalTime(sample.time)},
      {QStringLiteral("sample"), sample.count},
      {QStringLiteral("unit"), UnitOf(record0)},
  };
  for (int channel : {1, 2}) {
    QJsonObject reading = Reading(sample.values[channel], sample.status[channel]);
    reading.insert(QStringLiteral("title"), GetText(record0.ChannelTitle[channel]));
    object.insert(QStringLiteral("ch%1").arg(channel), reading);
  }
  object.insert(QStringLiteral("reference"), Reading(sample.values[0], sample.status[0]));
  object.insert(QStringLiteral("high_limit"), ValueOrNull(sample.highAlarm, 0));
  return Compact(object);
}

QByteArray AlarmPayload(const AlarmEvent& event) {
  QJsonObject object{
      {QStringLiteral("time"), IsoLocalTime(event.time)},
      {QStringLiteral("event"), QLatin1String(KindName(event.kind))},
      {QStringLiteral("text"), event.text},
  };
  if (event.kind == AlarmEventKind::kLow || event.kind == AlarmEventKind::kHigh) {
    object.insert(QStringLiteral("sample"), event.sample);
    object.insert(QStringLiteral("channel"), 1);
    object.insert(QStringLiteral("value"), ValueOrNull(event.value, 0));
    object.insert(QStringLiteral("limit"), ValueOrNull(event.limit, 0));
  }
  return Compact(object);
}

QByteArray ConfigPayload(const LoggerSettings& record0) {
  QJsonArray channels;
  for (int n = 0; n < kChannelCount; ++n) {
    const int type = record0.TcType < kTypeMixed ? record0.TcType : record0.ChannelType[n];
    channels.append(QJsonObject{{QStringLiteral("channel"), n},
                                {QStringLiteral("type"), TypeLetter(type)},
                                {QStringLiteral("range_mv"), record0.RangeMv[n]}});
  }
  return Compact(QJsonObject{
      {QStringLiteral("model"), GetText(record0.ModelName)},
      {QStringLiteral("serial"), GetText(record0.SerialNumber)},
      {QStringLiteral("type"), TypeLetter(record0.TcType)},
      {QStringLiteral("unit"), UnitOf(record0)},
      {QStringLiteral("channels"), channels},
  });
}

}  // namespace qelvo
