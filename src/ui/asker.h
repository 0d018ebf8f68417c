#pragma once
// Modal questions and messages go through an Asker, so that the window never opens a
// box by itself: the application answers them with message boxes, tests answer them
// from a script without blocking.

#include <QString>

class QFontMetrics;
class QWidget;

namespace qelvo {

// The least width of a box whose title bar shows the whole caption (beside the window
// system's buttons) and whose body shows the whole prompt: the window system sizes a box by
// its body only, so a long caption ("Y-Range(1200, -200)") would otherwise be cut.
int DialogWidthFor(const QFontMetrics& metrics, const QString& caption, const QString& prompt);

class Asker {
 public:
  virtual ~Asker() = default;
  // OK and Cancel, no icon; true for OK. Closing the box counts as Cancel.
  virtual bool ConfirmOkCancel(QWidget* parent, const QString& caption, const QString& text) = 0;
  // Yes and No; true for Yes.
  virtual bool ConfirmYesNo(QWidget* parent, const QString& caption, const QString& text) = 0;
  // A message with one OK button.
  virtual void Inform(QWidget* parent, const QString& caption, const QString& text) = 0;
  // A failure with one OK button and the critical icon.
  virtual void Critical(QWidget* parent, const QString& caption, const QString& text) = 0;
  // An input box: the edited text for OK, the default text unchanged for Cancel.
  virtual QString Input(QWidget* parent, const QString& caption, const QString& prompt,
                        const QString& defaultText) = 0;
  // A save box for a file: the chosen path, or an empty text for Cancel. It opens on
  // `proposedPath` and offers the file types of `filter` ("CSV files (*.csv)").
  virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                               const QString& filter) = 0;
  // The standard beep.
  virtual void Beep() = 0;
};

// The application's asker: QMessageBox, QInputDialog and QFileDialog.
class MessageBoxAsker final : public Asker {
 public:
  bool ConfirmOkCancel(QWidget* parent, const QString& caption, const QString& text) override;
  bool ConfirmYesNo(QWidget* parent, const QString& caption, const QString& text) override;
  void Inform(QWidget* parent, const QString& caption, const QString& text) override;
  void Critical(QWidget* parent, const QString& caption, const QString& text) override;
  QString Input(QWidget* parent, const QString& caption, const QString& prompt,
                const QString& defaultText) override;
  QString SaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                       const QString& filter) override;
  void Beep() override;
};

}  // namespace qelvo
