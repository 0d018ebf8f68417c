/*
 * Builds a menu of two items and answers each with a box of the asker. The constructor creates the
 * items and wires their triggered signals to the private Show methods, which build their content
 * anew on each click. Box titles and menu rows are taken from the captions of the live actions, so
 * they follow whatever language the menus show at that moment, while the other lines follow the
 * settings. The settings, the asker and the menu bar are held by reference and must outlive the
 * clicks; the paths are copied.
 */
#include "app/window_help_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

#include "app/chart_page.h"
#include "app/dialog_asker.h"
#include "app/page_tabs.h"
#include "app/settings_store.h"
#include "core/guarded_connect.h"
#include "core/program_info.h"
#include "core/runtime.h"
#include "core/texts.h"

namespace qelvo {
namespace {
// A menu item's caption as a name: without its mnemonic mark and trailing dots.
QString ItemName(const QAction& action) {
  // Marks go first, then the dots one at a time, then the outer spaces: "Save &As ..." becomes
  // "Save As ...", then "Save As " and at last "Save As". The ellipsis character is a single
  // QChar, so chop(1) takes it whole.
  QString name = action.text().remove(QLatin1Char('&'));
  while (name.endsWith(QStringLiteral("…")) || name.endsWith(QLatin1Char('.'))) {
    name.chop(1);
  }
  return name.trimmed();
}
}  // namespace

WindowHelpMenu::WindowHelpMenu(const SettingsStore& settings, const AppPaths& paths,
                               DialogAsker& asker, QMenuBar& bar, QObject* parent)
    : QObject(parent), settings_(settings), paths_(paths), asker_(asker), bar_(bar) {
  menu_ = bar.addMenu(Pick(texts::kCapHelpMenu, false));
  menu_->setObjectName(QStringLiteral("helpMenu"));
  keysAction_ = menu_->addAction(Pick(texts::kCapKeysAndMouse, false));
  keysAction_->setObjectName(QStringLiteral("keysAndMouseAction"));
  keysAction_->setShortcut(QKeySequence::HelpContents);
  menu_->addSeparator();
  aboutAction_ = menu_->addAction(Pick(texts::kCapAbout, false));
  aboutAction_->setObjectName(QStringLiteral("aboutAction"));
  // On macOS this role lets Qt move the item into the application menu.
  aboutAction_->setMenuRole(QAction::AboutRole);
  ConnectGuarded(keysAction_, &QAction::triggered, this, &WindowHelpMenu::ShowKeys);
  ConnectGuarded(aboutAction_, &QAction::triggered, this, &WindowHelpMenu::ShowAbout);
}

void WindowHelpMenu::ApplyKoreanCaptions() {
  menu_->setTitle(Pick(texts::kCapHelpMenu, true));
  keysAction_->setText(Pick(texts::kCapKeysAndMouse, true));
  aboutAction_->setText(Pick(texts::kCapAbout, true));
}

std::vector<ReferenceRow> WindowHelpMenu::KeyRows() const {
  const bool korean = settings_.Korean();
  std::vector<ReferenceRow> rows;
  for (const QAction* barItem : bar_.actions()) {
    const QMenu* menu = barItem->menu();
    if (menu == nullptr) {
      continue;
    }
    // The heading waits for the first item with keys, so a menu without any adds no row. A row
    // with an empty first field is a heading.
    bool headed = false;
    for (const QAction* item : menu->actions()) {
      if (item->isSeparator() || item->shortcut().isEmpty()) {
        continue;
      }
      if (!headed) {
        rows.push_back({QString(), ItemName(*barItem)});
        headed = true;
      }
      rows.push_back({item->shortcut().toString(QKeySequence::NativeText), ItemName(*item)});
    }
  }
  rows.push_back({QString(), Pick(texts::kHelpPages, korean)});
  for (const ReferenceRow& row : PageTabs::KeyRows(korean)) {
    rows.push_back(row);
  }
  rows.push_back({QString(), Pick(texts::kHelpChartMouse, korean)});
  for (const ReferenceRow& row : ChartPage::GestureRows(korean)) {
    rows.push_back(row);
  }
  return rows;
}

QString WindowHelpMenu::AboutText() const {
  // Each empty string becomes a blank line in the joined text. qVersion() names the Qt library
  // loaded at run time, not the one compiled against.
  const QStringList lines{
      settings_.Text(texts::kAboutProgram).arg(QString::fromLatin1(QelvoVersion())),
      QString(),
      settings_.Text(texts::kAboutSettingsFile).arg(paths_.SettingsFile),
      settings_.Text(texts::kAboutDataFolder).arg(MappedDataFolder(settings_.Run(), 0)),
      settings_.Text(texts::kAboutPortMap).arg(paths_.PortMap),
      settings_.Text(texts::kAboutErrorLog).arg(paths_.ErrorLog),
      QString(),
      settings_.Text(texts::kAboutQt).arg(QString::fromLatin1(qVersion())),
  };
  return lines.join(QLatin1Char('\n'));
}

void WindowHelpMenu::ShowKeys() { asker_.ShowReference(ItemName(*keysAction_), KeyRows()); }

void WindowHelpMenu::ShowAbout() { asker_.Inform(ItemName(*aboutAction_), AboutText()); }

}  // namespace qelvo
