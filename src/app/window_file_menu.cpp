/*
 * Builds the File menu and routes its items to the code that does the work. The constructor
 * creates the items with English captions, and they do nothing until Connect ties them to their
 * handlers. Text and picture go to the history object, and the tables, report and print go to the
 * exports object. Exit and the audit trail leave as signals of this class, so its owner must
 * listen for them.
 */
#include "app/window_file_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/window_exports.h"
#include "app/window_history.h"
#include "core/guarded_connect.h"
#include "core/texts.h"

namespace qelvo {

// The order of the calls is the order on screen. The menu belongs to the bar and the actions to
// the menu, so the stored pointers hold only while the bar lives. Object names stay the same in
// both languages, so a lookup by name does not depend on the caption.
WindowFileMenu::WindowFileMenu(QMenuBar& bar, QObject* parent) : QObject(parent) {
  menu_ = bar.addMenu(Pick(texts::kCapFileMenu, false));
  menu_->setObjectName(QStringLiteral("fileMenu"));
  saveTextAction_ = menu_->addAction(Pick(texts::kCapSaveTxt, false));
  saveTextAction_->setObjectName(QStringLiteral("saveTextAction"));
  savePictureAction_ = menu_->addAction(Pick(texts::kCapSaveJpg, false));
  savePictureAction_->setObjectName(QStringLiteral("savePictureAction"));
  saveCsvAction_ = menu_->addAction(Pick(texts::kCapSaveCsv, false));
  saveCsvAction_->setObjectName(QStringLiteral("saveCsvAction"));
  saveWorkbookAction_ = menu_->addAction(Pick(texts::kCapSaveWorkbook, false));
  saveWorkbookAction_->setObjectName(QStringLiteral("saveWorkbookAction"));
  menu_->addSeparator();
  saveReportAction_ = menu_->addAction(Pick(texts::kCapSaveReport, false));
  saveReportAction_->setObjectName(QStringLiteral("saveReportAction"));
  printPreviewAction_ = menu_->addAction(Pick(texts::kCapPrintPreview, false));
  printPreviewAction_->setObjectName(QStringLiteral("printPreviewAction"));
  printAction_ = menu_->addAction(Pick(texts::kCapPrintReport, false));
  printAction_->setObjectName(QStringLiteral("printAction"));
  // The platform's standard print key, Ctrl+P on Windows; it works with the menu closed too.
  printAction_->setShortcut(QKeySequence::Print);
  menu_->addSeparator();
  auditTrailAction_ = menu_->addAction(Pick(texts::kCapAuditTrail, false));
  auditTrailAction_->setObjectName(QStringLiteral("auditTrailAction"));
  menu_->addSeparator();
  exitAction_ = menu_->addAction(Pick(texts::kCapExit, false));
  exitAction_->setObjectName(QStringLiteral("exitAction"));
}

void WindowFileMenu::Connect(WindowHistory& history, WindowExports& exports) {
  // Every handler may throw (a conversion, a full disk, memory): see ConnectGuarded.
  ConnectGuarded(saveTextAction_, &QAction::triggered, &history, &WindowHistory::SaveText);
  ConnectGuarded(savePictureAction_, &QAction::triggered, &history, &WindowHistory::SavePicture);
  ConnectGuarded(saveCsvAction_, &QAction::triggered, &exports, &WindowExports::SaveCsv);
  ConnectGuarded(saveWorkbookAction_, &QAction::triggered, &exports, &WindowExports::SaveWorkbook);
  ConnectGuarded(saveReportAction_, &QAction::triggered, &exports, &WindowExports::SaveReport);
  ConnectGuarded(printPreviewAction_, &QAction::triggered, &exports, &WindowExports::PrintPreview);
  ConnectGuarded(printAction_, &QAction::triggered, &exports, &WindowExports::Print);
  // The lambda drops the checked flag that triggered carries, as the signal takes no argument.
  ConnectGuarded(exitAction_, &QAction::triggered, this, [this] { emit exitTriggered(); });
  ConnectGuarded(auditTrailAction_, &QAction::triggered, this,
                 [this] { emit auditTrailTriggered(); });
}

// Changes only the texts: names, shortcut and connections stay, so it may run before or after
// Connect. An item added in the constructor needs its line here too, or it stays English.
void WindowFileMenu::ApplyKoreanCaptions() {
  menu_->setTitle(Pick(texts::kCapFileMenu, true));
  exitAction_->setText(Pick(texts::kCapExit, true));
  saveTextAction_->setText(Pick(texts::kCapSaveTxt, true));
  savePictureAction_->setText(Pick(texts::kCapSaveJpg, true));
  saveCsvAction_->setText(Pick(texts::kCapSaveCsv, true));
  saveWorkbookAction_->setText(Pick(texts::kCapSaveWorkbook, true));
  saveReportAction_->setText(Pick(texts::kCapSaveReport, true));
  printPreviewAction_->setText(Pick(texts::kCapPrintPreview, true));
  printAction_->setText(Pick(texts::kCapPrintReport, true));
  auditTrailAction_->setText(Pick(texts::kCapAuditTrail, true));
}

}  // namespace qelvo
