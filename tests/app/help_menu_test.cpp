// What a user can find out in the window about using it: the Help menu (Keyboard and Mouse:
// every menu item with keys, the pages' keys, the chart's gestures; About Qelvo: the version
// and the files of this copy), the chart's tool tip naming its gestures and those gestures
// doing what it says, the manual page listing the same keys, and the File menu's print
// preview item, in both languages.
#include <QAction>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <vector>

#include "app/chart_page.h"
#include "app/window_harness.h"
#include "core/program_info.h"
#include "core/texts.h"
#include "support/qelvo_test_main.h"
#include "ui/line_chart.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

// A window after a normal start-up in the language asked for.
struct Window {
  explicit Window(bool korean) {
    SettingsRecords records;
    ApplyDefaults(records);
    records[0].English = korean ? 0 : 1;
    WriteAll(harness.paths.SettingsFile, SettingsFileBytes(records));
    harness.Start();
  }
  MainWindow& window() { return *harness.window; }
  const ScriptedAsker::Shown& LastBox() const { return harness.asker.Boxes.back(); }

  WindowHarness harness;
};

bool HasRow(const std::vector<ReferenceRow>& rows, const QString& keys, const QString& text) {
  return std::find(rows.begin(), rows.end(), ReferenceRow{keys, text}) != rows.end();
}

// A menu item's caption without its trailing "…", as the list of keys names it.
QString Name(const QAction& action) {
  QString name = action.text();
  if (name.endsWith(QStringLiteral("…"))) {
    name.chop(1);
  }
  return name;
}

// A mouse event of the left button sent to the chart: the same on every platform (QTest's
// moves go through the window system's pointer on xcb).
void SendMouse(LineChart& chart, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QMouseEvent event(type, at, chart.mapToGlobal(at),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                    Qt::NoModifier);
  QApplication::sendEvent(&chart, &event);
}

}  // namespace

class HelpMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void MenuCaptionsInBothLanguages_data();
  void MenuCaptionsInBothLanguages();
  void KeysAndMouseListsEveryItemWithKeysAndTheGestures_data();
  void KeysAndMouseListsEveryItemWithKeysAndTheGestures();
  void AboutNamesTheVersionAndTheFiles_data();
  void AboutNamesTheVersionAndTheFiles();
  void ChartToolTipNamesTheGestures_data();
  void ChartToolTipNamesTheGestures();
  void DragZoomsIntoTheRectangleAndDoubleClickGoesBack();
  void ManualPageListsTheKeysAndGestures();
};

void HelpMenuTest::MenuCaptionsInBothLanguages_data() {
  QTest::addColumn<bool>("korean");
  QTest::addColumn<QStringList>("captions");
  QTest::newRow("English") << false
                           << QStringList{"Help", "Keyboard and Mouse", "About Qelvo",
                                          "Print Preview…"};
  QTest::newRow("Korean") << true
                          << QStringList{"도움말", "단축키와 마우스", "Qelvo 정보",
                                         "인쇄 미리 보기…"};
}

void HelpMenuTest::MenuCaptionsInBothLanguages() {
  QFETCH(bool, korean);
  QFETCH(QStringList, captions);
  Window w(korean);
  const QStringList shown{Control<QMenu>(w.window(), "helpMenu")->title(),
                          Control<QAction>(w.window(), "keysAndMouseAction")->text(),
                          Control<QAction>(w.window(), "aboutAction")->text(),
                          Control<QAction>(w.window(), "printPreviewAction")->text()};
  QCOMPARE(shown, captions);
  // Help is the menu bar's last menu.
  QCOMPARE(w.window().menuBar()->actions().back()->menu(), Control<QMenu>(w.window(), "helpMenu"));
}

void HelpMenuTest::KeysAndMouseListsEveryItemWithKeysAndTheGestures_data() {
  QTest::addColumn<bool>("korean");
  QTest::newRow("English") << false;
  QTest::newRow("Korean") << true;
}

void HelpMenuTest::KeysAndMouseListsEveryItemWithKeysAndTheGestures() {
  QFETCH(bool, korean);
  Window w(korean);
  ClickMenuItem(w.window(), "helpMenu", "keysAndMouseAction");
  QCOMPARE(w.LastBox().kind, QStringLiteral("reference"));
  QCOMPARE(w.LastBox().caption, Pick(texts::kCapKeysAndMouse, korean));
  const std::vector<ReferenceRow> rows = w.harness.asker.ReferenceRows;

  // Every item of the menus that has keys, under its menu's title.
  int items = 0;
  for (const QAction* barItem : w.window().menuBar()->actions()) {
    QVERIFY(barItem->menu() != nullptr);
    bool headed = false;
    for (const QAction* item : barItem->menu()->actions()) {
      if (item->shortcut().isEmpty()) {
        continue;
      }
      headed = true;
      ++items;
      const QString keys = item->shortcut().toString(QKeySequence::NativeText);
      QVERIFY2(HasRow(rows, keys, Name(*item)), qPrintable(keys + QLatin1Char(' ') + Name(*item)));
    }
    QCOMPARE(HasRow(rows, QString(), barItem->menu()->title()), headed);
  }
  QVERIFY(items >= 9);  // print, overview, zoom in and out, fit all and values, reset, ...
  QVERIFY(
      HasRow(rows, QStringLiteral("Ctrl+P"), Name(*Control<QAction>(w.window(), "printAction"))));
  QVERIFY(HasRow(rows, QStringLiteral("F1"), Pick(texts::kCapKeysAndMouse, korean)));
  // The pages' keys, which no menu item has.
  QVERIFY(HasRow(rows, QStringLiteral("Ctrl+G"), Pick(texts::kHelpRevealConfiguration, korean)));
  QVERIFY(HasRow(rows, QStringLiteral("Esc"), Pick(texts::kHelpHideConfiguration, korean)));
  // The chart's gestures, as its tool tip names them.
  const QString tip = Control<LineChart>(w.window(), "chart")->toolTip();
  const auto gestures = std::find(rows.begin(), rows.end(),
                                  ReferenceRow{QString(), Pick(texts::kHelpChartMouse, korean)});
  QVERIFY(gestures != rows.end());
  QCOMPARE(rows.end() - gestures, 8);  // the heading and seven gestures
  for (auto row = gestures + 1; row != rows.end(); ++row) {
    QVERIFY2(tip.contains(row->keys + QStringLiteral(": ") + row->text), qPrintable(row->keys));
  }

  // F1 opens the same list.
  const std::size_t shown = w.harness.asker.Boxes.size();
  w.window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.window()));
  QTest::keyClick(&w.window(), Qt::Key_F1);
  QCOMPARE(w.harness.asker.Boxes.size(), shown + 1);
  QCOMPARE(w.LastBox().kind, QStringLiteral("reference"));
}

void HelpMenuTest::AboutNamesTheVersionAndTheFiles_data() {
  QTest::addColumn<bool>("korean");
  QTest::addColumn<QString>("settingsLabel");
  QTest::newRow("English") << false << QStringLiteral("Settings file: ");
  QTest::newRow("Korean") << true << QStringLiteral("설정 파일: ");
}

void HelpMenuTest::AboutNamesTheVersionAndTheFiles() {
  QFETCH(bool, korean);
  QFETCH(QString, settingsLabel);
  Window w(korean);
  ClickMenuItem(w.window(), "helpMenu", "aboutAction");
  QCOMPARE(w.LastBox().kind, QStringLiteral("inform"));
  QCOMPARE(w.LastBox().caption, Pick(texts::kCapAbout, korean));
  const QString about = w.LastBox().text;
  const AppPaths& paths = w.harness.paths;
  QVERIFY2(about.startsWith(QStringLiteral("Qelvo ") + QString::fromLatin1(QelvoVersion())),
           qPrintable(about));
  const QStringList lines = about.split(QLatin1Char('\n'));
  QVERIFY2(lines.contains(settingsLabel + paths.SettingsFile), qPrintable(about));
  // The data folder of the settings ("C:\Qelvo") as this platform has it: under the home.
  QVERIFY2(about.contains(w.harness.Path(QStringLiteral("Qelvo"))), qPrintable(about));
  QVERIFY2(about.contains(paths.PortMap), qPrintable(about));
  QVERIFY2(about.contains(paths.ErrorLog), qPrintable(about));
  QVERIFY2(about.contains(QString::fromLatin1(qVersion())), qPrintable(about));
}

void HelpMenuTest::ChartToolTipNamesTheGestures_data() {
  QTest::addColumn<bool>("korean");
  QTest::addColumn<QStringList>("gestures");
  QTest::newRow("English") << false << QStringList{"Wheel: zooms the time axis",
                                                   "Shift+Wheel: zooms the value axis",
                                                   "Drag: zooms into the rectangle",
                                                   "Middle-drag, Ctrl+Drag: moves both axes",
                                                   "Click: sets a second cursor",
                                                   "Double-click: back to the whole time range"};
  QTest::newRow("Korean") << true
                          << QStringList{"휠: 포인터를 중심으로 시간 축",
                                         "Shift+휠: 포인터를 중심으로 값 축",
                                         "끌기: 끌어서 그린 사각형",
                                         "Ctrl+끌기: 두 축을",
                                         "클릭: 두 번째 커서",
                                         "더블 클릭: 전체 시간 범위"};
}

// The tool tip names what the navigator, the cursor and the page do with the mouse, and it
// shows over the chart (the chart's own mouse handling leaves the tool tip event alone).
void HelpMenuTest::ChartToolTipNamesTheGestures() {
  QFETCH(bool, korean);
  QFETCH(QStringList, gestures);
  Window w(korean);
  LineChart& chart = *Control<LineChart>(w.window(), "chart");
  const QString tip = chart.toolTip();
  for (const QString& gesture : gestures) {
    QVERIFY2(tip.contains(gesture), qPrintable(gesture + QStringLiteral(" in ") + tip));
  }
  QVERIFY(tip.endsWith(Pick(texts::kGestureHoldNote, korean)));
  const QPoint at = chart.axisRect()->rect().center();
  QHelpEvent help(QEvent::ToolTip, at, chart.mapToGlobal(at));
  QApplication::sendEvent(&chart, &help);
  QTRY_VERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), tip);
  QToolTip::hideText();
}

// Two of the gestures the tool tip names that belong to the page: a dragged rectangle zooms
// both axes into it, a double click shows the whole time range and the stored value range.
void HelpMenuTest::DragZoomsIntoTheRectangleAndDoubleClickGoesBack() {
  Window w(false);
  LineChart& chart = *Control<LineChart>(w.window(), "chart");
  QVERIFY(QTest::qWaitForWindowExposed(&w.window()));
  for (int minute = 0; minute <= 60; ++minute) {  // an hour of points
    chart.AddPoint(1, 45000.0 + minute / 1440.0, 10 + minute / 10.0);
  }
  chart.UndoZoom();
  chart.replot();
  const QCPRange times = chart.xAxis->range();
  const QCPRange values = chart.yAxis->range();
  const QRect plot = chart.axisRect()->rect();
  const QPoint from(plot.left() + plot.width() / 4, plot.top() + plot.height() / 4);
  const QPoint to(plot.left() + plot.width() / 2, plot.top() + plot.height() / 2);
  const double fromTime = chart.xAxis->pixelToCoord(from.x());
  const double toTime = chart.xAxis->pixelToCoord(to.x());
  const double topValue = chart.yAxis->pixelToCoord(from.y());
  const double bottomValue = chart.yAxis->pixelToCoord(to.y());
  SendMouse(chart, QEvent::MouseButtonPress, from, Qt::LeftButton);
  SendMouse(chart, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
  SendMouse(chart, QEvent::MouseMove, to, Qt::LeftButton);
  SendMouse(chart, QEvent::MouseButtonRelease, to, Qt::NoButton);
  // To the pixel (the rectangle's far edge counts its last pixel in).
  const double timePixel = 1.5 * times.size() / plot.width();
  const double valuePixel = 1.5 * values.size() / plot.height();
  QVERIFY(qAbs(chart.xAxis->range().lower - fromTime) <= timePixel);
  QVERIFY(qAbs(chart.xAxis->range().upper - toTime) <= timePixel);
  QVERIFY(qAbs(chart.yAxis->range().lower - bottomValue) <= valuePixel);
  QVERIFY(qAbs(chart.yAxis->range().upper - topValue) <= valuePixel);

  const QPoint middle = plot.center();
  SendMouse(chart, QEvent::MouseButtonPress, middle, Qt::LeftButton);
  SendMouse(chart, QEvent::MouseButtonRelease, middle, Qt::NoButton);
  SendMouse(chart, QEvent::MouseButtonDblClick, middle, Qt::LeftButton);
  SendMouse(chart, QEvent::MouseButtonRelease, middle, Qt::NoButton);
  QCOMPARE(chart.xAxis->range(), times);
  QCOMPARE(chart.yAxis->range().lower, chart.LeftMin());
  QCOMPARE(chart.yAxis->range().upper, chart.LeftMax());
}

// man qelvo lists what Keyboard and Mouse lists: every key and gesture.
void HelpMenuTest::ManualPageListsTheKeysAndGestures() {
  QFile page(QStringLiteral(QELVO_MAN_PAGE));
  QVERIFY2(page.open(QIODevice::ReadOnly), QELVO_MAN_PAGE);
  // The page's text without its font changes and with its hyphens as they are shown.
  const QString text = QString::fromUtf8(page.readAll())
                           .remove(QStringLiteral("\\fB"))
                           .remove(QStringLiteral("\\fR"))
                           .replace(QStringLiteral("\\-"), QStringLiteral("-"));
  Window w(false);
  Control<QAction>(w.window(), "keysAndMouseAction")->trigger();
  const std::vector<ReferenceRow>& rows = w.harness.asker.ReferenceRows;
  QVERIFY(rows.size() > 10);
  for (const ReferenceRow& row : rows) {
    if (!row.keys.isEmpty()) {
      QVERIFY2(text.contains(QStringLiteral(".B ") + row.keys + QLatin1Char('\n')),
               qPrintable(row.keys));
    }
  }
}

QELVO_QTEST_MAIN(HelpMenuTest)
#include "help_menu_test.moc"
