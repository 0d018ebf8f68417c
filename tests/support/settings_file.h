#pragma once
// Settings for tests that start a program on a settings file of their own.

#include <QByteArray>

#include <cstddef>
#include <span>

#include "core/settings.h"

namespace qelvo::test {

// The defaults with a type K thermocouple on every channel, English, a sample for every line
// (interval 0): the logger most recording tests start from.
inline SettingsRecords TypeKLoggerRecords() {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].TcType = kTypeK;
  records[0].ChannelType.fill(kTypeK);
  records[0].SampleIntervalMin = 0;
  records[0].English = 1;
  return records;
}

// The bytes of a settings file holding these two records, as the logger software writes it.
inline QByteArray SettingsFileBytes(const SettingsRecords& records) {
  QByteArray bytes(static_cast<qsizetype>(kSettingsFileSize), '\0');
  for (std::size_t i = 0; i < records.size(); ++i) {
    EncodeSettings(records[i], std::span<char, kSettingsRecordSize>(
                                   bytes.data() + i * kSettingsRecordSize, kSettingsRecordSize));
  }
  return bytes;
}

}  // namespace qelvo::test
