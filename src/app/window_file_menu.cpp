#include "app/window_file_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/window_history.h"
#include "core/guarded_connect.h"
#include "core/texts.h"

namespace qelvo {

WindowFileMenu::WindowFileMenu(QMenuBar& bar, QObject* parent) : QObject(parent) {
  menu_ = bar.addMenu(Pick(texts::kCapFileMenu, false));
  menu_->setObjectName(QStringLiteral("fileMenu"));
  saveTextAction_ = menu_->addAction(Pick(texts::kCapSaveTxt, false));
  saveTextAction_->setObjectName(QStringLiteral("saveTextAction"));
  savePictureAction_ = menu_->addAction(Pick(texts::kCapSaveJpg, false));
  savePictureAction_->setObjectName(QStringLiteral("savePictureAction"));
  menu_->addSeparator();
  exitAction_ = menu_->addAction(Pick(texts::kCapExit, false));
  exitAction_->setObjectName(QStringLiteral("exitAction"));
}

void WindowFileMenu::Connect(WindowHistory& history) {
  // Every handler may throw (a conversion, a full disk, memory): see ConnectGuarded.
  ConnectGuarded(saveTextAction_, &QAction::triggered, &history, &WindowHistory::SaveText);
  ConnectGuarded(savePictureAction_, &QAction::triggered, &history, &WindowHistory::SavePicture);
  ConnectGuarded(exitAction_, &QAction::triggered, this, [this] { emit exitTriggered(); });
}

void WindowFileMenu::ApplyKoreanCaptions() {
  menu_->setTitle(Pick(texts::kCapFileMenu, true));
  exitAction_->setText(Pick(texts::kCapExit, true));
  saveTextAction_->setText(Pick(texts::kCapSaveTxt, true));
  savePictureAction_->setText(Pick(texts::kCapSaveJpg, true));
}

}  // namespace qelvo
