#pragma once
// Settings by name, as `qelvo-cli settings set NAME=VALUE...` changes them without the
// window: a few fields of record 0 and the per-channel choices of the preferences file,
// checked as the Configuration page and the chart menu check what is typed there.
//
//   interval=N          sampling interval in minutes, 0..3600 (0: every second)
//   language=ko|en      the interface language at the next start
//   relay-delay=N       minutes an alarm lasts before the relay switches, 0..100
//   job=TEXT            the job title (at most 80 bytes in CP949)
//   ch<N>.title=TEXT    channel N's title (at most 20 bytes in CP949)
//   ch<N>.high=X        channel N's high alarm limit, above its low limit
//   ch<N>.low=X         channel N's low alarm limit, below its high limit
//   ch<N>.shown=on|off  channel N in the grid and the chart
//   ch<N>.alarm=on|off  channel N checked against its limits
//   ch<N>.relay=on|off  channel N's alarm switches the relay
//
// N is 1..6.

#include <QString>
#include <QStringList>

#include <optional>

#include "core/preferences.h"
#include "core/settings.h"

namespace qelvo {

// What the names change: record 0 of the settings file and the preferences.
struct NamedSettingsTarget {
  LoggerSettings& record;
  Preferences& preferences;
};

// Applies `name`=`value`; a message naming what is wrong when the name is unknown, the
// channel is not 1..6, or the value does not parse or does not fit. Nothing is changed then.
std::optional<QString> ApplyNamedSetting(const QString& name, const QString& value,
                                         NamedSettingsTarget target);

// Applies "NAME=VALUE" texts in order, then checks that each channel whose limit changed
// keeps its high limit above its low one. The first problem ends it; on a problem the target
// may hold some of the changes, so callers apply to a copy.
std::optional<QString> ApplyNamedSettings(const QStringList& assignments,
                                          NamedSettingsTarget target);

// One line per name, as the help lists them.
QStringList NamedSettingsHelp();

}  // namespace qelvo
