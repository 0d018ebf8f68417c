/*
 * Derives running values from the settings records and answers which folder to use. Call
 * DeriveRunState before the folder functions, which read the RunState it fills.
 */
#include "core/runtime.h"

#include <QDir>

#include "core/folders.h"

namespace qelvo {

QString TypeName(int typeIndex) {
  // Replacing a bad index keeps the array access below in bounds.
  if (!IsTypeIndex(typeIndex)) {
    typeIndex = kTypeK;
  }
  return QString::fromLatin1(RunState::TypeNames[static_cast<std::size_t>(typeIndex)]);
}

void DeriveRunState(const SettingsRecords& records, RunState& run) {
  run.IsKorean = records[0].English == 0;
  for (std::size_t r = 0; r < records.size(); ++r) {
    run.CurrentTypeName[r] = TypeName(records[r].TcType);
    for (int c = 0; c < kChannelCount; ++c) {
      run.CountScale[r][static_cast<std::size_t>(c)] =
          records[r].RangeMv[static_cast<std::size_t>(c)] / kFullScaleCount;
    }
  }
  run.RuntimeDataFolder[0] = GetText(records[0].DataFolder);
}

QString MappedDataFolder(const RunState& run, int record) {
  if (!run.ReadOnlyDataFolder.isEmpty()) {
    return run.ReadOnlyDataFolder;
  }
  // Any record number other than 1 means record 0.
  return MapStoredFolder(run.RuntimeDataFolder[record == 1 ? 1 : 0]);
}

QString ExportFolder(const RunState& run, int record) {
  return MapStoredFolder(run.RuntimeDataFolder[record == 1 ? 1 : 0]);
}

bool EnsureDataFolder(const RunState& run) {
  // mkpath() also succeeds when the folder already exists; a read-only folder is never created.
  return !run.ReadOnlyDataFolder.isEmpty() || QDir().mkpath(MappedDataFolder(run, 0));
}

}  // namespace qelvo
