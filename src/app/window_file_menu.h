#pragma once
// WindowFileMenu: the File menu of the main window (save the drawn history as text or as a
// picture, exit). The saves are WindowHistory's; Exit asks the window to close
// (exitTriggered()), which asks first.

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

namespace qelvo {

class WindowHistory;

class WindowFileMenu final : public QObject {
  Q_OBJECT

 public:
  // Adds the menu and its items to `bar` with English captions.
  WindowFileMenu(QMenuBar& bar, QObject* parent = nullptr);

  // Connects the saves to `history`.
  void Connect(WindowHistory& history);
  void ApplyKoreanCaptions();

  // The item named in the error log when a picture cannot be written.
  QAction& SavePictureAction() { return *savePictureAction_; }

 signals:
  void exitTriggered();

 private:
  QMenu* menu_ = nullptr;
  QAction* saveTextAction_ = nullptr;
  QAction* savePictureAction_ = nullptr;
  QAction* exitAction_ = nullptr;
};

}  // namespace qelvo
