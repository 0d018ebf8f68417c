#pragma once
// The bytes of a settings file holding these two records, as the logger software writes it:
// for tests that start a program on a settings file of their own.

#include <QByteArray>

#include <cstddef>
#include <span>

#include "core/settings.h"

namespace qelvo::test {

inline QByteArray SettingsFileBytes(const SettingsRecords& records) {
  QByteArray bytes(static_cast<qsizetype>(kSettingsFileSize), '\0');
  for (std::size_t i = 0; i < records.size(); ++i) {
    EncodeSettings(records[i], std::span<char, kSettingsRecordSize>(
                                   bytes.data() + i * kSettingsRecordSize, kSettingsRecordSize));
  }
  return bytes;
}

}  // namespace qelvo::test
