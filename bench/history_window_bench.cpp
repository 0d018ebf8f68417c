// The window part of bench_history: a draw of 10000 records into the chart and the grid,
// the text export and the picture export of the main window, offscreen, with the memory
// the draw takes above the idle window; then the draw again with all six channels shown.
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "analysis/history/history_range.h"
#include "app/main_window.h"
#include "app/settings_store.h"
#include "app/window_history.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "median_time.h"
#include "record/log_format.h"
#include "silent_asker.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

namespace {

using qelvo::bench::SilentAsker;

// The resident memory of this process: a line "VmRSS: 51200 kB" is cut to "51200" and divided by
// 1024, giving 50 MiB. The result is 0 when the file cannot be read or has no such line.
double ResidentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) {
    return 0;
  }
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) {
      return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
  }
  return 0;
}

void Print(const char* what, double value, const char* unit, const char* goal) {
  std::printf("%-52s %8.2f %s   (goal %s)\n", what, value, unit, goal);
}

}  // namespace

int RunWindowBench(int argc, char** argv, const QString& data, const qelvo::HistoryRange& range) {
  // Qt reads the platform when the QApplication is constructed, so it is set before that; a
  // platform chosen by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // The stored data folder "C:\Qelvo" is the home folder's Qelvo.
  const QString home = QFileInfo(data).path();
  // Set before the application and the window exist, so that a lookup of the home folder from here
  // on finds the temporary one.
  qputenv("HOME", home.toUtf8());
  QApplication app(argc, argv);
  qelvo::UseInterfaceFont(app);

  const qelvo::AppPaths paths = qelvo::AppPaths::InFolder(home);
  qelvo::SettingsRecords records;
  qelvo::ApplyDefaults(records);
  records[0].English = 1;
  records[0].TcType = qelvo::kTypeK;
  // The settings must be on disk before the window is constructed from the same paths.
  qelvo::SaveSettingsFile(paths.SettingsFile, records);
  // The clock stands at 14:03:09 on the day of the records, after the last of them.
  qelvo::FakeClock clock(QDateTime(range.endDate, QTime(14, 3, 9)));
  SilentAsker asker;
  qelvo::MainWindow window(paths, clock, asker);
  window.show();
  // The startup step is called directly instead of waiting for its timer, and the events it queues
  // are run, so its memory counts as idle and not as part of the draw.
  window.onStartupTimer();
  QApplication::processEvents();
  const double idle = ResidentMiB();

  // The widgets are found by object name and type, so a change of either in the window has to be
  // made here too.
  const auto setRange = [&] {
    window.findChild<QDateTimeEdit*>(QStringLiteral("startDateEdit"))->setDate(range.startDate);
    window.findChild<QDateTimeEdit*>(QStringLiteral("endDateEdit"))->setDate(range.endDate);
    window.findChild<qelvo::StepSpinBox*>(QStringLiteral("startHourBox"))
        ->setValue(range.startHour);
    window.findChild<qelvo::StepSpinBox*>(QStringLiteral("startMinuteBox"))
        ->setValue(range.startMinute);
    window.findChild<qelvo::StepSpinBox*>(QStringLiteral("endHourBox"))->setValue(range.endHour);
    window.findChild<qelvo::StepSpinBox*>(QStringLiteral("endMinuteBox"))
        ->setValue(range.endMinute);
  };
  std::vector<double> draw;
  std::vector<double> drawPainted;
  std::vector<double> replot;
  qelvo::LineChart* chart = window.findChild<qelvo::LineChart*>(QStringLiteral("chart"));
  for (int i = 0; i < 7; ++i) {
    // The range is entered before the timer starts, so the figures hold the draw alone.
    setRange();
    QElapsedTimer timer;
    timer.start();
    window.History().Draw();
    // One timer runs through all three figures. If the draw takes 40 ms, the replot 10 and the
    // repaint 5, then draw gets 40, replot gets 10 by difference, and drawPainted gets the running
    // total of 55.
    draw.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    const qint64 beforeReplot = timer.nsecsElapsed();
    chart->replot();
    replot.push_back(static_cast<double>(timer.nsecsElapsed() - beforeReplot) / 1e6);
    // repaint() paints at once, where update() would only queue a paint for an event loop that
    // does not run here.
    window.repaint();
    drawPainted.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  // Read after all seven draws, so it includes whatever the repeated draws have left allocated.
  const double drawn = ResidentMiB();
  std::printf("%s, %d points per series\n", qPrintable(window.StatusText()), chart->PointCount(1));
  Print("draw 10000 records from 3 files: click to total", qelvo::bench::Median(draw), "ms",
        "< 150 ms");
  Print("  the same with the chart and window repainted", qelvo::bench::Median(drawPainted), "ms",
        "< 100 ms");
  Print("    of which the chart's replot", qelvo::bench::Median(replot), "ms", "-");
  Print("memory of the drawn window above the idle window", drawn - idle, "MiB", "< 20 MB");

  // All six channels shown: six series of 10000 points drawn.
  for (int channel = 3; channel <= qelvo::kStoredChannelCount; ++channel) {
    window.Store().SetChannelChoice(channel, qelvo::ChannelChoice::Shown, true);
  }
  std::vector<double> draw6;
  std::vector<double> drawPainted6;
  for (int i = 0; i < 7; ++i) {
    setRange();
    QElapsedTimer timer;
    timer.start();
    window.History().Draw();
    draw6.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    // The replot has no figure of its own this time, but it still counts in drawPainted6.
    chart->replot();
    window.repaint();
    drawPainted6.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::printf("%s, %d points in channel 6's series, %d channels shown\n",
              qPrintable(window.StatusText()), chart->PointCount(6),
              static_cast<int>(chart->ShownChannels().size()));
  Print("draw 10000 records, 6 channels shown: click to total", qelvo::bench::Median(draw6), "ms",
        "< 150 ms");
  Print("  the same with the chart and window repainted", qelvo::bench::Median(drawPainted6), "ms",
        "< 100 ms");
  // Channels 3 to 6 are switched off again so that the exports below do not run with the
  // six-channel choice.
  for (int channel = 3; channel <= qelvo::kStoredChannelCount; ++channel) {
    window.Store().SetChannelChoice(channel, qelvo::ChannelChoice::Shown, false);
  }

  std::vector<double> text;
  std::vector<double> picture;
  QAction* saveText = window.findChild<QAction*>(QStringLiteral("saveTextAction"));
  QAction* savePicture = window.findChild<QAction*>(QStringLiteral("savePictureAction"));
  for (int i = 0; i < 7; ++i) {
    QElapsedTimer timer;
    timer.start();
    // The export runs through the window's own action. trigger() does nothing on a disabled
    // action, so a time near zero would mean that nothing was exported.
    saveText->trigger();
    text.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    // Restarted so that the picture's time leaves out the text export.
    timer.restart();
    savePicture->trigger();
    picture.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  Print("text export of 10000 points", qelvo::bench::Median(text), "ms", "< 50 ms");
  std::printf("  %s\n", qPrintable(window.StatusText()));
  const QSize size = window.frameGeometry().size();
  // No line break here: the Print call below, with an empty label, finishes the line with the time
  // and the goal.
  std::printf("JPEG export of the window, %d x %d pixels", size.width(), size.height());
  Print("", qelvo::bench::Median(picture), "ms", "< 50 ms");
  window.hide();
  return 0;
}
