// The grid's text fits its 15-pixel rows whole, in the window's font (one with Hangul): the
// lowest line of a row's cells carries no glyph pixel, on the screen and in the picture the
// JPEG export takes of the window. Rows appended one by one, which the live grid paints
// only in part, show on the screen as a whole paint of the grid would show them.
#include <QApplication>
#include <QDateTime>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "support/on_screen.h"
#include "support/paint_counter.h"
#include "ui/grid_format.h"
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

// A live grid in a window of its own, as the chart page holds it.
struct GridInWindow {
  GridInWindow(const QSize& windowSize, const QRect& viewGeometry)
      : view(new LiveGridView(&window)) {
    window.resize(windowSize);
    view->setModel(&model);
    SetupGridView(view);
    view->setGeometry(viewGeometry);
    grid = std::make_unique<LiveGrid>(model, *view);
    view->setItemDelegate(new GridCellDelegate(*grid, view));
  }

  QWidget window;
  GridModel model;
  LiveGridView* view;  // the window's
  std::unique_ptr<LiveGrid> grid;
};

}  // namespace

class GridRowTextTest : public QObject {
  Q_OBJECT

 private slots:
  void RowTextIsNotCutAtTheBottom();
  void AppendedRowsShowAsAWholePaintWould_data();
  void AppendedRowsShowAsAWholePaintWould();
  void NewestRowStaysShownWhenTheHeightChanges_data();
  void NewestRowStaysShownWhenTheHeightChanges();
  void HeaderSizeFollowsItsTextsAndFont();
};

void GridRowTextTest::RowTextIsNotCutAtTheBottom() {
  if (QFontInfo(QApplication::font()).family() != QStringLiteral("Noto Sans CJK KR")) {
    qWarning("the window's font Noto Sans CJK KR is not installed; checking %s",
             qPrintable(QFontInfo(QApplication::font()).family()));
  }
  GridInWindow g(QSize(300, 200), QRect(0, 0, 280, 180));
  QWidget& window = g.window;
  const GridModel& model = g.model;
  LiveGridView* view = g.view;
  LiveGrid& grid = *g.grid;
  grid.AppendGridRow(QDateTime(QDate(2024, 1, 31), QTime(7, 5)), 23.4, -5.0);
  grid.AppendGridRow(QDateTime(QDate(2024, 1, 31), QTime(8, 59)), 1080.6, -1234.5);
  grid.AppendGridRow(QDateTime(QDate(2024, 1, 31), QTime(23, 58, 48)), 0.0, 0.0,
                     GridTime::kSeconds);
  // The time with its seconds fits its column whole.
  QVERIFY(QFontMetrics(view->font()).horizontalAdvance(model.Cell(2, 0)) <
          view->columnWidth(0) - 2);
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
      for (int c = 0; c < model.columnCount(); ++c) {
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

// The view's height holds whole rows, or cuts its last row as the window's grid does: scrolled
// to its end, the view then shows the newest row at its bottom edge and the oldest one cut.
void GridRowTextTest::AppendedRowsShowAsAWholePaintWould_data() {
  QTest::addColumn<int>("cut");       // pixels of a row below the view's whole rows
  QTest::addColumn<int>("channels");  // value columns: channels 1 to this
  QTest::newRow("whole rows") << 0 << 2;
  QTest::newRow("last row cut") << 7 << 2;
  QTest::newRow("a line of a row") << 1 << 2;
  QTest::newRow("six channels, last row cut") << 7 << 6;
}

void GridRowTextTest::AppendedRowsShowAsAWholePaintWould() {
  QFETCH(int, cut);
  QFETCH(int, channels);
  constexpr int kWholeRows = 15;
  const int wider = kGridValueColumnWidth * (channels - 2);
  GridInWindow g(QSize(300 + wider, 300), QRect(0, 0, 280 + wider, 250));
  QWidget& window = g.window;
  GridModel& model = g.model;
  LiveGridView* view = g.view;
  LiveGrid& grid = *g.grid;
  std::vector<GridChannel> columns{{1, QStringLiteral("노 온도")}, {2, QStringLiteral("Room")}};
  for (int n = 3; n <= channels; ++n) {
    columns.push_back({n, QStringLiteral("A-%1").arg(n)});
  }
  model.ResetGrid(columns);
  SetGridColumnWidths(view);
  view->resize(280 + wider, view->horizontalHeader()->sizeHint().height() + 2 * view->frameWidth() +
                                kWholeRows * kGridRowHeight + cut);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(view->viewport()->height(), kWholeRows * kGridRowHeight + cut);
  if (test::OnScreen(*view).isNull()) {
    QSKIP("the platform gives no pixels of a window's screen");
  }

  // The header shows no selection: a new row, selected, leaves it as it is (once the
  // scroll bar has appeared and narrowed it).
  const test::PaintCounter headerPaints(*view->horizontalHeader()->viewport());
  int paintsOfGrabs = 0;  // grab() paints the header as well: those are not counted
  const auto headerPaintsShown = [&] { return headerPaints.Paints() - paintsOfGrabs; };
  const auto wholePaint = [&] {
    const int before = headerPaints.Paints();
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    paintsOfGrabs += headerPaints.Paints() - before;
    return image;
  };
  int headerPaintsAtRow20 = 0;
  const QDateTime start(QDate(2024, 1, 31), QTime(7, 0));
  // Fewer rows than the view shows, then enough to scroll it many times.
  for (int row = 0; row < 4 * kWholeRows; ++row) {
    GridValues values;
    for (int n = 1; n <= channels; ++n) {
      values[static_cast<std::size_t>(n)] =
          n == 2 ? (row % 5 == 0 ? -5.5 : 100.25) : 20.0 * n + row;
    }
    grid.AppendGridRow(start.addSecs(60 * row), values);
    if (row % 7 == 3) {
      grid.SetAlarmMark(row, channels, true);  // as the alarm check marks the row just appended
    }
    QCoreApplication::processEvents();
    if (row == 20) {
      QVERIFY(view->verticalScrollBar()->isVisible());
      headerPaintsAtRow20 = headerPaintsShown();
    }
    if (row == 38) {
      QCOMPARE(headerPaintsShown(), headerPaintsAtRow20);
    }
    const QImage shown = test::OnScreen(*view);
    const QImage whole = wholePaint();
    QCOMPARE(shown.size(), whole.size());
    QVERIFY2(shown == whole, qPrintable(QStringLiteral("after row %1").arg(row)));
  }
  QCOMPARE(view->currentIndex().row(), 4 * kWholeRows - 1);
  const int before = headerPaintsShown();
  model.SetHeaderText(1, QStringLiteral("   Kiln"));  // a change it shows is painted
  QCoreApplication::processEvents();
  QCOMPARE(headerPaintsShown(), before + 1);
}

// A window manager may give the window another size after the rows came: a grid that showed
// its newest row still shows it whole; one the user scrolled back keeps its top row.
void GridRowTextTest::NewestRowStaysShownWhenTheHeightChanges_data() {
  QTest::addColumn<int>("change");  // pixels of the view's height
  QTest::addColumn<bool>("atEnd");  // the view showed the newest row
  QTest::newRow("smaller by rows") << -3 * kGridRowHeight << true;
  QTest::newRow("smaller by a part of a row") << -7 << true;
  QTest::newRow("taller") << 5 * kGridRowHeight + 4 << true;
  QTest::newRow("scrolled back, smaller") << -3 * kGridRowHeight << false;
}

void GridRowTextTest::NewestRowStaysShownWhenTheHeightChanges() {
  QFETCH(int, change);
  QFETCH(bool, atEnd);
  GridInWindow g(QSize(300, 400), QRect(0, 0, 280, 250));
  LiveGridView* view = g.view;
  const QDateTime start(QDate(2024, 1, 31), QTime(7, 0));
  for (int row = 0; row < 60; ++row) {
    g.grid->AppendGridRow(start.addSecs(60 * row), row, -row);
  }
  g.window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&g.window));
  QScrollBar& bar = *view->verticalScrollBar();
  if (!atEnd) {
    bar.setValue(bar.maximum() - 10);
  }
  const int topRow = view->rowAt(0);
  view->resize(view->width(), view->height() + change);
  QCoreApplication::processEvents();
  const QRect newest = view->visualRect(g.model.index(59, 0));
  if (atEnd) {
    QVERIFY2(view->viewport()->rect().contains(newest), qPrintable(QString::number(newest.y())));
    QCOMPARE(bar.value(), bar.maximum());
  } else {
    QCOMPARE(view->rowAt(0), topRow);
  }
}

// The header measures a section's text once, and again when the text, the font or the style
// changes: its height follows them.
void GridRowTextTest::HeaderSizeFollowsItsTextsAndFont() {
  GridModel model;
  LiveGridView view;
  view.setModel(&model);
  SetupGridView(&view);
  QHeaderView& header = *view.horizontalHeader();
  const int oneLine = header.sizeHint().height();
  QVERIFY(oneLine > 0);
  model.SetHeaderText(1, QStringLiteral("   노 온도\n   Kiln"));
  QVERIFY2(header.sizeHint().height() > oneLine, qPrintable(QString::number(oneLine)));
  model.SetHeaderText(1, QStringLiteral("   Kiln"));
  QCOMPARE(header.sizeHint().height(), oneLine);
  QFont large = header.font();
  large.setPixelSize(40);
  header.setFont(large);
  QVERIFY(header.sizeHint().height() > oneLine);
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  UseInterfaceFont(app);
  GridRowTextTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "grid_row_text_test.moc"
