// Start-up time of the main window: from process start to a shown, prepared window
// (the start-up step run and the window painted), offscreen, first run and normal run.
// Prints figures; not a test.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/main_window.h"
#include "app/qelvo_application.h"
#include "app/single_instance.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/settings.h"
#include "ui/asker.h"
#include "ui/widgets.h"

namespace {

// One start in this process; prints the milliseconds from main() to the painted window.
int StartOnce(int argc, char** argv, const QElapsedTimer& sinceMain) {
  qelvo::QelvoApplication app(argc, argv);
  qelvo::UseInterfaceFont(app);
  const QString folder = QString::fromLocal8Bit(argv[2]);
  // The lock lies in the folder given for this run, which the parent creates afresh for each
  // start.
  qelvo::SingleInstanceGuard guard(QDir(folder).filePath(QStringLiteral("qelvo.lock")));
  guard.TryAcquire();
  qelvo::MessageBoxAsker asker;
  qelvo::SystemClock clock;
  const qelvo::AppPaths paths = qelvo::AppPaths::InFolder(folder);
  qelvo::MainWindow window(paths, clock, asker);
  window.show();
  // Polled from the event loop every millisecond, so the printed figure can be a millisecond or so
  // late. The window must keep a child timer named "startupTimer": the result of findChild is used
  // without a null check.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!window.findChild<QTimer*>(QStringLiteral("startupTimer"))->isActive()) {
      window.grab();  // the whole window painted once
      // The parent parses the whole of standard output as one number, so anything else printed
      // there by this process would make the run count as failed.
      std::printf("%lld\n", static_cast<long long>(sinceMain.elapsed()));
      std::fflush(stdout);
      poll.stop();
      QCoreApplication::exit(0);  // quit() would ask the window to close
    }
  });
  poll.start(1);
  return QCoreApplication::exec();
}

// The vectors are taken by value because they are sorted here, and they must not be empty. With an
// even count the median is the upper middle value: for 10 runs, index 5, the sixth smallest.
void Report(const char* name, std::vector<double> inner, std::vector<double> outer) {
  std::sort(inner.begin(), inner.end());
  std::sort(outer.begin(), outer.end());
  std::printf(
      "%-11s main() to shown window: median %6.1f ms, max %6.1f ms | process start to "
      "exit: median %6.1f ms, max %6.1f ms (%zu runs)\n",
      name, inner[inner.size() / 2], inner.back(), outer[outer.size() / 2], outer.back(),
      inner.size());
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceMain;
  sinceMain.start();
  // Checked before the QCoreApplication below is made, since a process may hold just one
  // application object and StartOnce creates its own.
  if (argc >= 3 && QByteArray(argv[1]) == "--once") {
    return StartOnce(argc, argv, sinceMain);
  }
  QCoreApplication app(argc, argv);
  constexpr int kRuns = 10;
  for (const bool normal : {false, true}) {
    std::vector<double> inner, outer;
    for (int i = 0; i < kRuns; ++i) {
      // A new folder for every start: a reused one could hold files left by the run before, and a
      // first run would no longer be one.
      QTemporaryDir folder;
      if (normal) {
        qelvo::SettingsRecords records;
        qelvo::ApplyDefaults(records);
        records[0].English = 1;
        qelvo::SaveSettingsFile(qelvo::AppPaths::InFolder(folder.path()).SettingsFile, records);
      }
      QProcess child;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
      env.insert(QStringLiteral("HOME"), folder.path());
      child.setProcessEnvironment(env);
      QElapsedTimer wall;
      wall.start();
      child.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--once"), folder.path()});
      child.waitForFinished(30000);
      const double total = static_cast<double>(wall.elapsed());
      bool ok = false;
      const double ms = child.readAllStandardOutput().trimmed().toDouble(&ok);
      if (!ok) {
        std::fprintf(stderr, "a start failed: %s\n", child.readAllStandardError().constData());
        return 1;
      }
      inner.push_back(ms);
      outer.push_back(total);
    }
    Report(normal ? "normal run" : "first run", inner, outer);
  }
  std::printf(
      "(the start-up step waits for the start-up timer, 100 ms after the window is created)\n");
  return 0;
}
