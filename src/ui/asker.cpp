#include "ui/asker.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSpacerItem>

#include <algorithm>

namespace qelvo {

namespace {
// Room for the title bar's icon and its three buttons, and the box's own margins.
constexpr int kTitleBarButtonsWidth = 140;
constexpr int kBodyMargins = 60;

// QMessageBox lays itself out anew on show and ignores a minimum width; a spacer across its
// grid holds the width instead.
void HoldWidth(QMessageBox& box, const QString& caption, const QString& text) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) {
    return;
  }
  const int width = DialogWidthFor(box.fontMetrics(), caption, text) - kBodyMargins;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}
}  // namespace

int DialogWidthFor(const QFontMetrics& metrics, const QString& caption, const QString& prompt) {
  // The title bar's font is the window system's: a fifth more than the dialog's own font
  // covers the bold faces it commonly uses.
  const int captionWidth = metrics.horizontalAdvance(caption) * 6 / 5 + kTitleBarButtonsWidth;
  const int promptWidth = metrics.horizontalAdvance(prompt) + kBodyMargins;
  return std::max(captionWidth, promptWidth);
}

bool MessageBoxAsker::ConfirmOkCancel(QWidget* parent, const QString& caption,
                                      const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                  parent);
  HoldWidth(box, caption, text);
  box.setDefaultButton(QMessageBox::Ok);
  return box.exec() == QMessageBox::Ok;
}

bool MessageBoxAsker::ConfirmYesNo(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
  HoldWidth(box, caption, text);
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

void MessageBoxAsker::Inform(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
  HoldWidth(box, caption, text);
  box.exec();
}

void MessageBoxAsker::Critical(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
  HoldWidth(box, caption, text);
  box.exec();
}

QString MessageBoxAsker::Input(QWidget* parent, const QString& caption, const QString& prompt,
                               const QString& defaultText) {
  QInputDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("inputDialog"));
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setTextValue(defaultText);
  // The dialog's layout sets its least size from its contents: the prompt holds the width.
  const int width = DialogWidthFor(dialog.fontMetrics(), caption, prompt);
  if (auto* label = dialog.findChild<QLabel*>()) {
    label->setMinimumWidth(width - kBodyMargins);
  }
  dialog.setMinimumWidth(width);
  return dialog.exec() == QDialog::Accepted ? dialog.textValue() : defaultText;
}

void MessageBoxAsker::Beep() { QApplication::beep(); }

QString MessageBoxAsker::SaveFileName(QWidget* parent, const QString& caption,
                                      const QString& proposedPath, const QString& filter) {
  return QFileDialog::getSaveFileName(parent, caption, proposedPath, filter);
}

}  // namespace qelvo
