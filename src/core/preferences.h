#pragma once
// The user's choices that the 960-byte settings record has no field for, kept in a small
// text file "preferences.conf" in the settings file's folder, one entry a line:
//
//   # comments and blank lines are ignored
//   ch1.shown=on      the channel has a grid column and a chart series
//   ch4.alarm=on      the channel is checked against its own high and low limit
//   ch4.relay=off     its alarm switches the logger's D/O relay
//   readout.serial=A30000   the serial number a configuration readout (Get Configure) stored
//                           into the settings file: that readout named this logger
//
// Channels 1 to 6; "on"/"off" (also "yes"/"no", "true"/"false", "1"/"0"). A missing file or
// entry holds the default: channels 1 and 2 shown, channel 1 alarmed and driving the relay, no
// readout.
// A malformed line is ignored with a warning; so is everything past the first 64 KiB. The
// settings file itself stays the 1920 bytes it has always been.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

#include "core/bounded_file.h"
#include "core/settings.h"

namespace qelvo {

// The measuring channels 1..6 (channel 0 is the reference input, never shown or alarmed).
inline constexpr int kFirstMeasuringChannel = 1;
inline constexpr int kLastMeasuringChannel = kChannelCount - 1;
inline bool IsMeasuringChannel(int channel) {
  return channel >= kFirstMeasuringChannel && channel <= kLastMeasuringChannel;
}

struct ChannelChoices {
  bool Shown = false;
  bool Alarmed = false;
  bool DrivesRelay = false;

  bool operator==(const ChannelChoices&) const = default;
};

// One of the three choices, as the file and `qelvo-cli settings set` name it.
enum class ChannelChoice { Shown, Alarmed, DrivesRelay };

struct Preferences {
  PerChannel<ChannelChoices> Channels{};  // index 1..6; entry 0 stays all off
  // The serial number the latest configuration readout stored into record 0; empty before any.
  QString ReadoutSerial;

  static Preferences Defaults();
  bool& Choice(int channel, ChannelChoice choice);
  bool Choice(int channel, ChannelChoice choice) const;

  bool operator==(const Preferences&) const = default;
};

// Whether record 0's logger was named by a configuration readout: its serial number is the one
// a readout stored (whatever its value: a fresh settings file's default serial is a real
// logger's too). Nothing is published under a serial no readout stored.
bool ReadoutNamedLogger(const Preferences& preferences, const LoggerSettings& record0);

// The channels the user chose to show, in channel order, as the window's chart, grid, cursor
// and statistics and the report's chart take them.
inline std::vector<int> ShownChannelsOf(const Preferences& preferences) {
  std::vector<int> shown;
  for (int channel = kFirstMeasuringChannel; channel <= kLastMeasuringChannel; ++channel) {
    if (preferences.Channels[static_cast<std::size_t>(channel)].Shown) {
      shown.push_back(channel);
    }
  }
  return shown;
}

// "shown", "alarm", "relay".
QString ChannelChoiceKey(ChannelChoice choice);
std::optional<ChannelChoice> ChannelChoiceOfKey(QStringView key);

// "on", "yes", "true", "1" and "off", "no", "false", "0" (any case); nothing for the rest.
std::optional<bool> ParseOnOff(QStringView text);

// A preferences file is a few lines; what lies past this many bytes is not read.
inline constexpr qint64 kMaxPreferencesBytes = 64 * 1024;

// "preferences.conf" in the folder of the settings file at `settingsFile`.
QString PreferencesFilePath(const QString& settingsFile);

// The entries of `text` over the defaults. Each malformed line adds a warning such as
// "preferences.conf line 3 ignored: ch9.shown=on" (control bytes escaped, long lines quoted
// in part, past 20 such lines one warning counts the rest).
Preferences ParsePreferences(const QByteArray& text, const QString& fileName,
                             QStringList* warnings = nullptr);
// What LoadPreferences does with the file once read (also the fuzzing entry).
Preferences PreferencesFromFile(const QString& path, const BoundedFile& file,
                                QStringList* warnings = nullptr);
// Reads the file at `path`: a missing file is the defaults with no warning; a file that is
// not a regular file or cannot be read is the defaults with a warning naming why.
Preferences LoadPreferences(const QString& path, QStringList* warnings = nullptr);

// The file's text: a comment line, then every entry of channels 1..6, and the readout's serial
// number when there is one.
QByteArray FormatPreferences(const Preferences& preferences);
// Writes the whole file through a temporary one that replaces it only once fully written.
bool SavePreferences(const QString& path, const Preferences& preferences, QString* error = nullptr);

}  // namespace qelvo
