// The chart's time axis under a time zone with daylight saving: points keep their stored
// wall clock (also in the hour skipped in spring), points that are no time are left out,
// labels are always there and never repeat (seconds under a minute, dates over days), and
// channel 2's markers and smoothing give way on dense series.
#include <QApplication>
#include <QTest>

#include <time.h>

#include <cmath>
#include <set>

#include "core/datetime.h"
#include "ui/line_chart.h"

using namespace qelvo;

namespace {

// 2026-03-29: the clocks of Europe/Berlin go from 02:00 to 03:00.
double SpringForward(int hour, int minute, int second = 0) {
  const double day =
      static_cast<double>(QDate(2026, 3, 29).toJulianDay() - QDate(1899, 12, 30).toJulianDay());
  return day + ((hour * 60 + minute) * 60 + second) / 86400.0;
}

struct Ticks {
  QVector<double> keys;
  QVector<QString> labels;
};

Ticks TicksOf(const LineChart& chart) {
  Ticks t;
  chart.xAxis->ticker()->generate(chart.xAxis->range(), QLocale::c(), QLatin1Char('g'), 6, t.keys,
                                  nullptr, &t.labels);
  return t;
}

}  // namespace

class ChartTimeAxisTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void PointsInTheSkippedHourStayThere();
  void PointsThatAreNoTimeAreLeftOut();
  void LabelsPresentAndNeverRepeated_data();
  void LabelsPresentAndNeverRepeated();
  void MarkersGiveWayOnDenseSeries();
};

void ChartTimeAxisTest::initTestCase() {
  qputenv("TZ", "Europe/Berlin");
  tzset();
  if (QDateTime(QDate(2026, 3, 29), QTime(2, 30)).isValid()) {
    QSKIP("the Europe/Berlin zone is not installed here (no gap at 2026-03-29 02:30)");
  }
}

void ChartTimeAxisTest::PointsInTheSkippedHourStayThere() {
  LineChart chart;
  chart.SetBottomLabelFormat(QStringLiteral("hh:mm"));
  const std::vector<double> xs = {SpringForward(1, 59), SpringForward(2, 30), SpringForward(3, 1)};
  const std::vector<double> ys = {1, 2, 3};
  chart.AddPoints(1, xs, ys);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    chart.AddPoint(2, xs[i], ys[i]);
  }
  QCOMPARE(chart.PointsX(1), xs);
  QCOMPARE(chart.PointsX(2), xs);
  QCOMPARE(DateTimeText(chart.PointX(2, 1)), QStringLiteral("2026-03-29 02:30:00"));
  // On the axis the points lie as far apart as their wall clocks: 31 and 31 minutes.
  const QCPGraphDataContainer& data = *chart.Series(1)->data();
  QCOMPARE(data.at(1)->key - data.at(0)->key, 31 * 60.0);
  QCOMPARE(data.at(2)->key - data.at(1)->key, 31 * 60.0);
  chart.SetBottomAutoRange();
  const Ticks ticks = TicksOf(chart);
  QVERIFY(ticks.labels.contains(QStringLiteral("02:30")));
  QCOMPARE(ticks.labels.front().left(2), QStringLiteral("02"));  // first tick after 01:59
  QVERIFY(chart.xAxis->range().lower > 1.7e9);                   // 2023 and later, not 1970
}

void ChartTimeAxisTest::PointsThatAreNoTimeAreLeftOut() {
  LineChart chart;
  const std::vector<double> xs = {std::nan(""), SpringForward(2, 30), HUGE_VAL, -1e300, 3e6};
  chart.AddPoints(1, xs, std::vector<double>{1, 2, 3, 4, 5});
  for (const double x : xs) {
    chart.AddPoint(2, x, 7);
  }
  QCOMPARE(chart.PointsX(1), std::vector<double>{SpringForward(2, 30)});
  QCOMPARE(chart.PointsY(1), std::vector<double>{2});
  QCOMPARE(chart.PointCount(2), 1);
}

void ChartTimeAxisTest::LabelsPresentAndNeverRepeated_data() {
  QTest::addColumn<QString>("format");
  QTest::addColumn<double>("seconds");
  QTest::addColumn<double>("wholeUnit");
  QTest::newRow("hh:mm over 40 s") << "hh:mm" << 40.0 << 1.0;
  QTest::newRow("hh:mm over 5 min") << "hh:mm" << 300.0 << 60.0;
  QTest::newRow("hh:mm over 13 min") << "hh:mm" << 780.0 << 60.0;
  QTest::newRow("hh:mm over 3 h") << "hh:mm" << 10800.0 << 60.0;
  QTest::newRow("hh:mm over 20 h") << "hh:mm" << 72000.0 << 60.0;
  QTest::newRow("hh:mm over 4 days") << "hh:mm" << 345600.0 << 3600.0;
  QTest::newRow("yyyy-MM-dd over 6 h") << "yyyy-MM-dd" << 21600.0 << 60.0;
  QTest::newRow("yyyy-MM-dd over 9 days") << "yyyy-MM-dd" << 777600.0 << 86400.0;
  QTest::newRow("hh:mm:ss over 20 s") << "hh:mm:ss" << 20.0 << 1.0;
}

void ChartTimeAxisTest::LabelsPresentAndNeverRepeated() {
  QFETCH(QString, format);
  QFETCH(double, seconds);
  QFETCH(double, wholeUnit);
  LineChart chart;
  chart.SetBottomLabelFormat(format);
  const double start = SpringForward(1, 17, 13);
  chart.AddPoint(1, start, 0);
  chart.AddPoint(1, start + seconds / 86400.0, 0);
  chart.SetBottomAutoRange();
  const Ticks ticks = TicksOf(chart);
  QVERIFY(ticks.labels.size() >= 2);
  const std::set<QString> distinct(ticks.labels.begin(), ticks.labels.end());
  QCOMPARE(distinct.size(), static_cast<std::size_t>(ticks.labels.size()));
  for (const double key : ticks.keys) {
    QCOMPARE(std::fmod(key, wholeUnit), 0.0);
  }
}

void ChartTimeAxisTest::MarkersGiveWayOnDenseSeries() {
  LineChart chart;
  chart.resize(800, 400);
  const QCPScatterStyle::ScatterShape design = chart.Series(2)->scatterStyle().shape();
  QCOMPARE(design, QCPScatterStyle::ssCircle);
  for (int i = 0; i < 20; ++i) {
    chart.AddPoint(2, SpringForward(4, i), i);
  }
  chart.SetBottomAutoRange();
  chart.replot();
  QCOMPARE(chart.Series(2)->scatterStyle().shape(), QCPScatterStyle::ssCircle);
  for (int i = 0; i < 3600; ++i) {
    chart.AddPoint(2, SpringForward(5, 0, i), i);
  }
  chart.SetBottomAutoRange();
  chart.replot();
  QCOMPARE(chart.Series(2)->scatterStyle().shape(), QCPScatterStyle::ssNone);
  QVERIFY(!chart.Series(2)->antialiased());  // a dense thick dashed line is drawn unsmoothed
  // Zoomed in on a few minutes the points stand apart again.
  chart.xAxis->setRange(chart.Series(2)->data()->at(30)->key, chart.Series(2)->data()->at(50)->key);
  chart.replot();
  QCOMPARE(chart.Series(2)->scatterStyle().shape(), QCPScatterStyle::ssCircle);
  QVERIFY(chart.Series(2)->antialiased());
}

QTEST_MAIN(ChartTimeAxisTest)
#include "chart_time_axis_test.moc"
