/*
 * Turns preferences text into a Preferences and back. Reading starts from Preferences::Defaults
 * and lays entries over it: LoadPreferences gets the bytes, and PreferencesFromFile hands them to
 * ReadConfigFile with the callback of EntryReader, which takes a line and answers whether it
 * understood it. ParsePreferences does the same for text already in memory. FormatPreferences
 * writes its keys through ChannelChoiceKey, which reading matches against too, so both directions
 * share one spelling.
 */
#include "core/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "core/config_lines.h"

namespace qelvo {
namespace {

// The order here is the order of a channel's lines in the written file, and ChannelChoiceOfKey
// finds only choices listed here.
constexpr std::array<ChannelChoice, 3> kChoices{ChannelChoice::Shown, ChannelChoice::Alarmed,
                                                ChannelChoice::DrivesRelay};

struct Entry {
  int channel = 0;
  ChannelChoice choice = ChannelChoice::Shown;
  bool value = false;
};

// "ch<N>.<choice>=<on/off>", blanks around the parts allowed.
std::optional<Entry> ParseEntry(const QString& line) {
  const qsizetype equals = line.indexOf(QLatin1Char('='));
  if (equals < 0) {
    return std::nullopt;
  }
  const QString name = line.left(equals).trimmed();
  const QString value = line.mid(equals + 1).trimmed();
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  // In "ch1.shown" the dot is at 3, the first place that leaves room for a digit: "ch.shown" has
  // it at 2, and a name without a dot gives -1. The length dot - 2 used below is therefore at
  // least 1.
  if (dot < 3 || !name.startsWith(QLatin1String("ch"), Qt::CaseInsensitive)) {
    return std::nullopt;
  }
  bool isNumber = false;
  const int channel = name.mid(2, dot - 2).toInt(&isNumber);
  const std::optional<ChannelChoice> choice = ChannelChoiceOfKey(QStringView(name).mid(dot + 1));
  const std::optional<bool> on = ParseOnOff(value);
  // The channel must be checked before EntryReader passes it to Choice, whose at() throws for an
  // index outside the array.
  if (!isNumber || !IsMeasuringChannel(channel) || !choice || !on) {
    return std::nullopt;
  }
  return Entry{channel, *choice, *on};
}

const QLatin1String kReadoutSerialKey("readout.serial");

// "readout.serial=<text>": printable text of a serial number's field at most.
std::optional<QString> ParseReadoutSerial(const QString& line) {
  const qsizetype equals = line.indexOf(QLatin1Char('='));
  if (equals < 0 ||
      line.left(equals).trimmed().compare(kReadoutSerialKey, Qt::CaseInsensitive) != 0) {
    return std::nullopt;
  }
  // Only the first '=' separates, so "readout.serial=A=1" gives "A=1".
  const QString serial = line.mid(equals + 1).trimmed();
  constexpr qsizetype kSerialChars = sizeof(LoggerSettings::SerialNumber);
  if (serial.isEmpty() || serial.size() > kSerialChars) {
    return std::nullopt;
  }
  for (const QChar c : serial) {
    // trimmed() strips blanks only at the ends, so a tab inside the text gets this far and is
    // refused here.
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
      return std::nullopt;
    }
  }
  return serial;
}

// Stores each entry of a line into `p`, a later entry for the same choice winning.
ConfigLineReader EntryReader(Preferences& p) {
  // The callback keeps a reference to `p`, so `p` must outlive it. A bad readout.serial line falls
  // through to ParseEntry, which refuses it for not starting with "ch", so it is answered with
  // false like any malformed line.
  return [&p](const QString& line) {
    if (const std::optional<QString> serial = ParseReadoutSerial(line)) {
      p.ReadoutSerial = *serial;
      return true;
    }
    const std::optional<Entry> entry = ParseEntry(line);
    if (entry) {
      p.Choice(entry->channel, entry->choice) = entry->value;
    }
    return entry.has_value();
  };
}

}  // namespace

Preferences Preferences::Defaults() {
  Preferences p;
  p.Channels[1] = {true, true, true};
  p.Channels[2] = {true, false, false};
  return p;
}

bool& Preferences::Choice(int channel, ChannelChoice choice) {
  // A negative channel becomes a huge index in the cast, so at() throws for it as well. Channel 0
  // is a valid element here; callers keep to the measuring channels.
  ChannelChoices& c = Channels.at(static_cast<std::size_t>(channel));
  switch (choice) {
    case ChannelChoice::Shown:
      return c.Shown;
    case ChannelChoice::Alarmed:
      return c.Alarmed;
    case ChannelChoice::DrivesRelay:
      break;
  }
  return c.DrivesRelay;
}

bool Preferences::Choice(int channel, ChannelChoice choice) const {
  // The cast lets both overloads share one switch; the reference is only read and the bool is
  // returned by value.
  return const_cast<Preferences&>(*this).Choice(channel, choice);
}

bool ReadoutNamedLogger(const Preferences& preferences, const LoggerSettings& record0) {
  const QString serial = GetText(record0.SerialNumber).trimmed();
  // Without the emptiness test a blank serial in the record would equal the empty ReadoutSerial
  // that stands for no readout.
  return !serial.isEmpty() && serial == preferences.ReadoutSerial;
}

QString ChannelChoiceKey(ChannelChoice choice) {
  switch (choice) {
    case ChannelChoice::Shown:
      return QStringLiteral("shown");
    case ChannelChoice::Alarmed:
      return QStringLiteral("alarm");
    case ChannelChoice::DrivesRelay:
      break;
  }
  return QStringLiteral("relay");
}

std::optional<ChannelChoice> ChannelChoiceOfKey(QStringView key) {
  for (const ChannelChoice choice : kChoices) {
    if (key.compare(ChannelChoiceKey(choice), Qt::CaseInsensitive) == 0) {
      return choice;
    }
  }
  return std::nullopt;
}

std::optional<bool> ParseOnOff(QStringView text) {
  for (const char* on : {"on", "yes", "true", "1"}) {
    if (text.compare(QLatin1String(on), Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  for (const char* off : {"off", "no", "false", "0"}) {
    if (text.compare(QLatin1String(off), Qt::CaseInsensitive) == 0) {
      return false;
    }
  }
  return std::nullopt;
}

QString PreferencesFilePath(const QString& settingsFile) {
  // A relative path is resolved against the current directory: "/home/u/q/X.DAT" gives
  // "/home/u/q/preferences.conf".
  return QFileInfo(settingsFile).absoluteDir().filePath(QStringLiteral("preferences.conf"));
}

Preferences ParsePreferences(const QByteArray& text, const QString& fileName,
                             QStringList* warnings) {
  Preferences p = Preferences::Defaults();
  ReadConfigLines(text, fileName, EntryReader(p), warnings);
  return p;
}

Preferences PreferencesFromFile(const QString& path, const BoundedFile& file,
                                QStringList* warnings) {
  Preferences p = Preferences::Defaults();
  // The list may already hold the caller's warnings. Only if it grew is the last one about this
  // file, and only then may text be appended to it; a missing file adds none.
  const qsizetype before = warnings != nullptr ? warnings->size() : 0;
  if (!ReadConfigFile(path, file, kMaxPreferencesBytes, EntryReader(p), warnings) &&
      warnings != nullptr && warnings->size() > before) {
    warnings->back() += QStringLiteral("; the defaults are used");
  }
  return p;
}

Preferences LoadPreferences(const QString& path, QStringList* warnings) {
  return PreferencesFromFile(path, ReadBoundedFile(path, kMaxPreferencesBytes), warnings);
}

QByteArray FormatPreferences(const Preferences& preferences) {
  QByteArray text =
      "# Qelvo: per channel, shown in the grid and chart, alarmed, driving the relay\n";
  for (int n = kFirstMeasuringChannel; n <= kLastMeasuringChannel; ++n) {
    for (const ChannelChoice choice : kChoices) {
      // One arg() call fills all three places at once: channel 2 with Defaults gives
      // "ch2.shown=on", "ch2.alarm=off" and "ch2.relay=off".
      text += QStringLiteral("ch%1.%2=%3\n")
                  .arg(QString::number(n), ChannelChoiceKey(choice),
                       QLatin1String(preferences.Choice(n, choice) ? "on" : "off"))
                  .toUtf8();
    }
  }
  // ParseReadoutSerial refuses an empty value, so writing the key without one would cause a
  // warning at the next load.
  if (!preferences.ReadoutSerial.isEmpty()) {
    text += "# the logger a configuration readout stored into the settings file\n";
    text += QByteArray(kReadoutSerialKey.data()) + '=' + preferences.ReadoutSerial.toUtf8() + '\n';
  }
  return text;
}

bool SavePreferences(const QString& path, const Preferences& preferences, QString* error) {
  QSaveFile file(path);
  const QByteArray text = FormatPreferences(preferences);
  // The steps stop at the first failure, so commit() replaces the old file only after a complete
  // write; otherwise the old file stays as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    if (error != nullptr) {
      *error = file.errorString();
    }
    return false;
  }
  return true;
}

}  // namespace qelvo
