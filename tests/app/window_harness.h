#pragma once
// A main window in a temporary folder: its settings file, error log and data folder
// (the home folder is pointed there too) live in that folder, the clock is fake and
// modal boxes are answered by a script.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "app/app_paths.h"
#include "app/tform1.h"
#include "core/clock.h"
#include "support/scripted_asker.h"

namespace qelvo::test {

inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

class WindowHarness {
 public:
  WindowHarness()
      : clock(QDateTime(QDate(2024, 1, 31), QTime(14, 3, 9))),
        paths(AppPaths::InFolder(folder.path())) {
    qputenv("HOME", folder.path().toUtf8());
  }

  // Creates the window (FormCreate runs) and, unless told not to, the start-up step.
  TForm1& Start(bool runStartup = true) {
    form = std::make_unique<TForm1>(paths, clock, asker);
    form->show();
    if (runStartup) {
      form->TimerSTimer();
    }
    return *form;
  }

  QString Path(const QString& name) const { return QDir(folder.path()).filePath(name); }

  QTemporaryDir folder;
  FakeClock clock;
  AppPaths paths;
  ScriptedAsker asker;
  std::unique_ptr<TForm1> form;
};

}  // namespace qelvo::test
