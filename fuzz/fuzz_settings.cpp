// Any bytes as a settings file: loading and every reader of the record must cope.
#include <cstddef>
#include <cstdint>

#include "core/folders.h"
#include "core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qelvo::SettingsRecords records;
  // The records are walked whatever the bytes held, so they must stay readable even after a short
  // or damaged file.
  qelvo::LoadSettingsBytes(std::string_view(reinterpret_cast<const char*>(data), size), records);
  for (const auto& r : records) {
    (void)qelvo::MapStoredFolder(qelvo::GetText(r.DataFolder), QStringLiteral("/home/u"));
    for (const auto& title : r.ChannelTitle) (void)qelvo::GetText(title);
    (void)qelvo::GetText(r.JobTitle);
    (void)qelvo::GetText(r.ModelName);
    (void)qelvo::GetText(r.SerialNumber);
    (void)qelvo::PortIndexOrNone(r.PortIndex);
    // Exactly one record long and new for each record, so encoding has no spare room to run into
    // unnoticed.
    std::array<char, qelvo::kSettingsRecordSize> out{};
    qelvo::EncodeSettings(r, out);
  }
  return 0;
}
