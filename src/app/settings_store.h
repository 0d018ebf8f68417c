#pragma once
// SettingsStore: the two records of the settings file and the run state derived from them
// at start-up. Everything else reads them through const references; record 0 changes only
// through the edit methods below, each named for what the user changed. An edit of a title
// that the log header carries says so by logHeaderOutdated(), so that the next sample
// rewrites the header. MainWindow owns the one store of a window.

#include <QObject>

#include "core/runtime.h"
#include "core/settings.h"
#include "core/texts.h"

namespace qelvo {

struct ConfigurationReply;
struct ConfigurationValues;

class SettingsStore final : public QObject {
  Q_OBJECT

 public:
  explicit SettingsStore(QObject* parent = nullptr) : QObject(parent) {}

  const SettingsRecords& Records() const { return records_; }
  const LoggerSettings& RecordZero() const { return records_[0]; }
  const RunState& Run() const { return run_; }
  bool Korean() const { return run_.IsKorean; }
  QString Text(const TextPair& text) const;  // in the language of this run

  // ---- start-up ----
  // Loads the settings file and takes its language; false when there was no file to read.
  // A file that is there but cannot be read leaves the defaults and says why in `problem`;
  // a file shorter than its two records is loaded, and `notice` says so in this run's language.
  bool Load(const QString& path, QString* problem = nullptr, QString* notice = nullptr);
  // Derives the run state (type names, count scales, data folder) from the records.
  void DeriveRunState();
  void SetAlarmSoundPath(const QString& path) { run_.AlarmSoundPath = path; }
  void MarkStartupDone() { run_.StartupDone = true; }

  // ---- edits of record 0 ----
  // The titles the log header carries: each marks the header outdated.
  void SetJobTitle(const QString& stored);
  void SetChannelTitle(int channel, const QString& stored);
  void SetChartTitle(const QString& stored);
  void SetAxisTitle(const QString& stored);
  // The value axis' range and the alarm limits (not in the log header).
  void SetAxisMax(double max) { records_[0].YAxisMax = max; }
  void SetAxisMin(double min) { records_[0].YAxisMin = min; }
  void SetHighLimit(int channel, double limit);
  void SetLowLimit(int channel, double limit);
  // The Configuration page's type and interval.
  void SetThermocoupleType(int type) { records_[0].TcType = type; }
  void SetSampleInterval(int minutes) { records_[0].SampleIntervalMin = minutes; }
  // A readout's reply, read on the port item `portIndex`, becomes record 0's logger.
  void ApplyReply(const ConfigurationReply& reply, int portIndex);
  // The Configuration page read back into record 0 (the save at exit); false when a value
  // does not read.
  bool ReadPage(const ConfigurationValues& values);
  bool Save(const QString& path) const;

 signals:
  void logHeaderOutdated();

 private:
  SettingsRecords records_{};
  RunState run_;
};

}  // namespace qelvo
