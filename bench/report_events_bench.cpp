// bench_report_events: the peak memory and time of reading a range's event logs for the
// report (ReadAlarmEvents, as File -> Report and qelvo-cli report read them), on two large
// generated day logs in a temporary folder: 97.5 MB of alarm entries (about 1.4 million, all
// in the range), and one entry of 20 MB followed by an ordinary one. Each reading runs in a
// child process of its own; its peak resident memory is the child's ru_maxrss (wait4), and
// an idle child beside it gives what the program holds before reading. Prints the median of
// several runs and the machine's load average. Then the whole report of each day as
// qelvo-cli report makes it (beside this program), with its PDF, measured the same way.
// Run: build/release/bin/bench_report_events (build qelvo-cli too for the whole report)
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "analysis/report/report_content.h"
#include "median_time.h"
#include "record/alarm/event_log.h"

using namespace qelvo;

namespace {

constexpr int kRuns = 5;
constexpr qint64 kLargeLogBytes = 97'500'000;
constexpr std::size_t kHugeEntryBytes = 20 * 1024 * 1024;

struct Reading {
  double peakMiB = 0;
  double ms = 0;
  long long count = 0;
  long long kept = 0;
};

// Writes the event log of `day` from the blocks `next` gives until it gives none.
bool WriteLog(const QString& data, const QDate& day,
              const std::function<bool(std::string&)>& next) {
  const QString path = EventLogPath(data, QDateTime(day, QTime(0, 0)));
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return false;
  }
  std::string block;
  while (next(block)) {
    if (file.write(block.data(), static_cast<qint64>(block.size())) !=
        static_cast<qint64>(block.size())) {
      return false;
    }
    block.clear();
  }
  return true;
}

std::string Entry(const QDate& day, int second, double value) {
  char text[128];
  std::snprintf(text, sizeof text,
                "[0] %04d-%02d-%02d %02d:%02d:%02d CH1 High Alarm(%.3f), Max is 100.000. \r\n",
                day.year(), day.month(), day.day(), second / 3600 % 24, second / 60 % 60,
                second % 60, value);
  return text;
}

// One reading of `range` in a child process: its peak memory, time and what it found.
Reading ReadInChild(const QString& data, const HistoryRange* range) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    Reading r;
    if (range != nullptr) {
      QElapsedTimer timer;
      timer.start();
      std::int64_t count = 0;
      const std::vector<EventLogEntry> events = ReadAlarmEvents(data, *range, count);
      r.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
      r.count = count;
      r.kept = static_cast<long long>(events.size());
    }
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &r, sizeof r);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  Reading r;
  [[maybe_unused]] const ssize_t n = ::read(pipeEnds[0], &r, sizeof r);
  ::close(pipeEnds[0]);
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  r.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
  return r;
}

// `qelvo-cli report` of `range` in a child process: its peak memory and wall time.
Reading ReportInChild(const std::string& cli, const QString& data, const HistoryRange& range,
                      const QString& pdf) {
  const auto when = [](const QDate& day, int hour, int minute) {
    return QDateTime(day, QTime(hour, minute))
        .toString(QStringLiteral("yyyy-MM-dd hh:mm"))
        .toStdString();
  };
  const std::string from = when(range.startDate, range.startHour, range.startMinute);
  const std::string to = when(range.endDate, range.endHour, range.endMinute);
  const std::string folder = data.toStdString();
  const std::string out = pdf.toStdString();
  QElapsedTimer timer;
  timer.start();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Its notes ("no hour file in the range") are not the figures.
    if (std::FILE* null = std::freopen("/dev/null", "w", stderr); null == nullptr) {
      ::_exit(126);
    }
    ::execl(cli.c_str(), cli.c_str(), "report", "--data", folder.c_str(), "--from", from.c_str(),
            "--to", to.c_str(), "-o", out.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  Reading r;
  r.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  r.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  r.count = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

void MeasureReport(const char* what, const std::string& cli, const QString& data,
                   const HistoryRange& range) {
  std::vector<double> peaks;
  std::vector<double> times;
  long long exitCode = 0;
  for (int i = 0; i < kRuns; ++i) {
    const Reading r = ReportInChild(cli, data, range, data + QStringLiteral("/report.pdf"));
    peaks.push_back(r.peakMiB);
    times.push_back(r.ms);
    exitCode = r.count;
  }
  std::printf("qelvo-cli report, %s: peak %.1f MiB, %.0f ms (exit status %lld)\n", what,
              bench::Median(peaks), bench::Median(times), exitCode);
}

void Measure(const char* what, const QString& data, const HistoryRange& range, double idleMiB) {
  std::vector<double> peaks;
  std::vector<double> times;
  Reading last;
  for (int i = 0; i < kRuns; ++i) {
    last = ReadInChild(data, &range);
    peaks.push_back(last.peakMiB);
    times.push_back(last.ms);
  }
  std::printf(
      "%s: %lld entries in the range, %lld kept; peak %.1f MiB (%.1f MiB above the "
      "idle child), %.0f ms\n",
      what, last.count, last.kept, bench::Median(peaks), bench::Median(peaks) - idleMiB,
      bench::Median(times));
}

}  // namespace

int main() {
  QTemporaryDir dir;
  const QString data = dir.path();
  const QDate large(2024, 1, 31);
  const QDate huge(2024, 2, 1);

  qint64 written = 0;
  int second = 0;
  if (!WriteLog(data, large, [&](std::string& block) {
        while (written < kLargeLogBytes && block.size() < 1024 * 1024) {
          const std::string entry = Entry(large, second, 100.0 + (second % 1000) / 100.0);
          block += entry;
          written += static_cast<qint64>(entry.size());
          ++second;
        }
        return !block.empty();
      })) {
    std::fprintf(stderr, "cannot write the large event log\n");
    return 1;
  }
  std::size_t hugeLeft = kHugeEntryBytes;
  bool started = false;
  bool ended = false;
  if (!WriteLog(data, huge, [&](std::string& block) {
        if (!started) {
          block = "[0] 2024-02-01 10:00:00 CH1 High Alarm(110.000) ";
          hugeLeft -= block.size();
          started = true;
        }
        const std::size_t n = std::min<std::size_t>(hugeLeft, 1024 * 1024);
        block.append(n, 'x');
        hugeLeft -= n;
        if (hugeLeft == 0 && !ended) {
          block += "\r\n" + Entry(huge, 11 * 3600, 111.0);
          ended = true;
          return true;
        }
        return !block.empty();
      })) {
    std::fprintf(stderr, "cannot write the event log with the huge entry\n");
    return 1;
  }

  std::vector<double> idle;
  for (int i = 0; i < kRuns; ++i) {
    idle.push_back(ReadInChild(data, nullptr).peakMiB);
  }
  const double idleMiB = bench::Median(idle);
  std::printf("idle child: peak %.1f MiB\n", idleMiB);
  char load[64] = {};
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fgets(load, sizeof load, f) == nullptr) load[0] = 0;
    std::fclose(f);
  }
  Measure(QStringLiteral("%1 bytes of event log, 1 day").arg(written).toUtf8().constData(), data,
          HistoryRange{large, 0, 0, large, 23, 59}, idleMiB);
  Measure("one entry of 20 MiB and one after it, 1 day", data,
          HistoryRange{huge, 0, 0, huge, 23, 59}, idleMiB);
  const std::string cli = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")))
                              .absoluteDir()
                              .filePath(QStringLiteral("qelvo-cli"))
                              .toStdString();
  if (::access(cli.c_str(), X_OK) == 0) {
    MeasureReport("the 97.5 MB event log", cli, data, HistoryRange{large, 0, 0, large, 23, 59});
    MeasureReport("the 20 MiB entry", cli, data, HistoryRange{huge, 0, 0, huge, 23, 59});
  } else {
    std::printf("qelvo-cli report: not measured, %s is not built\n", cli.c_str());
  }
  std::printf("load average: %s", load);
  return 0;
}
