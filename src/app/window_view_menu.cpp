/*
 * Builds the View menu and opens the fleet window on first use, then reuses it. The menu starts in
 * English and is switched to Korean by a separate call, which also reaches a fleet window that is
 * already open.
 */
#include "app/window_view_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "app/fleet_window.h"
#include "app/settings_store.h"
#include "core/guarded_connect.h"
#include "core/texts.h"

namespace qelvo {

WindowViewMenu::WindowViewMenu(const Clock& clock, const SettingsStore& settings,
                               const AppPaths& paths, QMenuBar& bar, QWidget& owner,
                               QObject* parent)
    : QObject(parent), clock_(clock), settings_(settings), paths_(paths), owner_(owner) {
  menu_ = bar.addMenu(Pick(texts::kCapViewMenu, false));
  menu_->setObjectName(QStringLiteral("viewMenu"));
  fleetAction_ = menu_->addAction(Pick(texts::kCapFleet, false));
  fleetAction_->setObjectName(QStringLiteral("fleetAction"));
  fleetAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
  ConnectGuarded(fleetAction_, &QAction::triggered, this, &WindowViewMenu::onFleetTriggered);
}

void WindowViewMenu::ApplyKoreanCaptions() {
  menu_->setTitle(Pick(texts::kCapViewMenu, true));
  fleetAction_->setText(Pick(texts::kCapFleet, true));
  // A window opened later needs no call here, because it takes its language from the settings when
  // it is created.
  if (fleet_ != nullptr) {
    fleet_->SetKorean(true);
  }
}

FleetWindow* WindowViewMenu::Fleet() const { return fleet_.data(); }

void WindowViewMenu::onFleetTriggered() {
  // The QPointer becomes null when the window is destroyed, so the next trigger builds a new one
  // instead of using a dangling pointer.
  if (fleet_ == nullptr) {
    QStringList warnings;  // publish.conf's are the publisher's to report
    fleet_ = new FleetWindow(clock_, FleetBroker(paths_.PortMap, QString(), &warnings),
                             settings_.Korean(), &owner_, /*inMainWindow=*/true);
  }
  fleet_->show();
  fleet_->raise();
  fleet_->activateWindow();
}

}  // namespace qelvo
