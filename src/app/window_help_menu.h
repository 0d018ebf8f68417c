#pragma once
// WindowHelpMenu: the Help menu of the main window. Keyboard and Mouse lists every menu item
// that has keys (read from the menu bar when shown, so a new item with keys is listed
// without an edit here), the keys of the pages and the chart's mouse gestures; About Qelvo
// names the version and the files this copy uses: the settings file, the data folder, the
// port map and the error log. Both are boxes of the window's asker.

#include <QObject>
#include <QString>

#include <vector>

#include "core/app_paths.h"
#include "ui/asker.h"

class QAction;
class QMenu;
class QMenuBar;

namespace qelvo {

class DialogAsker;
class SettingsStore;

class WindowHelpMenu final : public QObject {
  Q_OBJECT

 public:
  // Adds the menu and its items to `bar` with English captions; the items list the menus
  // of `bar` when they are shown.
  WindowHelpMenu(const SettingsStore& settings, const AppPaths& paths, DialogAsker& asker,
                 QMenuBar& bar, QObject* parent = nullptr);

  void ApplyKoreanCaptions();

  // The rows of Keyboard and Mouse: each menu's items with keys under the menu's title, the
  // pages' keys, the chart's gestures.
  std::vector<ReferenceRow> KeyRows() const;
  // The text of About Qelvo.
  QString AboutText() const;

 private:
  void ShowKeys();
  void ShowAbout();

  const SettingsStore& settings_;
  AppPaths paths_;
  DialogAsker& asker_;
  QMenuBar& bar_;
  QMenu* menu_ = nullptr;
  QAction* keysAction_ = nullptr;
  QAction* aboutAction_ = nullptr;
};

}  // namespace qelvo
