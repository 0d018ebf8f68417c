// A whole day of recording at interval 0 in the window, on a fake clock: 86 400 samples
// through the engine into the chart and the grid. The chart never holds more than 3600
// points per series, and the grid is archived every 1500 rows.
#include <QDir>
#include <QTest>

#include "app/window_harness.h"
#include "core/settings.h"
#include "record/recording_engine.h"
#include "support/qelvo_test_main.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"

using namespace qelvo;
using namespace qelvo::test;

class RecordingDayWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ChartAndGridStaySmallForADay();
};

void RecordingDayWindowTest::ChartAndGridStaySmallForADay() {
  WindowHarness h;
  h.clock.Set(QDateTime(QDate(2024, 1, 31), QTime(0, 0, 0)));
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = 1;
  records[0].PortIndex = 0;
  records[0].TcType = kTypeK;
  records[0].ChannelType.fill(kTypeK);
  records[0].SampleIntervalMin = 0;
  QVERIFY(SaveSettingsFile(h.paths.SettingsFile, records));
  MainWindow& f = h.Start();
  f.Recording().Start();  // no port: the engine is started by hand below
  RecordingEngine& engine = f.Recording().Engine();
  engine.PortOpened();
  // 25 deg C cold junction, both channels near 25 deg C (type K, 39.0625 mV range).
  const std::string line = "63369B, 000000, 000100, 800000, 800000, 800000, 800000\r";

  constexpr int kSamples = 86'400;
  int maxPoints = 0;
  int archives = 0;
  while (engine.SampleCount() < kSamples) {
    h.clock.AdvanceMs(1000);
    engine.LineArrived(line);
    f.Recording().Tick();
    maxPoints = std::max({maxPoints, Control<LineChart>(f, "chart")->PointCount(0),
                          Control<LineChart>(f, "chart")->PointCount(1),
                          Control<LineChart>(f, "chart")->PointCount(2)});
    if (f.GridRows().ArchivePending()) {
      QCoreApplication::processEvents();
      QVERIFY(!f.GridRows().ArchivePending());
      QCOMPARE(GridOf(f)->NextRow(), 0);
      ++archives;
    }
    QVERIFY(GridOf(f)->rowCount() <= 1500);
  }
  // Between two samples at most 3599: the 3600th point is cleared within its own sample.
  QCOMPARE(maxPoints, 3599);
  QCOMPARE(Control<LineChart>(f, "chart")->PointCount(1),
           0);  // the 86 400th sample is a multiple of 3600
  QCOMPARE(archives, kSamples / 1500);
  QCOMPARE(GridOf(f)->NextRow(), kSamples % 1500);

  int files = 0;
  for (const QString& day : {QStringLiteral("20240131"), QStringLiteral("20240201")}) {
    const QDir folder(h.Path(QStringLiteral("Qelvo/") + day));
    for (const QFileInfo& archive : folder.entryInfoList({QStringLiteral("*_M.log")})) {
      QCOMPARE(archive.size(), qint64(1500 * 45));
      ++files;
    }
  }
  QCOMPARE(files, archives);
}

QELVO_QTEST_MAIN(RecordingDayWindowTest)
#include "recording_day_window_test.moc"
