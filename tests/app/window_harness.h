#pragma once
// A main window in a temporary folder: its settings file, error log and data folder
// (the home folder is pointed there too) live in that folder, the clock is fake and
// modal boxes are answered by a script. The window's controls are private: tests find them
// by object name (Control, ChannelControl) as any Qt test would.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/main_window.h"
#include "app/window_history.h"
#include "app/window_readout.h"
#include "app/window_recording.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "record/recording_session.h"
#include "support/files.h"
#include "support/scripted_asker.h"
#include "support/settings_file.h"
#include "ui/grid_model.h"
#include "ui/live_grid.h"

namespace qelvo::test {

// The window's control (or other child object) with this object name; the test run stops
// with the name when there is none.
template <typename T>
T* Control(const QObject& window, const char* name) {
  T* control = window.findChild<T*>(QString::fromLatin1(name));
  if (control == nullptr) {
    qFatal("the window has no %s named %s", T::staticMetaObject.className(), name);
  }
  return control;
}

// The control of channel `channel` of a per-channel row: "highLimitEdit1" and so on.
template <typename T>
T* ChannelControl(const QObject& window, const char* name, int channel) {
  const QByteArray full = QByteArray(name) + QByteArray::number(channel);
  return Control<T>(window, full.constData());
}

// The model of the live grid.
inline GridModel* GridOf(const QObject& window) {
  return qobject_cast<GridModel*>(Control<QTableView>(window, "sampleGrid")->model());
}

// Opens `menu` of the window's menu bar and clicks `item` with the mouse, as a user does.
inline void ClickMenuItem(MainWindow& window, const char* menu, const char* item) {
  auto* shown = Control<QMenu>(window, menu);
  auto* action = Control<QAction>(window, item);
  shown->popup(window.menuBar()->mapToGlobal(QPoint(0, window.menuBar()->height())));
  QVERIFY(QTest::qWaitForWindowExposed(shown));
  QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(action).center());
}

class WindowHarness {
 public:
  WindowHarness()
      : clock(QDateTime(QDate(2024, 1, 31), QTime(14, 3, 9))),
        paths(AppPaths::InFolder(folder.path())) {
    qputenv("HOME", folder.path().toUtf8());
  }

  // Creates the window (its creation step runs) and, unless told not to, the start-up step.
  MainWindow& Start(bool runStartup = true) {
    window = std::make_unique<MainWindow>(paths, clock, asker);
    window->show();
    if (runStartup) {
      window->onStartupTimer();
    }
    return *window;
  }

  QString Path(const QString& name) const { return QDir(folder.path()).filePath(name); }

  QTemporaryDir folder;
  FakeClock clock;
  AppPaths paths;
  ScriptedAsker asker;
  std::unique_ptr<MainWindow> window;
};

}  // namespace qelvo::test
