/*
 * Converts the two settings records to and from their fixed binary file, and supplies the defaults
 * when the file cannot be read. Layout walks the fields once for both directions; EncodeSettings
 * and DecodeSettings wrap it for one record, and SaveSettingsFile and LoadSettingsBytes place the
 * records one after the other. LoadSettings adds the reading and the fallback, and its byte count
 * feeds ShortSettingsFileNotice.
 */
#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "core/bounded_file.h"
#include "core/texts.h"

namespace qelvo {
namespace {

// Walks the packed layout field by field in file order; one definition serves both
// directions so the two can never disagree.
template <typename Record, typename Bytes>
class Layout {
 public:
  Layout(Record& record, Bytes bytes, bool encode) : r_(record), bytes_(bytes), encode_(encode) {}

  void Run() {
    // The order of these calls is the file format. Moving, adding or removing one shifts every
    // later field, and existing files would then be read wrongly.
    Field(r_.RecordIndex);
    Field(r_.PortIndex);
    Field(r_.TcType);
    Field(r_.ChannelType);
    Field(r_.RangeMv);
    Field(r_.ConvT1);
    Field(r_.ConvT0);
    Field(r_.SupplyVoltage);
    Field(r_.CorrA1);
    Field(r_.CorrA0);
    Field(r_.DataFolder);
    Field(r_.SampleIntervalMin);
    Field(r_.Smoothing);
    Field(r_.English);
    Field(r_.HighAlarm);
    Field(r_.LowAlarm);
    Field(r_.YAxisMin);
    Field(r_.YAxisMax);
    Field(r_.JobTitle);
    Field(r_.ChartTitle);
    Field(r_.XAxisTitle);
    Field(r_.YAxisTitle);
    Field(r_.ChannelTitle);
    Field(r_.SerialNumber);
    Field(r_.ModelName);
    Field(r_.RelayDelayMin);
  }
  std::size_t Offset() const { return offset_; }

 private:
  template <typename T, std::size_t N>
  void Field(std::array<T, N>& values) {
    // Arrays are taken element by element, and nested ones recurse: ChannelTitle goes channel by
    // channel, then character by character.
    for (auto& v : values) Field(v);
  }
  template <typename T>
  requires std::is_arithmetic_v<T> || std::is_same_v<T, char>
  void Field(T& value) {
    // The host is little-endian (x86, ARM as used by desktop systems).
    static_assert(std::endian::native == std::endian::little);
    if (encode_) {
      // memcpy works at any offset, which matters because the packed fields need not be aligned
      // for their type.
      std::memcpy(bytes_.data() + offset_, &value, sizeof(T));
    } else {
      std::memcpy(&value, bytes_.data() + offset_, sizeof(T));
    }
    // Advances by the size of the value alone, so padding inside the struct never reaches the
    // file.
    offset_ += sizeof(T);
  }

  Record& r_;
  Bytes bytes_;
  bool encode_;
  std::size_t offset_ = 0;
};

}  // namespace

void EncodeSettings(const LoggerSettings& record, std::span<char, kSettingsRecordSize> out) {
  // Layout takes a record it can also write to, so encoding works on a copy of the const one.
  LoggerSettings copy = record;
  Layout<LoggerSettings, std::span<char, kSettingsRecordSize>> layout(copy, out, true);
  layout.Run();
}

LoggerSettings DecodeSettings(std::span<const char, kSettingsRecordSize> in) {
  LoggerSettings record;
  // Layout's encoding branch is compiled for decoding too and needs writable bytes, hence this
  // copy of the const input.
  std::array<char, kSettingsRecordSize> buffer{};
  std::copy(in.begin(), in.end(), buffer.begin());
  Layout<LoggerSettings, std::span<char, kSettingsRecordSize>> layout(record, buffer, false);
  layout.Run();
  return record;
}

QString DefaultChartTitle(const QString& typeLetter) {
  return QStringLiteral("온도 차트(Type-") + typeLetter + QStringLiteral(")");
}

void ApplyDefaults(SettingsRecords& records) {
  // Clears both records first, so nothing of the old settings survives; the values below go into
  // record 0 only.
  records = SettingsRecords{};
  LoggerSettings& r = records[0];
  r.PortIndex = 1;
  r.RangeMv[0] = 2500.0;
  for (std::size_t n = 1; n < kChannelCount; ++n) {
    r.RangeMv[n] = 39.0625;
    r.ConvT1[n] = 1.0;
  }
  r.SupplyVoltage = 5.0;
  r.CorrA1 = 1.0;
  r.HighAlarm.fill(56.0);
  r.LowAlarm.fill(-100.0);
  r.SampleIntervalMin = 1;
  r.Smoothing = 1;
  r.YAxisMax = 100.0;
  SetText(r.ChannelTitle[1], QStringLiteral("심부온도"));
  SetText(r.ChannelTitle[2], QStringLiteral("실내온도"));
  // Channels 3 to 6 get the titles "A-3" to "A-6".
  for (std::size_t n = 3; n < kChannelCount; ++n) {
    SetText(r.ChannelTitle[n], QStringLiteral("A-%1").arg(n));
  }
  SetText(r.ModelName, QStringLiteral("QYXR-4400"));
  SetText(r.SerialNumber, QStringLiteral("A30000"));
  SetText(r.ChartTitle, DefaultChartTitle(QStringLiteral("K")));
  SetText(r.JobTitle, DefaultChartTitle(QStringLiteral("K")));
  SetText(r.YAxisTitle, QStringLiteral("온도(C)"));
  SetText(r.DataFolder, QStringLiteral("C:\\Qelvo"));
  r.RelayDelayMin = 35;
}

void LoadSettingsBytes(std::string_view bytes, SettingsRecords& records) {
  // Starts as zeros, so a short input is completed with them: from 960 bytes record 0 is read
  // whole and record 1 is decoded from zeros. Bytes past the file size are dropped.
  std::array<char, kSettingsFileSize> file{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), kSettingsFileSize), file.begin());
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i] = DecodeSettings(std::span<const char, kSettingsRecordSize>(
        file.data() + i * kSettingsRecordSize, kSettingsRecordSize));
  }
}

bool LoadSettings(const QString& path, SettingsRecords& records, QString* problem,
                  std::size_t* fileBytes) {
  // Never more than the two records: a FIFO, a device or a huge file in its place is refused
  // or read only that far.
  const BoundedFile file = ReadBoundedFile(path, static_cast<qint64>(kSettingsFileSize));
  if (!file.Read()) {
    // Only a failed read fills `problem`. A missing file leaves it untouched, so the caller can
    // tell a first start from an unreadable file.
    if (problem != nullptr && file.outcome == BoundedFile::Outcome::Failed) {
      *problem = EscapeControlCharacters(path) + QStringLiteral(": ") + file.error;
    }
    ApplyDefaults(records);
    return false;
  }
  const QByteArray& bytes = file.bytes;
  // Set only after a successful read. A short file still counts as success, and this count is how
  // the caller learns of it.
  if (fileBytes != nullptr) {
    *fileBytes = static_cast<std::size_t>(bytes.size());
  }
  LoadSettingsBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    records);
  return true;
}

QString ShortSettingsFileNotice(const QString& path, std::size_t fileBytes, bool korean) {
  // With files of 1920 bytes, a count of 960 gives the notice and 1920 gives an empty string.
  if (fileBytes >= kSettingsFileSize) {
    return {};
  }
  // Both at once: a "%2" in the path stays as it is.
  return Pick(texts::kSettingsFileShort, korean)
      .arg(EscapeControlCharacters(path), QString::number(fileBytes));
}

bool SaveSettingsFile(const QString& path, const SettingsRecords& records, QString* error) {
  std::array<char, kSettingsFileSize> bytes{};
  for (std::size_t i = 0; i < records.size(); ++i) {
    EncodeSettings(records[i], std::span<char, kSettingsRecordSize>(
                                   bytes.data() + i * kSettingsRecordSize, kSettingsRecordSize));
  }
  QSaveFile file(path);
  // The steps stop at the first failure, and until commit() succeeds the existing settings file is
  // left alone.
  const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                  file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                      static_cast<qint64>(bytes.size()) &&
                  file.commit();
  if (!ok && error != nullptr) {
    *error = file.errorString();
  }
  return ok;
}

QString SettingsFilePath(const QString& executablePath) {
  const QFileInfo info(executablePath);
  const QString suffix = info.suffix();
  // QFileInfo looks for the suffix in the file name only, so a dot in a folder does not count:
  // "/opt/v1.2/qelvo" becomes "/opt/v1.2/qelvo.DAT".
  if (suffix.isEmpty()) {
    return executablePath + QStringLiteral(".DAT");
  }
  // The suffix does not include its dot, so the dot stays: "Qelvo.exe" loses three characters and
  // becomes "Qelvo.DAT".
  return executablePath.left(executablePath.size() - suffix.size()) + QStringLiteral("DAT");
}

}  // namespace qelvo
