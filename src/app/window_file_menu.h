#pragma once
// WindowFileMenu: the File menu of the main window (save the drawn history as text or as a
// picture, exit). The saves are WindowHistory's; Exit closes the window, which asks first.
// MainWindow owns one as a child object.

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

namespace qelvo {

class MainWindow;
class WindowHistory;

class WindowFileMenu final : public QObject {
  Q_OBJECT

 public:
  // Adds the menu and its items to `bar` with English captions.
  WindowFileMenu(MainWindow& window, QMenuBar& bar);

  // Connects the saves to `history` and Exit to closing the window.
  void Connect(WindowHistory& history);
  void ApplyKoreanCaptions();

  // The item named in the error log when a picture cannot be written.
  QAction& SavePictureAction() { return *savePictureAction_; }

 private:
  MainWindow& window_;
  QMenu* menu_ = nullptr;
  QAction* saveTextAction_ = nullptr;
  QAction* savePictureAction_ = nullptr;
  QAction* exitAction_ = nullptr;
};

}  // namespace qelvo
