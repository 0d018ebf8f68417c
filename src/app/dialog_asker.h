#pragma once
// DialogAsker: the window's parts ask their questions through it; every box belongs to the
// main window. The Asker decides how a question is put (message boxes, or a test's script).

#include <QString>

#include "ui/asker.h"

class QWidget;

namespace qelvo {

class DialogAsker {
 public:
  DialogAsker(Asker& asker, QWidget& parent) : asker_(asker), parent_(parent) {}

  bool ConfirmOkCancel(const QString& caption, const QString& text) {
    return asker_.ConfirmOkCancel(&parent_, caption, text);
  }
  bool ConfirmYesNo(const QString& caption, const QString& text) {
    return asker_.ConfirmYesNo(&parent_, caption, text);
  }
  void Inform(const QString& caption, const QString& text) {
    asker_.Inform(&parent_, caption, text);
  }
  void Critical(const QString& caption, const QString& text) {
    asker_.Critical(&parent_, caption, text);
  }
  QString Input(const QString& caption, const QString& prompt, const QString& defaultText) {
    return asker_.Input(&parent_, caption, prompt, defaultText);
  }
  // The chosen path, or an empty text for Cancel.
  QString SaveFileName(const QString& caption, const QString& proposedPath, const QString& filter) {
    return asker_.SaveFileName(&parent_, caption, proposedPath, filter);
  }
  void ShowReference(const QString& caption, const std::vector<ReferenceRow>& rows) {
    asker_.ShowReference(&parent_, caption, rows);
  }
  // True when the user prints on the printer as chosen, false for Cancel.
  bool ChoosePrinter(QPrinter& printer) { return asker_.ChoosePrinter(&parent_, printer); }
  // True when the pages were printed from the preview.
  bool PreviewPrint(QPrinter& printer, const PrintPainter& paint) {
    return asker_.PreviewPrint(&parent_, printer, paint);
  }
  void Beep() { asker_.Beep(); }

 private:
  Asker& asker_;
  QWidget& parent_;
};

}  // namespace qelvo
