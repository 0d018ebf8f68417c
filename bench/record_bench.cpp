// bench_recording: figures of the recording, printed (never asserted).
//   1. One TakeSample in the window: conversion, three chart points, one record appended,
//      one grid row. Queued repaints run between samples and are not counted.
//   2. One TakeSample without a window (the headless recorder's engine); at most one record
//      a second (of the wall clock) is forced to the disk, so most samples here are not.
//   2a. One record appended, without and with the forced write to the disk (fdatasync), in
//      the temporary folder (set TMPDIR to measure another disk).
//   3. The window between samples: CPU used while the sampling timer ticks with no line.
//   4. The live chart: the window's CPU per sample (record, grid row, chart points, the
//      queued replot and the repaint) at one line per second, with few points and with
//      3,600 points per series, as a share of one core.
//   5. A simulated 24-hour recording at interval 0 in the window: memory growth from the
//      end of the first hour to the peak of the later hours.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/release/bin/bench_recording [--chart]
// (--chart: the live chart figures only)
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/window_recording.h"
#include "core/settings.h"
#include "record/log_store.h"
#include "record/recording_engine.h"
#include "record/recording_session.h"
#include "recording_bench_setup.h"
#include "recording_window_setup.h"
#include "ui/asker.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

using namespace qelvo;

namespace {

using Window = bench::RecordingWindow;

SettingsRecords Records() { return bench::WindowRecords(); }

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void Percentiles(const char* what, std::vector<double> us) {
  std::sort(us.begin(), us.end());
  double sum = 0;
  for (double v : us) sum += v;
  std::printf("%s: mean %.1f us, median %.1f us, p99 %.1f us, max %.1f us (%zu samples)\n", what,
              sum / static_cast<double>(us.size()), us[us.size() / 2], us[us.size() * 99 / 100],
              us.back(), us.size());
}

void WindowSample() {
  Window w;
  std::vector<double> us;
  for (int i = 0; i < 3003; ++i) {
    const double t = w.Second();
    if (w.window->Recording().Engine().SampleCount() > 0 && i > 2) {
      us.push_back(t);
    }
    if (i % 10 == 0) {
      QCoreApplication::processEvents();  // the queued repaints, not counted
    }
  }
  Percentiles("TakeSample in the window (chart up to 3000 points, grid, record)", us);
}

void EngineSample() {
  bench::HeadlessEngine headless(Records()[0]);
  headless.Start();
  std::vector<double> us;
  for (int i = 0; i < 5003; ++i) {
    const double t = headless.Second();
    if (i > 2) us.push_back(t);
  }
  Percentiles("TakeSample headless (conversion, record appended)", us);
}

void RecordAppend() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("14.TLG"));
  WriteLogHeader(path, LogHeader{});
  for (const bool sync : {false, true}) {
    std::vector<double> us;
    for (int i = 0; i < 2000; ++i) {
      const LogRecord record = TwoChannelLogRecord(45000.0 + i / 86400.0, 100.0, 23.4, -5.0, 24.5);
      QElapsedTimer t;
      t.start();
      AppendLogRecord(path, record, nullptr, LogAppendOptions{sync});
      us.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
    }
    Percentiles(sync ? "record appended with fdatasync" : "record appended without fdatasync", us);
  }
  std::printf("  (in %s)\n", qPrintable(dir.path()));
}

void Idle() {
  Window w;
  for (int i = 0; i < 100; ++i) w.Second();
  QCoreApplication::processEvents();
  w.window->Recording().Session().SamplingTimer().start();  // ticking, no line arriving
  const double cpu0 = CpuSeconds();
  QElapsedTimer wall;
  wall.start();
  QEventLoop loop;
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  const double cpu = CpuSeconds() - cpu0;
  std::printf("between samples: %.3f s CPU in %.1f s (%.3f %% of one core)\n", cpu,
              static_cast<double>(wall.elapsed()) / 1000.0,
              100.0 * cpu / (static_cast<double>(wall.elapsed()) / 1000.0));
  w.window->Recording().Session().SamplingTimer().stop();
}

// CPU of `samples` seconds of recording, each followed by the event loop (the queued replot
// and the repaint), as a share of one core at one line per second.
double CorePercentPerSecond(Window& w, int samples, double* eventLoopPercent = nullptr) {
  double eventLoop = 0;
  const double cpu0 = CpuSeconds();
  for (int i = 0; i < samples; ++i) {
    w.Second();
    const double before = CpuSeconds();
    QCoreApplication::processEvents();
    eventLoop += CpuSeconds() - before;
  }
  if (eventLoopPercent != nullptr) {
    *eventLoopPercent = 100.0 * eventLoop / samples;
  }
  return 100.0 * (CpuSeconds() - cpu0) / samples;
}

void LiveChart() {
  Window w;
  w.window->resize(1024, 768);
  QCoreApplication::processEvents();
  CorePercentPerSecond(w, 20);
  const qelvo::LineChart* chart = w.window->findChild<qelvo::LineChart*>(QStringLiteral("chart"));
  double fewLoop = 0;
  const double few = CorePercentPerSecond(w, 100, &fewLoop);
  const int fewPoints = chart->PointCount(1);
  // The chart holds up to 3,600 points a series (the recording clears it every 3,600
  // samples): measure the last 120 seconds before that.
  while (chart->PointCount(1) < 3600 - 125) {
    w.Second();
    if (chart->PointCount(1) % 60 == 0) {
      QCoreApplication::processEvents();
    }
  }
  const int manyFrom = chart->PointCount(1);
  double manyLoop = 0;
  const double many = CorePercentPerSecond(w, 120, &manyLoop);
  std::printf(
      "live chart, one line a second: %.3f %% of one core at %d to %d points per series"
      " (replot and repaint %.3f %%)\n",
      few, fewPoints - 100, fewPoints, fewLoop);
  std::printf(
      "live chart, one line a second: %.3f %% of one core at %d to %d points per series"
      " (replot and repaint %.3f %%)   (goal < 0.5 %%)\n",
      many, manyFrom, chart->PointCount(1), manyLoop);
}

void Day() {
  Window w;
  long firstHour = 0;
  long peak = 0;
  QElapsedTimer wall;
  wall.start();
  for (int s = 1; s <= 86'400; ++s) {
    w.Second();
    if (s % 60 == 0) {
      QCoreApplication::processEvents();  // a repaint a minute, and the grid archives
    }
    if (s % 3600 == 0) {
      const long rss = bench::RssKb();
      if (s == 3600) {
        firstHour = rss;
      } else {
        peak = std::max(peak, rss);
      }
    }
  }
  std::printf(
      "24-hour run (86400 samples, %.1f s): RSS %ld kB after the first hour, peak %ld kB "
      "later, growth %ld kB\n",
      static_cast<double>(wall.elapsed()) / 1000.0, firstHour, peak, peak - firstHour);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  UseInterfaceFont(app);
  app.setQuitOnLastWindowClosed(false);
  if (argc > 1 && std::string(argv[1]) == "--chart") {
    LiveChart();
    return 0;
  }
  EngineSample();
  RecordAppend();
  WindowSample();
  Idle();
  LiveChart();
  Day();
  return 0;
}
