/*
 * Compares two states of the settings and lists what differs as name, old text and new text.
 * RecordChanges runs each field of the two records through a Differ, which turns both values into
 * text and keeps the pair when the texts differ. PreferenceChanges compares the on/off choices
 * directly, and SettingChangeText makes one line of a result.
 */
#include "core/setting_changes.h"

#include <functional>

#include "core/number_text.h"
#include "core/runtime.h"

namespace qelvo {
namespace {

QString Number(double v) { return QString::fromStdString(FormatShortest(v)); }

// Puts the text in quotes with a backslash before each quote and backslash, so the end of a title
// stays recognisable: C:\Qelvo becomes "C:\\Qelvo".
QString Quoted(const QString& text) {
  QString out = QStringLiteral("\"");
  for (const QChar c : text) {
    if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
      out += QLatin1Char('\\');
    }
    out += c;
  }
  return out + QLatin1Char('"');
}

template <std::size_t N>
QString Title(const TextField<N>& field) {
  return Quoted(GetText(field));
}

// 0 reads "none", a negative index "unset", and 3 "COM3".
QString Port(std::int32_t index) {
  if (index == 0) {
    return QStringLiteral("none");
  }
  return index < 0 ? QStringLiteral("unset") : QStringLiteral("COM%1").arg(index);
}

QString Type(std::int32_t index) {
  // A damaged index is shown as its number. TypeName alone would call it "K", and a change between
  // K and a damaged index would go unnoticed.
  return IsTypeIndex(index) ? TypeName(index) : QString::number(index);
}

QString ChannelName(std::size_t channel, const char* key) {
  return QStringLiteral("ch%1.%2").arg(channel).arg(QLatin1String(key));
}

// Collects the differences of one pair of records in the order of the calls. It holds references,
// so both records must outlive it.
class Differ {
 public:
  Differ(const LoggerSettings& before, const LoggerSettings& after)
      : before_(before), after_(after) {}

  void Field(const QString& name, const std::function<QString(const LoggerSettings&)>& text) {
    QString old = text(before_);
    QString now = text(after_);
    // The texts are compared, not the values, so a change that the text does not show is not
    // reported: two different nonzero values of English both read "en".
    if (old != now) {
      changes_.push_back({name, std::move(old), std::move(now)});
    }
  }
  // One field per channel, 0 (the reference input) to 6.
  void Channels(const char* key,
                const std::function<QString(const LoggerSettings&, std::size_t)>& text) {
    for (std::size_t n = 0; n < static_cast<std::size_t>(kChannelCount); ++n) {
      // The lambda may capture `n` and `text` by reference because Field calls it before returning
      // and does not store it.
      Field(ChannelName(n, key), [&](const LoggerSettings& r) { return text(r, n); });
    }
  }
  // Moves the list out, so it is called once, after the last field.
  SettingChanges Take() { return std::move(changes_); }

 private:
  const LoggerSettings& before_;
  const LoggerSettings& after_;
  SettingChanges changes_;
};

}  // namespace

SettingChanges RecordChanges(const LoggerSettings& before, const LoggerSettings& after) {
  // The calls below follow the order in which settings.cpp lays the fields out in the file, and
  // that order becomes the order of the result. RecordIndex is not compared. A new field of the
  // record needs a line here, or its changes go unreported.
  Differ d(before, after);
  using R = const LoggerSettings&;
  d.Field(QStringLiteral("port"), [](R r) { return Port(r.PortIndex); });
  d.Field(QStringLiteral("type"), [](R r) { return Type(r.TcType); });
  d.Channels("type", [](R r, std::size_t n) { return Type(r.ChannelType[n]); });
  d.Channels("range", [](R r, std::size_t n) { return Number(r.RangeMv[n]); });
  d.Channels("t1", [](R r, std::size_t n) { return Number(r.ConvT1[n]); });
  d.Channels("t0", [](R r, std::size_t n) { return Number(r.ConvT0[n]); });
  d.Field(QStringLiteral("supply"), [](R r) { return Number(r.SupplyVoltage); });
  d.Field(QStringLiteral("correction.a1"), [](R r) { return Number(r.CorrA1); });
  d.Field(QStringLiteral("correction.a0"), [](R r) { return Number(r.CorrA0); });
  d.Field(QStringLiteral("data-folder"), [](R r) { return Title(r.DataFolder); });
  d.Field(QStringLiteral("interval"), [](R r) { return QString::number(r.SampleIntervalMin); });
  d.Field(QStringLiteral("smoothing"), [](R r) { return QString::number(r.Smoothing); });
  d.Field(QStringLiteral("language"),
          [](R r) { return r.English == 0 ? QStringLiteral("ko") : QStringLiteral("en"); });
  d.Channels("high", [](R r, std::size_t n) { return Number(r.HighAlarm[n]); });
  d.Channels("low", [](R r, std::size_t n) { return Number(r.LowAlarm[n]); });
  d.Field(QStringLiteral("axis.min"), [](R r) { return Number(r.YAxisMin); });
  d.Field(QStringLiteral("axis.max"), [](R r) { return Number(r.YAxisMax); });
  d.Field(QStringLiteral("job"), [](R r) { return Title(r.JobTitle); });
  d.Field(QStringLiteral("chart-title"), [](R r) { return Title(r.ChartTitle); });
  d.Field(QStringLiteral("time-axis-title"), [](R r) { return Title(r.XAxisTitle); });
  d.Field(QStringLiteral("axis-title"), [](R r) { return Title(r.YAxisTitle); });
  d.Channels("title", [](R r, std::size_t n) { return Title(r.ChannelTitle[n]); });
  d.Field(QStringLiteral("serial"), [](R r) { return Title(r.SerialNumber); });
  d.Field(QStringLiteral("model"), [](R r) { return Title(r.ModelName); });
  d.Field(QStringLiteral("relay-delay"), [](R r) { return QString::number(r.RelayDelayMin); });
  return d.Take();
}

SettingChanges PreferenceChanges(const Preferences& before, const Preferences& after) {
  SettingChanges changes;
  for (int n = kFirstMeasuringChannel; n <= kLastMeasuringChannel; ++n) {
    for (const ChannelChoice choice :
         {ChannelChoice::Shown, ChannelChoice::Alarmed, ChannelChoice::DrivesRelay}) {
      // Going from Defaults to a state with channel 2 alarmed gives one entry: "ch2.alarm", "off",
      // "on". ReadoutSerial is not compared, as it belongs to no channel.
      const bool old = before.Choice(n, choice);
      const bool now = after.Choice(n, choice);
      if (old != now) {
        changes.push_back({QStringLiteral("ch%1.%2").arg(n).arg(ChannelChoiceKey(choice)),
                           old ? QStringLiteral("on") : QStringLiteral("off"),
                           now ? QStringLiteral("on") : QStringLiteral("off")});
      }
    }
  }
  return changes;
}

QString SettingChangeText(const SettingChange& change) {
  return change.name + QStringLiteral(": ") + change.before + QStringLiteral(" -> ") + change.after;
}

}  // namespace qelvo
