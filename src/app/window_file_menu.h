#pragma once
// WindowFileMenu: the File menu of the main window (save the drawn history as text, as a
// picture, as a CSV table or a workbook, its report as a PDF, in a print preview or on a
// printer; exit). The text and picture are WindowHistory's, the others WindowExports'; Exit
// asks the window to close (exitTriggered()), which asks first. Audit trail... asks for the
// table of the audit trail (auditTrailTriggered()).

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

namespace qelvo {

class WindowExports;
class WindowHistory;

class WindowFileMenu final : public QObject {
  Q_OBJECT

 public:
  // Adds the menu and its items to `bar` with English captions.
  WindowFileMenu(QMenuBar& bar, QObject* parent = nullptr);

  // Connects the saves to `history` and `exports`.
  void Connect(WindowHistory& history, WindowExports& exports);
  void ApplyKoreanCaptions();

  // The item named in the error log when a picture cannot be written.
  QAction& SavePictureAction() { return *savePictureAction_; }
  // The item named in the error log when a report cannot be written.
  QAction& SaveReportAction() { return *saveReportAction_; }

 signals:
  void exitTriggered();
  void auditTrailTriggered();

 private:
  QMenu* menu_ = nullptr;
  QAction* saveTextAction_ = nullptr;
  QAction* savePictureAction_ = nullptr;
  QAction* saveCsvAction_ = nullptr;
  QAction* saveWorkbookAction_ = nullptr;
  QAction* saveReportAction_ = nullptr;
  QAction* printPreviewAction_ = nullptr;
  QAction* printAction_ = nullptr;
  QAction* auditTrailAction_ = nullptr;
  QAction* exitAction_ = nullptr;
};

}  // namespace qelvo
