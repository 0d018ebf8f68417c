/*
 * Turns NAME=VALUE texts into changes of a settings record and of the preferences, with a message
 * for the first problem and an empty optional for success. The list form splits each text at its
 * '=' and hands the pair to the single form, which stores record-wide values itself and passes
 * per-channel names on once the channel number is checked. Each value is checked before it is
 * stored, but the two alarm limits of a channel are compared only after the whole list has been
 * applied.
 */
#include "core/named_settings.h"

#include <QRegularExpression>

#include <cmath>

#include "core/cp949.h"
#include "core/numbers.h"

namespace qelvo {
namespace {

// Also printed in the error message; the help text spells out 3600 and the relay's 100 itself, so
// a new bound must be changed there too.
constexpr int kMaxIntervalMin = 3600;
constexpr int kMaxRelayDelayMin = 100;

// Both bounds are inclusive. Text such as "1.5", an empty value or a number too large for int
// fails in toInt and gives nothing, as an out-of-range number does.
std::optional<int> WholeNumberIn(const QString& text, int low, int high) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// A title as stored: CP949 that holds every character, at most `maxBytes` bytes.
template <std::size_t N>
std::optional<QString> StoreTitle(const QString& name, const QString& value, TextField<N>& field) {
  const std::string bytes = ToCp949(value);
  // Converting back exposes characters lost in CP949. This comes before the length check, since
  // the byte count of a damaged text would mean nothing.
  if (FromCp949(bytes) != value) {
    return QStringLiteral("%1: \"%2\" has characters the settings file cannot hold (CP949)")
        .arg(name, value);
  }
  // Bytes count here, not characters: a Hangul syllable takes two in CP949, so ten of them fill a
  // 20-byte title.
  if (bytes.size() > N - 1) {
    return QStringLiteral("%1: %2 bytes in CP949, the field holds at most %3")
        .arg(name, QString::number(bytes.size()), QString::number(N - 1));
  }
  for (const QChar c : value) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
      return QStringLiteral("%1: control characters are not allowed").arg(name);
    }
  }
  SetText(field, value);
  return std::nullopt;
}

// `channel` must already be a measuring channel, because it indexes the record's arrays directly,
// without subtracting one. `name` serves the messages; `key` is the part after the point.
std::optional<QString> ApplyChannelSetting(const QString& name, int channel, const QString& key,
                                           const QString& value, NamedSettingsTarget target) {
  const auto n = static_cast<std::size_t>(channel);
  if (key == QLatin1String("title")) {
    return StoreTitle(name, value, target.record.ChannelTitle[n]);
  }
  if (key == QLatin1String("high") || key == QLatin1String("low")) {
    const std::optional<double> limit = ParseNumber(value.trimmed());
    // The limit is not compared with its partner here, so a direct caller of ApplyNamedSetting
    // must do that itself.
    if (!limit || !std::isfinite(*limit)) {
      return QStringLiteral("%1: not a number: %2").arg(name, value);
    }
    (key == QLatin1String("high") ? target.record.HighAlarm : target.record.LowAlarm)[n] = *limit;
    return std::nullopt;
  }
  const std::optional<ChannelChoice> choice = ChannelChoiceOfKey(key);
  if (!choice) {
    return QStringLiteral("unknown setting: %1").arg(name);
  }
  const std::optional<bool> on = ParseOnOff(value.trimmed());
  if (!on) {
    return QStringLiteral("%1: give on or off, not %2").arg(name, value);
  }
  target.preferences.Choice(channel, *choice) = *on;
  return std::nullopt;
}

}  // namespace

std::optional<QString> ApplyNamedSetting(const QString& name, const QString& value,
                                         NamedSettingsTarget target) {
  LoggerSettings& r = target.record;
  if (name == QLatin1String("interval")) {
    const auto minutes = WholeNumberIn(value, 0, kMaxIntervalMin);
    if (!minutes) {
      return QStringLiteral("interval: give whole minutes from 0 to %1, not %2")
          .arg(QString::number(kMaxIntervalMin), value);
    }
    r.SampleIntervalMin = *minutes;
    return std::nullopt;
  }
  if (name == QLatin1String("relay-delay")) {
    const auto minutes = WholeNumberIn(value, 0, kMaxRelayDelayMin);
    if (!minutes) {
      return QStringLiteral("relay-delay: give whole minutes from 0 to %1, not %2")
          .arg(QString::number(kMaxRelayDelayMin), value);
    }
    r.RelayDelayMin = *minutes;
    return std::nullopt;
  }
  if (name == QLatin1String("language")) {
    // Values ignore case, so "EN" works, while setting names are compared exactly.
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("ko") || v == QLatin1String("korean")) {
      r.English = 0;
    } else if (v == QLatin1String("en") || v == QLatin1String("english")) {
      r.English = 1;
    } else {
      return QStringLiteral("language: give ko or en, not %1").arg(value);
    }
    return std::nullopt;
  }
  if (name == QLatin1String("job")) {
    return StoreTitle(name, value, r.JobTitle);
  }
  // "ch3.high" yields "3" and "high". Static, so the pattern is built once.
  static const QRegularExpression channelName(QStringLiteral("^ch(\\d+)\\.([a-z]+)$"));
  const QRegularExpressionMatch match = channelName.match(name);
  if (!match.hasMatch()) {
    return QStringLiteral("unknown setting: %1").arg(name);
  }
  bool ok = false;
  const int channel = match.captured(1).toInt(&ok);
  // `ok` is false when the digits overflow an int, so a huge number is reported as a missing
  // channel, like 0 or 7.
  if (!ok || !IsMeasuringChannel(channel)) {
    return QStringLiteral("%1: there is no channel %2 (channels 1 to 6)")
        .arg(name, match.captured(1));
  }
  return ApplyChannelSetting(name, channel, match.captured(2), value, target);
}

std::optional<QString> ApplyNamedSettings(const QStringList& assignments,
                                          NamedSettingsTarget target) {
  const LoggerSettings before = target.record;
  for (const QString& assignment : assignments) {
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    // Catches both a missing '=' (-1) and an empty name (0). The first '=' splits, so "job=a=b"
    // sets the title "a=b"; the value keeps its blanks.
    if (equals <= 0) {
      return QStringLiteral("give NAME=VALUE, not %1").arg(assignment);
    }
    const std::optional<QString> problem =
        ApplyNamedSetting(assignment.left(equals).trimmed(), assignment.mid(equals + 1), target);
    if (problem) {
      return problem;
    }
  }
  // Limits are judged together, so "ch3.low=500 ch3.high=600" may move both past each other.
  for (int n = kFirstMeasuringChannel; n <= kLastMeasuringChannel; ++n) {
    const auto i = static_cast<std::size_t>(n);
    // Channels whose limits end as they began are skipped, so a bad pair already in the record
    // does not block an unrelated change.
    const bool changed = target.record.HighAlarm[i] != before.HighAlarm[i] ||
                         target.record.LowAlarm[i] != before.LowAlarm[i];
    // Written as a negated "greater than" so that equal limits, and a NaN on either side, are
    // refused as well.
    if (changed && !(target.record.HighAlarm[i] > target.record.LowAlarm[i])) {
      return QStringLiteral("ch%1: the high limit %2 must be greater than the low limit %3")
          .arg(QString::number(n),
               QString::fromStdString(FormatGeneral(target.record.HighAlarm[i])),
               QString::fromStdString(FormatGeneral(target.record.LowAlarm[i])));
    }
  }
  return std::nullopt;
}

QStringList NamedSettingsHelp() {
  return {
      QStringLiteral("interval=N          sampling interval in minutes, 0..3600 (0: every second)"),
      QStringLiteral("language=ko|en      the interface language"),
      QStringLiteral(
          "relay-delay=N       minutes an alarm lasts before the relay switches, 0..100"),
      QStringLiteral("job=TEXT            the job title (at most 80 bytes in CP949)"),
      QStringLiteral("ch<N>.title=TEXT    channel N's title (at most 20 bytes in CP949)"),
      QStringLiteral("ch<N>.high=X        channel N's high alarm limit (above its low limit)"),
      QStringLiteral("ch<N>.low=X         channel N's low alarm limit (below its high limit)"),
      QStringLiteral("ch<N>.shown=on|off  channel N in the grid and the chart"),
      QStringLiteral("ch<N>.alarm=on|off  channel N checked against its own limits"),
      QStringLiteral("ch<N>.relay=on|off  channel N's alarm switches the D/O relay"),
      QStringLiteral("(N is 1..6)"),
  };
}

}  // namespace qelvo
