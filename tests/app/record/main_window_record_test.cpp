// Recording in the main window offscreen: Start and Stop in their states, the logger
// simulator on a real pseudo-terminal, the grid with its marks and archive, the Chart menu
// and the title edits.
#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/window_harness.h"
#include "core/cp949.h"
#include "core/datetime.h"
#include "core/number_text.h"
#include "core/numbers.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "link/acquisition_port.h"
#include "record/log_format.h"
#include "record/log_reader.h"
#include "record/log_store.h"
#include "record/range_statistics.h"
#include "record/recording_engine.h"
#include "support/logger_simulator.h"
#include "support/on_screen.h"
#include "support/process_helpers.h"
#include "support/qelvo_test_main.h"
#include "ui/chart_statistics_panel.h"
#include "ui/grid_format.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/live_grid.h"
#include "ui/widgets.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

// Record 0 in English, type K, one sample per line, on COM7.
SettingsRecords Record(int portIndex) {
  SettingsRecords records;
  ApplyDefaults(records);
  LoggerSettings& r = records[0];
  r.English = 1;
  r.PortIndex = portIndex;
  r.TcType = kTypeK;
  r.ChannelType.fill(kTypeK);
  r.SampleIntervalMin = 0;
  r.YAxisMin = 0;
  r.YAxisMax = 120;
  return records;
}

// What the error log holds ("" without one).
QString ErrorLog(const WindowHarness& h) { return QString::fromUtf8(ReadAll(h.paths.ErrorLog)); }

// One line a second from the logger into a recording started without a port, until the
// engine takes a sample; channel 1's count is `count1`. False when no sample came.
bool TakeSample(WindowHarness& h, MainWindow& f, int count1) {
  RecordingEngine& engine = f.Recording().Engine();
  const int before = engine.SampleCount();
  for (int tick = 0; tick < 3601 && engine.SampleCount() == before; ++tick) {
    h.clock.AdvanceMs(1000);
    engine.LineArrived(FormatC("63369B, 000000, %06X, 800000, 800000, 800000, 800000\r", count1));
    f.Recording().Tick();
  }
  return engine.SampleCount() == before + 1;
}

}  // namespace

class MainWindowRecordTest : public QObject {
  Q_OBJECT

 private slots:
  void StartWithoutPortWritesTheHeaderAndStopAsksNothing();
  void PortThatFailsToOpenIsAMessageAndNothingStarts();
  void RecordsFromTheSimulatorAndStops();
  void SixShownChannelsAreSixSeriesOfTheRecording();
  void CsvExportOfTheLiveChartIsTheCliDumpOfItsHourFile();
  void StopAnsweredNoKeepsRecordingWithButtonsFree();
  void PortLostWhileRecordingIsRetriedUntilStop();
  void DataFolderHeldByAnotherRecorderRefusesStart();
  void FolderInTheLockPlaceIsNamedInTheErrorLog();
  void LockTakenByAnotherRecorderStopsTheRecording();
  void GridRowsAndTheirMarks();
  void LiveGridOnTheScreenIsAWholePaintAtEveryRow();
  void LiveGridTimeHasSecondsBelowAMinute_data();
  void LiveGridTimeHasSecondsBelowAMinute();
  void GridArchiveOfOneSecondSamplesKeepsHourAndMinute();
  void StartAfterDrawChartRecordsIntoALiveGrid_data();
  void StartAfterDrawChartRecordsIntoALiveGrid();
  void GridArchiveAfterFifteenHundredRows();
  void GridArchiveThatCannotBeWrittenKeepsTheRows();
  void RangeMenu_data();
  void RangeMenu();
  void TitleMenuAndEdits();
  void HistoryModeKeepsTitlesOutOfTheSettings();
  void TitleEditMarksTheLogHeaderOnlyWhenAFileExists();
  void LiveSamplesKeepTheUsersViewUntilFitAllOrReset_data();
  void LiveSamplesKeepTheUsersViewUntilFitAllOrReset();

 private:
  MainWindow& Open(WindowHarness& h, int portIndex = 0) {
    const SettingsRecords records = Record(portIndex);
    if (!SaveSettingsFile(h.paths.SettingsFile, records)) {
      qFatal("cannot write the settings fixture");
    }
    return h.Start();
  }
};

void MainWindowRecordTest::StartWithoutPortWritesTheHeaderAndStopAsksNothing() {
  WindowHarness h;
  MainWindow& f = Open(h, 0);
  f.Recording().Start();
  QVERIFY(h.asker.Boxes.empty());
  QVERIFY(!Control<QPushButton>(f, "startButton")->isEnabled());
  QVERIFY(!Control<QPushButton>(f, "drawButton")->isEnabled());
  QVERIFY(!f.Recording().Session().SamplingTimer().isActive());
  QVERIFY(Control<QLabel>(f, "redLampLit")->isVisible());
  const QString log = h.Path(QStringLiteral("Qelvo/20240131/14.TLG"));
  QCOMPARE(f.Recording().Engine().LogFilePath(), log);
  QCOMPARE(QFileInfo(log).size(), qint64(501));
  QCOMPARE(f.StatusText(), QStringLiteral("2024-01-31 14:03:09, Recording Start. "));
  QCOMPARE(Control<StepSpinBox>(f, "startHourBox")->value(), 14);
  QCOMPARE(Control<StepSpinBox>(f, "startMinuteBox")->value(), 3);

  f.Recording().Stop();
  QVERIFY(h.asker.Boxes.empty());
  QVERIFY(Control<QPushButton>(f, "startButton")->isEnabled());
  QVERIFY(Control<QPushButton>(f, "drawButton")->isEnabled());
  for (QLabel* image : {Control<QLabel>(f, "redLampLit"), Control<QLabel>(f, "redLampDark"),
                        Control<QLabel>(f, "greenLampLit"), Control<QLabel>(f, "greenLampDark")}) {
    QVERIFY(!image->isVisible());
  }
}

void MainWindowRecordTest::PortThatFailsToOpenIsAMessageAndNothingStarts() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.PortMap, "COM5=/dev/qelvo-no-such-device\n"));
  MainWindow& f = Open(h, 5);
  f.Recording().Start();
  QCOMPARE(int(h.asker.Boxes.size()), 1);
  QCOMPARE(h.asker.Boxes[0].kind, QStringLiteral("inform"));
  QCOMPARE(h.asker.Boxes[0].text, QStringLiteral("Failed in DAQ1 Port Open"));
  QVERIFY(!f.Recording().PortOpen());
  QVERIFY(!f.Recording().Session().SamplingTimer().isActive());
  // A failed start is not a running recording: no lamp, no "Recording Start", buttons free.
  for (QLabel* image : {Control<QLabel>(f, "redLampLit"), Control<QLabel>(f, "redLampDark"),
                        Control<QLabel>(f, "greenLampLit"), Control<QLabel>(f, "greenLampDark")}) {
    QVERIFY(!image->isVisible());
  }
  QCOMPARE(f.StatusText(), QStringLiteral("Failed in DAQ1 Port Open"));
  QVERIFY(Control<QPushButton>(f, "startButton")->isEnabled());
  QVERIFY(Control<QPushButton>(f, "drawButton")->isEnabled());
  QVERIFY(ErrorLog(h).contains(QStringLiteral("qelvo-no-such-device")));
}

// The simulated logger on a pseudo-terminal, entered as COM7 in the window's port map.
class Simulator {
 public:
  explicit Simulator(const WindowHarness& h)
      : logger({QStringLiteral("--ranges"), QStringLiteral("0,6,6,6,6,6,6"),
                QStringLiteral("--channel"), QStringLiteral("1=100"), QStringLiteral("--channel"),
                QStringLiteral("2=-5")},
               SimulatorPlace{.port = QStringLiteral("COM7"),
                              .portMap = h.paths.PortMap,
                              .logFile = h.Path(QStringLiteral("sim.err"))}),
        ready(!logger.Device().isEmpty()) {}
  QString Heard() { return QString::fromUtf8(logger.Log()); }

  LoggerSimulator logger;
  bool ready = false;
};

void MainWindowRecordTest::RecordsFromTheSimulatorAndStops() {
  WindowHarness h;
  Simulator sim(h);
  QVERIFY(sim.ready);
  MainWindow& f = Open(h, 7);
  // The fake clock moves with the sampling timer, one second a tick.
  connect(&f.Recording().Session().SamplingTimer(), &QTimer::timeout, &f,
          [&h] { h.clock.AdvanceMs(1000); });
  int flips = 0;
  connect(&f.Recording().Port(), &AcquisitionPort::lineAccepted, &f, [&flips] { ++flips; });

  QElapsedTimer opened;
  opened.start();
  f.Recording().Start();
  QVERIFY(h.asker.Boxes.empty());
  QVERIFY(f.Recording().PortOpen());
  QVERIFY(f.Recording().Session().SamplingTimer().isActive());
  QCOMPARE(f.Recording().Engine().Countdown(), 3);
  QTRY_VERIFY_WITH_TIMEOUT(f.Recording().Engine().SampleCount() >= 1, 8000);
  QVERIFY2(opened.elapsed() >= 2500, "the first sample comes 3 ticks after the port opened");
  QTRY_VERIFY_WITH_TIMEOUT(f.Recording().Engine().SampleCount() >= 3, 8000);
  QVERIFY(flips >= 3);

  // The files, the grid and the chart hold the same samples.
  const int n = f.Recording().Engine().SampleCount();
  const std::optional<ParsedLogFile> file = ReadLogFile(f.Recording().Engine().LogFilePath());
  QVERIFY(file && file->header);
  QCOMPARE(int(file->records.size()), n);
  QCOMPARE(GetText(file->header->ChannelTitle[1]), GetText(f.Settings()[0].ChannelTitle[1]));
  for (const LogRecord& r : file->records) {
    QVERIFY(qAbs(r.StoredValue(1) - 100.0) < 0.2);
    QVERIFY(qAbs(r.StoredValue(2) + 5.0) < 0.2);
    QCOMPARE(r.HighAlarm, f.Settings()[0].HighAlarm[1]);
  }
  QCOMPARE(Control<LineChart>(f, "chart")->PointCount(1), n);
  QCOMPARE(Control<LineChart>(f, "chart")->PointY(2, 0), file->records[0].StoredValue(2));
  QCOMPARE(Control<LineChart>(f, "chart")->PointX(1, n - 1), file->records[n - 1].Time);
  QCOMPARE(GridOf(f)->NextRow(), n);
  QCOMPARE(GridOf(f)->Cell(0, 1), QFormatC("%9.1f", file->records[0].StoredValue(1)));
  QCOMPARE(GridOf(f)->Cell(0, 2), QFormatC("%9.1f", file->records[0].StoredValue(2)));
  const QString heard = sim.Heard();
  QVERIFY2(heard.indexOf(QStringLiteral("DK")) >= 0, qPrintable(heard));
  QVERIFY2(!heard.contains(QStringLiteral("DK\nD0")), qPrintable(heard));
  // The status bar's recording panel: elapsed time, samples written, the last sample's time.
  QLabel* progress = Control<QLabel>(f, "recordingStatus");
  QVERIFY(progress->isVisible());
  const QString lastTime =
      FromDateTimeValue(file->records[n - 1].Time).toString(QStringLiteral("hh:mm:ss"));
  QVERIFY2(progress->text().startsWith(QStringLiteral("recording 0:00:")),
           qPrintable(progress->text()));
  QVERIFY2(progress->text().endsWith(
               QStringLiteral(" · %1 samples written · last %2").arg(n).arg(lastTime)),
           qPrintable(progress->text()));

  // Stop asks, stops the timer, closes the port and presets the end of the history range.
  h.asker.Answers.push_back(true);
  h.clock.Set(QDateTime(QDate(2024, 1, 31), QTime(15, 7, 0)));
  f.Recording().Stop();
  QCOMPARE(h.asker.Boxes.back().kind, QStringLiteral("yesno"));
  QCOMPARE(h.asker.Boxes.back().text, QStringLiteral("Recording Stop?"));
  QVERIFY(!f.Recording().Session().SamplingTimer().isActive());
  QVERIFY(!f.Recording().PortOpen());
  QCOMPARE(f.StatusText(), QStringLiteral("2024-01-31 15:07:00, Recording End. "));
  QCOMPARE(Control<StepSpinBox>(f, "endHourBox")->value(), 15);
  QCOMPARE(Control<StepSpinBox>(f, "endMinuteBox")->value(), 7);
  QVERIFY(Control<QPushButton>(f, "startButton")->isEnabled());
  QVERIFY(!Control<QLabel>(f, "redLampLit")->isVisible() &&
          !Control<QLabel>(f, "redLampDark")->isVisible());
  QVERIFY(!Control<QLabel>(f, "recordingStatus")->isVisible());
}

// All six channels shown (preferences.conf): a recording against the simulator draws a
// series per channel with the values stored (the chart's before the cut to one decimal),
// channel 5 (no reading) as gaps; the statistics of channels 3 to 6 are the stored records'.
void MainWindowRecordTest::SixShownChannelsAreSixSeriesOfTheRecording() {
  WindowHarness h;
  LoggerSimulator logger(
      {QStringLiteral("--ranges"), QStringLiteral("0,6,6,6,6,6,6"), QStringLiteral("--channel"),
       QStringLiteral("1=100"), QStringLiteral("--channel"), QStringLiteral("2=-5"),
       QStringLiteral("--channel"), QStringLiteral("3=40"), QStringLiteral("--channel"),
       QStringLiteral("4=55"), QStringLiteral("--channel"), QStringLiteral("5=none"),
       QStringLiteral("--channel"), QStringLiteral("6=70")},
      SimulatorPlace{.port = QStringLiteral("COM7"),
                     .portMap = h.paths.PortMap,
                     .logFile = h.Path(QStringLiteral("sim.err"))});
  QVERIFY(!logger.Device().isEmpty());
  QVERIFY(WriteAll(PreferencesFilePath(h.paths.SettingsFile),
                   "ch3.shown=on\nch4.shown=on\nch5.shown=on\nch6.shown=on\n"));
  MainWindow& f = Open(h, 7);
  connect(&f.Recording().Session().SamplingTimer(), &QTimer::timeout, &f,
          [&h] { h.clock.AdvanceMs(1000); });
  f.Recording().Start();
  QTRY_VERIFY_WITH_TIMEOUT(f.Recording().Engine().SampleCount() >= 3, 12000);
  h.asker.Answers.push_back(true);
  f.Recording().Stop();

  const std::optional<ParsedLogFile> file = ReadLogFile(f.Recording().Engine().LogFilePath());
  QVERIFY(file && file->records.size() >= 3);
  auto& chart = *Control<LineChart>(f, "chart");
  QCOMPARE(chart.ShownChannels(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  QCOMPARE(chart.legend->itemCount(), 7);
  for (int channel = 1; channel <= 6; ++channel) {
    QVERIFY(chart.SeriesDrawn(channel));
    const std::vector<double> drawn = chart.PointsY(channel);
    QCOMPARE(drawn.size(), file->records.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const double stored = file->records[i].PlotValue(channel);
      QVERIFY2(
          stored == InvalidReading ? drawn[i] == InvalidReading : qAbs(drawn[i] - stored) < 0.1,
          qPrintable(QStringLiteral("channel %1: %2 drawn, %3 stored")
                         .arg(channel)
                         .arg(drawn[i])
                         .arg(stored)));
    }
  }
  for (const auto& [channel, value] : {std::pair{3, 40.0}, {4, 55.0}, {6, 70.0}}) {
    QVERIFY2(qAbs(chart.PointY(channel, 0) - value) < 0.2, qPrintable(QString::number(channel)));
  }
  QCOMPARE(chart.PointY(5, 0), InvalidReading);

  auto& panel = *Control<ChartStatisticsPanel>(f, "statisticsPanel");
  RecordStatistics expected(StatisticsChannelsOf(std::vector<int>{3, 4, 5, 6}, panel.Limits()));
  expected.Add(file->records);
  for (int channel = 3; channel <= 6; ++channel) {
    const ChannelStatistics shown = panel.ShownStatistics(channel);
    const ChannelStatistics want = expected.Channel(channel);
    QCOMPARE(shown.samples, static_cast<std::int64_t>(file->records.size()));
    QCOMPARE(shown.noReading, want.noReading);
    QCOMPARE(shown.mean.has_value(), want.mean.has_value());
    if (want.mean) {
      QVERIFY(qAbs(*shown.mean - *want.mean) < 0.1);
      QVERIFY(qAbs(shown.minimum->value - want.minimum->value) < 0.1);
      QVERIFY(qAbs(shown.maximum->value - want.maximum->value) < 0.1);
    }
  }
  QCOMPARE(expected.Channel(5).Readings(), 0);
}

void MainWindowRecordTest::StopAnsweredNoKeepsRecordingWithButtonsFree() {
  WindowHarness h;
  Simulator sim(h);
  QVERIFY(sim.ready);
  MainWindow& f = Open(h, 7);
  f.Recording().Start();
  QVERIFY(f.Recording().PortOpen());
  h.asker.Answers.push_back(false);
  f.Recording().Stop();
  QVERIFY(f.Recording().Session().SamplingTimer().isActive());
  QVERIFY(f.Recording().PortOpen());
  QVERIFY(Control<QPushButton>(f, "startButton")->isEnabled());
  QVERIFY(Control<QPushButton>(f, "drawButton")->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(f.Recording().Engine().SampleCount() >= 1, 8000);
  f.Recording().ClosePort();
}

// The logger hangs up during a recording: the window says so and retries, Stop still asks
// (the recording runs), and after Stop nothing is reopened, not even a logger that is back.
void MainWindowRecordTest::PortLostWhileRecordingIsRetriedUntilStop() {
  WindowHarness h;
  auto sim = std::make_unique<Simulator>(h);
  QVERIFY(sim->ready);
  MainWindow& f = Open(h, 7);
  f.Recording().Start();
  QVERIFY(f.Recording().PortOpen());
  QTRY_VERIFY_WITH_TIMEOUT(f.Recording().Engine().SampleCount() >= 1, 8000);

  sim.reset();  // the simulator quits: its pseudo-terminal goes away
  QTRY_VERIFY_WITH_TIMEOUT(f.Recording().Engine().Reconnecting(), 5000);
  QCOMPARE(f.StatusText(), QStringLiteral("DAQ1 Port closed"));
  QVERIFY(!f.Recording().PortOpen());
  QVERIFY(f.Recording().Session().SamplingTimer().isActive());
  QVERIFY(!Control<QPushButton>(f, "startButton")->isEnabled());

  h.asker.Answers.push_back(true);
  f.Recording().Stop();
  QCOMPARE(h.asker.Boxes.back().text, QStringLiteral("Recording Stop?"));
  QVERIFY(!f.Recording().Engine().Reconnecting());
  QVERIFY(!f.Recording().Session().SamplingTimer().isActive());
  QVERIFY(f.StatusText().endsWith(QStringLiteral(", Recording End. ")));
  QVERIFY(Control<QPushButton>(f, "startButton")->isEnabled());

  // The logger is back under the same name: the stopped recording does not take it.
  Simulator back(h);
  QVERIFY(back.ready);
  // Reconnecting is counted in ticks of the sampling timer, which stopped (above): what is
  // under way is delivered, and nothing opens the port again.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QVERIFY(!f.Recording().Session().SamplingTimer().isActive());
  QVERIFY(!f.Recording().Engine().Reconnecting());
  QVERIFY2(!back.Heard().contains(QStringLiteral("DK")), qPrintable(back.Heard()));
  QVERIFY(!f.Recording().PortOpen());
  QVERIFY(f.StatusText().endsWith(QStringLiteral(", Recording End. ")));
}

// Another recorder holds the data folder: Start says so and writes nothing.
void MainWindowRecordTest::DataFolderHeldByAnotherRecorderRefusesStart() {
  WindowHarness h;
  MainWindow& f = Open(h, 0);
  QVERIFY(QDir().mkpath(h.Path(QStringLiteral("Qelvo"))));
  QLockFile other(h.Path(QStringLiteral("Qelvo/qelvo-recording.lock")));
  QVERIFY(other.tryLock(0));
  f.Recording().Start();
  QCOMPARE(int(h.asker.Boxes.size()), 1);
  QVERIFY2(h.asker.Boxes[0].text.startsWith(
               QStringLiteral("Another recorder is writing into the data folder ") +
               h.Path(QStringLiteral("Qelvo"))),
           qPrintable(h.asker.Boxes[0].text));
  QCOMPARE(f.StatusText(), h.asker.Boxes[0].text);
  QVERIFY(!QFileInfo::exists(h.Path(QStringLiteral("Qelvo/20240131/14.TLG"))));
  QVERIFY(Control<QPushButton>(f, "startButton")->isEnabled());
  QVERIFY(Control<QPushButton>(f, "drawButton")->isEnabled());
  QVERIFY(!Control<QLabel>(f, "redLampLit")->isVisible());

  // Free again: Start goes on as usual.
  other.unlock();
  f.Recording().Start();
  QCOMPARE(int(h.asker.Boxes.size()), 1);
  QCOMPARE(QFileInfo(h.Path(QStringLiteral("Qelvo/20240131/14.TLG"))).size(), qint64(501));
}

// A folder where the lock file belongs: the window records all the same (as it does into a
// folder it cannot lock), and the error log names the lock, not the data folder.
void MainWindowRecordTest::FolderInTheLockPlaceIsNamedInTheErrorLog() {
  WindowHarness h;
  MainWindow& f = Open(h, 0);
  const QString lock = h.Path(QStringLiteral("Qelvo/qelvo-recording.lock"));
  QVERIFY(QDir().mkpath(lock));
  f.Recording().Start();
  QCOMPARE(int(h.asker.Boxes.size()), 0);
  QVERIFY2(ErrorLog(h).contains(QStringLiteral("Cannot make the lock file ") + lock +
                                QStringLiteral(": a folder of that name is in its place")),
           qPrintable(ErrorLog(h)));
  QVERIFY(!ErrorLog(h).contains(QStringLiteral("Cannot write into the data folder")));
  QCOMPARE(QFileInfo(h.Path(QStringLiteral("Qelvo/20240131/14.TLG"))).size(), qint64(501));
  QVERIFY(QFileInfo(lock).isDir());
}

// The lock file is replaced under a running recording by one of another live recorder (what
// `rm` of the folder's files and a second recorder starting leave): the window stops writing
// at its next tick, says why in the status line and the error log, and shows it stopped.
void MainWindowRecordTest::LockTakenByAnotherRecorderStopsTheRecording() {
  WindowHarness h;
  Simulator sim(h);
  QVERIFY(sim.ready);
  MainWindow& f = Open(h, 7);
  f.Recording().Start();
  QTRY_VERIFY_WITH_TIMEOUT(f.Recording().Engine().SampleCount() >= 1, 8000);
  QVERIFY(Control<QLabel>(f, "redLampLit")->isVisible() ||
          Control<QLabel>(f, "redLampDark")->isVisible());
  QVERIFY(!Control<QPushButton>(f, "startButton")->isEnabled());

  // The other recorder: a live process of another program that holds the flock of its lock
  // file, as every recorder does, and names itself in it; the file takes the place of ours in
  // one step (the window never sees the folder without a lock). A lock that only names a live
  // process, with nobody holding its flock, is no recorder's (the window takes it over).
  const QString lock = h.Path(QStringLiteral("Qelvo/qelvo-recording.lock"));
  const QString fresh = lock + QStringLiteral(".new");
  QVERIFY(WriteAll(fresh, QByteArray()));
  QProcess other;
  other.start(QStringLiteral("flock"),
              {QStringLiteral("--no-fork"), fresh, QStringLiteral("sleep"), QStringLiteral("60")});
  QVERIFY(other.waitForStarted());
  const auto flockHeld = [&fresh] {
    const int fd = ::open(QFile::encodeName(fresh).constData(), O_RDONLY | O_CLOEXEC);
    const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (fd >= 0) {
      ::close(fd);
    }
    return held;
  };
  QTRY_VERIFY_WITH_TIMEOUT(flockHeld(), 5000);
  const QByteArray holder = QByteArray::number(other.processId()) + "\nsleep\n" +
                            QSysInfo::machineHostName().toUtf8() + '\n';
  QVERIFY(WriteAll(fresh, holder));  // in place: the same file, its flock still held
  h.clock.Set(QDateTime(QDate(2024, 1, 31), QTime(14, 41, 0)));  // the same hour file
  QVERIFY(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(lock).constData()) == 0);

  QTRY_VERIFY_WITH_TIMEOUT(!f.Recording().Session().SamplingTimer().isActive(), 4000);
  const QString stopped = QStringLiteral(
                              "Recording stopped. Another recorder is writing into "
                              "the data folder %1 (process %2, sleep)")
                              .arg(h.Path(QStringLiteral("Qelvo")))
                              .arg(other.processId());
  QCOMPARE(f.StatusText(), stopped);
  QVERIFY2(ErrorLog(h).contains(stopped), qPrintable(ErrorLog(h)));
  QVERIFY(!f.Recording().PortOpen());
  for (QLabel* image : {Control<QLabel>(f, "redLampLit"), Control<QLabel>(f, "redLampDark"),
                        Control<QLabel>(f, "greenLampLit"), Control<QLabel>(f, "greenLampDark")}) {
    QVERIFY(!image->isVisible());
  }
  QVERIFY(!Control<QLabel>(f, "recordingStatus")->isVisible());
  QVERIFY(Control<QPushButton>(f, "startButton")->isEnabled());
  QVERIFY(Control<QPushButton>(f, "drawButton")->isEnabled());
  // The end of the history range is the stop, as after Stop.
  QCOMPARE(Control<StepSpinBox>(f, "endHourBox")->value(), 14);
  QCOMPARE(Control<StepSpinBox>(f, "endMinuteBox")->value(), 41);
  // The other recorder's lock stays, and nothing more is written.
  QCOMPARE(ReadAll(lock), holder);
  const qint64 written = QFileInfo(f.Recording().Engine().LogFilePath()).size();
  QCOMPARE(written, 501 + 64 * qint64(f.Recording().Engine().SampleCount()));
  // Stop has nothing left to ask about.
  f.Recording().Stop();
  QVERIFY(h.asker.Boxes.empty());
  QCOMPARE(ReadAll(lock), holder);
  other.kill();
  other.waitForFinished();
}

void MainWindowRecordTest::GridRowsAndTheirMarks() {
  WindowHarness h;
  MainWindow& f = Open(h);
  const QDateTime t(QDate(2024, 1, 31), QTime(7, 5, 30));
  f.GridRows().AppendGridRow(t, 23.4, -5.0);
  QCOMPARE(GridOf(f)->rowCount(), 1);
  QCOMPARE(GridOf(f)->Cell(0, 0), QStringLiteral("    07:05"));
  QCOMPARE(GridOf(f)->Cell(0, 1), QStringLiteral("     23.4"));
  QCOMPARE(GridOf(f)->Cell(0, 2), QStringLiteral("     -5.0"));
  f.GridRows().AppendGridRow(t, 1.0, 2.0);
  QCOMPARE(GridOf(f)->rowCount(), 2);
  QCOMPARE(Control<QTableView>(f, "sampleGrid")->currentIndex().row(), 1);

  // Marks beyond the 1500 data rows of a full live grid (history mode, a hidden grid) are kept.
  f.GridRows().SetHistoryMode(true);
  for (int i = 0; i < 1600; ++i) {
    f.GridRows().AppendGridRow(t, 0.0, 0.0);
  }
  f.GridRows().SetRowAlarmMark(1600, true);
  QVERIFY(f.GridRows().RowAlarmMark(1600));
  QVERIFY(!f.GridRows().RowAlarmMark(5000));
  QCoreApplication::processEvents();
  QCOMPARE(GridOf(f)->rowCount(), 1602);  // no archive in history mode
  f.ResetGrid();
  QVERIFY(!f.GridRows().RowAlarmMark(1600));
  QCOMPARE(GridOf(f)->NextRow(), 0);
  QVERIFY(f.GridRows().HistoryMode());
}

// The window's grid, whose height cuts its last row, fed one sample at a time until it has
// scrolled many times: at every row the screen shows what a whole paint of the grid would.
void MainWindowRecordTest::LiveGridOnTheScreenIsAWholePaintAtEveryRow() {
  WindowHarness h;
  MainWindow& f = Open(h);
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  f.Recording().Start();  // no port: the engine is given its lines here
  f.Recording().Engine().PortOpened();
  QTableView& view = *Control<QTableView>(f, "sampleGrid");
  if (OnScreen(view).isNull()) {
    QSKIP("the platform gives no pixels of a window's screen");
  }
  const int shownRows = view.viewport()->height() / kGridRowHeight;
  QVERIFY(shownRows > 10);
  for (int row = 0; row < shownRows + 20; ++row) {
    QVERIFY(TakeSample(h, f, 0x100 + 0x40 * row));  // no two rows read the same
    QCOMPARE(GridOf(f)->NextRow(), row + 1);
    QCoreApplication::processEvents();
    const QImage shown = OnScreen(view);
    const QImage whole = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY2(shown == whole,
             qPrintable(QStringLiteral("after row %1 of %2 shown rows").arg(row).arg(shownRows)));
  }
}

// The live grid shows a sample's seconds where samples come more often than once a minute
// (an interval of 0 samples every second): else a minute's sixty rows would read the same.
void MainWindowRecordTest::LiveGridTimeHasSecondsBelowAMinute_data() {
  QTest::addColumn<int>("intervalMin");
  QTest::addColumn<bool>("korean");
  QTest::addColumn<QStringList>("times");  // of the first three rows
  const QStringList seconds{" 14:03:12", " 14:03:13", " 14:03:14"};
  QTest::newRow("every second") << 0 << false << seconds;
  QTest::newRow("every second, Korean") << 0 << true << seconds;
  QTest::newRow("every minute") << 1 << false << QStringList{"    14:03", "    14:04", "    14:05"};
  QTest::newRow("every 2 minutes")
      << 2 << true << QStringList{"    14:03", "    14:05", "    14:07"};
}

void MainWindowRecordTest::LiveGridTimeHasSecondsBelowAMinute() {
  QFETCH(int, intervalMin);
  QFETCH(bool, korean);
  QFETCH(QStringList, times);
  WindowHarness h;
  SettingsRecords records = Record(0);
  records[0].SampleIntervalMin = intervalMin;
  records[0].English = korean ? 0 : 1;
  QVERIFY(SaveSettingsFile(h.paths.SettingsFile, records));
  MainWindow& f = h.Start();
  f.Recording().Start();  // no port: the engine is given its lines here
  f.Recording().Engine().PortOpened();
  QStringList shown;
  for (int row = 0; row < times.size(); ++row) {
    QVERIFY(TakeSample(h, f, 0x100));
    shown << GridOf(f)->Cell(row, 0);
  }
  QCOMPARE(shown, times);
}

// A grid of one-second samples is archived as before: the archive's time is hour and minute.
void MainWindowRecordTest::GridArchiveOfOneSecondSamplesKeepsHourAndMinute() {
  WindowHarness h;
  MainWindow& f = Open(h);
  f.Recording().Start();  // no port: the engine is given its lines here
  f.Recording().Engine().PortOpened();
  QStringList cells;
  for (int row = 0; row < kGridArchiveRows; ++row) {
    QVERIFY(TakeSample(h, f, 0x100));
    cells << GridOf(f)->Cell(row, 0);
  }
  QVERIFY(f.GridRows().ArchivePending());
  QCoreApplication::processEvents();
  QCOMPARE(GridOf(f)->NextRow(), 0);
  const QByteArray bytes = ReadAll(h.Path(QStringLiteral("Qelvo/20240131/C142811_M.log")));
  QCOMPARE(bytes.size(), kGridArchiveRows * 45);
  QCOMPARE(cells.first(), QStringLiteral(" 14:03:12"));
  for (int row = 0; row < kGridArchiveRows; ++row) {
    const QByteArray time = QByteArray(15, ' ') + cells[row].mid(1, 5).toLatin1();
    QCOMPARE(bytes.mid(row * 45, 20), time);
  }
}

// Draw Chart shows stored history in the grid (no red marks, no archive); Start after it,
// whether the draw had ended or Start ends it, records into a live grid again: a sample past
// channel 1's high limit shows its value red on the screen, and 1500 rows are archived.
void MainWindowRecordTest::StartAfterDrawChartRecordsIntoALiveGrid_data() {
  QTest::addColumn<bool>("duringTheDraw");
  QTest::newRow("after the draw") << false;
  QTest::newRow("during the draw") << true;
}

void MainWindowRecordTest::StartAfterDrawChartRecordsIntoALiveGrid() {
  QFETCH(bool, duringTheDraw);
  WindowHarness h;
  SettingsRecords records = Record(0);  // no port: the engine is given its lines here
  records[0].HighAlarm[1] = 20.0;       // the logger's 24.9 deg C is past it
  QVERIFY(SaveSettingsFile(h.paths.SettingsFile, records));
  MainWindow& f = h.Start();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  // 3000 stored records of 13:00: the draw lets the event loop run after each 1500.
  const QString hour = DayFolderPath(h.Path(QStringLiteral("Qelvo")), QDate(2024, 1, 31));
  QVERIFY(QDir().mkpath(hour));
  QVERIFY(WriteLogHeader(hour + QStringLiteral("/13.TLG"), LogHeader{}));
  for (int s = 0; s < 3000; ++s) {
    const double t = ToDateTimeValue(QDateTime(QDate(2024, 1, 31), QTime(13, 0)).addSecs(s));
    QVERIFY(AppendLogRecord(hour + QStringLiteral("/13.TLG"),
                            TwoChannelLogRecord(t, 20.0, 30.0, 1, 2)));
  }
  Control<StepSpinBox>(f, "startHourBox")->setValue(13);
  Control<StepSpinBox>(f, "startMinuteBox")->setValue(0);
  Control<StepSpinBox>(f, "endHourBox")->setValue(13);
  Control<StepSpinBox>(f, "endMinuteBox")->setValue(59);
  QPushButton& start = *Control<QPushButton>(f, "startButton");
  bool startedInTheDraw = false;
  if (duringTheDraw) {
    QTimer::singleShot(0, &f, [&] {
      startedInTheDraw = f.History().DrawRunning();
      QTest::mouseClick(&start, Qt::LeftButton);
    });
  }
  QTest::mouseClick(Control<QPushButton>(f, "drawButton"), Qt::LeftButton);
  if (duringTheDraw) {
    QVERIFY(startedInTheDraw);
  } else {
    QCOMPARE(GridOf(f)->rowCount(), 3000);
    QVERIFY(f.GridRows().HistoryMode());
    QTest::mouseClick(&start, Qt::LeftButton);
  }
  QVERIFY(!f.History().DrawRunning());
  QVERIFY(!start.isEnabled());  // recording
  f.Recording().Engine().PortOpened();

  // The first sample is past the limit: its channel-1 cell is drawn red.
  QVERIFY(TakeSample(h, f, 0x100));
  QCOMPARE(GridOf(f)->NextRow(), 1);
  QCoreApplication::processEvents();
  QTableView& view = *Control<QTableView>(f, "sampleGrid");
  const QImage shown = OnScreen(view);
  if (!shown.isNull()) {
    const QRect cell = view.visualRect(GridOf(f)->index(0, 1))
                           .translated(view.viewport()->mapTo(&view, QPoint(0, 0)));
    int red = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
      for (int x = cell.left(); x <= cell.right(); ++x) {
        const QRgb pixel = shown.pixel(x, y);
        red += qRed(pixel) > 200 && qGreen(pixel) < 100 && qBlue(pixel) < 100 ? 1 : 0;
      }
    }
    QVERIFY2(red > 20, qPrintable(QStringLiteral("%1 red pixels").arg(red)));
  }
  // 1500 rows: the grid's archive empties it.
  for (int row = 1; row < kGridArchiveRows; ++row) {
    QVERIFY(TakeSample(h, f, 0x100));
  }
  QVERIFY(f.GridRows().ArchivePending());
  QCoreApplication::processEvents();
  QCOMPARE(GridOf(f)->NextRow(), 0);
  QVERIFY(f.StatusText().endsWith(QStringLiteral("_M.log is saved !!!!")));
}

void MainWindowRecordTest::GridArchiveAfterFifteenHundredRows() {
  WindowHarness h;
  MainWindow& f = Open(h);
  Control<QTabWidget>(f, "pages")
      ->setCurrentIndex(1);  // a grid that is not painted is archived all the same
  const QDateTime t(QDate(2024, 1, 31), QTime(7, 5, 0));
  for (int i = 0; i < 1499; ++i) {
    f.GridRows().AppendGridRow(t, 23.4, -5.0);
  }
  QVERIFY(!f.GridRows().ArchivePending());
  f.GridRows().AppendGridRow(t, 23.4, -5.0);  // 1500 data rows: the row count passes 1500
  QVERIFY(f.GridRows().ArchivePending());
  QCOMPARE(GridOf(f)->rowCount(), 1500);
  QCoreApplication::processEvents();
  QCOMPARE(GridOf(f)->rowCount(), 1);
  QCOMPARE(GridOf(f)->NextRow(), 0);
  const QString path = h.Path(QStringLiteral("Qelvo/20240131/C140309_M.log"));
  QCOMPARE(f.StatusText(), path + QStringLiteral(" is saved !!!!"));
  const QByteArray bytes = ReadAll(path);
  const QByteArray line = QByteArray(15, ' ') + "07:05" + "  23.400000  -5.000000 \r\n";
  QCOMPARE(line.size(), 45);
  QCOMPARE(bytes.size(), 1500 * 45);
  QCOMPARE(bytes.left(45), line);
}

void MainWindowRecordTest::GridArchiveThatCannotBeWrittenKeepsTheRows() {
  WindowHarness h;
  MainWindow& f = Open(h);
  // The day folder cannot be made: a plain file stands where it would be.
  QVERIFY(QDir().mkpath(h.Path(QStringLiteral("Qelvo"))));
  QVERIFY(WriteAll(h.Path(QStringLiteral("Qelvo/20240131")), "x"));
  const QDateTime t(QDate(2024, 1, 31), QTime(7, 5, 0));
  for (int i = 0; i < 1500; ++i) {
    f.GridRows().AppendGridRow(t, 1.0, 2.0);
  }
  QCoreApplication::processEvents();
  QCOMPARE(GridOf(f)->rowCount(), 1500);
  QVERIFY(f.StatusText().endsWith(QStringLiteral(" failed to open !!!!")));
  QVERIFY(!f.GridRows().GridArchiveBusy());
  // The next row tries again, and succeeds once the folder can be made.
  QVERIFY(QFile::remove(h.Path(QStringLiteral("Qelvo/20240131"))));
  f.GridRows().AppendGridRow(t, 1.0, 2.0);
  QCoreApplication::processEvents();
  QCOMPARE(GridOf(f)->rowCount(), 1);
  QVERIFY(f.StatusText().endsWith(QStringLiteral(" is saved !!!!")));
}

void MainWindowRecordTest::RangeMenu_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<double>("min");       // the minimum before the box
  QTest::addColumn<QVariant>("answer");  // a text for OK; none for Cancel
  QTest::addColumn<double>("newMin");
  QTest::addColumn<double>("newMax");
  QTest::addColumn<QString>("message");
  QTest::addColumn<bool>("errorLogged");
  const QVariant cancel;
  QTest::newRow("max 99.9 in single precision") << "max" << 0.0 << QVariant(QStringLiteral("99.9"))
                                                << 0.0 << 99.90000152587891 << "" << false;
  QTest::newRow("max cancel keeps 120") << "max" << 0.0 << cancel << 0.0 << 120.0 << "" << false;
  QTest::newRow("max equal to min refused")
      << "max" << 50.0 << QVariant(QStringLiteral("50")) << 50.0 << 120.0
      << "The value is lower than minimum value!" << false;
  QTest::newRow("max 50.000001 rounds to 50, refused")
      << "max" << 50.0 << QVariant(QStringLiteral("50.000001")) << 50.0 << 120.0
      << "The value is lower than minimum value!" << false;
  QTest::newRow("max not a number goes to the error log")
      << "max" << 0.0 << QVariant(QStringLiteral("abc")) << 0.0 << 120.0 << "" << true;
  QTest::newRow("max empty is not a number")
      << "max" << 0.0 << QVariant(QString()) << 0.0 << 120.0 << "" << true;
  QTest::newRow("min -20") << "min" << 0.0 << QVariant(QStringLiteral(" -20 ")) << -20.0 << 120.0
                           << "" << false;
  QTest::newRow("min equal to max refused")
      << "min" << 0.0 << QVariant(QStringLiteral("120")) << 0.0 << 120.0
      << "The value is greater than maximum value!" << false;
  QTest::newRow("min too big for single precision")
      << "min" << 0.0 << QVariant(QStringLiteral("-1e300")) << 0.0 << 120.0 << "" << true;
}

void MainWindowRecordTest::RangeMenu() {
  QFETCH(QString, item);
  QFETCH(double, min);
  QFETCH(QVariant, answer);
  QFETCH(double, newMin);
  QFETCH(double, newMax);
  QFETCH(QString, message);
  QFETCH(bool, errorLogged);
  WindowHarness h;
  MainWindow& f = Open(h);
  Control<LineChart>(f, "chart")->SetLeftMin(min);
  f.Store().SetAxisMin(min);
  h.asker.Inputs.push_back(answer.isValid() ? std::optional<QString>(answer.toString())
                                            : std::nullopt);
  if (item == QStringLiteral("max")) {
    Control<QAction>(f, "axisMaxAction")->trigger();
  } else {
    Control<QAction>(f, "axisMinAction")->trigger();
  }
  QCOMPARE(Control<LineChart>(f, "chart")->LeftMin(), newMin);
  QCOMPARE(Control<LineChart>(f, "chart")->LeftMax(), newMax);
  QCOMPARE(f.Settings()[0].YAxisMin, newMin);
  if (message.isEmpty() && !errorLogged) {
    QCOMPARE(f.Settings()[0].YAxisMax, newMax);
  }
  QCOMPARE(h.asker.Boxes.back().kind,
           message.isEmpty() ? QStringLiteral("input") : QStringLiteral("inform"));
  if (!message.isEmpty()) {
    QCOMPARE(h.asker.Boxes.back().text, message);
  }
  QCOMPARE(ErrorLog(h).contains(QStringLiteral("is not a valid floating point value")),
           errorLogged);
  // A refused answer is said where the user looks, not only in the error log.
  QCOMPARE(f.StatusText().endsWith(QStringLiteral(" is not a valid axis limit; the axis range is "
                                                  "unchanged.")),
           errorLogged);
  QVERIFY(!Control<LineChart>(f, "chart")->LeftAutomatic());
}

void MainWindowRecordTest::TitleMenuAndEdits() {
  WindowHarness h;
  MainWindow& f = Open(h);
  // The boxes' texts, then the stored and shown titles.
  h.asker.Inputs.push_back(QStringLiteral("  ") + QString(100, QLatin1Char('c')) +
                           QStringLiteral("\t"));
  Control<QAction>(f, "chartTitleAction")->trigger();
  QCOMPARE(h.asker.Boxes.back().caption, QStringLiteral("Chart Title"));
  QCOMPARE(h.asker.Boxes.back().text, QStringLiteral("Enter Chart Title"));
  QCOMPARE(Control<LineChart>(f, "chart")->Title(), QString(80, QLatin1Char('c')));
  QCOMPARE(TextBytes(f.Settings()[0].ChartTitle), std::string(80, 'c'));

  // Cancel re-applies the current title.
  h.asker.Inputs.push_back(std::nullopt);
  Control<QAction>(f, "chartTitleAction")->trigger();
  QCOMPARE(Control<LineChart>(f, "chart")->Title(), QString(80, QLatin1Char('c')));

  // A Hangul title cut at 80 bytes backs off to a whole syllable.
  const QString hangul = QString(41, QChar(0xAC00));  // 82 bytes in CP949
  h.asker.Inputs.push_back(hangul);
  Control<QAction>(f, "axisTitleAction")->trigger();
  QCOMPARE(h.asker.Boxes.back().caption, QStringLiteral("Y-Axis Title"));
  QCOMPARE(Control<LineChart>(f, "chart")->LeftTitle(), QString(40, QChar(0xAC00)));
  QCOMPARE(TextBytes(f.Settings()[0].YAxisTitle).size(), std::size_t(80));

  // Typing in the second channel title edit renames series 2 and the grid header at every
  // keystroke.
  Control<QLineEdit>(f, "channelTitle2Edit")->setText(QStringLiteral(" Outlet temperature 25b "));
  QCOMPARE(Control<LineChart>(f, "chart")->SeriesTitle(2), QStringLiteral("Outlet temperature 2"));
  QCOMPARE(GridOf(f)->HeaderText(2), QStringLiteral("   Outlet temperature 2"));
  QCOMPARE(GetText(f.Settings()[0].ChannelTitle[2]), QStringLiteral("Outlet temperature 2"));

  Control<QLineEdit>(f, "jobTitleEdit")->setText(QStringLiteral("  job 7  "));
  QCOMPARE(GetText(f.Settings()[0].JobTitle), QStringLiteral("job 7"));
  QCOMPARE(Control<QLineEdit>(f, "jobTitleEdit")->text(), QStringLiteral("  job 7  "));
}

void MainWindowRecordTest::HistoryModeKeepsTitlesOutOfTheSettings() {
  WindowHarness h;
  MainWindow& f = Open(h);
  const LoggerSettings before = f.Settings()[0];
  f.GridRows().SetHistoryMode(true);
  Control<QAction>(f, "chartTitleAction")->trigger();
  Control<QAction>(f, "axisTitleAction")->trigger();
  QVERIFY(h.asker.Boxes.empty());
  Control<QLineEdit>(f, "jobTitleEdit")->setText(QStringLiteral("history title"));
  Control<QLineEdit>(f, "channelTitle1Edit")->setText(QStringLiteral("history channel"));
  QVERIFY(f.Settings()[0] == before);
  // The range items work in both modes.
  h.asker.Inputs.push_back(QStringLiteral("80"));
  Control<QAction>(f, "axisMaxAction")->trigger();
  QCOMPARE(f.Settings()[0].YAxisMax, 80.0);
}

void MainWindowRecordTest::TitleEditMarksTheLogHeaderOnlyWhenAFileExists() {
  WindowHarness h;
  MainWindow& f = Open(h);
  Control<QLineEdit>(f, "jobTitleEdit")->setText(QStringLiteral("before any start"));
  QVERIFY(!f.Recording().Engine().LogHeaderOutdated());
  f.Recording().Start();  // no port: the header is written all the same
  Control<QLineEdit>(f, "jobTitleEdit")->setText(QStringLiteral("after the start"));
  QVERIFY(f.Recording().Engine().LogHeaderOutdated());
}

// A user's zoom or pan of the live chart stays while samples arrive; Fit All or Reset (by
// their keys) follow the newest samples again. Without a user's view the time axis
// follows every sample, as it always has.
void MainWindowRecordTest::LiveSamplesKeepTheUsersViewUntilFitAllOrReset_data() {
  QTest::addColumn<QString>("gesture");
  QTest::addColumn<int>("followKey");
  QTest::newRow("wheel, Fit All") << QStringLiteral("wheel") << int(Qt::Key_0);
  QTest::newRow("Ctrl drag, Reset") << QStringLiteral("ctrl drag") << int(Qt::Key_R);
  QTest::newRow("middle drag, Fit All") << QStringLiteral("middle drag") << int(Qt::Key_0);
  QTest::newRow("rectangle, Reset") << QStringLiteral("rectangle") << int(Qt::Key_R);
}

void MainWindowRecordTest::LiveSamplesKeepTheUsersViewUntilFitAllOrReset() {
  QFETCH(QString, gesture);
  QFETCH(int, followKey);
  WindowHarness h;
  MainWindow& f = Open(h);
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  LineChart& chart = *Control<LineChart>(f, "chart");
  f.Recording().Start();  // no port: the engine is told the port opened
  f.Recording().Engine().PortOpened();
  const auto samples = [&](int count) {
    for (int i = 0; i < count; ++i) {
      h.clock.AdvanceMs(1000);
      f.Recording().Engine().LineArrived(
          "63369B, 000000, 000100, 800000, 800000, 800000, 800000\r");
      f.Recording().Tick();
    }
    QCoreApplication::processEvents();  // the queued replot
  };
  const auto newest = [&] { return chart.KeyOfDateTime(chart.PointX(1, chart.PointCount(1) - 1)); };
  samples(120);
  QVERIFY(chart.PointCount(1) > 100);
  QCOMPARE(chart.xAxis->range().upper, newest());

  const QRect plot = chart.axisRect()->rect();
  const QPoint from = plot.center();
  const QPoint to = from + QPoint(plot.width() / 4, 0);
  if (gesture == QLatin1String("wheel")) {
    QWheelEvent wheel(from, chart.mapToGlobal(from), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &wheel);
  } else {
    const Qt::MouseButton button =
        gesture == QLatin1String("middle drag") ? Qt::MiddleButton : Qt::LeftButton;
    const Qt::KeyboardModifiers modifiers =
        gesture == QLatin1String("ctrl drag") ? Qt::ControlModifier : Qt::NoModifier;
    QTest::mousePress(&chart, button, modifiers, from);
    QTest::mouseMove(&chart, to + QPoint(0, gesture == QLatin1String("rectangle") ? 40 : 0));
    QTest::mouseRelease(&chart, button, modifiers,
                        to + QPoint(0, gesture == QLatin1String("rectangle") ? 40 : 0));
  }
  QCoreApplication::processEvents();
  const QCPRange held = chart.xAxis->range();
  QVERIFY2(held.upper < newest(), qPrintable(QString::number(held.upper - newest())));

  const int points = chart.PointCount(1);
  samples(30);  // new samples arrive, the view stays
  QCOMPARE(chart.PointCount(1), points + 30);
  QCOMPARE(chart.xAxis->range(), held);

  QTest::keyClick(&f, Qt::Key(followKey), Qt::ControlModifier);
  QCOMPARE(chart.xAxis->range().upper, newest());
  samples(5);
  QCOMPARE(chart.xAxis->range().upper, newest());
}

QELVO_QTEST_MAIN(MainWindowRecordTest)
// File → Save To CSV of the live chart of a six-channel recording (channels 1 and 4 shown):
// a column for every channel the records hold, each headed with the unit they state, the
// values as stored (channel 6's 70.06 cut to 70.0 in the file); the bytes qelvo-cli dump
// --csv --channels writes for the recording's hour file.
void MainWindowRecordTest::CsvExportOfTheLiveChartIsTheCliDumpOfItsHourFile() {
  WindowHarness h;
  LoggerSimulator logger(
      {QStringLiteral("--channel"), QStringLiteral("1=100.37"), QStringLiteral("--channel"),
       QStringLiteral("4=3.21"), QStringLiteral("--channel"), QStringLiteral("5=none"),
       QStringLiteral("--channel"), QStringLiteral("6=70.06")},
      SimulatorPlace{.port = QStringLiteral("COM7"),
                     .portMap = h.paths.PortMap,
                     .logFile = h.Path(QStringLiteral("sim.err"))});
  QVERIFY(!logger.Device().isEmpty());
  QVERIFY(WriteAll(PreferencesFilePath(h.paths.SettingsFile), "ch2.shown=off\nch4.shown=on\n"));
  MainWindow& f = Open(h, 7);
  connect(&f.Recording().Session().SamplingTimer(), &QTimer::timeout, &f,
          [&h] { h.clock.AdvanceMs(1000); });
  f.Recording().Start();
  QTRY_VERIFY_WITH_TIMEOUT(f.Recording().Engine().SampleCount() >= 3, 12000);
  h.asker.Answers.push_back(true);
  f.Recording().Stop();

  const QString csv = h.Path(QStringLiteral("live.csv"));
  h.asker.SavePaths.push_back(csv);
  Control<QAction>(f, "saveCsvAction")->trigger();
  QCOMPARE(f.StatusText(), QStringLiteral("The Chart is saved as %1 file").arg(csv));
  const QByteArray written = ReadAll(csv);
  const QList<QByteArray> lines = written.split('\n');
  QVERIFY2(lines.size() >= 5, written.constData());
  QCOMPARE(lines[0].count(','), 6);
  QVERIFY2(lines[0].endsWith(" (°C)\r"), lines[0].constData());
  const ProcessRun cli =
      RunCli({QStringLiteral("dump"), QStringLiteral("--csv"), QStringLiteral("--channels"),
              f.Recording().Engine().LogFilePath()});
  QCOMPARE(cli.exitCode, 0);
  QCOMPARE(written, cli.out);
}

#include "main_window_record_test.moc"
