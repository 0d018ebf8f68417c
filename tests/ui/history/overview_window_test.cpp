// The Chart menu's Overview in the main window, offscreen, on three days of hour files
// written into the window's data folder.
#include <QAction>
#include <QDateTimeEdit>
#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "analysis/history/history_fixture.h"
#include "app/chart_page.h"
#include "app/stepped_work.h"
#include "app/window_exports.h"
#include "app/window_harness.h"
#include "app/window_overview.h"
#include "convert/readings.h"
#include "core/datetime.h"
#include "core/texts.h"
#include "record/range_statistics.h"
#include "support/on_screen.h"
#include "support/process_helpers.h"
#include "support/qelvo_test_main.h"
#include "support/workbook_cells.h"
#include "ui/chart_cursor.h"
#include "ui/chart_statistics_panel.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

using namespace qelvo;
using namespace qelvo::test;
using qelvo::testing::At;
using qelvo::testing::Titles;

namespace {

const QDate kFirstDay(2024, 1, 29);
constexpr int kDays = 3;
constexpr int kIntervalSeconds = 20;
constexpr int kRecordsPerHour = 3600 / kIntervalSeconds;
constexpr int kRecords = kDays * 24 * kRecordsPerHour;  // 12,960: beyond one draw
const double kPeak = 900;                               // once, on the second day at 13:17:10

// Channel 1 of the sample: a saw of 20..79 with the one peak; the first day's 05:00 hour
// has no reading on channel 1.
double Channel1(const QDate& day, int hour, int i) {
  if (day == kFirstDay && hour == 5) {
    return InvalidReading;
  }
  if (day == kFirstDay.addDays(1) && hour == 13 && i == 51) {
    return kPeak;
  }
  return 20.0 + i % 60;
}

// Channel 1's limits: the saw is above the high one and below the low one part of the time.
constexpr double kHighLimit = 70.5;
constexpr double kLowLimit = 25;
// Channel 2's own: its readings (24.5 to 28.5) are past each part of the time, and never past
// channel 1's high one.
constexpr double kHighLimit2 = 27.5;
constexpr double kLowLimit2 = 25.5;
// Both as the settings hold them.
const std::array<ChannelLimits, 2> kLimits{ChannelLimits{kHighLimit, kLowLimit},
                                           ChannelLimits{kHighLimit2, kLowLimit2}};

QByteArray Settings(bool korean) {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = korean ? 0 : 1;
  records[0].TcType = kTypeK;
  records[0].HighAlarm[1] = kHighLimit;
  records[0].LowAlarm[1] = kLowLimit;
  records[0].HighAlarm[2] = kHighLimit2;
  records[0].LowAlarm[2] = kLowLimit2;
  records[0].PortIndex = 0;  // Start records without a port
  return test::SettingsFileBytes(records);
}

// Channel 2 has readings with many digits, whose sum depends on the order of adding.
LogRecord Record(const QDate& day, int hour, int i) {
  const double t = At(day, hour, 0, 10) + i * kIntervalSeconds / 86400.0;
  return TwoChannelLogRecord(t, 100.0, Channel1(day, hour, i), 24.5 + (i * 7 % 13) / 3.0, 0);
}

// The statistics of every record of the three days within [from, to], as qelvo-cli stats
// takes them.
RecordStatistics StatisticsWithin(double from, double to, std::span<const ChannelLimits> limits) {
  RecordStatistics statistics(StatisticsChannels{{1, limits[0]}, {2, limits[1]}});
  for (int d = 0; d < kDays; ++d) {
    for (int hour = 0; hour < 24; ++hour) {
      for (int i = 0; i < kRecordsPerHour; ++i) {
        const LogRecord r = Record(kFirstDay.addDays(d), hour, i);
        if (from <= r.Time && r.Time <= to) {
          statistics.Add(std::span(&r, 1));
        }
      }
    }
  }
  return statistics;
}

struct Window {
  explicit Window(bool korean = false) {
    WriteAll(harness.paths.SettingsFile, Settings(korean));
    harness.Start();
  }
  MainWindow& window() { return *harness.window; }
  LineChart& chart() { return *Control<LineChart>(window(), "chart"); }
  QString Data() const { return harness.folder.path() + QStringLiteral("/Qelvo"); }

  // Every hour of the three days, a sample every 20 s from hh:00:10.
  void WriteDays() {
    for (int d = 0; d < kDays; ++d) {
      const QDate day = kFirstDay.addDays(d);
      QDir().mkpath(DayFolderPath(Data(), day));
      for (int hour = 0; hour < 24; ++hour) {
        const QString path = DayFolderPath(Data(), day) + QString::asprintf("%02d.TLG", hour);
        WriteLogHeader(
            path, Titles(QStringLiteral("week"), QStringLiteral("kiln"), QStringLiteral("room")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        for (int i = 0; i < kRecordsPerHour; ++i) {
          const auto bytes = EncodeLogRecord(Record(day, hour, i), LogRecordLayout::kTwoChannels);
          file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
      }
    }
  }
  void WholeRange() {
    Control<QDateTimeEdit>(window(), "startDateEdit")->setDate(kFirstDay);
    Control<QDateTimeEdit>(window(), "endDateEdit")->setDate(kFirstDay.addDays(kDays - 1));
    Control<StepSpinBox>(window(), "startHourBox")->setValue(0);
    Control<StepSpinBox>(window(), "startMinuteBox")->setValue(0);
    Control<StepSpinBox>(window(), "endHourBox")->setValue(23);
    Control<StepSpinBox>(window(), "endMinuteBox")->setValue(59);
  }
  // Every hour of `days` days from kFirstDay, a sample every second from hh:00:00.
  void WriteEverySecond(int days) {
    for (int d = 0; d < days; ++d) {
      const QDate day = kFirstDay.addDays(d);
      QDir().mkpath(DayFolderPath(Data(), day));
      for (int hour = 0; hour < 24; ++hour) {
        const QString path = DayFolderPath(Data(), day) + QString::asprintf("%02d.TLG", hour);
        WriteLogHeader(
            path, Titles(QStringLiteral("week"), QStringLiteral("kiln"), QStringLiteral("room")));
        QByteArray bytes;
        for (int i = 0; i < 3600; ++i) {
          const auto record = EncodeLogRecord(
              TwoChannelLogRecord(At(day, hour, 0) + i / 86400.0, 100.0, 20.0 + i % 60, 25.5, 0),
              LogRecordLayout::kTwoChannels);
          bytes.append(record.data(), static_cast<qsizetype>(record.size()));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write(bytes), bytes.size());
      }
    }
  }
  // The range controls: from `start` at startHour:startMinute to `end` at endHour:endMinute.
  void Range(const QDate& start, int startHour, int startMinute, const QDate& end, int endHour,
             int endMinute) {
    Control<QDateTimeEdit>(window(), "startDateEdit")->setDate(start);
    Control<QDateTimeEdit>(window(), "endDateEdit")->setDate(end);
    Control<StepSpinBox>(window(), "startHourBox")->setValue(startHour);
    Control<StepSpinBox>(window(), "startMinuteBox")->setValue(startMinute);
    Control<StepSpinBox>(window(), "endHourBox")->setValue(endHour);
    Control<StepSpinBox>(window(), "endMinuteBox")->setValue(endMinute);
  }
  void Overview() { Control<QAction>(window(), "overviewAction")->trigger(); }
  // Asks for an export (saveCsvAction, saveWorkbookAction) into `path`.
  void ExportTo(const char* action, const QString& path) {
    harness.asker.SavePaths.push_back(path);
    Control<QAction>(window(), action)->trigger();
  }
  ChartStatisticsPanel& Panel() {
    return *Control<ChartStatisticsPanel>(window(), "statisticsPanel");
  }
  // Shows the times [from, to] (date-time values).
  void View(double from, double to) {
    chart().xAxis->setRange(chart().KeyOfDateTime(from), chart().KeyOfDateTime(to));
    chart().replot();
  }
  // Channel 1's points whose time lies within [from, to].
  std::vector<double> Channel1Within(double from, double to) {
    std::vector<double> values;
    const std::vector<double> xs = chart().PointsX(1);
    const std::vector<double> ys = chart().PointsY(1);
    for (std::size_t i = 0; i < xs.size(); ++i) {
      if (from <= xs[i] && xs[i] <= to) {
        values.push_back(ys[i]);
      }
    }
    return values;
  }

  WindowHarness harness;
};

// The records of the three days whose time lies within [from, to].
int RecordsWithin(double from, double to) {
  int count = 0;
  for (int d = 0; d < kDays; ++d) {
    for (int hour = 0; hour < 24; ++hour) {
      for (int i = 0; i < kRecordsPerHour; ++i) {
        const double t = At(kFirstDay.addDays(d), hour, 0, 10) + i * kIntervalSeconds / 86400.0;
        count += from <= t && t <= to ? 1 : 0;
      }
    }
  }
  return count;
}

// The cursor's read-out as shown.
QString chartPageCursorText(Window& w) {
  return w.window().findChild<ChartPage*>()->Cursor().ReadOut();
}

const QString kOverviewDone = QStringLiteral("Overview of %1 records").arg(kRecords);

// The pixel columns of the plot that the second cursor's line (dark magenta, dashed, the
// whole height, partly under the lines) stands in, as the window last painted it.
int FixedCursorColumns(const LineChart& chart) {
  const QImage shown = OnScreen(chart);
  const QRect plot = chart.axisRect()->rect();
  int columns = 0;
  for (int x = plot.left(); x <= plot.right(); ++x) {
    int magenta = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y) {
      const QColor c = shown.pixelColor(x, y);
      magenta += std::abs(c.red() - c.blue()) < 40 && c.red() > c.green() + 50 ? 1 : 0;
    }
    columns += magenta > plot.height() / 6 ? 1 : 0;  // the dense lines of an overview hide some
  }
  return columns;
}

}  // namespace

class OverviewWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void DrawsTheWholeRangeThinnedWithItsPeaks();
  void ZoomingInReloadsAtFullResolution();
  void CancelAndANewRequestEndTheReading();
  void StatisticsAreThoseOfTheRecords_data();
  void StatisticsAreThoseOfTheRecords();
  void ChangedLimitsLeaveTheirTimesUnknown();
  void CursorReadsAColumnAsItsRange();
  void CursorOverRecordsOfAnOverviewGivesTheUnitTheyState();
  void CursorsGoWithTheDataTheyWereSetOn_data();
  void CursorsGoWithTheDataTheyWereSetOn();
  void TextExportIsRefused_data();
  void TextExportIsRefused();
  void ExportMessagesFitTheStatusLine();
  void CsvExportIsTheCliDumpOfTheRange();
  void WorkbookIsEveryRecordOfTheRange();
  void CancelledExportLeavesNoFile_data();
  void CancelledExportLeavesNoFile();
  void CancelWhileTheWorkbookIsPutTogether();
  void ReportHasTheStatisticsOfTheRecords();
  void MenuCaptionsInBothLanguages_data();
  void MenuCaptionsInBothLanguages();
};

// Three days in one chart: the shown time range is the range below the chart, the points
// are a few per pixel column, the one peak and the hour without a reading are kept.
void OverviewWindowTest::DrawsTheWholeRangeThinnedWithItsPeaks() {
  Window w;
  w.WriteDays();
  w.WholeRange();
  w.Overview();
  QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(), kOverviewDone, 20000);

  LineChart& chart = w.chart();
  QCOMPARE(chart.ShownFrom(), At(kFirstDay, 0, 0));
  QCOMPARE(chart.ShownTo(), At(kFirstDay.addDays(kDays - 1), 23, 59, 59, 999));
  QVERIFY(w.window().Overview().Shown());
  QVERIFY(!w.window().Overview().FullResolutionPart());
  const int columns = chart.axisRect()->width();
  // Three a column at most, the range's first and last sample, one more on either side.
  QVERIFY2(chart.PointCount(1) > 0 && chart.PointCount(1) <= 3 * columns + 4,
           qPrintable(QString::number(chart.PointCount(1))));
  const std::vector<double> values = chart.PointsY(1);
  QCOMPARE(*std::max_element(values.begin(), values.end()), kPeak);
  QVERIFY(std::count(values.begin(), values.end(), InvalidReading) > 0);  // drawn as a gap
  double lowest = kPeak;
  for (const double v : values) {
    if (v != InvalidReading) {
      lowest = std::min(lowest, v);
    }
  }
  QCOMPARE(lowest, 20.0);  // the gap does not drag the minimum
  QCOMPARE(w.window().Overview().Loading(), false);
}

// Zooming in until the shown part holds at most 10,000 records loads every record of it;
// zooming out again shows the thinned points.
void OverviewWindowTest::ZoomingInReloadsAtFullResolution() {
  Window w;
  w.WriteDays();
  w.WholeRange();
  w.Overview();
  QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(), kOverviewDone, 20000);
  LineChart& chart = w.chart();
  w.window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.window()));

  QTest::keyClick(&w.window(), Qt::Key_Plus, Qt::ControlModifier);  // Zoom In: 80 %, too many
  QVERIFY(w.window().Overview().ViewCheckPending());
  QTRY_VERIFY(!w.window().Overview().ViewCheckPending());
  QVERIFY(!w.window().Overview().FullResolutionPart());
  QTest::keyClick(&w.window(), Qt::Key_Plus, Qt::ControlModifier);  // 64 %: 8,294 records
  QTRY_VERIFY(w.window().Overview().FullResolutionPart().has_value());
  const double from = chart.ShownFrom();
  const double to = chart.ShownTo();
  const int shown = RecordsWithin(from, to);
  QVERIFY2(shown > 5000 && shown <= 10000, qPrintable(QString::number(shown)));
  QCOMPARE(static_cast<int>(w.Channel1Within(from, to).size()), shown);

  QTest::keyClick(&w.window(), Qt::Key_Minus, Qt::ControlModifier);
  QTest::keyClick(&w.window(), Qt::Key_Minus, Qt::ControlModifier);
  QTRY_VERIFY(!w.window().Overview().FullResolutionPart().has_value());
  QVERIFY(chart.PointCount(1) <= 3 * chart.axisRect()->width() + 4);
  QVERIFY(w.window().Overview().Shown());
}

// Cancel in the progress box ends the reading and leaves the chart empty; a second request
// ends the first, and Draw Chart ends an overview.
void OverviewWindowTest::CancelAndANewRequestEndTheReading() {
  Window w;
  w.WriteDays();
  w.WholeRange();
  w.Overview();
  auto* progress = Control<QProgressDialog>(w.window(), "overviewProgress");
  QVERIFY(w.window().Overview().Loading());
  QCOMPARE(progress->minimumDuration(), WindowOverview::kProgressDelayMs);
  QVERIFY(!progress->isVisible());  // not before the reading has run 300 ms
  progress->findChild<QPushButton*>()->click();
  QCOMPARE(w.window().StatusText(), QStringLiteral("The overview was cancelled"));
  QVERIFY(!w.window().Overview().Loading());
  QCoreApplication::processEvents();  // whatever the reading had queued runs
  QCOMPARE(w.chart().PointCount(1), 0);
  QVERIFY(w.window().findChild<QProgressDialog*>(QStringLiteral("overviewProgress")) == nullptr);

  w.Overview();
  w.Overview();
  QCOMPARE(w.window().findChildren<QProgressDialog*>(QStringLiteral("overviewProgress")).size(), 1);
  QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(), kOverviewDone, 20000);

  QTest::mouseClick(Control<QPushButton>(w.window(), "drawButton"), Qt::LeftButton);
  QVERIFY(!w.window().Overview().Shown());
  QCOMPARE(w.chart().PointCount(1), 10000);  // Draw Chart's own draw
}

// The statistics panel over an overview: every figure that of the records of the shown
// range, whether the view holds the whole range, cuts pixel columns at its ends or lies in
// one column; to the last digit of the mean and to the millisecond at the limits, each
// channel at its own limits. Over Draw Chart's records the same.
void OverviewWindowTest::StatisticsAreThoseOfTheRecords_data() {
  QTest::addColumn<double>("from");
  QTest::addColumn<double>("to");
  QTest::addColumn<bool>("thinned");
  QTest::addColumn<bool>("overview");
  QTest::newRow("whole range") << At(kFirstDay, 0, 0)
                               << At(kFirstDay.addDays(kDays - 1), 23, 59, 59, 999) << true << true;
  QTest::newRow("columns cut at both ends")
      << At(kFirstDay, 1, 17, 23) << At(kFirstDay.addDays(2), 21, 5, 11, 500) << true << true;
  QTest::newRow("beyond the range")
      << At(kFirstDay, 0, 0) - 0.5 << At(kFirstDay.addDays(2), 10, 0) << true << true;
  QTest::newRow("at full resolution") << At(kFirstDay.addDays(1), 3, 17, 23)
                                      << At(kFirstDay.addDays(1), 21, 5, 11, 500) << false << true;
  QTest::newRow("Draw Chart") << At(kFirstDay, 3, 17, 23)
                              << At(kFirstDay.addDays(1), 21, 5, 11, 500) << false << false;
}

void OverviewWindowTest::StatisticsAreThoseOfTheRecords() {
  QFETCH(double, from);
  QFETCH(double, to);
  QFETCH(bool, thinned);
  QFETCH(bool, overview);
  Window w;
  w.WriteDays();
  w.WholeRange();
  Control<QAction>(w.window(), "statisticsAction")->trigger();
  if (overview) {
    w.Overview();
    QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(), kOverviewDone, 20000);
  } else {
    Control<QPushButton>(w.window(), "drawButton")->click();
    QCOMPARE(w.chart().PointCount(1), 10000);
  }
  w.View(from, to);
  if (!overview) {
    QVERIFY(!w.window().Overview().Shown());
  } else if (thinned) {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(!w.window().Overview().FullResolutionPart());
  } else {
    QTRY_VERIFY(w.window().Overview().FullResolutionPart().has_value());
  }
  ChartStatisticsPanel& panel = w.Panel();
  for (std::size_t i = 0; i < 2; ++i) {
    QCOMPARE(panel.Limits()[i].high, kLimits[i].high);
    QCOMPARE(panel.Limits()[i].low, kLimits[i].low);
  }
  const double halfMs = 0.5 / 86'400'000.0;
  const RecordStatistics expected =
      StatisticsWithin(w.chart().ShownFrom() - halfMs, w.chart().ShownTo() + halfMs, kLimits);
  QCOMPARE(expected.Records() > 10000, thinned);
  // Draw Chart's points carry their times to the millisecond, as the chart keeps them.
  const double slack = overview ? 0.0 : halfMs;
  const auto sameReading = [slack](const std::optional<ReadingAt>& a,
                                   const std::optional<ReadingAt>& b) {
    return a.has_value() == b.has_value() &&
           (!a || (a->value == b->value && std::abs(a->time - b->time) <= slack));
  };
  QStringList lines;
  for (const int channel : {1, 2}) {
    const ChannelStatistics want = expected.Channel(channel);
    const ChannelStatistics got = panel.ShownStatistics(channel);
    QCOMPARE(got.samples, want.samples);
    QCOMPARE(got.noReading, want.noReading);
    QVERIFY(sameReading(got.minimum, want.minimum));
    QVERIFY(sameReading(got.maximum, want.maximum));
    QCOMPARE(got.mean, want.mean);
    QCOMPARE(got.secondsAtHigh, want.secondsAtHigh);
    QCOMPARE(got.secondsAtLow, want.secondsAtLow);
    lines << StatisticsLine(w.chart().SeriesTitle(channel), want, false);
  }
  QVERIFY(expected.Channel(1).secondsAtHigh > 0 && expected.Channel(1).secondsAtLow > 0);
  QVERIFY(expected.Channel(2).secondsAtHigh > 0 && expected.Channel(2).secondsAtLow > 0);
  panel.Refresh();
  QCOMPARE(panel.toolTip(), lines.join(QLatin1Char('\n')));
}

// A limit edited after the reading: the times at the limits are not known and say so; the
// other figures stay those of the records.
void OverviewWindowTest::ChangedLimitsLeaveTheirTimesUnknown() {
  Window w;
  w.WriteDays();
  w.WholeRange();
  Control<QAction>(w.window(), "statisticsAction")->trigger();
  w.Overview();
  QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(), kOverviewDone, 20000);
  QVERIFY(!w.Panel().toolTip().contains(QStringLiteral("above high -")));
  w.window().Store().SetHighLimit(1, 60);
  w.Panel().Refresh();
  const QString line = w.Panel().toolTip().section(QLatin1Char('\n'), 0, 0);
  QVERIFY2(line.endsWith(QStringLiteral("above high -  below low -")), qPrintable(line));
  QVERIFY2(line.contains(QStringLiteral("samples %1 ").arg(kRecords)), qPrintable(line));
}

// Over thinned points the cursor reads the pixel column as its lowest and highest reading;
// at full resolution it reads the sample again.
void OverviewWindowTest::CursorReadsAColumnAsItsRange() {
  Window w;
  w.WriteDays();
  w.WholeRange();
  w.Overview();
  QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(), kOverviewDone, 20000);
  LineChart& chart = w.chart();
  const QPoint middle = chart.axisRect()->rect().center();
  QTest::mouseMove(&chart, middle);
  QTRY_VERIFY(!chartPageCursorText(w).isEmpty());
  const QString column = chartPageCursorText(w);
  QVERIFY2(column.contains(QStringLiteral("lowest–highest of the column")), qPrintable(column));
  QVERIFY2(column.contains(QStringLiteral(" °C – ")), qPrintable(column));

  w.View(At(kFirstDay.addDays(1), 10, 0), At(kFirstDay.addDays(1), 11, 0));
  QTRY_VERIFY(w.window().Overview().FullResolutionPart().has_value());
  QTest::mouseMove(&chart, middle + QPoint(1, 0));
  QTRY_VERIFY(!chartPageCursorText(w).contains(QStringLiteral("column")));
  QVERIFY2(chartPageCursorText(w).contains(QStringLiteral(" °C")),
           qPrintable(chartPageCursorText(w)));
}

// An overview of an hour of six-channel records in mV (the settings say type K, °C) shows
// them at full resolution at once: the cursor reads each in the unit its record states, as
// after Draw Chart, and the statistics panel counts the records.
void OverviewWindowTest::CursorOverRecordsOfAnOverviewGivesTheUnitTheyState() {
  Window w;
  const QString folder = DayFolderPath(w.Data(), kFirstDay);
  QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("10.TLG");
  WriteLogHeader(path,
                 Titles(QStringLiteral("mv"), QStringLiteral("kiln"), QStringLiteral("room")));
  constexpr int kCount = 120;
  for (int i = 0; i < kCount; ++i) {
    LogRecord r;
    r.Time = At(kFirstDay, 10, i / 2, (i % 2) * 30);
    r.HighAlarm = 100;
    for (int channel = 1; channel <= 6; ++channel) {
      r.Channels[static_cast<std::size_t>(channel - 1)] =
          StoredReading{1.5 * channel, true, ReadingUnit::kMillivolts};
    }
    AppendLogRecord(path, r);
  }
  w.Range(kFirstDay, 10, 0, kFirstDay, 10, 59);
  w.Overview();
  QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(),
                            QStringLiteral("Overview of %1 records").arg(kCount), 20000);
  QVERIFY(w.window().Overview().FullResolutionPart().has_value());
  LineChart& chart = w.chart();
  QTest::mouseMove(&chart, chart.axisRect()->rect().center());
  QTRY_VERIFY(!chartPageCursorText(w).isEmpty());
  const QString text = chartPageCursorText(w);
  QVERIFY2(text.contains(QStringLiteral("\nkiln: 1.5 mV\nroom: 3.0 mV")), qPrintable(text));
  QVERIFY2(!text.contains(QStringLiteral("°C")), qPrintable(text));
  QCOMPARE(w.Panel().ShownStatistics(1).samples, kCount);
  QCOMPARE(w.Panel().ShownStatistics(2).maximum->value, 3.0);
}

void OverviewWindowTest::CursorsGoWithTheDataTheyWereSetOn_data() {
  QTest::addColumn<QString>("next");
  QTest::newRow("a new Draw Chart") << QStringLiteral("draw");
  QTest::newRow("an Overview") << QStringLiteral("overview");
  QTest::newRow("Start") << QStringLiteral("start");
}

// The second cursor set on a drawn chart, then new data by the user's clicks and keys: the
// cursor line is gone from the screen, and the read-out over the new data measures no
// difference to a sample that is no longer shown.
void OverviewWindowTest::CursorsGoWithTheDataTheyWereSetOn() {
  QFETCH(QString, next);
  Window w;
  w.WriteDays();
  w.WholeRange();
  w.window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.window()));
  if (OnScreen(w.chart()).isNull()) {
    QSKIP("this platform's backing store is no image");
  }
  LineChart& chart = w.chart();
  const ChartCursor& cursor = w.window().findChild<ChartPage*>()->Cursor();
  QTest::mouseClick(Control<QPushButton>(w.window(), "drawButton"), Qt::LeftButton);
  QCOMPARE(chart.PointCount(1), 10000);
  const QRect plot = chart.axisRect()->rect();
  const QPoint fixedAt(plot.left() + plot.width() / 3, plot.center().y());
  const QPoint elsewhere(plot.left() + plot.width() * 2 / 3, plot.center().y());
  QTest::mouseMove(&chart, fixedAt);
  QTest::mouseClick(&chart, Qt::LeftButton, {}, fixedAt);
  QVERIFY(cursor.FixedCursorSet());
  QTest::mouseMove(&chart, elsewhere);
  QTRY_VERIFY2(cursor.ReadOut().contains(QStringLiteral("difference")),
               qPrintable(cursor.ReadOut()));
  QTRY_VERIFY(FixedCursorColumns(chart) > 0);

  QTest::mouseMove(&w.window(), QPoint(1, 1));  // off the chart, to the button or the menu
  if (next == QLatin1String("draw")) {
    QTest::mouseClick(Control<QPushButton>(w.window(), "drawButton"), Qt::LeftButton);
    QCOMPARE(chart.PointCount(1), 10000);
  } else if (next == QLatin1String("overview")) {
    QTest::keyClick(&w.window(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(), kOverviewDone, 20000);
  } else {
    QTest::mouseClick(Control<QPushButton>(w.window(), "startButton"), Qt::LeftButton);
    QVERIFY(!Control<QPushButton>(w.window(), "startButton")->isEnabled());  // recording
    QCOMPARE(chart.PointCount(1), 0);
  }
  QVERIFY(!cursor.FixedCursorSet());
  QTRY_COMPARE(FixedCursorColumns(chart), 0);
  if (chart.PointCount(1) > 0) {
    QTest::mouseMove(&chart, fixedAt);
    QTest::mouseMove(&chart, elsewhere);
    QTRY_VERIFY(!cursor.ReadOut().isEmpty());
    QVERIFY2(!cursor.ReadOut().contains(QStringLiteral("difference")),
             qPrintable(cursor.ReadOut()));
    // Points shown anew from the same records (an overview's part loaded at full
    // resolution) keep a cursor set on them.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, fixedAt);
    QVERIFY(cursor.FixedCursorSet());
    if (next == QLatin1String("overview")) {
      QTest::keyClick(&w.window(), Qt::Key_Plus, Qt::ControlModifier);
      QTest::keyClick(&w.window(), Qt::Key_Plus, Qt::ControlModifier);
      QTRY_VERIFY(w.window().Overview().FullResolutionPart().has_value());
      QVERIFY(cursor.FixedCursorSet());
    }
  } else {
    QVERIFY(cursor.ReadOut().isEmpty());
    QTest::mouseClick(Control<QPushButton>(w.window(), "stopButton"), Qt::LeftButton);
  }
}

// The text export would write thinned points as records: refused, saying what to do
// instead, in a message the status line shows whole; no file is asked for or written.
void OverviewWindowTest::TextExportIsRefused_data() {
  QTest::addColumn<bool>("korean");
  QTest::newRow("English") << false;
  QTest::newRow("Korean") << true;
}

void OverviewWindowTest::TextExportIsRefused() {
  QFETCH(bool, korean);
  Window w(korean);
  w.WriteDays();
  w.WholeRange();
  w.Overview();
  QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(),
                            Pick(texts::kOverviewTotal, korean).arg(kRecords), 20000);
  Control<QAction>(w.window(), "saveTextAction")->trigger();
  const QString refused = Pick(texts::kOverviewExportRefused, korean);
  QCOMPARE(w.window().StatusText(), refused);
  QVERIFY(w.harness.asker.Boxes.empty());
  QDirIterator files(w.Data(), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    QVERIFY2(path.endsWith(QStringLiteral(".TLG")), qPrintable(path));
  }
}

// The messages of the exports fit the status line, in both languages, with room to spare
// (the line has a fixed width and cuts what is longer; fonts and their hinting differ a
// little between machines, so a text that fills the line to its last pixel here is cut on
// another).
void OverviewWindowTest::ExportMessagesFitTheStatusLine() {
  for (const bool korean : {false, true}) {
    Window w(korean);
    auto* line = Control<QLabel>(w.window(), "statusLine");
    const QFontMetrics metrics(line->font());
    for (const QString& text :
         {Pick(texts::kOverviewExportRefused, korean), Pick(texts::kExportCancelled, korean),
          Pick(texts::kExportBusy, korean),
          Pick(texts::kWorkbookTooLarge, korean).arg(12'345'678)}) {
      const int room =
          line->contentsRect().width() - metrics.horizontalAdvance(QStringLiteral("MM"));
      QVERIFY2(metrics.horizontalAdvance(text) <= room,
               qPrintable(
                   QStringLiteral("%1 of %2 px: ").arg(metrics.horizontalAdvance(text)).arg(room) +
                   text));
    }
  }
}

// File → Save To CSV during an overview writes every record of its range, read again from
// the hour files (never the thinned points): the bytes qelvo-cli dump --csv --channels
// writes for the same range.
void OverviewWindowTest::CsvExportIsTheCliDumpOfTheRange() {
  Window w;
  w.WriteDays();
  w.Range(kFirstDay, 0, 30, kFirstDay.addDays(2), 22, 45);
  w.Overview();
  const RecordWindow window{At(kFirstDay, 0, 30), At(kFirstDay.addDays(2), 22, 45, 59, 999)};
  const int records = RecordsWithin(window.from, window.to);
  QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(),
                            QStringLiteral("Overview of %1 records").arg(records), 20000);
  const QString path = w.harness.folder.path() + QStringLiteral("/overview.csv");
  w.ExportTo("saveCsvAction", path);
  QCOMPARE(w.harness.asker.Boxes.back().caption, QStringLiteral("Save To CSV"));
  QVERIFY(w.harness.asker.Boxes.back().text.endsWith(QStringLiteral("_K.CSV")));
  QVERIFY(w.window().Exports().Writing());
  auto* progress = Control<QProgressDialog>(w.window(), "exportProgress");
  QCOMPARE(progress->minimumDuration(), SteppedWork::kProgressDelayMs);
  QVERIFY(!progress->isVisible());  // not before the writing has run 300 ms
  QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(),
                            QStringLiteral("The Chart is saved as %1 file").arg(path), 20000);
  QVERIFY(w.window().findChild<QProgressDialog*>(QStringLiteral("exportProgress")) == nullptr);

  const QByteArray csv = ReadAll(path);
  QVERIFY(csv.startsWith("\xEF\xBB\xBFtime,kiln (°C),room (°C)\r\n2024-01-29T00:30:10.000,"));
  // The head, a row a record and the last line: the digest of the records and the range's hour
  // files against their seals (none here: unsealed).
  QCOMPARE(csv.count("\r\n"), records + 2);
  const QRegularExpression source(
      QStringLiteral("\r\n# sha256 of the %1 records: [0-9a-f]{64}; \\d+ files: 0 intact; "
                     "\\d+ unsealed\r\n$")
          .arg(records));
  QVERIFY2(source.match(QString::fromUtf8(csv.right(200))).hasMatch(), csv.right(200).constData());
  const ProcessRun cli = RunCli({QStringLiteral("dump"), QStringLiteral("--csv"),
                                 QStringLiteral("--channels"), QStringLiteral("--data"), w.Data(),
                                 QStringLiteral("--from"), QStringLiteral("2024-01-29 00:30"),
                                 QStringLiteral("--to"), QStringLiteral("2024-01-31 22:45")});
  QCOMPARE(cli.exitCode, 0);
  QCOMPARE(cli.out.size(), csv.size());
  QVERIFY(cli.out == csv);
  QVERIFY(w.window().Overview().Shown());  // the chart stays as it was
}

// Export Workbook during an overview: every record of the range as a row, its time a
// date-time cell, its readings numbers (no reading an empty cell), under the titles with
// their unit; the cells qelvo-cli dump --xlsx writes for the same range.
void OverviewWindowTest::WorkbookIsEveryRecordOfTheRange() {
  Window w;
  w.WriteDays();
  w.Range(kFirstDay, 4, 0, kFirstDay.addDays(1), 13, 59);
  w.Overview();
  const RecordWindow window{At(kFirstDay, 4, 0), At(kFirstDay.addDays(1), 13, 59, 59, 999)};
  const int records = RecordsWithin(window.from, window.to);
  QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(),
                            QStringLiteral("Overview of %1 records").arg(records), 20000);
  const QString path = w.harness.folder.path() + QStringLiteral("/overview.xlsx");
  w.ExportTo("saveWorkbookAction", path);
  QCOMPARE(w.harness.asker.Boxes.back().caption, QStringLiteral("Export Workbook"));
  QVERIFY(w.harness.asker.Boxes.back().text.endsWith(QStringLiteral("_K.xlsx")));
  QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(),
                            QStringLiteral("The Chart is saved as %1 file").arg(path), 20000);

  const WorkbookCells cells = ReadWorkbookCells(path);
  if (!cells.missingReader.isEmpty()) {
    QSKIP(qPrintable(cells.missingReader));
  }
  QVERIFY2(cells.error.isEmpty(), qPrintable(cells.error));
  QStringList expected{QStringLiteral("sheet\tweek"), QStringLiteral("A1\ts\ttime"),
                       QStringLiteral("B1\ts\tkiln (°C)"), QStringLiteral("C1\ts\troom (°C)")};
  int row = 1;
  for (int d = 0; d < 2; ++d) {
    for (int hour = 0; hour < 24; ++hour) {
      for (int i = 0; i < kRecordsPerHour; ++i) {
        const LogRecord r = Record(kFirstDay.addDays(d), hour, i);
        if (!window.Contains(r.Time)) {
          continue;
        }
        ++row;
        std::string time;
        AppendIsoDateTime(time, *CalendarTimeOf(r.Time));
        expected << QStringLiteral("A%1\td\t%2\tyyyy-mm-dd hh:mm:ss.000")
                        .arg(row)
                        .arg(QString::fromStdString(time));
        if (r.StoredValue(1) != InvalidReading) {
          expected << QStringLiteral("B%1\tn\t%2").arg(row).arg(r.StoredValue(1), 0, 'f', 1);
        }
        expected << QStringLiteral("C%1\tn\t%2").arg(row).arg(r.StoredValue(2), 0, 'g', 16);
      }
    }
  }
  QCOMPARE(row - 1, records);
  QCOMPARE(cells.lines.size(), expected.size());
  for (qsizetype k = 0; k < expected.size(); ++k) {
    // The readings as numbers: equal to the last digit a spreadsheet keeps.
    const QStringList got = cells.lines[k].split(QLatin1Char('\t'));
    const QStringList want = expected[k].split(QLatin1Char('\t'));
    if (got.value(1) == QStringLiteral("n") && want.value(1) == QStringLiteral("n")) {
      QCOMPARE(got[0], want[0]);
      QVERIFY2(std::abs(got[2].toDouble() - want[2].toDouble()) < 1e-12,
               qPrintable(cells.lines[k] + QStringLiteral(" / ") + expected[k]));
    } else {
      QCOMPARE(cells.lines[k], expected[k]);
    }
  }

  const QString cliPath = w.harness.folder.path() + QStringLiteral("/cli.xlsx");
  const ProcessRun cli =
      RunCli({QStringLiteral("dump"), QStringLiteral("--xlsx"), cliPath, QStringLiteral("--data"),
              w.Data(), QStringLiteral("--from"), QStringLiteral("2024-01-29 04:00"),
              QStringLiteral("--to"), QStringLiteral("2024-01-30 13:59")});
  QCOMPARE(cli.exitCode, 0);
  QCOMPARE(ReadWorkbookCells(cliPath).lines, cells.lines);
  // Its sheet "Source": the digest of the records and the range's files against their seals,
  // as the CSV table's last line gives them.
  const QStringList source = ReadWorkbookCells(path, 2).lines;
  QVERIFY2(source.size() > 4, qPrintable(source.join(QLatin1Char('\n'))));
  QCOMPARE(source.first(), QStringLiteral("sheet\tSource"));
  QCOMPARE(source[2], QStringLiteral("B1\tn\t%1.0").arg(records));
  QCOMPARE(source, ReadWorkbookCells(cliPath, 2).lines);
}

// Cancel while an export of a range is being written: nothing under the chosen name (an
// old file of that name stays as it was) and no temporary file beside it; a second export
// asked for meanwhile is refused; the next export writes the file.
void OverviewWindowTest::CancelledExportLeavesNoFile_data() {
  QTest::addColumn<QByteArray>("action");
  QTest::addColumn<QString>("name");
  QTest::newRow("CSV") << QByteArray("saveCsvAction") << QStringLiteral("week.csv");
  QTest::newRow("workbook") << QByteArray("saveWorkbookAction") << QStringLiteral("week.xlsx");
}

void OverviewWindowTest::CancelledExportLeavesNoFile() {
  QFETCH(QByteArray, action);
  QFETCH(QString, name);
  Window w;
  w.WriteEverySecond(3);  // 259,200 records: more than one pass of the event loop writes
  w.WholeRange();
  w.Overview();
  QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(),
                            QStringLiteral("Overview of %1 records").arg(3 * 86400), 30000);
  const QString folder = w.harness.folder.path() + QStringLiteral("/exports");
  QVERIFY(QDir().mkpath(folder));
  const QString path = folder + QLatin1Char('/') + name;
  QVERIFY(WriteAll(path, "old"));

  w.ExportTo(action.constData(), path);
  QVERIFY(w.window().Exports().Writing());
  QCoreApplication::processEvents();  // a pass of writing
  QVERIFY(w.window().Exports().Writing());
  QCOMPARE(ReadAll(path), QByteArray("old"));
  const std::size_t boxes = w.harness.asker.Boxes.size();
  Control<QAction>(w.window(), "saveCsvAction")->trigger();
  QCOMPARE(w.window().StatusText(), Pick(texts::kExportBusy, false));
  QCOMPARE(w.harness.asker.Boxes.size(), boxes);

  Control<QProgressDialog>(w.window(), "exportProgress")->findChild<QPushButton*>()->click();
  QCOMPARE(w.window().StatusText(),
           QStringLiteral("The export was cancelled; no file was written"));
  QVERIFY(!w.window().Exports().Writing());
  QVERIFY(w.window().findChild<QProgressDialog*>(QStringLiteral("exportProgress")) == nullptr);
  const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  QCOMPARE(left, QStringList{name});
  QCOMPARE(ReadAll(path), QByteArray("old"));

  w.ExportTo(action.constData(), path);
  QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(),
                            QStringLiteral("The Chart is saved as %1 file").arg(path), 30000);
  QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{name});
  const QByteArray written = ReadAll(path);
  QVERIFY(written.startsWith(name.endsWith(QStringLiteral(".csv")) ? "\xEF\xBB\xBFtime," : "PK"));
}

// The report printed during an overview: the statistics of every record of the range, as
// the panel gives them, never of the thinned points.
void OverviewWindowTest::ReportHasTheStatisticsOfTheRecords() {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) {
    QSKIP("poppler-utils (pdftotext) are not installed");
  }
  Window w;
  w.WriteDays();
  w.WholeRange();
  w.Overview();
  QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(), kOverviewDone, 20000);
  QPrinter printer;
  const QString pdf = w.harness.folder.path() + QStringLiteral("/overview.pdf");
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  QVERIFY(w.window().Exports().PrintOn(printer));
  QProcess process;
  process.start(pdftotext, {pdf, QStringLiteral("-")});
  QVERIFY(process.waitForFinished(30000));
  const QString text = QString::fromUtf8(process.readAllStandardOutput());
  const ChannelStatistics panel = w.Panel().ShownStatistics(2);
  const RecordStatistics records = StatisticsWithin(
      At(kFirstDay, 0, 0), At(kFirstDay.addDays(kDays - 1), 23, 59, 59, 999), w.Panel().Limits());
  QCOMPARE(panel.mean, records.Channel(2).mean);
  QCOMPARE(panel.samples, kRecords);
  QVERIFY2(text.contains(QString::number(*panel.mean, 'f', 2)), qPrintable(text));
  QVERIFY2(text.contains(QString::number(kRecords)), qPrintable(text));
}

// Once every record is in, the workbook is put together beside the event loop: the box's bar
// says it is busy, and Cancel still leaves no file.
void OverviewWindowTest::CancelWhileTheWorkbookIsPutTogether() {
  Window w;
  w.WriteEverySecond(3);
  w.WholeRange();
  w.Overview();
  QTRY_COMPARE_WITH_TIMEOUT(w.window().StatusText(),
                            QStringLiteral("Overview of %1 records").arg(3 * 86400), 30000);
  const QString folder = w.harness.folder.path() + QStringLiteral("/exports");
  QVERIFY(QDir().mkpath(folder));
  w.ExportTo("saveWorkbookAction", folder + QStringLiteral("/week.xlsx"));
  auto* progress = Control<QProgressDialog>(w.window(), "exportProgress");
  QTRY_COMPARE_WITH_TIMEOUT(progress->maximum(), 0, 30000);
  QVERIFY(w.window().Exports().Writing());
  progress->findChild<QPushButton*>()->click();
  QCOMPARE(w.window().StatusText(),
           QStringLiteral("The export was cancelled; no file was written"));
  QVERIFY(!w.window().Exports().Writing());
  QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void OverviewWindowTest::MenuCaptionsInBothLanguages_data() {
  QTest::addColumn<bool>("korean");
  QTest::addColumn<QStringList>("captions");
  QTest::newRow("English") << false
                           << QStringList{"Overview", "Save To CSV…", "Export Workbook (.xlsx)…",
                                          "Report…", "Print…"};
  QTest::newRow("Korean") << true
                          << QStringList{"전체 기간 보기", "CSV 파일로 저장…",
                                         "통합 문서로 내보내기(.xlsx)…", "보고서…", "인쇄…"};
}

// The Overview in the Chart menu; the CSV table, the workbook, the report and its print in
// the File menu.
void OverviewWindowTest::MenuCaptionsInBothLanguages() {
  QFETCH(bool, korean);
  QFETCH(QStringList, captions);
  Window w(korean);
  const QStringList shown{Control<QAction>(w.window(), "overviewAction")->text(),
                          Control<QAction>(w.window(), "saveCsvAction")->text(),
                          Control<QAction>(w.window(), "saveWorkbookAction")->text(),
                          Control<QAction>(w.window(), "saveReportAction")->text(),
                          Control<QAction>(w.window(), "printAction")->text()};
  QCOMPARE(shown, captions);
}

QELVO_QTEST_MAIN(OverviewWindowTest)
#include "overview_window_test.moc"
