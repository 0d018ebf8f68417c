// The page widgets offscreen: the grid model's rows and header, the chart's points and
// value axis, a sample without a reading as a gap in the chart, the up-down that reports only its
// arrows, the date picker that takes typed digits, the radio group, the scroll bar that paints
// only a changed look.
#include <QApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <string>
#include <utility>

#include <cstdlib>
#include "convert/readings.h"
#include "core/datetime.h"
#include "core/texts.h"
#include "support/on_screen.h"
#include "support/paint_counter.h"
#include "ui/asker.h"
#include "ui/chart_menu.h"
#include "ui/grid_format.h"
#include "ui/grid_model.h"

#include "core/channel_palette.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"
#include "ui/sample_view.h"
#include "ui/steady_scroll_bar.h"
#include "ui/widgets.h"

using namespace qelvo;

class WidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  void GridResetLeavesTheHeaderAndOneEmptyRow();
  void GridCellsOfValuesAndOfNoReading();
  void LiveGridTimeWithAndWithoutSeconds();
  void GridColumnsAreAViewOfEveryChannel();
  void ChartKeepsDateTimeValuesOfItsPoints();
  void ChartRefusesAMinimumAboveTheMaximum();
  void NoReadingIsAGapInTheLine();
  void UpDownReportsArrowsOnly();
  void DatePickerTakesTypedDigits_data();
  void DatePickerTakesTypedDigits();
  void RadioGroupReportsTheUsersChoiceOnly();
  void InputBoxIsWideEnoughForItsCaption_data();
  void InputBoxIsWideEnoughForItsCaption();
  void ScrollBarPaintsOnlyAChangedLook();
};

void WidgetsTest::GridResetLeavesTheHeaderAndOneEmptyRow() {
  GridModel grid;
  QCOMPARE(grid.rowCount(), 1);
  grid.SetDataRowCount(4);
  grid.SetCell(3, 1, QStringLiteral("     23.4"));
  grid.SetNextRow(4);
  QCOMPARE(grid.rowCount(), 4);  // data rows only: the header is the view's header
  QCOMPARE(grid.Cell(3, 1), QStringLiteral("     23.4"));
  grid.ResetGrid(QStringLiteral("심부온도"), QStringLiteral("A-2"));
  QCOMPARE(grid.rowCount(), 1);
  QCOMPARE(grid.NextRow(), 0);
  QCOMPARE(grid.Cell(0, 1), QString());
  QCOMPARE(grid.HeaderText(0), QStringLiteral("     Time  "));
  QCOMPARE(grid.HeaderText(1), QStringLiteral("   심부온도"));
  QCOMPARE(grid.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
           QStringLiteral("   A-2"));
  QCOMPARE(grid.HeaderText(3), QString());  // outside the grid: nothing, no crash
  QCOMPARE(grid.Cell(0, 3), QString());
  grid.SetCell(9, 0, QStringLiteral("x"));
  grid.SetHeaderText(3, QStringLiteral("x"));
  QCOMPARE(grid.rowCount(), 1);
}

void WidgetsTest::GridCellsOfValuesAndOfNoReading() {
  const std::optional<CalendarTime> noon = CalendarTime{2024, 2, 1, 12, 5, 0, 0};
  const GridRowTexts values = FormatGridRow(noon, 23.45, -0.0);
  QCOMPARE(values.time, QStringLiteral("    12:05"));
  QCOMPARE(values.value1, QStringLiteral("     23.4"));
  QCOMPARE(values.value2, QStringLiteral("     -0.0"));
  // A stored record without a reading holds the marker: never a plausible "-0.0".
  const GridRowTexts none = FormatGridRow(noon, InvalidReading, 0.0);
  QCOMPARE(none.value1, QStringLiteral("        *"));
  QCOMPARE(none.value2, QStringLiteral("      0.0"));
}

// A live row's time: hour and minute, with its seconds where samples come more often than
// once a minute; the archive line of either is the same.
void WidgetsTest::LiveGridTimeWithAndWithoutSeconds() {
  const QDateTime t(QDate(2024, 1, 31), QTime(7, 5, 9));
  QCOMPARE(FormatGridRow(t, 1.0, 2.0).time, QStringLiteral("    07:05"));
  QCOMPARE(FormatGridRow(t, 1.0, 2.0, GridTime::kSeconds).time, QStringLiteral(" 07:05:09"));
  const std::pair<int, GridTime> intervals[] = {{1, GridTime::kSeconds},
                                                {59, GridTime::kSeconds},
                                                {60, GridTime::kMinutes},
                                                {3600, GridTime::kMinutes}};
  for (const auto& [seconds, shown] : intervals) {
    QVERIFY2(GridTimeFor(seconds) == shown, qPrintable(QString::number(seconds)));
  }
  const std::string minutes = FormatArchiveLine(QStringLiteral("    07:05"), "      1.0", "2.0");
  QCOMPARE(FormatArchiveLine(QStringLiteral(" 07:05:09"), "      1.0", "2.0"), minutes);
  QCOMPARE(minutes, std::string("               07:05   1.000000   2.000000 \r\n"));
}

// The grid's value columns show the channels given, in their order (each once, only 1..6);
// a row holds every channel's cell and mark, so another choice of columns shows them at once.
void WidgetsTest::GridColumnsAreAViewOfEveryChannel() {
  GridModel grid;
  const GridChannel channels[] = {{4, "D"}, {1, "A"}, {4, "again"}, {0, "R0"}, {7, "none"}};
  grid.ResetGrid(channels);
  QCOMPARE(grid.columnCount(), 3);
  QCOMPARE(grid.Channels(), (std::vector<int>{4, 1}));
  QCOMPARE(grid.HeaderText(1), QStringLiteral("   D"));
  QCOMPARE(grid.ChannelOfColumn(0), 0);
  QCOMPARE(grid.ChannelOfColumn(3), -1);
  QCOMPARE(grid.ColumnOfChannel(1), 2);
  QCOMPARE(grid.ColumnOfChannel(2), -1);
  GridRow row;
  row.time = QStringLiteral("    07:05");
  for (int n = 1; n <= 6; ++n) {
    row.values[static_cast<std::size_t>(n)] = QString::number(n);
  }
  QCOMPARE(grid.AppendRows(std::span(&row, 1)), 0);
  QCOMPARE(grid.Cell(0, 1), QStringLiteral("4"));
  QCOMPARE(grid.Cell(0, 2), QStringLiteral("1"));
  grid.SetAlarmMark(0, 4, true);
  grid.SetAlarmMark(0, 2, true);  // not shown: kept for when it is
  grid.SetAlarmMark(1, 4, true);  // no such row: no mark
  grid.SetAlarmMark(0, 7, true);  // no such channel
  QCOMPARE(grid.data(grid.index(0, 1), GridModel::kAlarmMarkRole).toBool(), true);
  QCOMPARE(grid.data(grid.index(0, 2), GridModel::kAlarmMarkRole).toBool(), false);
  QCOMPARE(grid.data(grid.index(0, 0), GridModel::kAlarmMarkRole).toBool(), false);
  QVERIFY(!grid.AlarmMark(1, 4));

  const GridChannel others[] = {{2, "B"}, {6, "F"}};
  grid.ShowChannels(others);
  QCOMPARE(grid.rowCount(), 1);
  QCOMPARE(grid.Cell(0, 0), QStringLiteral("    07:05"));
  QCOMPARE(grid.Cell(0, 1), QStringLiteral("2"));
  QCOMPARE(grid.Cell(0, 2), QStringLiteral("6"));
  QCOMPARE(grid.data(grid.index(0, 1), GridModel::kAlarmMarkRole).toBool(), true);
  QCOMPARE(grid.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("   F"));
  grid.SetChannelHeaderText(4, QStringLiteral("   Kiln"));  // hidden: kept
  grid.SetChannelHeaderText(6, QStringLiteral("   Flue"));
  QCOMPARE(grid.HeaderText(2), QStringLiteral("   Flue"));
  grid.ResetGrid();  // the same columns, no rows, no marks
  QCOMPARE(grid.Channels(), (std::vector<int>{2, 6}));
  QCOMPARE(grid.HeaderText(2), QStringLiteral("   Flue"));
  QVERIFY(!grid.AlarmMark(0, 2));
  QCOMPARE(grid.Cell(0, 1), QString());

  // The archive line of more value cells: those of channels 1 and 2 first, as ever.
  const QString cells[] = {"      1.0", "        *", "     -3.5", ""};
  QCOMPARE(FormatArchiveLine(QStringLiteral("    07:05"), cells),
           std::string("               07:05   1.000000   0.000000  -3.500000   0.000000 \r\n"));
}

void WidgetsTest::ChartKeepsDateTimeValuesOfItsPoints() {
  LineChart chart;
  const double t0 = ToDateTimeValue(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 30)));
  const double t1 = ToDateTimeValue(QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
  chart.AddPoint(1, t0, 23.4);
  chart.AddPoint(1, t1, -0.0001112);
  QCOMPARE(chart.PointCount(1), 2);
  QCOMPARE(chart.PointCount(0), 0);
  QCOMPARE(DateTimeText(chart.PointX(1, 0)), QStringLiteral("2024-01-31 23:59:30"));
  QCOMPARE(DateTimeText(chart.PointX(1, 1)), QStringLiteral("2024-02-01"));
  QCOMPARE(chart.PointY(1, 1), -0.0001112);
  chart.SetBottomAutoRange();
  QVERIFY(chart.xAxis->range().size() > 0);
  chart.ClearAllSeries();
  QCOMPARE(chart.PointCount(1), 0);
  chart.SetTitle(QStringLiteral("온도 차트"));
  QCOMPARE(chart.Title(), QStringLiteral("온도 차트"));
  chart.SetSeriesTitle(2, QStringLiteral("실내온도"));
  QCOMPARE(chart.SeriesTitle(2), QStringLiteral("실내온도"));
}

void WidgetsTest::ChartRefusesAMinimumAboveTheMaximum() {
  LineChart chart;
  QCOMPARE(chart.LeftMin(), 0.0);
  QCOMPARE(chart.LeftMax(), 120.0);
  QVERIFY(!chart.SetLeftMin(121));
  QVERIFY(!chart.SetLeftMax(-1));
  QVERIFY(chart.SetLeftMax(50));
  QVERIFY(chart.SetLeftMin(-20));
  QCOMPARE(chart.yAxis->range().lower, -20.0);
  QCOMPARE(chart.yAxis->range().upper, 50.0);
}

// Pixels of channel 1's line (pure blue, width 3) in the pixel column x of the plot area.
int ChannelLinePixelsInColumn(const QImage& image, const QRect& plot, int x) {
  int count = 0;
  for (int y = plot.top(); y <= plot.bottom(); ++y) {
    const QColor c = image.pixelColor(x, y);
    const PaletteColor want = ChannelColor(1);
    count += std::abs(c.red() - want.red) < 40 && std::abs(c.green() - want.green) < 40 &&
                     std::abs(c.blue() - want.blue) < 40
                 ? 1
                 : 0;
  }
  return count;
}

void WidgetsTest::NoReadingIsAGapInTheLine() {
  LineChart chart;
  chart.resize(600, 400);
  chart.legend->setVisible(false);
  QVERIFY(chart.SetLeftRange(-50, 100));
  GridModel model;
  QTableView view;
  view.setModel(&model);
  LiveGrid grid(model, view);
  SampleView samples(chart, grid);
  // Channel 1 reads 50, then nothing (status 1, the value the conversion left: 0), then 50
  // twice; channel 2 never reads (the marker itself).
  const QDateTime start(QDate(2024, 1, 31), QTime(14, 0));
  const int channel1Status[] = {0, 1, 0, 0};
  for (int i = 0; i < 4; ++i) {
    Sample sample;
    sample.time = start.addSecs(60 * i);
    sample.timeValue = ToDateTimeValue(sample.time);
    sample.values[1] = channel1Status[i] != 0 ? 0.0 : 50.0;
    sample.status[1] = channel1Status[i];
    sample.values[2] = -0.0001112;
    sample.status[2] = 1;
    sample.highAlarm = 200;  // above the axis: not drawn
    samples.PlotSample(sample);
  }
  chart.replot();
  const QImage image = chart.grab().toImage();
  const QRect plot = chart.axisRect()->rect();
  const QCPGraphDataContainer& points = *chart.Series(1)->data();
  const auto column = [&](double key) { return qRound(chart.xAxis->coordToPixel(key)); };
  const auto between = [&](int a, int b) { return (points.at(a)->key + points.at(b)->key) / 2; };
  QCOMPARE(ChannelLinePixelsInColumn(image, plot, column(between(0, 1))), 0);
  QCOMPARE(ChannelLinePixelsInColumn(image, plot, column(points.at(1)->key)), 0);
  QCOMPARE(ChannelLinePixelsInColumn(image, plot, column(between(1, 2))), 0);
  QVERIFY(ChannelLinePixelsInColumn(image, plot, column(between(2, 3))) >= 2);
  // Whoever reads the points (the text export) gets the marker, as before.
  QCOMPARE(chart.PointY(1, 1), -0.0001112);
  QCOMPARE(chart.PointsY(2), std::vector<double>(4, -0.0001112));
  QCOMPARE(chart.PointY(1, 2), 50.0);
}

void WidgetsTest::UpDownReportsArrowsOnly() {
  StepSpinBox box;
  box.setRange(0, 3600);
  QSignalSpy stepped(&box, &StepSpinBox::Stepped);
  box.setValue(7);
  QCOMPARE(stepped.count(), 0);
  box.stepBy(1);
  QCOMPARE(stepped.count(), 1);
  box.setValue(3600);
  box.stepBy(1);  // at the top the arrow changes nothing
  QCOMPARE(stepped.count(), 1);
}

void WidgetsTest::DatePickerTakesTypedDigits_data() {
  QTest::addColumn<QDate>("shown");
  QTest::addColumn<QString>("caretBefore");  // the text the click or the keys put the caret after
  QTest::addColumn<bool>("byClick");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QDate>("date");
  const QDate day(2024, 1, 31);
  QTest::newRow("a click into the year") << day << "20" << true << "2023" << QDate(2023, 1, 31);
  QTest::newRow("a click into the month") << day << "2024-0" << true << "5" << QDate(2024, 5, 31);
  QTest::newRow("a click into the day") << day << "2024-01-3" << true << "07" << QDate(2024, 1, 7);
  QTest::newRow("the caret moved to the year's end")
      << day << "2024" << false << "2023" << QDate(2023, 1, 31);
  QTest::newRow("the caret moved into the month")
      << day << "2024-0" << false << "11" << QDate(2024, 11, 30);
  QTest::newRow("the whole date from the year")
      << day << "2" << true << "20230517" << QDate(2023, 5, 17);
  QTest::newRow("29 February into a common year")
      << QDate(2024, 2, 29) << "202" << true << "2023" << QDate(2023, 2, 28);
}

// Digits typed into a part of the date, wherever a click or the arrow keys put the caret in
// it, replace that part as a date picker's user expects (a plain QDateEdit ignores them in a
// whole part); the date changes once, when it is whole.
void WidgetsTest::DatePickerTakesTypedDigits() {
  QFETCH(QDate, shown);
  QFETCH(QString, caretBefore);
  QFETCH(bool, byClick);
  QFETCH(QString, typed);
  QFETCH(QDate, date);
  DatePicker picker;
  picker.setDate(shown);
  picker.show();
  QVERIFY(QTest::qWaitForWindowExposed(&picker));
  picker.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&picker));
  QSignalSpy changed(&picker, &QDateTimeEdit::dateChanged);
  auto* edit = picker.findChild<QLineEdit*>();
  QVERIFY(edit != nullptr);
  if (byClick) {
    // Half a digit past the text before the caret: inside the part that follows it.
    const int x = edit->contentsRect().left() + edit->textMargins().left() + 2 +
                  edit->fontMetrics().horizontalAdvance(caretBefore) +
                  edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 2;
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
  } else {
    QTest::keyClick(&picker, Qt::Key_Home);
    for (qsizetype i = 0; i < caretBefore.size(); ++i) {
      QTest::keyClick(&picker, Qt::Key_Right);
    }
    QCOMPARE(edit->cursorPosition(), caretBefore.size());
    QVERIFY(!edit->hasSelectedText());
  }
  QTest::keyClicks(&picker, typed);
  QCOMPARE(picker.date(), date);
  QCOMPARE(picker.text(), date.toString(QStringLiteral("yyyy-MM-dd")));
  // One change for each part typed, none for a year on its way (2, 20, 202).
  QCOMPARE(changed.count(), typed == QLatin1String("20230517") ? 3 : 1);
}

void WidgetsTest::RadioGroupReportsTheUsersChoiceOnly() {
  RadioGroup group(QStringLiteral("Thermocouple type"),
                   {QStringLiteral("mV"), QStringLiteral("K"), QStringLiteral("H")}, 3);
  QSignalSpy clicked(&group, &RadioGroup::ItemClicked);
  group.SetItemIndex(1);
  QCOMPARE(group.ItemIndex(), 1);
  QCOMPARE(clicked.count(), 0);
  group.Item(2)->click();
  QCOMPARE(clicked.count(), 1);
  QCOMPARE(clicked.at(0).at(0).toInt(), 2);
  group.SetItemIndex(-1);
  QCOMPARE(group.ItemIndex(), -1);
}

void WidgetsTest::InputBoxIsWideEnoughForItsCaption_data() {
  QTest::addColumn<bool>("korean");
  QTest::newRow("English") << false;
  QTest::newRow("Korean") << true;
}

// The axis range box shows the current range in its caption: the box is at least as wide as
// the caption (and the title bar's buttons), so the range can be read; OK returns the answer.
void WidgetsTest::InputBoxIsWideEnoughForItsCaption() {
  QFETCH(bool, korean);
  const InputBoxTexts box = YMaxBox(korean, 1200.5, -200.25);
  int shownWidth = 0;
  int captionWidth = 0;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      return;
    }
    shownWidth = dialog->width();
    captionWidth = dialog->fontMetrics().horizontalAdvance(box.caption);
    auto* edit = dialog->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("300"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  MessageBoxAsker asker;
  QCOMPARE(asker.Input(nullptr, box.caption, box.prompt, QStringLiteral("1200.5")),
           QStringLiteral("300"));
  QVERIFY(captionWidth > 0);
  QVERIFY2(shownWidth >= captionWidth + 100,
           qPrintable(QStringLiteral("%1 < %2").arg(shownWidth).arg(captionWidth)));
}

// The live grid's scroll bar: rows arriving one by one (the range grows, then the value
// follows to the end) repaint it only when its slider moves on the screen, and the window
// always shows what a plain scroll bar in the same state shows.
void WidgetsTest::ScrollBarPaintsOnlyAChangedLook() {
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* steady = new SteadyScrollBar(Qt::Vertical);
  auto* plain = new QScrollBar(Qt::Vertical);
  for (QScrollBar* bar : {static_cast<QScrollBar*>(steady), plain}) {
    bar->setFixedSize(16, 300);
    bar->setPageStep(20);
    layout->addWidget(bar);
  }
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const test::PaintCounter steadyPaints(*steady);
  const test::PaintCounter plainPaints(*plain);

  if (test::OnScreen(*steady).isNull()) {
    QSKIP("the platform gives no pixels of a window's screen");
  }
  const auto sameOnScreen = [&] { return test::OnScreen(*steady) == test::OnScreen(*plain); };
  for (int rows = 1; rows <= 1500; ++rows) {
    for (QScrollBar* bar : {static_cast<QScrollBar*>(steady), plain}) {
      bar->setRange(0, rows);
      bar->setValue(rows);
    }
    QCoreApplication::processEvents();  // the window paints what changed
    if (rows % 250 == 0) {
      QVERIFY2(sameOnScreen(), qPrintable(QString::number(rows)));
    }
  }
  QCOMPARE(plainPaints.Paints(), 1500);
  QVERIFY2(steadyPaints.Paints() > 0 && steadyPaints.Paints() < 300,
           qPrintable(QString::number(steadyPaints.Paints())));

  // A change the user sees is painted at once: to the top, a shorter range, back again.
  for (const auto& [maximum, value] : {std::pair{1500, 0}, std::pair{30, 15}, std::pair{30, 30}}) {
    for (QScrollBar* bar : {static_cast<QScrollBar*>(steady), plain}) {
      bar->setRange(0, maximum);
      bar->setValue(value);
    }
    QCoreApplication::processEvents();
    QVERIFY2(sameOnScreen(), qPrintable(QStringLiteral("%1 %2").arg(maximum).arg(value)));
  }
}

QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
