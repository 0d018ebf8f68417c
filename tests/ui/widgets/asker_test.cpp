// The application's asker with its real boxes, offscreen and on a real X server: the print
// box, the print preview (what it shows, and whether a paint was the print), the reference
// list and the width of a message of several lines.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "ui/asker.h"

using namespace qelvo;

namespace {

// Runs `act` on the first modal box of type T that shows (polled from the event loop, which
// the box's exec runs); the poll ends with it.
template <typename T>
void WhenModal(std::function<void(T&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* box = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(*box);
    }
  });
  timer->start();
}

// A page with one word on it; counts the paints and those that went to the preview.
struct OnePage {
  int paints = 0;
  int previewPaints = 0;
  bool operator()(QPrinter& printer) {
    ++paints;
    const QPaintEngine* engine = printer.paintEngine();
    previewPaints += engine != nullptr && engine->type() == QPaintEngine::Picture ? 1 : 0;
    QPainter painter;
    if (!painter.begin(&printer)) {
      return false;
    }
    painter.drawText(QPointF(100, 100), QStringLiteral("page"));
    return painter.end();
  }
};

}  // namespace

class AskerTest : public QObject {
  Q_OBJECT

 private slots:
  void PrintBoxCancelledPrintsNothing();
  void PreviewShowsThePagesAndClosedPrintsNothing();
  void PrintFromThePreviewIsThePrint();
  void ReferenceBoxListsItsRows();
  void MessageOfSeveralLinesIsAsWideAsItsLongestLine();
};

void AskerTest::PrintBoxCancelledPrintsNothing() {
  QPrinter printer;
  bool shown = false;
  WhenModal<QPrintDialog>([&](QPrintDialog& box) {
    shown = true;
    box.reject();
  });
  MessageBoxAsker asker;
  QVERIFY(!asker.ChoosePrinter(nullptr, printer));
  QVERIFY(shown);
}

void AskerTest::PreviewShowsThePagesAndClosedPrintsNothing() {
  QTemporaryDir folder;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder.filePath(QStringLiteral("preview.pdf")));
  int pages = -1;
  WhenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog& box) {
    pages = box.findChild<QPrintPreviewWidget*>()->pageCount();
    box.reject();
  });
  OnePage page;
  MessageBoxAsker asker;
  QVERIFY(!asker.PreviewPrint(nullptr, printer, std::ref(page)));
  QCOMPARE(pages, 1);
  QVERIFY(page.paints >= 1);
  QCOMPARE(page.previewPaints, page.paints);
  QVERIFY(!QFile::exists(printer.outputFileName()));
}

// The preview's Print asks in a print box, paints on the printer's own engine and closes the
// preview; the asker reports that as printed.
void AskerTest::PrintFromThePreviewIsThePrint() {
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  bool printBoxShown = false;
  WhenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog& box) {
    WhenModal<QPrintDialog>([&](QPrintDialog& print) {
      printBoxShown = true;
      print.accept();  // Print, on the file the printer names
    });
    for (QAction* action : box.findChildren<QAction*>()) {
      if (action->text() == QStringLiteral("Print")) {
        action->trigger();
        return;
      }
    }
    box.reject();  // no Print: the test fails below
  });
  OnePage page;
  MessageBoxAsker asker;
  QVERIFY(asker.PreviewPrint(nullptr, printer, std::ref(page)));
  QVERIFY(printBoxShown);
  QCOMPARE(page.paints - page.previewPaints, 1);
  QVERIFY(QFile(pdf).size() > 0);
}

void AskerTest::ReferenceBoxListsItsRows() {
  QString shown;
  QString caption;
  WhenModal<QDialog>([&](QDialog& box) {
    caption = box.windowTitle();
    shown = box.findChild<QLabel*>(QStringLiteral("referenceTable"))->text();
    box.reject();
  });
  MessageBoxAsker asker;
  asker.ShowReference(nullptr, QStringLiteral("Keys"),
                      {{QString(), QStringLiteral("Chart")},
                       {QStringLiteral("Ctrl+R"), QStringLiteral("Reset <view>")}});
  QCOMPARE(caption, QStringLiteral("Keys"));
  QVERIFY2(shown.contains(QStringLiteral("<b>Chart</b>")), qPrintable(shown));
  QVERIFY2(shown.contains(QStringLiteral("Ctrl+R")), qPrintable(shown));
  QVERIFY2(shown.contains(QStringLiteral("Reset &lt;view&gt;")), qPrintable(shown));
}

// A box is as wide as its longest line, not as all its lines laid end to end.
void AskerTest::MessageOfSeveralLinesIsAsWideAsItsLongestLine() {
  const QFontMetrics metrics(QApplication::font());
  const QString line = QStringLiteral("Settings file: /home/user/.config/qelvo/qelvo.DAT");
  const QString lines = line + QLatin1Char('\n') + line + QLatin1Char('\n') + line;
  QCOMPARE(DialogWidthFor(metrics, QStringLiteral("About"), lines),
           DialogWidthFor(metrics, QStringLiteral("About"), line));
  int shownWidth = 0;
  WhenModal<QMessageBox>([&](QMessageBox& box) {
    shownWidth = box.width();
    box.accept();
  });
  MessageBoxAsker asker;
  asker.Inform(nullptr, QStringLiteral("About"), lines);
  QVERIFY(shownWidth > 0);
  QVERIFY2(shownWidth < 2 * DialogWidthFor(metrics, QStringLiteral("About"), line),
           qPrintable(QString::number(shownWidth)));
}

QTEST_MAIN(AskerTest)
#include "asker_test.moc"
