// What the live chart shows of a recording from the simulated logger on a real
// pseudo-terminal: a channel without a reading is a gap on the screen, never a line or a
// point at the 0.0 its stored record holds.
#include <QTest>

#include <algorithm>
#include <vector>

#include "app/window_harness.h"
#include "convert/readings.h"
#include "core/settings.h"
#include "record/recording_engine.h"
#include "support/logger_simulator.h"
#include "support/on_screen.h"
#include "support/qelvo_test_main.h"
#include "ui/line_chart.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

// The pixels in rows [y - 4, y + 4] between columns `left` and `right` of the plot that one of
// the channels' lines or markers would leave: the series' blue, or the circles' black edge.
// The value axis's ticks reach into the plot at its left edge: their columns are left out.
int ChannelInkAround(const QImage& shown, const QRect& plot, int y, int left, int right) {
  constexpr int kTickColumns = 6;
  int ink = 0;
  for (int row = std::max(y - 4, plot.top()); row <= std::min(y + 4, plot.bottom()); ++row) {
    for (int x = std::max(left, plot.left() + kTickColumns); x <= std::min(right, plot.right());
         ++x) {
      const QColor c = shown.pixelColor(x, row);
      const bool blue = c.blue() > 150 && c.red() < 120 && c.green() < 120;
      ink += blue || c.lightness() < 80 ? 1 : 0;
    }
  }
  return ink;
}

}  // namespace

class LiveChartWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ChannelWithoutAReadingIsAGap();
};

// Channel 1 reads 100 °C, channel 2 has no reading in any sample (the logger's no-reading
// marker). The value axis runs from -20, so a point at 0.0 would be inside the plot.
void LiveChartWindowTest::ChannelWithoutAReadingIsAGap() {
  WindowHarness h;
  LoggerSimulator logger(
      {QStringLiteral("--ranges"), QStringLiteral("0,6,6,6,6,6,6"), QStringLiteral("--channel"),
       QStringLiteral("1=100"), QStringLiteral("--channel"), QStringLiteral("2=none")},
      SimulatorPlace{.port = QStringLiteral("COM7"),
                     .portMap = h.paths.PortMap,
                     .logFile = h.Path(QStringLiteral("sim.err"))});
  QVERIFY(!logger.Device().isEmpty());
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = 1;
  records[0].PortIndex = 7;
  records[0].TcType = kTypeK;
  records[0].ChannelType.fill(kTypeK);
  records[0].SampleIntervalMin = 0;
  records[0].YAxisMin = -20;
  records[0].YAxisMax = 120;
  QVERIFY(SaveSettingsFile(h.paths.SettingsFile, records));
  MainWindow& f = h.Start();
  connect(&f.Recording().Session().SamplingTimer(), &QTimer::timeout, &f,
          [&h] { h.clock.AdvanceMs(1000); });
  LineChart& chart = *Control<LineChart>(f, "chart");
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  if (OnScreen(chart).isNull()) {
    QSKIP("this platform's backing store is no image");
  }

  f.Recording().Start();
  QVERIFY(f.Recording().PortOpen());
  QTRY_VERIFY_WITH_TIMEOUT(f.Recording().Engine().SampleCount() >= 4, 15000);
  h.asker.Answers.push_back(true);  // yes, stop: the chart stays as it is
  f.Recording().Stop();
  QVERIFY(!f.Recording().PortOpen());
  const int samples = chart.PointCount(2);
  QVERIFY(samples >= 4);
  // The records hold 0.0 for channel 2, as stored records of channels 1 and 2 do.
  QCOMPARE(chart.PointsY(2),
           std::vector<double>(static_cast<std::size_t>(samples), InvalidReading));

  const QRect plot = chart.axisRect()->rect();
  const int left = qRound(chart.xAxis->coordToPixel(chart.KeyOfDateTime(chart.PointX(1, 0))));
  const int right =
      qRound(chart.xAxis->coordToPixel(chart.KeyOfDateTime(chart.PointX(1, samples - 1))));
  const int at100 = qRound(chart.yAxis->coordToPixel(100));
  const int at0 = qRound(chart.yAxis->coordToPixel(0));
  QVERIFY(at0 > plot.top() + 4 && at0 < plot.bottom() - 4 && right - left > 100);
  // Channel 1's line is on the screen at 100 (so the probe sees a line where there is one) ...
  QTRY_VERIFY(ChannelInkAround(OnScreen(chart), plot, at100, left, right) > (right - left) / 2);
  // ... and nothing of channel 2 stands at 0.0.
  QCOMPARE(ChannelInkAround(OnScreen(chart), plot, at0, left - 3, right + 3), 0);
}

QELVO_QTEST_MAIN(LiveChartWindowTest)
#include "live_chart_window_test.moc"
