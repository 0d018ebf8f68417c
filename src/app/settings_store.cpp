/*
 * Keeps the settings records, the run state derived from them and the user's preferences, and
 * tells listeners what changed. Most setters pass through EditRecord, which compares record 0
 * before and after the edit; the title setters also report the log header as outdated. Load has to
 * come before DeriveRunState, which works from the loaded records. Changes stay in memory until
 * Save or SavePreferences is called.
 */
#include "app/settings_store.h"

#include "app/configuration_values.h"
#include "link/protocol.h"
#include "record/log_format.h"

namespace qelvo {

QString SettingsStore::Text(const TextPair& text) const { return Pick(text, run_.IsKorean); }

QString SettingsStore::RunUnitText() const {
  return UnitText(run_.CurrentTypeName[0] == QStringLiteral("mV") ? ReadingUnit::kMillivolts
                                                                  : ReadingUnit::kCelsius);
}

bool SettingsStore::Load(const QString& path, QString* problem, QString* notice) {
  // Starts as the size of a whole file, the value that stands if LoadSettings leaves it alone.
  std::size_t fileBytes = kSettingsFileSize;
  const bool loaded = LoadSettings(path, records_, problem, &fileBytes);
  // Set even when loading failed, and before the notice is made, since messages of both kinds need
  // the language.
  run_.IsKorean = records_[0].English == 0;
  if (loaded && notice != nullptr) {
    *notice = ShortSettingsFileNotice(path, fileBytes, run_.IsKorean);
  }
  return loaded;
}

void SettingsStore::LoadPreferences(const QString& path, QStringList* warnings) {
  // The qualified name reaches the free function; without it the member of the same name would be
  // found.
  preferences_ = qelvo::LoadPreferences(path, warnings);
}

void SettingsStore::DeriveRunState() { qelvo::DeriveRunState(records_, run_); }

// Listeners are told after the record holds the new value. An edit in which RecordChanges finds no
// difference sends no signal.
template <typename Edit>
void SettingsStore::EditRecord(Edit edit) {
  const LoggerSettings before = records_[0];
  edit(records_[0]);
  if (SettingChanges changes = RecordChanges(before, records_[0]); !changes.empty()) {
    emit settingsChanged(changes);
  }
}

void SettingsStore::SetJobTitle(const QString& stored) {
  EditRecord([&](LoggerSettings& r) { SetText(r.JobTitle, stored); });
  // Sent even if the title is the same as before, since it does not depend on the comparison in
  // EditRecord.
  emit logHeaderOutdated();
}

void SettingsStore::SetChannelTitle(int channel, const QString& stored) {
  EditRecord([&](LoggerSettings& r) {
    SetText(r.ChannelTitle[static_cast<std::size_t>(channel)], stored);
  });
  emit logHeaderOutdated();
}

void SettingsStore::SetChartTitle(const QString& stored) {
  EditRecord([&](LoggerSettings& r) { SetText(r.ChartTitle, stored); });
  emit logHeaderOutdated();
}

void SettingsStore::SetAxisTitle(const QString& stored) {
  EditRecord([&](LoggerSettings& r) { SetText(r.YAxisTitle, stored); });
  emit logHeaderOutdated();
}

void SettingsStore::SetAxisMax(double max) {
  EditRecord([max](LoggerSettings& r) { r.YAxisMax = max; });
}

void SettingsStore::SetAxisMin(double min) {
  EditRecord([min](LoggerSettings& r) { r.YAxisMin = min; });
}

// The channel is used as the array index unchanged, so the caller must pass one that the record
// has.
void SettingsStore::SetHighLimit(int channel, double limit) {
  EditRecord([=](LoggerSettings& r) { r.HighAlarm[static_cast<std::size_t>(channel)] = limit; });
}

void SettingsStore::SetLowLimit(int channel, double limit) {
  EditRecord([=](LoggerSettings& r) { r.LowAlarm[static_cast<std::size_t>(channel)] = limit; });
}

void SettingsStore::SetThermocoupleType(int type) {
  EditRecord([type](LoggerSettings& r) { r.TcType = type; });
}

void SettingsStore::SetSampleInterval(int minutes) {
  EditRecord([minutes](LoggerSettings& r) { r.SampleIntervalMin = minutes; });
}

// Does not use EditRecord: a readout is announced by its own signal, which goes out even with no
// changes.
void SettingsStore::ApplyReply(const ConfigurationReply& reply, int portIndex) {
  const LoggerSettings before = records_[0];
  // Must precede the next step, which takes the serial number from the record just filled.
  StoreConfigurationReadout(reply, portIndex, records_[0]);
  // The readout named this logger, whatever its serial number: kept in the preferences file.
  preferences_.ReadoutSerial = GetText(records_[0].SerialNumber).trimmed();
  emit configurationRead(RecordChanges(before, records_[0]));
}

bool SettingsStore::ReadPage(const ConfigurationValues& values) {
  bool ok = false;
  // EditRecord returns nothing, so the outcome leaves through the captured `ok`. Any change made
  // to the record is announced even when `ok` is false.
  EditRecord([&](LoggerSettings& r) { ok = ReadPageIntoRecord(values, r).Ok; });
  return ok;
}

bool SettingsStore::Save(const QString& path) const { return SaveSettingsFile(path, records_); }

void SettingsStore::SetChannelChoice(int channel, ChannelChoice choice, bool on) {
  // Switching on a choice that is already on ends here, without a signal. The channel is tested
  // first, so Choice is not asked about one that does not measure.
  if (!IsMeasuringChannel(channel) || preferences_.Choice(channel, choice) == on) {
    return;
  }
  // Copied before the assignment, as PreferenceChanges needs both states.
  const Preferences before = preferences_;
  preferences_.Choice(channel, choice) = on;
  emit channelChoicesChanged();
  emit settingsChanged(PreferenceChanges(before, preferences_));
}

bool SettingsStore::SavePreferences(const QString& path, QString* error) const {
  return qelvo::SavePreferences(path, preferences_, error);
}

}  // namespace qelvo
