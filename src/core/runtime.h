#pragma once
// The values derived from the settings at start-up that the rest of the system reads while
// it runs: type names, the millivolts per converter count, the data folder, the alarm sound
// and the language. Kept in one place; the window owns one instance.

#include <QString>

#include <array>

#include "core/settings.h"

namespace qelvo {

struct RunState {
  // Indexed by type index 0..7.
  static constexpr std::array<const char*, 8> TypeNames{"mV", "K", "R", "J", "S", "T", "B", "H"};

  std::array<QString, 2> CurrentTypeName{QStringLiteral("K"), QStringLiteral("K")};
  // As stored ("C:\Qelvo"); MappedDataFolder gives the folder on this platform.
  std::array<QString, 2> RuntimeDataFolder{QStringLiteral("C:\\Qelvo"),
                                           QStringLiteral("C:\\Qelvo")};
  // Millivolts per converter count, [record][channel].
  std::array<std::array<double, kChannelCount>, 2> CountScale{};
  QString AlarmSoundPath;
  // A data folder opened read-only (qelvo --data DIR): every reader of the data folder reads
  // this one instead of the settings'; nothing is recorded and the settings are not saved.
  QString ReadOnlyDataFolder;
  bool StartupDone = false;
  bool IsKorean = false;
};

// The type name of a type index; a damaged index reads as "K", the default type.
QString TypeName(int typeIndex);

// Fills everything the settings decide (not AlarmSoundPath, not StartupDone).
void DeriveRunState(const SettingsRecords& records, RunState& run);

// The data folder of a record on this platform (the read-only folder when one is open).
QString MappedDataFolder(const RunState& run, int record);

// Where the window's exports of record `record` go (the text, picture, CSV and workbook files
// named by their time): the settings' data folder, also while a folder is open read-only,
// which is only read.
QString ExportFolder(const RunState& run, int record);

// Creates the data folder of record 0 with its parents; false when it cannot be created.
bool EnsureDataFolder(const RunState& run);

}  // namespace qelvo
