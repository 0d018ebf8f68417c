#pragma once
// Modal questions and messages go through an Asker, so that the window never opens a
// box by itself: the application answers them with message boxes, tests answer them
// from a script without blocking.

#include <QString>

#include <functional>
#include <vector>

class QFontMetrics;
class QPrinter;
class QWidget;

namespace qelvo {

// The least width of a box whose title bar shows the whole caption (beside the window
// system's buttons) and whose body shows the whole prompt: the window system sizes a box by
// its body only, so a long caption ("Y-Range(1200, -200)") would otherwise be cut.
// A prompt of several lines is as wide as its longest line.
int DialogWidthFor(const QFontMetrics& metrics, const QString& caption, const QString& prompt);

// One row of a reference box: the keys or gesture and what it does; a row without keys is
// the heading of the rows after it.
struct ReferenceRow {
  QString keys;
  QString text;

  bool operator==(const ReferenceRow&) const = default;
};

// Paints the pages of a print on the printer it is given; false when nothing was painted
// (the printer could not be opened).
using PrintPainter = std::function<bool(QPrinter& printer)>;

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
  // A box that lists `rows` in two columns, with one Close button.
  virtual void ShowReference(QWidget* parent, const QString& caption,
                             const std::vector<ReferenceRow>& rows) = 0;
  // A print box for `printer`: true when the user prints (the printer then set up as chosen:
  // a printer, or a file), false for Cancel.
  virtual bool ChoosePrinter(QWidget* parent, QPrinter& printer) = 0;
  // A print preview of the pages `paint` paints on `printer` (painted again whenever the
  // page set-up changes); the user may print from it. True when the pages were printed from
  // it (the last paint was the print), false when it was closed without printing.
  virtual bool PreviewPrint(QWidget* parent, QPrinter& printer, const PrintPainter& paint) = 0;
  // The standard beep.
  virtual void Beep() = 0;
};

// The application's asker: QMessageBox, QInputDialog, QFileDialog, QPrintDialog and
// QPrintPreviewDialog.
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
  void ShowReference(QWidget* parent, const QString& caption,
                     const std::vector<ReferenceRow>& rows) override;
  bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;
  bool PreviewPrint(QWidget* parent, QPrinter& printer, const PrintPainter& paint) override;
  void Beep() override;
};

}  // namespace qelvo
