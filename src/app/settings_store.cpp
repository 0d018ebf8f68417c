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
  std::size_t fileBytes = kSettingsFileSize;
  const bool loaded = LoadSettings(path, records_, problem, &fileBytes);
  run_.IsKorean = records_[0].English == 0;
  if (loaded && notice != nullptr) {
    *notice = ShortSettingsFileNotice(path, fileBytes, run_.IsKorean);
  }
  return loaded;
}

void SettingsStore::LoadPreferences(const QString& path, QStringList* warnings) {
  preferences_ = qelvo::LoadPreferences(path, warnings);
}

void SettingsStore::DeriveRunState() { qelvo::DeriveRunState(records_, run_); }

void SettingsStore::SetJobTitle(const QString& stored) {
  SetText(records_[0].JobTitle, stored);
  emit logHeaderOutdated();
}

void SettingsStore::SetChannelTitle(int channel, const QString& stored) {
  SetText(records_[0].ChannelTitle[static_cast<std::size_t>(channel)], stored);
  emit logHeaderOutdated();
}

void SettingsStore::SetChartTitle(const QString& stored) {
  SetText(records_[0].ChartTitle, stored);
  emit logHeaderOutdated();
}

void SettingsStore::SetAxisTitle(const QString& stored) {
  SetText(records_[0].YAxisTitle, stored);
  emit logHeaderOutdated();
}

void SettingsStore::SetHighLimit(int channel, double limit) {
  records_[0].HighAlarm[static_cast<std::size_t>(channel)] = limit;
}

void SettingsStore::SetLowLimit(int channel, double limit) {
  records_[0].LowAlarm[static_cast<std::size_t>(channel)] = limit;
}

void SettingsStore::ApplyReply(const ConfigurationReply& reply, int portIndex) {
  StoreConfigurationReadout(reply, portIndex, records_[0]);
  // The readout named this logger, whatever its serial number: kept in the preferences file.
  preferences_.ReadoutSerial = GetText(records_[0].SerialNumber).trimmed();
}

bool SettingsStore::ReadPage(const ConfigurationValues& values) {
  return ReadPageIntoRecord(values, records_[0]).Ok;
}

bool SettingsStore::Save(const QString& path) const { return SaveSettingsFile(path, records_); }

void SettingsStore::SetChannelChoice(int channel, ChannelChoice choice, bool on) {
  if (!IsMeasuringChannel(channel) || preferences_.Choice(channel, choice) == on) {
    return;
  }
  preferences_.Choice(channel, choice) = on;
  emit channelChoicesChanged();
}

bool SettingsStore::SavePreferences(const QString& path, QString* error) const {
  return qelvo::SavePreferences(path, preferences_, error);
}

}  // namespace qelvo
