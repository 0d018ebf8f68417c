#pragma once
// LoggerSettings: the 960-byte settings record of one logger, and the 1920-byte settings
// file of two records. In memory the record is an ordinary aligned struct; Encode and
// Decode move it to and from the file's packed little-endian layout byte for byte, so
// texts keep every stored byte (also those after the NUL) and a load-save round trip
// writes back the same 1920 bytes.

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/cp949.h"
#include "core/type_index.h"

namespace qelvo {

inline constexpr int kChannelCount = 7;  // channel 0 is the reference input "R0"
// The logger's full-scale count, 0x7FFFFF (2^23 - 1): a channel's millivolts per count
// are its RangeMv divided by it.
inline constexpr double kFullScaleCount = 8388607.0;
inline constexpr std::size_t kSettingsRecordSize = 960;
inline constexpr std::size_t kSettingsFileSize = 2 * kSettingsRecordSize;

// A fixed CP949 text field; the width includes the NUL.
template <std::size_t N>
using TextField = std::array<char, N>;

template <typename T>
using PerChannel = std::array<T, kChannelCount>;

struct LoggerSettings {
  std::int32_t RecordIndex = 0;
  std::int32_t PortIndex = 0;  // 0 "No Use", n = COMn, -1 none selected
  std::int32_t TcType = 0;
  PerChannel<std::int32_t> ChannelType{};
  PerChannel<double> RangeMv{};
  PerChannel<double> ConvT1{};
  PerChannel<double> ConvT0{};
  double SupplyVoltage = 0;
  double CorrA1 = 0;
  double CorrA0 = 0;
  TextField<80> DataFolder{};
  std::int32_t SampleIntervalMin = 0;
  std::int32_t Smoothing = 0;
  std::int32_t English = 0;
  PerChannel<double> HighAlarm{};
  PerChannel<double> LowAlarm{};
  double YAxisMin = 0;
  double YAxisMax = 0;
  TextField<81> JobTitle{};
  TextField<81> ChartTitle{};
  TextField<81> XAxisTitle{};
  TextField<81> YAxisTitle{};
  PerChannel<TextField<21>> ChannelTitle{};
  TextField<10> SerialNumber{};
  TextField<23> ModelName{};
  std::int32_t RelayDelayMin = 0;

  bool operator==(const LoggerSettings&) const = default;
};

// Record 0 is the logger in use; record 1 is carried along unchanged.
using SettingsRecords = std::array<LoggerSettings, 2>;

// The bytes of a field up to its NUL (the whole field when a damaged file has none).
template <std::size_t N>
std::string_view TextBytes(const TextField<N>& field) {
  std::size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return {field.data(), n};
}

template <std::size_t N>
QString GetText(const TextField<N>& field) {
  return FromCp949(TextBytes(field));
}

// Stores text as CP949, at most N - 1 bytes (never half a Hangul syllable); zero-fills the rest.
template <std::size_t N>
void SetText(TextField<N>& field, const QString& text) {
  field.fill('\0');
  const std::string bytes = ToCp949Limited(text, N - 1);
  std::copy(bytes.begin(), bytes.end(), field.begin());
}

template <std::size_t N>
void SetTextBytes(TextField<N>& field, std::string_view bytes) {
  field.fill('\0');
  bytes = CutCp949(bytes, N - 1);
  std::copy(bytes.begin(), bytes.end(), field.begin());
}

void EncodeSettings(const LoggerSettings& record, std::span<char, kSettingsRecordSize> out);
LoggerSettings DecodeSettings(std::span<const char, kSettingsRecordSize> in);

// "온도 차트(Type-K)" for the letter K: the default job and chart title.
QString DefaultChartTitle(const QString& typeLetter);

// Both records to the defaults (record 1 all zeros).
void ApplyDefaults(SettingsRecords& records);

// Reads up to 1920 bytes of the file into both records (a short file leaves the rest
// zero). False, with the defaults applied, when there is no file or it cannot be read; in
// the second case `problem` says why ("<path>: not a regular file"). A FIFO or a device in
// its place is refused without waiting. `fileBytes` gets how many bytes were read (at most
// 1920): fewer is a file that ShortSettingsFileNotice speaks of.
bool LoadSettings(const QString& path, SettingsRecords& records, QString* problem = nullptr,
                  std::size_t* fileBytes = nullptr);

// What to say, once per load, of a settings file that held only `fileBytes` bytes (0 after
// a crash, say): the missing fields read as zero, so the recording converts nothing a logger
// would give. Empty for a file of the whole 1920 bytes.
QString ShortSettingsFileNotice(const QString& path, std::size_t fileBytes, bool korean);

// Loads from bytes as LoadSettings does from a file (also the fuzzing entry).
void LoadSettingsBytes(std::string_view bytes, SettingsRecords& records);

// Writes both records through a temporary file that replaces the old one only when the
// whole write succeeded, so a failed write never loses the previous file.
bool SaveSettingsFile(const QString& path, const SettingsRecords& records,
                      QString* error = nullptr);

// The executable's path with its extension replaced by ".DAT" (appended when it has none).
QString SettingsFilePath(const QString& executablePath);

// Readers of values that a damaged file may hold out of range.
inline bool IsTypeIndex(int index) { return index >= kTypeMv && index <= kTypeMixed; }
inline bool IsChannelTypeIndex(int index) { return index >= kTypeMv && index <= kTypeB; }
inline int PortIndexOrNone(int index) { return (index >= 0 && index <= 10) ? index : 0; }

}  // namespace qelvo
