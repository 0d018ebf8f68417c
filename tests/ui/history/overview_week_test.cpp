// A week of one-second samples (604,800 records in 168 hour files) in the Chart menu's
// Overview: the statistics panel gives the figures of the records of every view the user
// reaches with the wheel and the view commands, Fit All and Reset included.
#include <QAction>
#include <QDateTimeEdit>
#include <QFile>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>

#include <array>
#include <span>
#include <vector>

#include "analysis/history/history_fixture.h"
#include "app/window_harness.h"
#include "app/window_overview.h"
#include "convert/readings.h"
#include "record/range_statistics.h"
#include "support/qelvo_test_main.h"
#include "ui/chart_statistics_panel.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

using namespace qelvo;
using namespace qelvo::test;
using qelvo::testing::At;
using qelvo::testing::Titles;

namespace {

const QDate kFirstDay(2024, 3, 4);
constexpr int kDays = 7;
constexpr int kRecords = kDays * 24 * 3600;  // 604,800

// Each channel's own limits; channel 2's are not channel 1's, so a figure judged by the
// other channel's limits shows.
const std::array<ChannelLimits, 2> kLimits{ChannelLimits{80.0, 15.0}, ChannelLimits{30.5, 27.0}};

// A sample a second from 00:00:00 of the first day. Channel 1 jumps about 10 to 99.9 and
// has no reading for a minute every five hours; channel 2 wanders over 25 to 33 with
// readings of many digits and has no reading for three seconds a day. Neither has its
// lowest or highest reading of a pixel column at the column's first or last sample, as a
// real signal mostly does not.
LogRecord RecordAt(int second) {
  static const double start = At(kFirstDay, 0, 0);
  const double time = start + second / 86400.0;
  const double channel1 = second % 18000 < 60 ? InvalidReading : 10.0 + (second * 37 % 900) / 10.0;
  const double channel2 = second % 86400 >= 43200 && second % 86400 < 43203
                              ? InvalidReading
                              : 25.0 + (second * 53 % 801) / 100.0 + 1.0 / 3.0;
  return TwoChannelLogRecord(time, 100.0, channel1, channel2, 0);
}

// The statistics of the records within [from, to], as qelvo-cli stats takes them.
RecordStatistics StatisticsWithin(double from, double to) {
  RecordStatistics statistics(StatisticsChannels{{1, kLimits[0]}, {2, kLimits[1]}});
  for (int s = 0; s < kRecords; ++s) {
    const LogRecord r = RecordAt(s);
    if (from <= r.Time && r.Time <= to) {
      statistics.Add(std::span(&r, 1));
    }
  }
  return statistics;
}

QByteArray Settings() {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = 1;
  records[0].TcType = kTypeK;
  for (const int channel : {1, 2}) {
    const ChannelLimits& limits = kLimits[static_cast<std::size_t>(channel - 1)];
    records[0].HighAlarm[static_cast<std::size_t>(channel)] = *limits.high;
    records[0].LowAlarm[static_cast<std::size_t>(channel)] = *limits.low;
  }
  return test::SettingsFileBytes(records);
}

}  // namespace

class OverviewWeekTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void StatisticsOfEveryViewAreThoseOfTheRecords();

 private:
  // Every figure of both channels against the records of the shown range: what differs
  // (nothing when all are the same).
  QString DifferencesFromTheRecords(const char* step);

  WindowHarness harness_;
};

void OverviewWeekTest::initTestCase() {
  QVERIFY(WriteAll(harness_.paths.SettingsFile, Settings()));
  const QString data = harness_.folder.path() + QStringLiteral("/Qelvo");
  for (int d = 0; d < kDays; ++d) {
    const QDate day = kFirstDay.addDays(d);
    QVERIFY(QDir().mkpath(DayFolderPath(data, day)));
    for (int hour = 0; hour < 24; ++hour) {
      const QString path = DayFolderPath(data, day) + QString::asprintf("%02d.TLG", hour);
      WriteLogHeader(
          path, Titles(QStringLiteral("week"), QStringLiteral("kiln"), QStringLiteral("room")));
      QByteArray bytes;
      for (int s = 0; s < 3600; ++s) {
        const auto record = EncodeLogRecord(RecordAt((d * 24 + hour) * 3600 + s));
        bytes.append(record.data(), static_cast<qsizetype>(record.size()));
      }
      QFile file(path);
      QVERIFY(file.open(QIODevice::Append));
      QCOMPARE(file.write(bytes), bytes.size());
    }
  }
  MainWindow& window = harness_.Start();
  window.resize(1280, 900);
  Control<QDateTimeEdit>(window, "startDateEdit")->setDate(kFirstDay);
  Control<QDateTimeEdit>(window, "endDateEdit")->setDate(kFirstDay.addDays(kDays - 1));
  Control<StepSpinBox>(window, "startHourBox")->setValue(0);
  Control<StepSpinBox>(window, "startMinuteBox")->setValue(0);
  Control<StepSpinBox>(window, "endHourBox")->setValue(23);
  Control<StepSpinBox>(window, "endMinuteBox")->setValue(59);
}

QString OverviewWeekTest::DifferencesFromTheRecords(const char* step) {
  MainWindow& window = *harness_.window;
  if (!QTest::qWaitFor([&window] { return !window.Overview().ViewCheckPending(); })) {
    return QStringLiteral("%1: the view was never looked at").arg(QLatin1String(step));
  }
  const LineChart& chart = *Control<LineChart>(window, "chart");
  const auto& panel = *Control<ChartStatisticsPanel>(window, "statisticsPanel");
  const double halfMs = 0.5 / 86'400'000.0;
  const RecordStatistics expected =
      StatisticsWithin(chart.ShownFrom() - halfMs, chart.ShownTo() + halfMs);
  QStringList differences;
  for (const int channel : {1, 2}) {
    const ChannelStatistics want = expected.Channel(channel);
    const ChannelStatistics got = panel.ShownStatistics(channel);
    const auto differ = [&](const char* figure, bool same) {
      if (!same) {
        differences << QStringLiteral("%1, channel %2: %3").arg(step).arg(channel).arg(figure);
      }
    };
    differ("samples", got.samples == want.samples);
    differ("no reading", got.noReading == want.noReading);
    differ("lowest", got.minimum == want.minimum);
    differ("highest", got.maximum == want.maximum);
    differ("mean", got.mean == want.mean);
    differ("time at the high limit", got.secondsAtHigh == want.secondsAtHigh);
    differ("time at the low limit", got.secondsAtLow == want.secondsAtLow);
  }
  return differences.join(QLatin1Char('\n'));
}

// In and out by the wheel at different places, by the Chart menu's keys, then Fit All and
// Reset: every record of the week is counted again, and each view's figures are exact.
void OverviewWeekTest::StatisticsOfEveryViewAreThoseOfTheRecords() {
  MainWindow& window = *harness_.window;
  LineChart& chart = *Control<LineChart>(window, "chart");
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  Control<QAction>(window, "statisticsAction")->trigger();
  Control<QAction>(window, "overviewAction")->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(window.StatusText(),
                            QStringLiteral("Overview of %1 records").arg(kRecords), 60000);
  // A slow load shows its progress box, which takes the activation while it is up: the keys
  // below go to the window as a user's would, once it is active again.
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  const auto& panel = *Control<ChartStatisticsPanel>(window, "statisticsPanel");
  QCOMPARE(panel.ShownStatistics(1).samples, kRecords);
  QCOMPARE(DifferencesFromTheRecords("overview"), QString());
  // Channel 2 over its own limits, not over channel 1's (no time at all at or above 80).
  QVERIFY(panel.ShownStatistics(2).secondsAtHigh > 0);
  QVERIFY(panel.ShownStatistics(2).secondsAtLow > 0);

  const QRect plot = chart.axisRect()->rect();
  const auto wheel = [&](double share, int eighths) {
    const QPoint at(plot.left() + static_cast<int>(plot.width() * share), plot.center().y());
    QWheelEvent event(at, chart.mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &event);
  };
  wheel(0.3, 120);
  QCOMPARE(DifferencesFromTheRecords("one notch in"), QString());
  wheel(0.9, 3 * 120);
  QCOMPARE(DifferencesFromTheRecords("three notches in near the end"), QString());
  wheel(0.02, -120);
  QCOMPARE(DifferencesFromTheRecords("one notch out near the start"), QString());
  QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);  // Fit All
  QCOMPARE(DifferencesFromTheRecords("Fit All"), QString());
  QCOMPARE(panel.ShownStatistics(1).samples, kRecords);
  QCOMPARE(panel.ShownStatistics(2).samples, kRecords);

  wheel(0.5, 2 * 120);
  QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);  // Zoom In
  QCOMPARE(DifferencesFromTheRecords("two notches and Zoom In"), QString());
  wheel(0.7, -6 * 120);
  QCOMPARE(DifferencesFromTheRecords("zoomed out beyond the week"), QString());
  QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);  // Reset
  QCOMPARE(DifferencesFromTheRecords("Reset"), QString());
  QCOMPARE(panel.ShownStatistics(1).samples, kRecords);
  QCOMPARE(panel.ShownStatistics(2).samples, kRecords);
  // Down to a part at full resolution and back out: Fit All counts the week again.
  for (int i = 0; i < 20; ++i) {
    wheel(0.999, 120);
  }
  QTRY_VERIFY(window.Overview().FullResolutionPart().has_value());
  QCOMPARE(DifferencesFromTheRecords("at full resolution at the end"), QString());
  QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
  QCOMPARE(DifferencesFromTheRecords("Fit All from full resolution"), QString());
  QCOMPARE(panel.ShownStatistics(1).samples, kRecords);
}

QELVO_QTEST_MAIN(OverviewWeekTest)
#include "overview_week_test.moc"
