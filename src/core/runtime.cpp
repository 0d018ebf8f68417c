#include "core/runtime.h"

#include <QDir>

#include "core/folders.h"

namespace qelvo {

QString TypeName(int typeIndex) {
  if (!IsTypeIndex(typeIndex)) {
    typeIndex = kTypeK;
  }
  return QString::fromLatin1(RuntimeGlobals::TypeNames[static_cast<std::size_t>(typeIndex)]);
}

void DeriveRuntimeGlobals(const SettingsRecords& records, RuntimeGlobals& globals) {
  globals.IsKorean = records[0].English == 0;
  for (std::size_t r = 0; r < records.size(); ++r) {
    globals.CurrentTypeName[r] = TypeName(records[r].TcType);
    for (int c = 0; c < kChannelCount; ++c) {
      globals.CountScale[r][static_cast<std::size_t>(c)] =
          records[r].RangeMv[static_cast<std::size_t>(c)] / kFullScaleCount;
    }
  }
  globals.RuntimeDataFolder[0] = GetText(records[0].DataFolder);
}

QString MappedDataFolder(const RuntimeGlobals& globals, int record) {
  return MapStoredFolder(globals.RuntimeDataFolder[record == 1 ? 1 : 0]);
}

bool EnsureDataFolder(const RuntimeGlobals& globals) {
  return QDir().mkpath(MappedDataFolder(globals, 0));
}

}  // namespace qelvo
