#pragma once
// WindowViewMenu: the View menu of the main window. Fleet opens (or raises) the fleet window
// on the broker that publish.conf beside the port map names.

#include <QObject>
#include <QPointer>

#include "core/app_paths.h"
#include "core/clock.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace qelvo {

class FleetWindow;
class SettingsStore;

class WindowViewMenu final : public QObject {
  Q_OBJECT

 public:
  // Adds the menu and its item to `bar` with English captions; the fleet window is a window
  // of its own belonging to `owner`.
  WindowViewMenu(const Clock& clock, const SettingsStore& settings, const AppPaths& paths,
                 QMenuBar& bar, QWidget& owner, QObject* parent = nullptr);

  void ApplyKoreanCaptions();
  QAction& FleetAction() { return *fleetAction_; }
  // The fleet window once opened (nullptr before).
  FleetWindow* Fleet() const;

  void onFleetTriggered();

 private:
  const Clock& clock_;
  const SettingsStore& settings_;
  AppPaths paths_;
  QWidget& owner_;
  QMenu* menu_ = nullptr;
  QAction* fleetAction_ = nullptr;
  QPointer<FleetWindow> fleet_;
};

}  // namespace qelvo
