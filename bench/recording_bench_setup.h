#pragma once
// The set-up the recording benchmarks share: the logger line they feed, the settings of a
// type K logger, the headless engine at the default calibration, and the process's memory.

#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <fstream>
#include <string>

#include "core/clock.h"
#include "core/settings.h"
#include "record/line_conversion.h"
#include "record/recording_engine.h"

namespace qelvo::bench {

// One line of the logger: the cold junction and channels 1 and 2 with a reading, 3 to 6 without.
inline const std::string kLoggerLine = "63369B, 0D1B71, 0C0000, 800000, 800000, 800000, 800000\r";

// A type K logger on every channel, English, a sample for every line.
inline SettingsRecords TypeKRecords() {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = 1;
  records[0].TcType = kTypeK;
  records[0].ChannelType.fill(kTypeK);
  records[0].SampleIntervalMin = 0;
  return records;
}

// The conversion at the default calibration, without asking a logger.
inline StartupConversion DefaultStartupConversion() {
  StartupConversion s;
  s.countScale.fill(39.0625 / 8388607.0);
  s.countScale[0] = 2500.0 / 8388607.0;
  return s;
}

// The headless recorder's engine on a temporary data folder, with a fake clock from
// 2024-01-31 00:00. Listeners are added before Start().
struct HeadlessEngine {
  explicit HeadlessEngine(const LoggerSettings& record0)
      : settings(record0),
        engine(clock, settings, MakeRunLineConverter(settings, DefaultStartupConversion)) {
    engine.SetDataFolder(dir.path());
  }

  // Recording, the port open.
  void Start() {
    engine.BeginRecording();
    engine.PortOpened();
  }

  // One second of the logger: a line, then the tick that takes the sample. Returns the time
  // of the tick in microseconds.
  double Second() {
    clock.AdvanceMs(1000);
    engine.LineArrived(kLoggerLine);
    QElapsedTimer t;
    t.start();
    engine.Tick();
    return static_cast<double>(t.nsecsElapsed()) / 1000.0;
  }

  QTemporaryDir dir;
  FakeClock clock{QDateTime(QDate(2024, 1, 31), QTime(0, 0, 0))};
  LoggerSettings settings;
  RecordingEngine engine;
};

// The memory the process holds in RAM (VmRSS), in kB; 0 when it cannot be read.
inline long RssKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

}  // namespace qelvo::bench
