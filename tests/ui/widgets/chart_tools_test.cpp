// The chart's tools by real wheel and mouse events, offscreen: zoom and pan and the view
// commands (the stored value range is never touched), the statistics of the shown points,
// the cursor read-out with a second cursor.
#include <QApplication>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "convert/readings.h"
#include "core/channel_palette.h"
#include "record/log_format.h"
#include "record/recording_listener.h"
#include "record/shown_range.h"
#include "support/on_screen.h"
#include "support/paint_counter.h"
#include "ui/chart_cursor.h"
#include "ui/chart_navigator.h"
#include "ui/chart_statistics_panel.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"
#include "ui/sample_view.h"

using namespace qelvo;

namespace {

// A shown chart of 61 one-minute points of channel 1 (10 to 16), one without a reading,
// under the stored value range 0 to 120; its shown range holds the records drawn (channel 2
// without a reading).
struct ShownChart {
  ShownChart() : navigator(chart) {
    chart.resize(640, 420);
    std::vector<LogRecord> records;
    for (int m = 0; m <= 60; ++m) {
      const double value = m == 30 ? InvalidReading : 10 + m / 10.0;
      chart.AddPoint(1, 45000.0 + m / 1440.0, value);
      records.push_back(TwoChannelLogRecord(45000.0 + m / 1440.0, 0, value, InvalidReading, 0));
    }
    shown.ShowRecords(std::move(records));
    chart.SetLeftRange(0, 120);
    chart.UndoZoom();
    chart.show();
    chart.replot();
  }
  // The chart's inner rectangle, where the points are drawn.
  QRect Plot() const { return chart.axisRect()->rect(); }
  void Wheel(QPoint at, int eighths, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendWheel(at, eighths, modifiers);
    chart.replot();
  }
  // The wheel event alone: whatever it makes the chart show, it shows by itself.
  void SendWheel(QPoint at, int eighths, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent event(at, chart.mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &event);
  }

  LineChart chart;
  ChartNavigator navigator;
  ShownRange shown;
};

}  // namespace

class ChartToolsTest : public QObject {
  Q_OBJECT

 private slots:
  void WheelZoomsTimeAroundThePointer();
  void EveryViewChangeIsPainted_data();
  void EveryViewChangeIsPainted();
  void ShiftWheelZoomsValues();
  void MiddleOrCtrlDragPans_data();
  void MiddleOrCtrlDragPans();
  void FitAllIgnoresPointsWithoutAReadingAndResetRestoresTheStoredRange();
  void StatisticsFollowTheShownRange();
  void CursorReadsTheNearestSampleAndASecondCursorTheDifference();
  void DefaultsDrawChannelsOneAndTwo();
  void SixShownChannelsAreSixSeriesWithTheirValuesUnitsAndStatistics();
  void LegendClickHidesASeriesAndASecondShowsIt();
};

void ChartToolsTest::WheelZoomsTimeAroundThePointer() {
  ShownChart c;
  QVERIFY(QTest::qWaitForWindowExposed(&c.chart));
  QSignalSpy changed(&c.navigator, &ChartNavigator::viewChanged);
  // A quarter of the way across, not the centre: a zoom that ignored the pointer and held the
  // middle still would move the time under this pixel and fail the check below.
  const QPoint at(c.Plot().left() + c.Plot().width() / 4, c.Plot().center().y());
  const double under = c.chart.xAxis->pixelToCoord(at.x());
  const double span = c.chart.xAxis->range().size();
  c.Wheel(at, 120);  // one notch away from the user: in
  QVERIFY(qAbs(c.chart.xAxis->range().size() - span * ChartNavigator::kNotchFactor) < 1e-9);
  QVERIFY(qAbs(c.chart.xAxis->pixelToCoord(at.x()) - under) < 1e-6);
  QVERIFY(changed.count() >= 1);
  // After one notch in, two notches out leave the view one notch wider than at the start, hence
  // the comparison with the first span.
  c.Wheel(at, -240);  // two notches out
  QVERIFY(c.chart.xAxis->range().size() > span);
  QCOMPARE(c.chart.yAxis->range().lower, 0.0);  // the values stay
  QCOMPARE(c.chart.LeftMax(), 120.0);
}

void ChartToolsTest::EveryViewChangeIsPainted_data() {
  QTest::addColumn<QString>("change");
  for (const char* change : {"wheel in", "wheel out", "shift wheel", "middle drag", "ctrl drag",
                             "zoom in", "zoom out", "fit all", "fit values", "reset"}) {
    QTest::newRow(change) << QString::fromLatin1(change);
  }
}

// A real wheel event, a drag or a view command, and nothing else: the window shows the new
// view by itself (what it last painted changes), with no replot asked for from outside.
void ChartToolsTest::EveryViewChangeIsPainted() {
  QFETCH(QString, change);
  ShownChart c;
  QVERIFY(QTest::qWaitForWindowExposed(&c.chart));
  if (test::OnScreen(c.chart).isNull()) {
    QSKIP("this platform's backing store is no image");
  }
  const QPoint at(c.Plot().left() + c.Plot().width() / 4, c.Plot().center().y());
  if (change == QLatin1String("fit all") || change == QLatin1String("reset") ||
      change == QLatin1String("fit values")) {
    c.Wheel(at, 3 * 120);  // zoomed in first, so that the command has something to change
    c.Wheel(at, 2 * 120, Qt::ShiftModifier);
  }
  // What the set-up queued is painted first: passes of the event loop until one paints nothing.
  const test::PaintCounter paints(c.chart);
  for (int seen = -1, round = 0; seen != paints.Paints() && round < 50; ++round) {
    seen = paints.Paints();
    QCoreApplication::processEvents();
  }
  const QImage before = test::OnScreen(c.chart);
  const QCPRange times = c.chart.xAxis->range();
  const QCPRange values = c.chart.yAxis->range();
  const auto drag = [&](Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    QTest::mousePress(&c.chart, button, modifiers, at);
    QTest::mouseMove(&c.chart, at + QPoint(80, -40));
    QTest::mouseRelease(&c.chart, button, modifiers, at + QPoint(80, -40));
  };
  if (change == QLatin1String("wheel in")) {
    c.SendWheel(at, 120);
  } else if (change == QLatin1String("wheel out")) {
    c.SendWheel(at, -120);
  } else if (change == QLatin1String("shift wheel")) {
    c.SendWheel(at, 120, Qt::ShiftModifier);
  } else if (change == QLatin1String("middle drag")) {
    drag(Qt::MiddleButton, Qt::NoModifier);
  } else if (change == QLatin1String("ctrl drag")) {
    drag(Qt::LeftButton, Qt::ControlModifier);
  } else if (change == QLatin1String("zoom in")) {
    c.navigator.ZoomIn();
  } else if (change == QLatin1String("zoom out")) {
    c.navigator.ZoomOut();
  } else if (change == QLatin1String("fit all")) {
    c.navigator.FitAll();
  } else if (change == QLatin1String("fit values")) {
    c.navigator.FitValues();
  } else {
    c.navigator.Reset();
  }
  QTRY_VERIFY(c.chart.xAxis->range() != times || c.chart.yAxis->range() != values);
  QTRY_VERIFY2(test::OnScreen(c.chart) != before, "the new view was never painted");
}

void ChartToolsTest::ShiftWheelZoomsValues() {
  ShownChart c;
  QVERIFY(QTest::qWaitForWindowExposed(&c.chart));
  const QCPRange times = c.chart.xAxis->range();
  c.Wheel(c.Plot().center(), 120, Qt::ShiftModifier);
  // The 120 here is the size of the value range 0 to 120, not the wheel angle of the line before.
  QVERIFY(qAbs(c.chart.yAxis->range().size() - 120 * ChartNavigator::kNotchFactor) < 1e-9);
  QCOMPARE(c.chart.xAxis->range(), times);
  QCOMPARE(c.chart.LeftMin(), 0.0);  // the stored range is not the view
  QCOMPARE(c.chart.LeftMax(), 120.0);
}

void ChartToolsTest::MiddleOrCtrlDragPans_data() {
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  // The explicit KeyboardModifiers is needed because QTest compares the type of each value with
  // its column's, and a bare Qt::NoModifier is an enum of another type.
  QTest::newRow("middle") << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::NoModifier);
  QTest::newRow("ctrl left") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void ChartToolsTest::MiddleOrCtrlDragPans() {
  QFETCH(Qt::MouseButton, button);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  ShownChart c;
  QVERIFY(QTest::qWaitForWindowExposed(&c.chart));
  const QPoint from = c.Plot().center();
  const QPoint to = from + QPoint(100, -50);
  // Both shifts are taken before the drag, since the pan itself changes what pixelToCoord returns.
  // The pointer goes 100 pixels right and 50 up, so both differences are negative: the view moves
  // to earlier times and lower values.
  const double pixelTime =
      c.chart.xAxis->pixelToCoord(from.x()) - c.chart.xAxis->pixelToCoord(to.x());
  const double pixelValue =
      c.chart.yAxis->pixelToCoord(from.y()) - c.chart.yAxis->pixelToCoord(to.y());
  const QCPRange times = c.chart.xAxis->range();
  QTest::mousePress(&c.chart, button, modifiers, from);
  // mouseMove takes no modifiers, so in the Ctrl row only the press and the release carry Ctrl.
  QTest::mouseMove(&c.chart, to);
  QTest::mouseRelease(&c.chart, button, modifiers, to);
  c.chart.replot();
  // The points move with the pointer; the spans stay (no rectangle zoom).
  QVERIFY(qAbs(c.chart.xAxis->range().lower - (times.lower + pixelTime)) < 1e-9);
  QVERIFY(qAbs(c.chart.xAxis->range().size() - times.size()) < 1e-9);
  // The value axis started at 0, so its new lower end is the shift alone.
  QVERIFY(qAbs(c.chart.yAxis->range().lower - pixelValue) < 1e-9);
  QCOMPARE(c.chart.LeftMin(), 0.0);
}

void ChartToolsTest::FitAllIgnoresPointsWithoutAReadingAndResetRestoresTheStoredRange() {
  ShownChart c;
  const QCPRange allTimes = c.chart.xAxis->range();
  c.navigator.FitAll();
  const QCPRange values = c.chart.yAxis->range();
  // The readings run from 10 to 16 and the fit may add a margin of less than 1 at either end. The
  // marker lies close to zero, so counting it as a value would pull the lower end far below 9.
  QVERIFY2(values.lower > 9 && values.lower < 10 && values.upper > 16 && values.upper < 17,
           qPrintable(QStringLiteral("%1 .. %2").arg(values.lower).arg(values.upper)));
  // Three notches in and one ZoomOut must leave less than the whole hour in view; otherwise
  // FitValues would find the same values as FitAll and the next check would fail.
  c.Wheel(c.Plot().center(), 360);
  c.navigator.ZoomOut();
  c.navigator.FitValues();
  QVERIFY(c.chart.yAxis->range().size() < values.size());  // only the shown minutes
  c.navigator.Reset();
  QCOMPARE(c.chart.yAxis->range().lower, 0.0);
  QCOMPARE(c.chart.yAxis->range().upper, 120.0);
  QCOMPARE(c.chart.xAxis->range(), allTimes);
}

void ChartToolsTest::StatisticsFollowTheShownRange() {
  ShownChart c;
  QVERIFY(QTest::qWaitForWindowExposed(&c.chart));
  ChartStatisticsPanel panel(c.chart, c.shown);
  panel.SetLimitsSource([] {
    return ChannelLimitsTable{ChannelLimits{15.5, 10.5}, ChannelLimits{}};
  });
  QObject::connect(&c.navigator, &ChartNavigator::viewChanged, &panel,
                   &ChartStatisticsPanel::Refresh);
  c.chart.SetSeriesTitle(1, QStringLiteral("kiln"));
  panel.show();
  const ChannelStatistics all = panel.ShownStatistics(1);
  QCOMPARE(all.samples, 61);
  QCOMPARE(all.noReading, 1);
  QCOMPARE(all.maximum->value, 16.0);
  // The same numbers as range_statistics gives for all points.
  const ChannelStatistics direct =
      ChannelStatisticsOf(c.chart.PointsX(1), c.chart.PointsY(1), ChannelLimits{15.5, 10.5});
  QCOMPARE(all.mean, direct.mean);
  QCOMPARE(all.secondsAtHigh, direct.secondsAtHigh);
  QVERIFY2(panel.toolTip().startsWith(QStringLiteral("kiln: min 10.0 (")),
           qPrintable(panel.toolTip()));
  QVERIFY(panel.toolTip().contains(QStringLiteral("samples 61 (no reading 1)")));
  // Zoomed in by the wheel at the left edge: fewer samples, and the text follows.
  c.Wheel(QPoint(c.Plot().left() + 1, c.Plot().center().y()), 600);
  const ChannelStatistics shown = panel.ShownStatistics(1);
  QVERIFY(shown.samples > 0 && shown.samples < 61);
  QVERIFY(panel.toolTip().contains(QStringLiteral("samples %1 ").arg(shown.samples)));
}

void ChartToolsTest::CursorReadsTheNearestSampleAndASecondCursorTheDifference() {
  ShownChart c;
  c.chart.SetSeriesTitle(1, QStringLiteral("kiln"));
  c.chart.SetSeriesTitle(2, QStringLiteral("room"));
  ChartCursor cursor(c.chart, c.shown);
  cursor.SetUnitSource([] { return QStringLiteral("°C"); });
  QVERIFY(QTest::qWaitForWindowExposed(&c.chart));
  const auto pixelOf = [&](int minute) {
    return QPoint(static_cast<int>(std::lround(c.chart.xAxis->coordToPixel(
                      c.chart.KeyOfDateTime(45000.0 + minute / 1440.0)))),
                  c.Plot().center().y());
  };
  QTest::mouseMove(&c.chart, pixelOf(10));
  QTRY_VERIFY(!cursor.ReadOut().isEmpty());
  QVERIFY2(cursor.ReadOut().startsWith(
               QStringLiteral("2023-03-15 00:10:00\nkiln: 11.0 °C\nroom: no reading")),
           qPrintable(cursor.ReadOut()));
  // A move of the pointer arrives as the platform reports it: at once offscreen, from the X
  // server on xcb.
  QTest::mouseMove(&c.chart, pixelOf(30));
  QTRY_VERIFY2(cursor.ReadOut().contains(QStringLiteral("kiln: no reading")),
               qPrintable(cursor.ReadOut()));
  // A click sets the second cursor; moving on shows the differences.
  QTest::mouseClick(&c.chart, Qt::LeftButton, {}, pixelOf(10));
  QVERIFY(cursor.FixedCursorSet());
  QTest::mouseMove(&c.chart, pixelOf(15));
  QTRY_VERIFY2(cursor.ReadOut().contains(QStringLiteral("difference 0:05:00")),
               qPrintable(cursor.ReadOut()));
  QVERIFY(cursor.ReadOut().contains(QStringLiteral("kiln: 11.5 °C   difference +0.5 °C")));
}

// The chart as it starts: the high limit and channels 1 and 2 drawn and in the legend, in
// the palette's colours; the other channels take points but draw none.
void ChartToolsTest::DefaultsDrawChannelsOneAndTwo() {
  LineChart chart;
  QCOMPARE(chart.ShownChannels(), (std::vector<int>{1, 2}));
  QCOMPARE(chart.legend->itemCount(), 3);
  for (int series = 0; series < LineChart::kSeriesCount; ++series) {
    QCOMPARE(chart.SeriesDrawn(series), series <= 2);
  }
  for (const int channel : {1, 2}) {
    const PaletteColor want = ChannelColor(channel);
    QCOMPARE(chart.Series(channel)->pen().color(), QColor(want.red, want.green, want.blue));
  }
  QCOMPARE(chart.Series(0)->pen().color(), QColor(Qt::red));
  QCOMPARE(chart.Series(2)->pen().style(), Qt::DashLine);
  QVERIFY(chart.Series(1)->pen().color() != chart.Series(2)->pen().color());
}

// Six shown channels from the samples of a recording: six series with each channel's values,
// a cursor read-out with six channels in the unit each sample states, a statistics line each.
void ChartToolsTest::SixShownChannelsAreSixSeriesWithTheirValuesUnitsAndStatistics() {
  LineChart chart;
  chart.resize(760, 520);
  GridModel model;
  QTableView view;
  view.setModel(&model);
  LiveGrid grid(model, view);
  ShownRange shownRange;
  SampleView samples(chart, grid, &shownRange);
  chart.SetShownChannels({6, 5, 4, 3, 2, 1});
  for (int channel = 1; channel <= 6; ++channel) {
    chart.SetSeriesTitle(channel, QStringLiteral("T%1").arg(channel));
  }
  for (int m = 0; m < 5; ++m) {
    Sample sample;
    sample.timeValue = 45000.0 + m / 1440.0;
    sample.highAlarm = 200;
    for (int channel = 1; channel <= 6; ++channel) {
      sample.values[static_cast<std::size_t>(channel)] = 10.0 * channel + m;
    }
    sample.millivolts[4] = true;
    sample.status[5] = m == 2 ? 1 : 0;  // channel 5 has no reading in the third sample
    samples.PlotSample(sample);
  }
  chart.SetLeftRange(0, 120);
  chart.UndoZoom();
  chart.show();
  QVERIFY(QTest::qWaitForWindowExposed(&chart));
  QCOMPARE(chart.ShownChannels(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  QCOMPARE(chart.legend->itemCount(), 7);
  for (int channel = 1; channel <= 6; ++channel) {
    QVERIFY(chart.SeriesDrawn(channel));
    std::vector<double> want;
    for (int m = 0; m < 5; ++m) {
      want.push_back(channel == 5 && m == 2 ? InvalidReading : 10.0 * channel + m);
    }
    QCOMPARE(chart.PointsY(channel), want);
  }

  ChartCursor cursor(chart, shownRange);
  cursor.SetUnitSource([] { return QStringLiteral("K?"); });  // the records state theirs
  const int y = chart.axisRect()->rect().bottom() - 5;
  const QPoint at(static_cast<int>(std::lround(
                      chart.xAxis->coordToPixel(chart.KeyOfDateTime(45000.0 + 2 / 1440.0)))),
                  y);
  QTest::mouseMove(&chart, at);
  QTRY_VERIFY(!cursor.ReadOut().isEmpty());
  QCOMPARE(cursor.ReadOut(), QStringLiteral("2023-03-15 00:02:00\nT1: 12.0 °C\nT2: 22.0 °C\n"
                                            "T3: 32.0 °C\nT4: 42.0 mV\nT5: no reading\n"
                                            "T6: 62.0 °C"));

  ChartStatisticsPanel panel(chart, shownRange);
  panel.SetLimitsSource([] {
    ChannelLimitsTable limits;
    limits[3] = ChannelLimits{42.5, 40.5};  // channel 4
    return limits;
  });
  panel.show();
  QCOMPARE(panel.toolTip().count(QLatin1Char('\n')), 5);
  for (int channel = 1; channel <= 6; ++channel) {
    const ChannelStatistics shown = panel.ShownStatistics(channel);
    const ChannelStatistics direct =
        ChannelStatisticsOf(chart.PointsX(channel), chart.PointsY(channel),
                            channel == 4 ? ChannelLimits{42.5, 40.5} : ChannelLimits{});
    QCOMPARE(shown.samples, 5);
    QCOMPARE(shown.mean, direct.mean);
    QCOMPARE(shown.noReading, channel == 5 ? 1 : 0);
    QCOMPARE(shown.secondsAtHigh, direct.secondsAtHigh);
    QVERIFY2(panel.toolTip().contains(QStringLiteral("T%1: min %2")
                                          .arg(channel)
                                          .arg(QString::number(10.0 * channel, 'f', 1))),
             qPrintable(panel.toolTip()));
  }
  QCOMPARE(panel.ShownStatistics(4).secondsAtHigh, 120.0);  // 43 and 44, a minute each
}

namespace {
// The pixels of a series' colour inside the plot, beside the legend.
int PixelsOfColour(LineChart& chart, const PaletteColor& colour) {
  const QImage image = chart.grab().toImage();
  const qreal scale = image.devicePixelRatio();
  const QRect plot = chart.axisRect()->rect();
  const QRect legend = chart.legend->outerRect();
  int count = 0;
  for (int y = plot.top(); y <= plot.bottom(); ++y) {
    for (int x = plot.left(); x <= plot.right(); ++x) {
      if (legend.contains(x, y)) {
        continue;
      }
      const QColor c = image.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
      count += std::abs(c.red() - colour.red) < 30 && std::abs(c.green() - colour.green) < 30 &&
                       std::abs(c.blue() - colour.blue) < 30
                   ? 1
                   : 0;
    }
  }
  return count;
}
}  // namespace

// A click on channel 2's legend entry hides its line (no pixel of its colour left) and
// greys the entry; a second click shows it again. The shown channels stay, and the click
// sets no cursor, nor a dragged zoom rectangle (the window's chart zooms by one).
void ChartToolsTest::LegendClickHidesASeriesAndASecondShowsIt() {
  ShownChart c;
  c.chart.setSelectionRectMode(QCP::srmZoom);
  for (int m = 0; m <= 60; ++m) {
    c.chart.AddPoint(2, 45000.0 + m / 1440.0, 60);
  }
  c.chart.UndoZoom();
  ChartCursor cursor(c.chart, c.shown);
  QVERIFY(QTest::qWaitForWindowExposed(&c.chart));
  c.chart.replot();
  const PaletteColor orange = ChannelColor(2);
  QTRY_VERIFY(PixelsOfColour(c.chart, orange) > 100);
  QCPPlottableLegendItem* entry = c.chart.legend->itemWithPlottable(c.chart.Series(2));
  QVERIFY(entry != nullptr);
  const QPoint at = entry->outerRect().center();

  QTest::mouseClick(&c.chart, Qt::LeftButton, {}, at);
  QTRY_VERIFY(!c.chart.SeriesDrawn(2));
  QVERIFY(c.chart.HiddenByLegend(2));
  QTRY_COMPARE(PixelsOfColour(c.chart, orange), 0);
  QCOMPARE(entry->textColor(), QColor(Qt::gray));
  QVERIFY(c.chart.SeriesDrawn(1));
  QCOMPARE(c.chart.ShownChannels(), (std::vector<int>{1, 2}));
  QVERIFY(!cursor.FixedCursorSet());
  QVERIFY(!c.chart.selectionRect()->isActive());

  QTest::mouseClick(&c.chart, Qt::LeftButton, {}, at);
  QTRY_VERIFY(c.chart.SeriesDrawn(2));
  QTRY_VERIFY(PixelsOfColour(c.chart, orange) > 100);
  QCOMPARE(entry->textColor(), QColor(Qt::black));
  // A press on the entry and a release beside it is no click.
  QTest::mousePress(&c.chart, Qt::LeftButton, {}, at);
  QTest::mouseRelease(&c.chart, Qt::LeftButton, {}, c.Plot().center());
  QVERIFY(c.chart.SeriesDrawn(2));
}

QTEST_MAIN(ChartToolsTest)
#include "chart_tools_test.moc"
