// The grid's text fits its 15-pixel rows whole, in the window's font (one with Hangul): the
// lowest line of a row's cells carries no glyph pixel, on the screen and in the picture the
// JPEG export takes of the window.
#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <functional>

#include "ui/grid_model.h"
#include "ui/history_view.h"
#include "ui/live_grid.h"
#include "ui/widgets.h"

using namespace qelvo;

namespace {

// Glyphs are drawn black on white; the grid line is a light grey.
bool IsGlyphPixel(QRgb pixel) { return qGray(pixel) < 128; }

// Glyph pixels on one pixel line of `image` between x0 and x1 (exclusive).
int GlyphPixelsOnLine(const QImage& image, int y, int x0, int x1) {
  int count = 0;
  for (int x = x0; x < x1; ++x) {
    count += IsGlyphPixel(image.pixel(x, y)) ? 1 : 0;
  }
  return count;
}

// Glyph pixels inside a rectangle.
int GlyphPixelsIn(const QImage& image, const QRect& rect) {
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    count += GlyphPixelsOnLine(image, y, rect.left(), rect.right() + 1);
  }
  return count;
}

}  // namespace

class GridRowTextTest : public QObject {
  Q_OBJECT

 private slots:
  void RowTextIsNotCutAtTheBottom();
};

void GridRowTextTest::RowTextIsNotCutAtTheBottom() {
  if (QFontInfo(QApplication::font()).family() != QStringLiteral("Noto Sans CJK KR")) {
    qWarning("the window's font Noto Sans CJK KR is not installed; checking %s",
             qPrintable(QFontInfo(QApplication::font()).family()));
  }
  QWidget window;
  window.resize(300, 200);
  GridModel model;
  auto* view = new QTableView(&window);
  view->setModel(&model);
  SetupGridView(view);
  LiveGrid grid(model, *view);
  view->setItemDelegate(new GridCellDelegate(grid, view));
  view->setGeometry(0, 0, 280, 180);
  grid.AppendGridRow(QDateTime(QDate(2024, 1, 31), QTime(7, 5)), 23.4, -5.0);
  grid.AppendGridRow(QDateTime(QDate(2024, 1, 31), QTime(8, 59)), 1080.6, -1234.5);
  view->clearSelection();
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(view->rowHeight(0), kGridRowHeight);

  // The same rows as the screen shows them and as the picture export captures the window.
  const std::pair<const char*, std::function<QImage()>> pictures[] = {
      {"screen", [&] { return window.grab().toImage(); }},
      {"export", [&] { return CaptureWindow(window); }},
  };
  for (const auto& [name, take] : pictures) {
    const QImage image = take();
    for (int r = 0; r < model.rowCount(); ++r) {
      for (int c = 0; c < GridModel::kColumns; ++c) {
        const QRect cell(
            view->viewport()->mapTo(&window, view->visualRect(model.index(r, c)).topLeft()),
            view->visualRect(model.index(r, c)).size());
        // The row's bottom line: the grid line, the last pixel line of the row.
        const int bottomLine =
            view->viewport()->mapTo(&window, QPoint(0, view->rowViewportPosition(r))).y() +
            kGridRowHeight - 1;
        const QString where = QStringLiteral("%1, row %2, column %3").arg(name).arg(r).arg(c);
        QVERIFY2(GlyphPixelsIn(image, cell) > 20, qPrintable(where + ": no text drawn"));
        for (const int y : {bottomLine - 1, bottomLine}) {
          QVERIFY2(GlyphPixelsOnLine(image, y, cell.left(), cell.right() + 1) == 0,
                   qPrintable(where + QStringLiteral(": glyph pixels on line %1").arg(y)));
        }
      }
    }
  }
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  UseInterfaceFont(app);
  GridRowTextTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "grid_row_text_test.moc"
