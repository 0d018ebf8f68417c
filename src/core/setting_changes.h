#pragma once
// What an edit changed: the fields of record 0 of the settings file and the per-channel
// choices that differ between two states, each by the name `qelvo-cli settings set` and
// the preferences file use for it ("interval", "ch1.high", "ch2.alarm"; the fields without
// such a name get one of the same kind: "type", "ch3.range", "axis.max"), with the old and
// the new value as text. The one that makes a change (the window's settings store,
// `settings set`) tells its subscribers, the audit trail among them, what it changed.

#include <QString>

#include <vector>

#include "core/preferences.h"
#include "core/settings.h"

namespace qelvo {

struct SettingChange {
  QString name;
  QString before;
  QString after;

  bool operator==(const SettingChange&) const = default;
};
using SettingChanges = std::vector<SettingChange>;

// Every field of record 0 that differs, in the order of the record (titles quoted).
SettingChanges RecordChanges(const LoggerSettings& before, const LoggerSettings& after);
// Every per-channel choice that differs ("on"/"off"), channel by channel.
SettingChanges PreferenceChanges(const Preferences& before, const Preferences& after);

// "ch1.high: 50 -> 70".
QString SettingChangeText(const SettingChange& change);

}  // namespace qelvo
