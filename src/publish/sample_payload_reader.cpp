/*
 * Rebuilds a recorder's sample from its published JSON and splits a logger's topic into serial and
 * leaf. ReadSamplePayload parses the bytes, then takes the fields one after another into a local
 * result and returns at the first that fails, so the caller gets a whole sample or none. The small
 * helpers answer with an empty optional, which its own `fail` turns into the message. The time
 * comes first, because "time" supplies the offset with which "ts" becomes the wall clock.
 */
#include "publish/sample_payload_reader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>

#include "convert/readings.h"
#include "core/datetime.h"

namespace qelvo {
namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day) {
  // The year is counted from March, so a leap day falls at its end and needs no case of its own.
  // 2024-01-31 gives y 2023, era 5, yoe 23, mp 10, doy 336 and doe 8736, thus 5 * 146097 + 8736 -
  // 719468 = 19753 days.
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int mp = (month + 9) % 12;
  const int doy = (153 * mp + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Digits [at, at + count) of `text` as a number; -1 unless all are ASCII digits.
int Digits(const QString& text, qsizetype at, int count) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const QChar c = text[at + i];
    // A sign, a space or a digit of another script ends in -1, which the callers catch with their
    // lower bounds.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
      return -1;
    }
    n = n * 10 + (c.unicode() - '0');
  }
  return n;
}

struct LocalTime {
  std::int64_t wallSeconds = 0;  // since 1970-01-01 00:00 of the wall clock
  int offsetMinutes = 0;
};

// "2024-01-31T14:03:22+01:00" (or "Z" for the offset).
std::optional<LocalTime> ParseIsoLocal(const QString& text) {
  // 25 characters with a numeric offset, 20 with 'Z'. The indexing below has no bounds check of
  // its own and relies on this test.
  if (text.size() != 25 && text.size() != 20) {
    return std::nullopt;
  }
  const auto at = [&](qsizetype i, char c) { return text[i] == QLatin1Char(c); };
  if (!at(4, '-') || !at(7, '-') || !at(10, 'T') || !at(13, ':') || !at(16, ':')) {
    return std::nullopt;
  }
  const int year = Digits(text, 0, 4);
  const int month = Digits(text, 5, 2);
  const int day = Digits(text, 8, 2);
  const int hour = Digits(text, 11, 2);
  const int minute = Digits(text, 14, 2);
  const int second = Digits(text, 17, 2);
  // The order matters: the month is known to be 1 to 12 before DaysInMonth indexes its table with
  // it. A leap second (:60) is refused.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  LocalTime out;
  if (text.size() == 20) {
    if (!at(19, 'Z')) {
      return std::nullopt;
    }
  } else {
    const bool minus = at(19, '-');
    if ((!minus && !at(19, '+')) || !at(22, ':')) {
      return std::nullopt;
    }
    const int oh = Digits(text, 20, 2);
    const int om = Digits(text, 23, 2);
    if (oh < 0 || oh > 18 || om < 0 || om > 59) {
      return std::nullopt;
    }
    out.offsetMinutes = (minus ? -1 : 1) * (oh * 60 + om);
  }
  // The offset stays out of this sum, which is wall clock time: 2024-01-31T14:03:22 gives 19753 *
  // 86400 + 50602 = 1706709802 whatever the offset. The day count is 64 bits wide, so the product
  // is too.
  out.wallSeconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  return out;
}

// Rounds down where `/` rounds toward zero: -1500 by 1000 gives -2, not -1. `b` must not be 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// An integer JSON number (a double without a fraction, within ±2^53).
std::optional<std::int64_t> Integer(const QJsonValue& value) {
  if (!value.isDouble()) {
    return std::nullopt;
  }
  const double d = value.toDouble();
  constexpr double kExact = 9007199254740992.0;
  // Tested before the cast, since converting a double outside the integer's range is undefined.
  // Beyond 2^53 neighbouring integers share one double, so the number sent could no longer be
  // told.
  if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > kExact) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(d);
}

std::optional<ReadingUnit> UnitOfText(const QJsonValue& value) {
  const QString text = value.toString();
  if (!value.isString()) {
    return std::nullopt;
  }
  if (text == UnitText(ReadingUnit::kCelsius)) {
    return ReadingUnit::kCelsius;
  }
  if (text == UnitText(ReadingUnit::kMillivolts)) {
    return ReadingUnit::kMillivolts;
  }
  return std::nullopt;
}

struct Reading {
  double value = 0;
  bool valid = false;
  ReadingUnit unit = ReadingUnit::kCelsius;
};

// {"unit":…,"value":…,"status":…} of `key`: a number with status 0, null with another.
std::optional<Reading> ReadReading(const QJsonObject& object, const QString& key, QString* error) {
  // `error` is written without a null check, so callers must pass a string.
  const auto fail = [&](const QString& what) {
    *error = QStringLiteral("\"%1\": %2").arg(key, what);
    return std::nullopt;
  };
  const std::optional<ReadingUnit> unit = UnitOfText(object.value(QStringLiteral("unit")));
  if (!unit) {
    return fail(QStringLiteral("\"unit\" is not \"°C\" or \"mV\""));
  }
  const std::optional<std::int64_t> status = Integer(object.value(QStringLiteral("status")));
  if (!status || *status < 0 || *status > 255) {
    return fail(QStringLiteral("\"status\" is not a status number"));
  }
  const QJsonValue value = object.value(QStringLiteral("value"));
  Reading out;
  out.unit = *unit;
  // The status decides what "value" may be. A missing "value" is undefined, not null, so it is
  // refused with either kind of status.
  if (*status == 0) {
    if (!value.isDouble() || !std::isfinite(value.toDouble()) ||
        std::fabs(value.toDouble()) > kLargestReading) {
      return fail(QStringLiteral("\"value\" is not a reading though \"status\" is 0"));
    }
    out.value = value.toDouble();
    out.valid = true;
  } else if (!value.isNull()) {
    return fail(QStringLiteral("\"value\" is not null though \"status\" is %1").arg(*status));
  }
  return out;
}

}  // namespace

std::optional<SampleMessage> ReadSamplePayload(const QByteArray& payload, QString* error) {
  // Lets the caller pass a null `error`: the message then goes into a string nobody reads.
  QString ignored;
  QString& why = error != nullptr ? *error : ignored;
  const auto fail = [&](const QString& what) {
    why = QStringLiteral("malformed sample payload: ") + what;
    return std::nullopt;
  };
  QJsonParseError parse{};
  const QJsonDocument document = QJsonDocument::fromJson(payload, &parse);
  if (parse.error != QJsonParseError::NoError) {
    return fail(
        QStringLiteral("not JSON (%1 at byte %2)").arg(parse.errorString()).arg(parse.offset));
  }
  if (!document.isObject()) {
    return fail(QStringLiteral("not a JSON object"));
  }
  const QJsonObject object = document.object();
  SampleMessage out;

  const QJsonValue timeValue = object.value(QStringLiteral("time"));
  const std::optional<LocalTime> local =
      timeValue.isString() ? ParseIsoLocal(timeValue.toString()) : std::nullopt;
  if (!local) {
    return fail(QStringLiteral("\"time\" is not a local time with its offset"));
  }
  const std::optional<std::int64_t> ts = Integer(object.value(QStringLiteral("ts")));
  if (!ts) {
    return fail(QStringLiteral("\"ts\" is not a whole number of milliseconds"));
  }
  // With ts 1706706202500 and offset +60 this is 1706709802500, whose whole seconds, 1706709802,
  // must equal those of "time" 14:03:22 on 2024-01-31. "time" has no milliseconds, so only seconds
  // are compared; the record takes its milliseconds from here.
  const std::int64_t wallMs = *ts + std::int64_t{local->offsetMinutes} * 60'000;
  // Floor division keeps this right before 1970: -500 ms lies in second -1, while `/` would give
  // 0.
  if (FloorDiv(wallMs, 1000) != local->wallSeconds) {
    return fail(QStringLiteral("\"time\" and \"ts\" name different moments"));
  }
  out.wallClockMs = wallMs;
  out.utcMs = *ts;
  out.utcOffsetMinutes = local->offsetMinutes;
  out.record.Time = DateTimeValueOfWallClockMs(wallMs);
  if (!CalendarTimeOf(out.record.Time)) {
    return fail(QStringLiteral("\"time\" is outside the years 1 to 9999"));
  }

  for (int n = 1; n <= kStoredChannelCount; ++n) {
    const QString key = QStringLiteral("ch%1").arg(n);
    const QJsonValue channel = object.value(key);
    if (!channel.isObject()) {
      return fail(QStringLiteral("\"%1\" is missing or not an object").arg(key));
    }
    const QJsonValue title = channel.toObject().value(QStringLiteral("title"));
    if (!title.isString()) {
      return fail(QStringLiteral("\"%1\": \"title\" is not a text").arg(key));
    }
    QString what;
    const std::optional<Reading> reading = ReadReading(channel.toObject(), key, &what);
    if (!reading) {
      return fail(what);
    }
    out.titles[static_cast<std::size_t>(n - 1)] = title.toString();
    // The flag, not the number, tells a missing reading from a true 0.0.
    out.record.Channels[static_cast<std::size_t>(n - 1)] =
        StoredReading{reading->valid ? reading->value : 0.0, reading->valid, reading->unit};
  }
  const QJsonValue reference = object.value(QStringLiteral("reference"));
  if (!reference.isObject()) {
    return fail(QStringLiteral("\"reference\" is missing or not an object"));
  }
  {
    QString what;
    const std::optional<Reading> reading =
        ReadReading(reference.toObject(), QStringLiteral("reference"), &what);
    if (!reading) {
      return fail(what);
    }
    // No flag is stored with the reference, so InvalidReading itself marks its absence. Its unit
    // has been checked but is not kept.
    out.record.Reference = reading->valid ? reading->value : InvalidReading;
  }
  const QJsonValue high = object.value(QStringLiteral("high_limit"));
  // Null or absent leaves HighAlarm as LogRecord initialises it; another type is refused.
  if (high.isDouble() && std::isfinite(high.toDouble())) {
    out.record.HighAlarm = high.toDouble();
  } else if (!high.isNull() && !high.isUndefined()) {
    return fail(QStringLiteral("\"high_limit\" is not a number"));
  }

  const QJsonValue replay = object.value(QStringLiteral("replay"));
  if (!replay.isUndefined() && !replay.isBool()) {
    return fail(QStringLiteral("\"replay\" is not true or false"));
  }
  out.replay = replay.toBool(false);
  const QJsonValue number = object.value(QStringLiteral("sample"));
  if (!number.isUndefined()) {
    const std::optional<std::int64_t> n = Integer(number);
    if (!n || *n < 0) {
      return fail(QStringLiteral("\"sample\" is not a sample number"));
    }
    out.number = *n;
  }
  const QJsonValue run = object.value(QStringLiteral("run"));
  if (!run.isUndefined() && !run.isString()) {
    return fail(QStringLiteral("\"run\" is not a text"));
  }
  out.run = run.toString().toUtf8();
  const QJsonValue serial = object.value(QStringLiteral("serial"));
  if (!serial.isUndefined() && !serial.isString()) {
    return fail(QStringLiteral("\"serial\" is not a text"));
  }
  out.serial = serial.toString();
  return out;
}

std::optional<LoggerTopic> ParseLoggerTopic(const QByteArray& topic, const QByteArray& prefix) {
  // The '/' belongs to the comparison: with prefix "qelvo" a topic "qelvo2/A30000/sample" does not
  // match. An empty prefix adds no slash, so the serial is then the first level.
  const QByteArray head = prefix.isEmpty() ? QByteArray() : prefix + '/';
  if (!topic.startsWith(head)) {
    return std::nullopt;
  }
  const QByteArray rest = topic.mid(head.size());
  const qsizetype slash = rest.indexOf('/');
  // Only the first slash splits, so "A30000/alarm/state" gives the leaf "alarm/state". 0 or -1
  // means an empty serial or no slash; a slash at the end means an empty leaf.
  if (slash <= 0 || slash + 1 >= rest.size()) {
    return std::nullopt;
  }
  return LoggerTopic{QString::fromUtf8(rest.left(slash)), rest.left(slash), rest.mid(slash + 1)};
}

}  // namespace qelvo
