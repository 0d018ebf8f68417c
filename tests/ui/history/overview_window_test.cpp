// The Chart menu's Overview in the main window, offscreen, on three days of hour files
// written into the window's data folder.
#include <QAction>
#include <QDateTimeEdit>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <vector>

#include "app/window_harness.h"
#include "app/window_overview.h"
#include "convert/readings.h"
#include "support/qelvo_test_main.h"
#include "ui/history/history_fixture.h"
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

QByteArray Settings(bool korean) {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = korean ? 0 : 1;
  records[0].TcType = kTypeK;
  return test::SettingsFileBytes(records);
}

struct Window {
  explicit Window(bool korean = false) {
    WriteAll(harness.paths.SettingsFile, Settings(korean));
    harness.Start();
  }
  MainWindow& form() { return *harness.form; }
  LineChart& chart() { return *Control<LineChart>(form(), "chart"); }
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
          const double t = At(day, hour, 0, 10) + i * kIntervalSeconds / 86400.0;
          const auto bytes = EncodeLogRecord(LogRecord{t, 100.0, Channel1(day, hour, i), 24.5, 0});
          file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
      }
    }
  }
  void WholeRange() {
    Control<QDateTimeEdit>(form(), "startDateEdit")->setDate(kFirstDay);
    Control<QDateTimeEdit>(form(), "endDateEdit")->setDate(kFirstDay.addDays(kDays - 1));
    Control<StepSpinBox>(form(), "startHourBox")->setValue(0);
    Control<StepSpinBox>(form(), "startMinuteBox")->setValue(0);
    Control<StepSpinBox>(form(), "endHourBox")->setValue(23);
    Control<StepSpinBox>(form(), "endMinuteBox")->setValue(59);
  }
  void Overview() { Control<QAction>(form(), "overviewAction")->trigger(); }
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

const QString kOverviewDone = QStringLiteral("Overview of %1 records").arg(kRecords);

}  // namespace

class OverviewWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void DrawsTheWholeRangeThinnedWithItsPeaks();
  void ZoomingInReloadsAtFullResolution();
  void CancelAndANewRequestEndTheReading();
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
  QTRY_COMPARE_WITH_TIMEOUT(w.form().StatusText(), kOverviewDone, 20000);

  LineChart& chart = w.chart();
  QCOMPARE(chart.ShownFrom(), At(kFirstDay, 0, 0));
  QCOMPARE(chart.ShownTo(), At(kFirstDay.addDays(kDays - 1), 23, 59, 59, 999));
  QVERIFY(w.form().Overview().Shown());
  QVERIFY(!w.form().Overview().FullResolutionPart());
  const int columns = chart.axisRect()->width();
  QVERIFY2(chart.PointCount(1) > 0 && chart.PointCount(1) <= 3 * columns + 2,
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
  QCOMPARE(w.form().Overview().Loading(), false);
}

// Zooming in until the shown part holds at most 10,000 records loads every record of it;
// zooming out again shows the thinned points.
void OverviewWindowTest::ZoomingInReloadsAtFullResolution() {
  Window w;
  w.WriteDays();
  w.WholeRange();
  w.Overview();
  QTRY_COMPARE_WITH_TIMEOUT(w.form().StatusText(), kOverviewDone, 20000);
  LineChart& chart = w.chart();
  w.form().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.form()));

  QTest::keyClick(&w.form(), Qt::Key_Plus, Qt::ControlModifier);  // Zoom In: 80 %, too many
  QTest::qWait(50);
  QVERIFY(!w.form().Overview().FullResolutionPart());
  QTest::keyClick(&w.form(), Qt::Key_Plus, Qt::ControlModifier);  // 64 %: 8,294 records
  QTRY_VERIFY(w.form().Overview().FullResolutionPart().has_value());
  const double from = chart.ShownFrom();
  const double to = chart.ShownTo();
  const int shown = RecordsWithin(from, to);
  QVERIFY2(shown > 5000 && shown <= 10000, qPrintable(QString::number(shown)));
  QCOMPARE(static_cast<int>(w.Channel1Within(from, to).size()), shown);

  QTest::keyClick(&w.form(), Qt::Key_Minus, Qt::ControlModifier);
  QTest::keyClick(&w.form(), Qt::Key_Minus, Qt::ControlModifier);
  QTRY_VERIFY(!w.form().Overview().FullResolutionPart().has_value());
  QVERIFY(chart.PointCount(1) <= 3 * chart.axisRect()->width() + 2);
  QVERIFY(w.form().Overview().Shown());
}

// Cancel in the progress box ends the reading and leaves the chart empty; a second request
// ends the first, and Draw Chart ends an overview.
void OverviewWindowTest::CancelAndANewRequestEndTheReading() {
  Window w;
  w.WriteDays();
  w.WholeRange();
  w.Overview();
  auto* progress = Control<QProgressDialog>(w.form(), "overviewProgress");
  QVERIFY(w.form().Overview().Loading());
  QCOMPARE(progress->minimumDuration(), WindowOverview::kProgressDelayMs);
  QVERIFY(!progress->isVisible());  // not before the reading has run 300 ms
  progress->findChild<QPushButton*>()->click();
  QCOMPARE(w.form().StatusText(), QStringLiteral("The overview was cancelled"));
  QVERIFY(!w.form().Overview().Loading());
  QTest::qWait(50);
  QCOMPARE(w.chart().PointCount(1), 0);
  QVERIFY(w.form().findChild<QProgressDialog*>(QStringLiteral("overviewProgress")) == nullptr);

  w.Overview();
  w.Overview();
  QCOMPARE(w.form().findChildren<QProgressDialog*>(QStringLiteral("overviewProgress")).size(), 1);
  QTRY_COMPARE_WITH_TIMEOUT(w.form().StatusText(), kOverviewDone, 20000);

  QTest::mouseClick(Control<QPushButton>(w.form(), "drawButton"), Qt::LeftButton);
  QVERIFY(!w.form().Overview().Shown());
  QCOMPARE(w.chart().PointCount(1), 10000);  // Draw Chart's own draw
}

void OverviewWindowTest::MenuCaptionsInBothLanguages_data() {
  QTest::addColumn<bool>("korean");
  QTest::addColumn<QStringList>("captions");
  QTest::newRow("English") << false << QStringList{"Overview", "Save To CSV…", "Report…", "Print…"};
  QTest::newRow("Korean") << true
                          << QStringList{"전체 기간 보기", "CSV 파일로 저장…", "보고서…", "인쇄…"};
}

// The Overview in the Chart menu; the CSV table, the report and its print in the File menu.
void OverviewWindowTest::MenuCaptionsInBothLanguages() {
  QFETCH(bool, korean);
  QFETCH(QStringList, captions);
  Window w(korean);
  const QStringList shown{Control<QAction>(w.form(), "overviewAction")->text(),
                          Control<QAction>(w.form(), "saveCsvAction")->text(),
                          Control<QAction>(w.form(), "saveReportAction")->text(),
                          Control<QAction>(w.form(), "printAction")->text()};
  QCOMPARE(shown, captions);
}

QELVO_QTEST_MAIN(OverviewWindowTest)
#include "overview_window_test.moc"
