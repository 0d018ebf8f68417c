// bench_overview: the Chart menu's Overview of a week of one-second samples (604,800 records
// in 168 hour files, 39 MB), in the main window offscreen: from the click to the painted
// chart with the files out of the page cache (cold) and in it (warm), and the re-render of
// the drawn overview after a zoom and after a pan; then the same week with all six channels
// shown (warm cache). The records hold all six channels. Prints the median of several runs.
//
// Cold is approximated without dropping the whole machine's caches: every hour file is
// written out (fdatasync) and then dropped from the page cache with posix_fadvise
// (POSIX_FADV_DONTNEED) before each run; the share of its pages still resident (mincore)
// is printed.
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/main_window.h"
#include "app/settings_store.h"
#include "app/window_overview.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/datetime.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "median_time.h"
#include "record/log_format.h"
#include "record/log_store.h"
#include "silent_asker.h"
#include "ui/chart_navigator.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

namespace {

constexpr int kHours = 168;
constexpr int kPerHour = 3600;
const QDateTime kStart(QDate(2024, 1, 29), QTime(0, 0));

using qelvo::bench::SilentAsker;

// A week of one-second samples in hour files, each written whole by the store's encoder
// and flushed to the disk (so the page cache can let go of it).
QStringList WriteWeek(const QString& data) {
  qelvo::LogHeader header;
  qelvo::SetText(header.JobTitle, QStringLiteral("week"));
  const qelvo::LogHeaderBytes head = qelvo::EncodeLogHeader(header);
  QStringList paths;
  for (int hour = 0; hour < kHours; ++hour) {
    const QDateTime start = kStart.addSecs(static_cast<qint64>(hour) * 3600);
    QDir().mkpath(qelvo::DayFolderPath(data, start.date()));
    QFile file(qelvo::BuildLogFileStem(data, start).stem + QLatin1String(".TLG"));
    QByteArray bytes(head.data(), static_cast<qsizetype>(head.size()));
    const double first = qelvo::ToDateTimeValue(start);
    for (int s = 0; s < kPerHour; ++s) {
      const int i = hour * kPerHour + s;
      const double value = std::trunc((200.0 + 50.0 * std::sin(i * 0.001)) * 10.0) / 10.0;
      qelvo::LogRecord record;
      record.Time = first + s / 86400.0;
      record.HighAlarm = 240.0;
      record.Reference = 24.5;
      for (int channel = 1; channel <= qelvo::kStoredChannelCount; ++channel) {
        const double v = channel == 1   ? (i == 400000 ? 900.0 : value)
                         : channel == 2 ? -value
                                        : value + 10.0 * channel;
        record.Channels[static_cast<std::size_t>(channel - 1)] =
            qelvo::StoredReading{v, true, qelvo::ReadingUnit::kCelsius};
      }
      const qelvo::LogRecordBytes b = qelvo::EncodeLogRecord(record);
      bytes.append(b.data(), static_cast<qsizetype>(b.size()));
    }
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        ::fdatasync(file.handle()) != 0) {
      std::abort();
    }
    paths << file.fileName();
  }
  return paths;
}

// Drops the files from the page cache; returns the share of their pages still resident.
double DropFromCache(const QStringList& paths) {
  const long page = ::sysconf(_SC_PAGESIZE);
  std::size_t pages = 0;
  std::size_t resident = 0;
  for (const QString& path : paths) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) {
      continue;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size > 0) {
      void* map = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
      if (map != MAP_FAILED) {
        const std::size_t n =
            (static_cast<std::size_t>(size) + static_cast<std::size_t>(page) - 1) /
            static_cast<std::size_t>(page);
        std::vector<unsigned char> in(n);
        if (::mincore(map, static_cast<std::size_t>(size), in.data()) == 0) {
          pages += n;
          resident += static_cast<std::size_t>(
              std::count_if(in.begin(), in.end(), [](unsigned char c) { return (c & 1) != 0; }));
        }
        ::munmap(map, static_cast<std::size_t>(size));
      }
    }
    ::close(fd);
  }
  return pages == 0 ? 0 : static_cast<double>(resident) / static_cast<double>(pages);
}

void Print(const char* what, double value, const char* unit, const char* goal) {
  std::printf("%-56s %8.2f %s   (goal %s)\n", what, value, unit, goal);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QTemporaryDir home;
  // The stored data folder "C:\Qelvo" is the home folder's Qelvo.
  qputenv("HOME", home.path().toUtf8());
  QApplication app(argc, argv);
  qelvo::UseInterfaceFont(app);
  const QString data = home.path() + QStringLiteral("/Qelvo");
  QElapsedTimer writing;
  writing.start();
  const QStringList files = WriteWeek(data);
  std::printf("a week of hour files written: %lld files, %lld records, in %.1f s\n",
              static_cast<long long>(files.size()), static_cast<long long>(kHours) * kPerHour,
              static_cast<double>(writing.elapsed()) / 1000.0);

  const qelvo::AppPaths paths = qelvo::AppPaths::InFolder(home.path());
  qelvo::SettingsRecords records;
  qelvo::ApplyDefaults(records);
  records[0].English = 1;
  records[0].TcType = qelvo::kTypeK;
  qelvo::SaveSettingsFile(paths.SettingsFile, records);
  qelvo::FakeClock clock(kStart.addDays(7));
  SilentAsker asker;
  qelvo::MainWindow window(paths, clock, asker);
  window.show();
  window.onStartupTimer();
  QApplication::processEvents();

  const QDateTime last = kStart.addSecs(kHours * 3600 - 60);
  window.findChild<QDateTimeEdit*>(QStringLiteral("startDateEdit"))->setDate(kStart.date());
  window.findChild<QDateTimeEdit*>(QStringLiteral("endDateEdit"))->setDate(last.date());
  window.findChild<qelvo::StepSpinBox*>(QStringLiteral("startHourBox"))->setValue(0);
  window.findChild<qelvo::StepSpinBox*>(QStringLiteral("startMinuteBox"))->setValue(0);
  window.findChild<qelvo::StepSpinBox*>(QStringLiteral("endHourBox"))->setValue(last.time().hour());
  window.findChild<qelvo::StepSpinBox*>(QStringLiteral("endMinuteBox"))->setValue(59);

  auto* chart = window.findChild<qelvo::LineChart*>(QStringLiteral("chart"));
  auto* overview = window.findChild<QAction*>(QStringLiteral("overviewAction"));
  qelvo::WindowOverview& part = window.Overview();
  // Click to painted: the reading runs from the event loop until the overview is drawn.
  const auto run = [&] {
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QObject::connect(&part, &qelvo::WindowOverview::drawn, &loop, &QEventLoop::quit);
    overview->trigger();
    loop.exec();
    chart->replot();
    window.repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
  };
  std::vector<double> cold;
  double resident = 0;
  for (int i = 0; i < 5; ++i) {
    resident = std::max(resident, DropFromCache(files));
    cold.push_back(run());
  }
  std::vector<double> warm;
  for (int i = 0; i < 7; ++i) {
    warm.push_back(run());
  }
  std::printf("%s, %d points per series, %d pixel columns\n", qPrintable(window.StatusText()),
              chart->PointCount(1), chart->axisRect()->width());
  std::printf("pages of the files resident after dropping them (at most): %.1f %%\n",
              resident * 100);
  Print("overview of 604,800 records, cold cache, click to painted", qelvo::bench::Median(cold),
        "ms", "< 1000 ms");
  Print("overview of 604,800 records, warm cache, click to painted", qelvo::bench::Median(warm),
        "ms", "< 300 ms");

  // Re-render of the drawn overview: a zoom step and a pan, each replotted at once.
  qelvo::ChartNavigator& navigator =
      *window.findChild<qelvo::ChartNavigator*>(QString(), Qt::FindChildrenRecursively);
  std::vector<double> zoom;
  std::vector<double> pan;
  for (int i = 0; i < 9; ++i) {
    QElapsedTimer timer;
    timer.start();
    navigator.ZoomIn();
    QApplication::processEvents();
    chart->replot();
    zoom.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    navigator.ZoomOut();
    QApplication::processEvents();
    timer.restart();
    chart->xAxis->moveRange(chart->xAxis->range().size() / 10);
    QApplication::processEvents();
    chart->replot();
    pan.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    chart->xAxis->moveRange(-chart->xAxis->range().size() / 10);
    QApplication::processEvents();
  }
  Print("zoom in of the week's overview, re-rendered", qelvo::bench::Median(zoom), "ms", "< 30 ms");
  Print("pan of the week's overview, re-rendered", qelvo::bench::Median(pan), "ms", "< 30 ms");

  // Zooming into two hours: the part is read again at full resolution (7,200 records).
  std::vector<double> part2h;
  for (int i = 0; i < 7; ++i) {
    navigator.Reset();
    QApplication::processEvents();
    const double from = chart->KeyOfDateTime(qelvo::ToDateTimeValue(kStart.addDays(3)));
    QElapsedTimer timer;
    timer.start();
    chart->xAxis->setRange(from, from + 2 * 3600);
    while (!part.FullResolutionPart()) {
      QApplication::processEvents();
    }
    chart->replot();
    part2h.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::printf("%d points per series with two hours at full resolution\n", chart->PointCount(1));
  Print("zoom to two hours, read at full resolution, re-rendered", qelvo::bench::Median(part2h),
        "ms", "-");

  // All six channels shown: six bands of the week.
  for (int channel = 3; channel <= qelvo::kStoredChannelCount; ++channel) {
    window.Store().SetChannelChoice(channel, qelvo::ChannelChoice::Shown, true);
  }
  std::vector<double> warm6;
  for (int i = 0; i < 7; ++i) {
    warm6.push_back(run());
  }
  std::printf("%s, %d points in channel 6's series\n", qPrintable(window.StatusText()),
              chart->PointCount(6));
  Print("overview of 604,800 records, 6 channels shown, warm cache", qelvo::bench::Median(warm6),
        "ms", "< 200 ms");
  window.hide();
  return 0;
}
