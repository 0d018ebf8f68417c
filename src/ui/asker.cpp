#include "ui/asker.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStringList>
#include <QVBoxLayout>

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
  int longestLine = 0;
  for (const QString& line : prompt.split(QLatin1Char('\n'))) {
    longestLine = std::max(longestLine, metrics.horizontalAdvance(line));
  }
  const int promptWidth = longestLine + kBodyMargins;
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
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);  // a path or message to copy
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

namespace {
// The rows as a table of rich text: headings in bold across both columns.
QString ReferenceTable(const std::vector<ReferenceRow>& rows) {
  QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">");
  bool first = true;
  for (const ReferenceRow& row : rows) {
    if (row.keys.isEmpty()) {
      html += QStringLiteral("<tr><td colspan=\"2\">%1<b>%2</b></td></tr>")
                  .arg(first ? QString() : QStringLiteral("<br>"), row.text.toHtmlEscaped());
    } else {
      html += QStringLiteral("<tr><td style=\"white-space:pre\"><b>%1</b></td><td>%2</td></tr>")
                  .arg(row.keys.toHtmlEscaped(), row.text.toHtmlEscaped());
    }
    first = false;
  }
  return html + QStringLiteral("</table>");
}
}  // namespace

void MessageBoxAsker::ShowReference(QWidget* parent, const QString& caption,
                                    const std::vector<ReferenceRow>& rows) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("referenceDialog"));
  dialog.setWindowTitle(caption);
  auto* table = new QLabel(ReferenceTable(rows));
  table->setObjectName(QStringLiteral("referenceTable"));
  table->setTextFormat(Qt::RichText);
  table->setTextInteractionFlags(Qt::TextSelectableByMouse);
  table->setContentsMargins(8, 0, 8, 8);
  auto* scroll = new QScrollArea;
  scroll->setWidget(table);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(scroll);
  layout->addWidget(buttons);
  // The whole table where the screen allows, else scrolled.
  const QSize wanted = table->sizeHint() + QSize(scroll->verticalScrollBar()->sizeHint().width() +
                                                     2 * scroll->frameWidth(),
                                                 2 * scroll->frameWidth());
  const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  const QSize room = screen != nullptr ? screen->availableSize() * 4 / 5 : QSize(900, 600);
  scroll->setMinimumSize(wanted.boundedTo(room));
  dialog.exec();
}

bool MessageBoxAsker::ChoosePrinter(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool MessageBoxAsker::PreviewPrint(QWidget* parent, QPrinter& printer, const PrintPainter& paint) {
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setObjectName(QStringLiteral("printPreviewDialog"));
  // The dialog closes as accepted after its Print also when its file box was cancelled:
  // printed is only a paint that went to the printer's own engine, not the preview's.
  bool printed = false;
  QObject::connect(
      &dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&printed, &paint](QPrinter* target) {
        const QPaintEngine* engine = target->paintEngine();
        const bool preview = engine != nullptr && engine->type() == QPaintEngine::Picture;
        paint(*target);
        printed = printed || !preview;
      });
  dialog.exec();
  return printed;
}

}  // namespace qelvo
