// Renders both pages in both languages to PNG files under the build folder, so that
// anyone can look at them, and checks that no caption is cut or pushed off the window.
#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include "app/window_harness.h"
#include "support/qelvo_test_main.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

QByteArray DefaultsFile(int english) {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = english;
  return SettingsFileBytes(records);
}

// Captions that do not fit their control, or controls that lie outside the window.
QStringList CutCaptions(QWidget* window, QWidget* page) {
  QStringList cut;
  const QRect inside = window->rect();
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window)) {
      continue;
    }
    QString text;
    int needed = 0;
    if (auto* label = qobject_cast<QLabel*>(w); label && label->pixmap().isNull()) {
      text = label->text();
      needed = label->fontMetrics().horizontalAdvance(text.trimmed());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      text = button->text();
      needed = button->sizeHint().width() - button->fontMetrics().horizontalAdvance(text) +
               button->fontMetrics().horizontalAdvance(text.trimmed());
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      text = group->title();
      needed = group->fontMetrics().horizontalAdvance(text.trimmed()) + 16;
    } else {
      continue;
    }
    const QRect area(w->mapTo(window, QPoint(0, 0)), w->size());
    if (w->width() < needed || !inside.contains(area)) {
      cut << QStringLiteral("%1 \"%2\" (%3 < %4)")
                 .arg(w->objectName(), text)
                 .arg(w->width())
                 .arg(needed);
    }
  }
  return cut;
}

}  // namespace

class ScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void BothPagesInBothLanguages_data();
  void BothPagesInBothLanguages();
};

void ScreenshotTest::BothPagesInBothLanguages_data() {
  QTest::addColumn<int>("english");
  QTest::newRow("korean") << 0;
  QTest::newRow("english") << 1;
}

void ScreenshotTest::BothPagesInBothLanguages() {
  QFETCH(int, english);
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(english)));
  MainWindow& f = h.Start();
  f.ShowStatus(QStringLiteral("2024-01-31 14:03:09"));
  QDir().mkpath(QStringLiteral(QELVO_SCREENSHOT_DIR));
  const QString language = QString::fromLatin1(QTest::currentDataTag());
  const char* pages[] = {"chart", "configuration"};
  for (int page = 0; page < 2; ++page) {
    if (page == 1) {
      f.RevealConfigurationPage();
    }
    QTest::qWait(50);
    QCoreApplication::processEvents();
    const QString file = QStringLiteral(QELVO_SCREENSHOT_DIR "/%1_%2.png")
                             .arg(language, QString::fromLatin1(pages[page]));
    QVERIFY(f.grab().save(file));
    const QStringList cut = CutCaptions(&f, Control<QTabWidget>(f, "pages")->widget(page));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
  }
}

QELVO_QTEST_MAIN(ScreenshotTest)
#include "screenshots_test.moc"
