// bench_live_chart: the live window's cost of one sample with 3,600 points per series, the
// figures printed (never asserted).
//   Default: the CPU of one sample in the recording window (the record, the chart's three
//   points, the grid row) and of the event loop after it (the chart's replot, the repaints
//   of the chart, the grid and the status bar), over the last 120 samples before the chart
//   holds 3,600 points a series and starts again; with the chart following the newest
//   samples and with the user's zoom held on the last ten minutes.
//   --realtime SECONDS: one line a second of the real clock for SECONDS seconds after the
//   chart has been filled, the whole process's CPU over that time as a share of one core;
//   with --six after it, all six channels shown (six series, six grid columns).
//   Under a real X server (bench/live_chart_xvfb.py runs it in Xvfb) this is the live
//   window's cost as a user's desktop pays it; when QELVO_BENCH_XSERVER_PID names the X
//   server's process, its CPU over the same time is printed too.
//   --paints: which widgets one sample paints again, with 1,000 rows in the grid: per widget
//   the paints, the pixels and the CPU of a paint, over ten samples. What a sample repaints
//   and need not shows here first.
// Run: QT_QPA_PLATFORM=offscreen build/release/bin/bench_live_chart [--realtime SECONDS
//      [--six] | --paints]
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPaintEvent>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "recording_window_setup.h"
#include "ui/chart_navigator.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

using namespace qelvo;

namespace {

constexpr int kPointsPerRun = 3600;  // the recording starts the chart again after these
constexpr int kMeasured = 120;

LineChart& ChartOf(bench::RecordingWindow& w) {
  return *w.window->findChild<LineChart*>(QStringLiteral("chart"));
}

// Records until the chart holds `points` points a series, the event loop run once a minute.
void FillTo(bench::RecordingWindow& w, int points) {
  LineChart& chart = ChartOf(w);
  while (chart.PointCount(1) < points) {
    w.Second();
    if (chart.PointCount(1) % 60 == 0) {
      QCoreApplication::processEvents();
    }
  }
  QCoreApplication::processEvents();
}

struct PerSample {
  double sampleMs = 0;     // TakeSample: record, chart points, grid row, status line
  double eventLoopMs = 0;  // the queued replot and the repaints it brings
  double replotMs = 0;     // of which the chart's replot (its layers drawn into its buffer)
};

PerSample Measure(bench::RecordingWindow& w, int samples) {
  LineChart& chart = ChartOf(w);
  PerSample total;
  double replotFrom = 0;
  const QMetaObject::Connection before = QObject::connect(
      &chart, &QCustomPlot::beforeReplot, [&] { replotFrom = bench::ProcessCpuSeconds(); });
  const QMetaObject::Connection after = QObject::connect(&chart, &QCustomPlot::afterReplot, [&] {
    total.replotMs += (bench::ProcessCpuSeconds() - replotFrom) * 1000.0;
  });
  for (int i = 0; i < samples; ++i) {
    const double t0 = bench::ProcessCpuSeconds();
    w.Second();
    const double t1 = bench::ProcessCpuSeconds();
    QCoreApplication::processEvents();
    const double t2 = bench::ProcessCpuSeconds();
    total.sampleMs += (t1 - t0) * 1000.0;
    total.eventLoopMs += (t2 - t1) * 1000.0;
  }
  QObject::disconnect(before);
  QObject::disconnect(after);
  total.sampleMs /= samples;
  total.eventLoopMs /= samples;
  total.replotMs /= samples;
  return total;
}

void Print(const char* what, const PerSample& s, int from, int to) {
  const double ms = s.sampleMs + s.eventLoopMs;
  std::printf(
      "%s, %d to %d points per series: %.3f ms CPU a sample (%.3f %% of one core at one a "
      "second; goal < 0.5 %%): sample %.3f ms, event loop %.3f ms (chart replot %.3f ms)\n",
      what, from, to, ms, ms / 10.0, s.sampleMs, s.eventLoopMs, s.replotMs);
}

void Offscreen() {
  bench::RecordingWindow w;
  w.window->resize(1024, 768);
  QCoreApplication::processEvents();
  LineChart& chart = ChartOf(w);

  FillTo(w, kPointsPerRun - 2 * kMeasured - 10);
  int from = chart.PointCount(1);
  const PerSample following = Measure(w, kMeasured);
  Print("following the newest samples", following, from, chart.PointCount(1));

  // The user zooms into the last ten minutes: the view stays there while samples arrive.
  const double span = chart.xAxis->range().size();
  ChartNavigator& navigator = *w.window->findChild<ChartNavigator*>();
  for (double shown = span; shown > 600; shown *= ChartNavigator::kNotchFactor) {
    navigator.ZoomIn();
  }
  chart.xAxis->setRange(chart.xAxis->range().upper - 600, chart.xAxis->range().upper);
  QCoreApplication::processEvents();
  from = chart.PointCount(1);
  const PerSample zoomed = Measure(w, kMeasured);
  Print("zoomed on ten minutes", zoomed, from, chart.PointCount(1));
}

// The paints of every widget while `counting`, by class and object name: how many, their
// pixels, their CPU.
class PaintCensusApplication final : public QApplication {
 public:
  using QApplication::QApplication;

  struct Paints {
    int count = 0;
    qint64 pixels = 0;
    double cpuMs = 0;
  };
  bool counting = false;
  std::map<QString, Paints> paints;

  bool notify(QObject* receiver, QEvent* event) override {
    if (!counting || event->type() != QEvent::Paint) {
      return QApplication::notify(receiver, event);
    }
    Paints& p = paints[QStringLiteral("%1 %2").arg(
        QString::fromLatin1(receiver->metaObject()->className()), receiver->objectName())];
    for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) {
      p.pixels += static_cast<qint64>(r.width()) * r.height();
    }
    const double from = bench::ProcessCpuSeconds();
    const bool handled = QApplication::notify(receiver, event);
    p.cpuMs += (bench::ProcessCpuSeconds() - from) * 1000.0;
    ++p.count;
    return handled;
  }
};

void PaintCensus(PaintCensusApplication& app) {
  constexpr int kSamples = 10;
  bench::RecordingWindow w;
  w.window->resize(1024, 768);
  QCoreApplication::processEvents();
  FillTo(w, 1000);
  app.counting = true;
  for (int i = 0; i < kSamples; ++i) {
    w.Second();
    QCoreApplication::processEvents();
  }
  app.counting = false;
  std::printf("what %d samples paint (1,000 rows in the grid):\n", kSamples);
  for (const auto& [widget, p] : app.paints) {
    std::printf("  %-55s %3d paints, %8lld px a sample, %.3f ms CPU a paint\n", qPrintable(widget),
                p.count, static_cast<long long>(p.pixels / kSamples), p.cpuMs / p.count);
  }
}

// utime + stime of a process in seconds, from /proc; nothing when it cannot be read.
std::optional<double> CpuOfProcess(const QByteArray& pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
  if (pid.isEmpty() || !stat.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  const QByteArray line = stat.readAll();
  // The fields after the command name in parentheses: state is field 3, utime 14, stime 15.
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) {
    return std::nullopt;
  }
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}

void RealTime(int seconds, bool allChannels) {
  bench::RecordingWindow w(allChannels);
  w.window->resize(1024, 768);
  QCoreApplication::processEvents();
  LineChart& chart = ChartOf(w);
  FillTo(w, kPointsPerRun - seconds - 5);
  const int from = chart.PointCount(1);

  const QByteArray server = qgetenv("QELVO_BENCH_XSERVER_PID");
  const std::optional<double> server0 = CpuOfProcess(server);
  QTimer second;
  // A coarse timer, as the recording's sampling timer is.
  second.setInterval(1000);
  int left = seconds;
  QEventLoop loop;
  QObject::connect(&second, &QTimer::timeout, &loop, [&] {
    w.Second();
    if (--left == 0) {
      loop.quit();
    }
  });
  const double cpu0 = bench::ProcessCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  second.start();
  loop.exec();
  QTimer::singleShot(500, &loop, &QEventLoop::quit);  // the last sample's repaint
  loop.exec();
  const double cpu = bench::ProcessCpuSeconds() - cpu0;
  const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
  const std::optional<double> server1 = CpuOfProcess(server);
  std::printf(
      "%s, one line a second for %.1f s, %d to %d points per series: the process %.3f s CPU, "
      "%.3f %% of one core (goal < 0.5 %%)\n",
      qPrintable(QGuiApplication::platformName()), elapsed, from, chart.PointCount(1), cpu,
      100.0 * cpu / elapsed);
  if (server0 && server1) {
    std::printf("  the X server meanwhile: %.2f s CPU, %.2f %% of one core (clock ticks)\n",
                *server1 - *server0, 100.0 * (*server1 - *server0) / elapsed);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  PaintCensusApplication app(argc, argv);
  UseInterfaceFont(app);
  app.setQuitOnLastWindowClosed(false);
  if (argc > 2 && std::string(argv[1]) == "--realtime") {
    const bool allChannels = argc > 3 && std::string(argv[3]) == "--six";
    RealTime(std::max(1, std::min(std::stoi(argv[2]), kPointsPerRun / 2)), allChannels);
    return 0;
  }
  if (argc > 1 && std::string(argv[1]) == "--paints") {
    PaintCensus(app);
    return 0;
  }
  Offscreen();
  return 0;
}
