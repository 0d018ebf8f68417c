#pragma once
// The set-up the window benchmarks share: the main window recording in a temporary folder
// with a fake clock, the port left out (the engine is told the port opened), fed one logger
// line a second by hand.

#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <ctime>
#include <memory>

#include "app/main_window.h"
#include "app/window_recording.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "record/recording_engine.h"
#include "record/recording_session.h"
#include "recording_bench_setup.h"
#include "ui/asker.h"

namespace qelvo::bench {

// The shared type K logger, on the first port item (the window's Start needs one).
inline SettingsRecords WindowRecords() {
  SettingsRecords records = TypeKRecords();
  records[0].PortIndex = 0;
  return records;
}

// CPU time of the whole process (every thread), in seconds, to the nanosecond.
inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct RecordingWindow {
  // `allChannels`: channels 3 to 6 shown beside 1 and 2 (six series, six grid columns).
  explicit RecordingWindow(bool allChannels = false)
      : clock(QDateTime(QDate(2024, 1, 31), QTime(0, 0, 0))) {
    qputenv("HOME", dir.path().toUtf8());
    paths = AppPaths::InFolder(dir.path());
    SaveSettingsFile(paths.SettingsFile, WindowRecords());
    window = std::make_unique<MainWindow>(paths, clock, asker);
    window->show();
    window->onStartupTimer();
    for (int channel = 3; allChannels && channel <= kStoredChannelCount; ++channel) {
      window->Store().SetChannelChoice(channel, ChannelChoice::Shown, true);
    }
    window->Recording().Start();  // no port: the engine is started by hand
    window->Recording().Engine().PortOpened();
  }
  // One second: a line, a tick. Returns the time of the tick in microseconds.
  double Second() {
    clock.AdvanceMs(1000);
    window->Recording().Engine().LineArrived(kLoggerLine);
    QElapsedTimer t;
    t.start();
    window->Recording().Tick();
    return static_cast<double>(t.nsecsElapsed()) / 1000.0;
  }

  QTemporaryDir dir;
  FakeClock clock;
  AppPaths paths;
  MessageBoxAsker asker;
  std::unique_ptr<MainWindow> window;
};

}  // namespace qelvo::bench
