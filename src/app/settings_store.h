#pragma once
// SettingsStore: the two records of the settings file and the run state derived from them
// at start-up. Everything else reads them through const references; record 0 changes only
// through the edit methods below, each named for what the user changed. An edit of a title
// that the log header carries says so by logHeaderOutdated(), so that the next sample
// rewrites the header. Beside the records it keeps the preferences (the per-channel choices
// of preferences.conf), which change through SetChannelChoice and say so by
// channelChoicesChanged(). Every edit of record 0 or of the preferences says what it changed,
// field by field, by settingsChanged(), and a readout by configurationRead() (the audit
// trail follows both). MainWindow owns the one store of a window.

#include <QObject>

#include <QStringList>

#include "core/preferences.h"
#include "core/runtime.h"
#include "core/setting_changes.h"
#include "core/settings.h"
#include "core/texts.h"

namespace qelvo {

struct ConfigurationReply;
struct ConfigurationValues;

class SettingsStore final : public QObject {
  Q_OBJECT

 public:
  explicit SettingsStore(QObject* parent = nullptr) : QObject(parent) {}

  const SettingsRecords& Records() const { return records_; }
  const LoggerSettings& RecordZero() const { return records_[0]; }
  const RunState& Run() const { return run_; }
  const Preferences& UserPreferences() const { return preferences_; }
  bool Korean() const { return run_.IsKorean; }
  QString Text(const TextPair& text) const;  // in the language of this run
  // The unit this run converts to ("mV" when the logger is read as voltages, else "°C"), for
  // what carries no unit of its own (the chart's points, records of the older layout).
  QString RunUnitText() const;

  // ---- start-up ----
  // Loads the settings file and takes its language; false when there was no file to read.
  // A file that is there but cannot be read leaves the defaults and says why in `problem`;
  // a file shorter than its two records is loaded, and `notice` says so in this run's language.
  bool Load(const QString& path, QString* problem = nullptr, QString* notice = nullptr);
  // Loads the preferences file; each problem with it adds a warning (the defaults hold then).
  void LoadPreferences(const QString& path, QStringList* warnings);
  // Derives the run state (type names, count scales, data folder) from the records.
  void DeriveRunState();
  void SetAlarmSoundPath(const QString& path) { run_.AlarmSoundPath = path; }
  void MarkStartupDone() { run_.StartupDone = true; }
  // The window reads `folder` as its data folder, records nothing and saves no settings.
  void OpenDataFolderReadOnly(const QString& folder) { run_.ReadOnlyDataFolder = folder; }
  bool ReadOnly() const { return !run_.ReadOnlyDataFolder.isEmpty(); }

  // ---- edits of record 0 ----
  // The titles the log header carries: each marks the header outdated.
  void SetJobTitle(const QString& stored);
  void SetChannelTitle(int channel, const QString& stored);
  void SetChartTitle(const QString& stored);
  void SetAxisTitle(const QString& stored);
  // The value axis' range and the alarm limits (not in the log header).
  void SetAxisMax(double max);
  void SetAxisMin(double min);
  void SetHighLimit(int channel, double limit);
  void SetLowLimit(int channel, double limit);
  // The Configuration page's type and interval.
  void SetThermocoupleType(int type);
  void SetSampleInterval(int minutes);
  // A readout's reply, read on the port item `portIndex`, becomes record 0's logger; the
  // preferences keep that a readout stored its serial number (ReadoutNamedLogger).
  void ApplyReply(const ConfigurationReply& reply, int portIndex);
  // The Configuration page read back into record 0 (the save at exit); false when a value
  // does not read.
  bool ReadPage(const ConfigurationValues& values);
  bool Save(const QString& path) const;

  // ---- the preferences ----
  void SetChannelChoice(int channel, ChannelChoice choice, bool on);
  bool SavePreferences(const QString& path, QString* error = nullptr) const;

 signals:
  void logHeaderOutdated();
  void channelChoicesChanged();
  // An edit changed these fields of record 0 or of the preferences (never empty).
  void settingsChanged(const qelvo::SettingChanges& changes);
  // A readout's reply was stored into record 0, changing these fields (perhaps none).
  void configurationRead(const qelvo::SettingChanges& changes);

 private:
  // Runs `edit` on record 0 and tells what it changed.
  template <typename Edit>
  void EditRecord(Edit edit);

  SettingsRecords records_{};
  RunState run_;
  Preferences preferences_ = Preferences::Defaults();
};

}  // namespace qelvo
