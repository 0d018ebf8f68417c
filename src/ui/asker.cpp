#include "ui/asker.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace qelvo {

bool MessageBoxAsker::ConfirmOkCancel(QWidget* parent, const QString& caption,
                                      const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                  parent);
  box.setDefaultButton(QMessageBox::Ok);
  return box.exec() == QMessageBox::Ok;
}

bool MessageBoxAsker::ConfirmYesNo(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

void MessageBoxAsker::Inform(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
  box.exec();
}

void MessageBoxAsker::Critical(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
  box.exec();
}

QString MessageBoxAsker::Input(QWidget* parent, const QString& caption, const QString& prompt,
                               const QString& defaultText) {
  bool ok = false;
  const QString answer =
      QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, defaultText, &ok);
  return ok ? answer : defaultText;
}

void MessageBoxAsker::Beep() { QApplication::beep(); }

}  // namespace qelvo
