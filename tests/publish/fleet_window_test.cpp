// The fleet window: its table fed with the messages the recorders publish (the payload writers
// of src/publish) on a fake clock, what the screen shows of it (alarms first and marked, stale
// rows grey, offline ones red), a logger's live chart on a double click, View > Fleet in the
// main window in both languages; and the whole: a real mosquitto broker, two real
// qelvo-cli record against two simulated loggers of different serials, and the window
// subscribed to them.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <memory>

#include "app/fleet_chart_dialog.h"
#include "app/fleet_table_model.h"
#include "app/fleet_window.h"
#include "app/window_harness.h"
#include "app/window_view_menu.h"
#include "core/channel_palette.h"
#include "core/texts.h"
#include "publish/broker_helpers.h"
#include "publish/publish_payloads.h"
#include "support/logger_simulator.h"
#include "support/on_screen.h"
#include "support/process_helpers.h"
#include "support/qelvo_test_main.h"
#include "ui/line_chart.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

const QDateTime kStart(QDate(2024, 1, 31), QTime(14, 0, 0));

LoggerSettings Logger(const char* serial) {
  LoggerSettings r = TypeKLoggerRecords()[0];
  r.SampleIntervalMin = 1;
  SetText(r.SerialNumber, QString::fromLatin1(serial));
  SetText(r.ModelName, QStringLiteral("QYXR-4400"));
  SetText(r.ChannelTitle[1], QStringLiteral("kiln"));
  SetText(r.ChannelTitle[2], QString());
  return r;
}

// Channel n at 10 n + offset; channel 5 without a reading.
QByteArray SampleAt(const LoggerSettings& logger, const QDateTime& time, int count,
                    double offset = 0) {
  Sample s;
  s.time = time;
  s.count = count;
  for (int n = 1; n <= 6; ++n) {
    s.values[static_cast<std::size_t>(n)] = 10.0 * n + offset;
  }
  s.values[5] = InvalidReading;
  s.status[5] = 1;
  return SamplePayload(s, logger, "run-1");
}

QByteArray Status(PublisherState state) {
  return StatusPayload(state, QStringLiteral("pc-1"),
                       state == PublisherState::kRecording
                           ? std::optional<LinkState>(LinkState::kOk)
                           : std::nullopt);
}

QByteArray HighAlarm(int channel) {
  AlarmEvent e;
  e.kind = AlarmEventKind::kHigh;
  e.channel = channel;
  e.time = kStart;
  e.since = kStart;
  e.limit = 20;
  return AlarmStatePayload(e);
}

// The retained topics of a recording logger and its first sample, at the clock's time.
void Record(FleetWindow& fleet, const char* serial, const QDateTime& at) {
  const QByteArray base = QByteArray("qelvo/") + serial + '/';
  const LoggerSettings logger = Logger(serial);
  fleet.onMessage(base + "status", Status(PublisherState::kRecording));
  fleet.onMessage(base + "config", ConfigPayload(logger));
  fleet.onMessage(base + "sample", SampleAt(logger, at, 1));
}

QStringList Column(FleetTableModel& model, int column) {
  QStringList texts;
  for (int row = 0; row < model.rowCount(); ++row) {
    texts << model.Text(row, column);
  }
  return texts;
}

// How many pixels of `image` inside `rect` have exactly `color`.
int PixelsOf(const QImage& image, const QRect& rect, const QColor& color) {
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom() && y < image.height(); ++y) {
    for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x) {
      count += QColor(image.pixel(x, y)).rgb() == color.rgb() ? 1 : 0;
    }
  }
  return count;
}

// The darkest text pixel of a cell: grey text has no pixel darker than its grey.
int DarkestIn(const QImage& image, const QRect& rect) {
  int darkest = 255;
  for (int y = rect.top(); y <= rect.bottom() && y < image.height(); ++y) {
    for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x) {
      darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
  }
  return darkest;
}

bool RedTextIn(const QImage& image, const QRect& rect) {
  for (int y = rect.top(); y <= rect.bottom() && y < image.height(); ++y) {
    for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x) {
      const QColor c(image.pixel(x, y));
      if (c.red() > 150 && c.green() < 90 && c.blue() < 90) {
        return true;
      }
    }
  }
  return false;
}

// A double click of the left button as the window system delivers it, sent to the widget: the
// same on every platform.
void DoubleClick(QWidget& widget, QPoint at) {
  const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  send(QEvent::MouseButtonDblClick, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
}

}  // namespace

class FleetWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void RowsAlarmsFirstStaleGreyOfflineRedOnScreen();
  void ADoubleClickOpensTheLoggersLiveChart();
  void ViewFleetInTheMainWindowInBothLanguages();
  void NoBrokerSaysHowToNameOne();
  void TwoRecordersOnARealBroker();
  void TheFleetAloneSubscribesOrRefusesAnAddress();
};

void FleetWindowTest::RowsAlarmsFirstStaleGreyOfflineRedOnScreen() {
  FakeClock clock(kStart);
  FleetWindow fleet(clock, std::nullopt, false);
  fleet.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fleet));
  Record(fleet, "C3", kStart);
  Record(fleet, "A1", kStart);
  Record(fleet, "B2", kStart.addSecs(-200));  // three minutes and more ago: stale
  FleetTableModel& model = fleet.Model();
  QCOMPARE(model.rowCount(), 3);
  QCOMPARE(Column(model, FleetTableModel::kSerialColumn), (QStringList{"A1", "B2", "C3"}));
  QCOMPARE(model.Text(0, FleetTableModel::kModelColumn), QStringLiteral("QYXR-4400"));
  QVERIFY(!model.Text(0, FleetTableModel::kHostColumn).isEmpty());
  QCOMPARE(model.Text(0, FleetTableModel::kStatusColumn), QStringLiteral("recording"));
  QCOMPARE(model.Text(0, FleetTableModel::kLinkColumn), QStringLiteral("ok"));
  QCOMPARE(model.Text(0, FleetTableModel::kFirstChannelColumn), QStringLiteral("10.0 °C"));
  QCOMPARE(model.Text(0, FleetTableModel::kFirstChannelColumn + 5), QStringLiteral("60.0 °C"));
  QCOMPARE(model.Text(0, FleetTableModel::kFirstChannelColumn + 4), QStringLiteral("*"));
  QCOMPARE(model.Text(0, FleetTableModel::kAlarmColumn), QStringLiteral("normal"));
  QCOMPARE(model.Text(0, FleetTableModel::kTimeColumn), QStringLiteral("2024-01-31 14:00:00"));
  QCOMPARE(model.Text(0, FleetTableModel::kAgeColumn), QStringLiteral("0 s"));
  QCOMPARE(model.Text(1, FleetTableModel::kAgeColumn), QStringLiteral("3 min 20 s"));

  // C3's channel 3 passes its limit: first, and its alarm cell marked.
  fleet.onMessage("qelvo/C3/alarm/state/ch3", HighAlarm(3));
  QCOMPARE(Column(model, FleetTableModel::kSerialColumn), (QStringList{"C3", "A1", "B2"}));
  QCOMPARE(model.Text(0, FleetTableModel::kAlarmColumn), QStringLiteral("CH3 high"));
  // A1's recorder is gone (its last will).
  fleet.onMessage("qelvo/A1/status", Status(PublisherState::kOffline));
  QCOMPARE(model.Text(1, FleetTableModel::kStatusColumn), QStringLiteral("offline"));

  QTableView& table = fleet.Table();
  table.resizeColumnsToContents();
  const auto cell = [&](int row, int column) {
    return table.visualRect(model.index(row, column)).adjusted(2, 2, -2, -2);
  };
  const int alarmArea = cell(0, FleetTableModel::kAlarmColumn).width() *
                        cell(0, FleetTableModel::kAlarmColumn).height();
  // What the screen shows: the alarm cell's background, the stale row's text grey, the
  // offline row's red, the current one's black.
  QImage shown;
  QTRY_VERIFY_WITH_TIMEOUT(
      (shown = OnScreen(*table.viewport()),
       !shown.isNull() && PixelsOf(shown, cell(0, FleetTableModel::kAlarmColumn),
                                   QColor(0xFF, 0xC8, 0xC8)) > alarmArea / 3),
      5000);
  const QRect staleTime = cell(2, FleetTableModel::kTimeColumn);
  QVERIFY(DarkestIn(shown, staleTime) >= 0x60);                             // grey text, no black
  QVERIFY(DarkestIn(shown, cell(0, FleetTableModel::kTimeColumn)) < 0x40);  // black text
  QVERIFY(RedTextIn(shown, cell(1, FleetTableModel::kTimeColumn)));
  QVERIFY(!RedTextIn(shown, cell(0, FleetTableModel::kTimeColumn)));

  // The clock runs on: C3's sample, a minute old at most three times over, greys as well.
  // The view learns of it from the model within a second or two.
  QSignalSpy refreshed(&model, &QAbstractItemModel::dataChanged);
  clock.AdvanceMs(180'001);
  QCOMPARE(model.data(model.index(0, 0), FleetTableModel::kFreshnessRole).toInt(),
           static_cast<int>(FleetFreshness::kStale));
  QTRY_VERIFY_WITH_TIMEOUT(std::any_of(refreshed.begin(), refreshed.end(),
                                       [](const QList<QVariant>& change) {
                                         return change[0].toModelIndex().row() == 0 &&
                                                change[1].toModelIndex().column() >=
                                                    FleetTableModel::kAgeColumn;
                                       }),
                           3000);
  QTRY_VERIFY_WITH_TIMEOUT((shown = OnScreen(*table.viewport()),
                            DarkestIn(shown, cell(0, FleetTableModel::kTimeColumn)) >= 0x60),
                           5000);
  QCOMPARE(model.Text(0, FleetTableModel::kAgeColumn), QStringLiteral("3 min 0 s"));
}

void FleetWindowTest::ADoubleClickOpensTheLoggersLiveChart() {
  FakeClock clock(kStart);
  FleetWindow fleet(clock, std::nullopt, false);
  fleet.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fleet));
  const LoggerSettings b2 = Logger("B2");
  Record(fleet, "A1", kStart);
  Record(fleet, "B2", kStart);
  fleet.onMessage("qelvo/B2/sample", SampleAt(b2, kStart.addSecs(60), 2, 1));

  QTableView& table = fleet.Table();
  const QRect row = table.visualRect(fleet.Model().index(1, FleetTableModel::kSerialColumn));
  DoubleClick(*table.viewport(), row.center());
  FleetChartDialog* chart = nullptr;
  QTRY_VERIFY((chart = fleet.ChartOf(QStringLiteral("B2"))) != nullptr);
  QVERIFY(fleet.ChartOf(QStringLiteral("A1")) == nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(chart));
  LineChart& lines = chart->Chart();
  // The channels with readings, in the window chart's colours and titles.
  QCOMPARE(lines.ShownChannels(), (std::vector<int>{1, 2, 3, 4, 6}));
  for (const int n : {1, 2, 3, 4, 6}) {
    const PaletteColor c = ChannelColor(n);
    QCOMPARE(lines.Series(n)->pen().color(), QColor(c.red, c.green, c.blue));
    QCOMPARE(lines.PointCount(n), 2);
  }
  QCOMPARE(lines.SeriesTitle(1), QStringLiteral("kiln"));
  QCOMPARE(lines.SeriesTitle(2), QStringLiteral("CH2"));
  QCOMPARE(lines.PointY(1, 0), 10.0);
  QCOMPARE(lines.PointY(1, 1), 11.0);
  QVERIFY(chart->windowTitle().contains(QStringLiteral("QYXR-4400 B2")));

  // The feed goes on: the next sample of B2 is drawn, A1's is not.
  fleet.onMessage("qelvo/B2/sample", SampleAt(b2, kStart.addSecs(120), 3, 2));
  fleet.onMessage("qelvo/A1/sample", SampleAt(Logger("A1"), kStart.addSecs(120), 2, 2));
  QCOMPARE(lines.PointCount(1), 3);
  QCOMPARE(lines.PointY(6, 2), 62.0);
  QVERIFY(lines.LeftMax() >= 62.0 && lines.LeftMin() <= 10.0);
  // A second double click raises the same chart.
  DoubleClick(*table.viewport(), row.center());
  QCOMPARE(fleet.ChartOf(QStringLiteral("B2")), chart);
  chart->close();
  QTRY_VERIFY(fleet.ChartOf(QStringLiteral("B2")) == nullptr);
  // A chart still open when the fleet window goes.
  QVERIFY(fleet.OpenChart(0) != nullptr);
}

void FleetWindowTest::ViewFleetInTheMainWindowInBothLanguages() {
  for (const bool korean : {false, true}) {
    WindowHarness h;
    SettingsRecords records = TypeKLoggerRecords();
    records[0].English = korean ? 0 : 1;
    QVERIFY(SaveSettingsFile(h.paths.SettingsFile, records));
    MainWindow& window = h.Start();
    auto* menu = Control<QMenu>(window, "viewMenu");
    QCOMPARE(menu->title(), Pick(texts::kCapViewMenu, korean));
    QCOMPARE(Control<QAction>(window, "fleetAction")->text(), Pick(texts::kCapFleet, korean));
    ClickMenuItem(window, "viewMenu", "fleetAction");
    FleetWindow* fleet = nullptr;
    QTRY_VERIFY((fleet = window.ViewMenu().Fleet()) != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(fleet));
    QCOMPARE(fleet->windowTitle(), Pick(texts::kFleetCaption, korean));
    QCOMPARE(fleet->Model().headerData(FleetTableModel::kSerialColumn, Qt::Horizontal).toString(),
             Pick(texts::kFleetSerial, korean));
    Record(*fleet, "A1", h.clock.Now());
    QCOMPARE(fleet->Model().Text(0, FleetTableModel::kStatusColumn),
             Pick(texts::kFleetRecording, korean));
    // The menu item again raises the same window.
    window.ViewMenu().onFleetTriggered();
    QCOMPARE(window.ViewMenu().Fleet(), fleet);
  }
}

void FleetWindowTest::NoBrokerSaysHowToNameOne() {
  FakeClock clock(kStart);
  FleetWindow fleet(clock, std::nullopt, true);
  QCOMPARE(fleet.ConnectionText(), Pick(texts::kFleetNoBroker, true));
  fleet.SetKorean(false);
  QCOMPARE(fleet.ConnectionText(), Pick(texts::kFleetNoBroker, false));
}

namespace {

// One logger: the simulator with its serial on COM7 of a folder of its own, and qelvo-cli
// record publishing it; channel 1 at `celsius` against a high limit of 150.
class Recorder {
 public:
  Recorder(const QString& folder, const QString& serial, const QString& celsius, int port) {
    QDir().mkpath(folder);
    dir_ = QDir(folder);
    SettingsRecords records = TypeKLoggerRecords();
    records[0].HighAlarm[1] = 150.0;
    records[0].LowAlarm[1] = -100.0;
    SetText(records[0].ChannelTitle[1], QStringLiteral("kiln ") + serial);
    ok_ = SaveSettingsFile(dir_.filePath(QStringLiteral("qelvo.DAT")), records);
    sim_ = std::make_unique<LoggerSimulator>(
        QStringList{QStringLiteral("--serial"), serial, QStringLiteral("--ranges"),
                    QStringLiteral("0,6,6,6,6,6,6"), QStringLiteral("--channel"),
                    QStringLiteral("1=") + celsius, QStringLiteral("--channel"),
                    QStringLiteral("2=50")},
        PlaceInFolder(folder, QStringLiteral("COM7")));
    ok_ = ok_ && !sim_->Device().isEmpty();
    cli_.setProgram(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"));
    cli_.setArguments({QStringLiteral("record"), QStringLiteral("--settings"),
                       dir_.filePath(QStringLiteral("qelvo.DAT")), QStringLiteral("--data"),
                       dir_.filePath(QStringLiteral("data")), QStringLiteral("--ports"),
                       dir_.filePath(QStringLiteral("ports.conf")), QStringLiteral("--publish"),
                       QStringLiteral("mqtt://127.0.0.1:%1").arg(port), QStringLiteral("COM7")});
    cli_.setProcessChannelMode(QProcess::MergedChannels);
    cli_.start();
    ok_ = ok_ && cli_.waitForStarted();
  }
  ~Recorder() {
    if (cli_.state() != QProcess::NotRunning) {
      cli_.kill();
      cli_.waitForFinished(5000);
    }
  }
  bool Ok() const { return ok_; }
  // A clean end: the recorder says offline.
  bool End() {
    ::kill(static_cast<pid_t>(cli_.processId()), SIGINT);
    return cli_.waitForFinished(10000);
  }
  QString Output() { return QString::fromUtf8(cli_.readAll()); }

 private:
  QDir dir_;
  bool ok_ = false;
  std::unique_ptr<LoggerSimulator> sim_;
  QProcess cli_;
};

}  // namespace

void FleetWindowTest::TwoRecordersOnARealBroker() {
  if (MosquittoPath().isEmpty()) {
    QSKIP("mosquitto is not installed (scripts/setup.sh installs it)");
  }
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const int port = FreeLoopbackPort();
  QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("broker"))));
  Broker broker(dir.filePath(QStringLiteral("broker")), port);
  QVERIFY(broker.Start());
  Recorder cool(dir.filePath(QStringLiteral("one")), QStringLiteral("F10001"),
                QStringLiteral("100"), port);
  Recorder hot(dir.filePath(QStringLiteral("two")), QStringLiteral("F20002"), QStringLiteral("200"),
               port);  // past its high limit at every sample
  QVERIFY(cool.Ok());
  QVERIFY(hot.Ok());

  PublishConfig config;
  QString error;
  QVERIFY(ParseBrokerUrl(QStringLiteral("mqtt://127.0.0.1:%1").arg(port), config, &error));
  SystemClock clock;
  FleetWindow fleet(clock, config, false);
  fleet.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fleet));
  QVERIFY(fleet.ClientId().startsWith(QStringLiteral("qelvo-fleet-")));
  QTRY_COMPARE_WITH_TIMEOUT(
      fleet.ConnectionText(),
      Pick(texts::kFleetConnected, false).arg(QStringLiteral("mqtt://127.0.0.1:%1").arg(port)),
      10000);
  FleetTableModel& model = fleet.Model();
  const auto valueOf = [&](int row, int channel) {
    return model.Text(row, FleetTableModel::kFirstChannelColumn + channel - 1);
  };
  // Both loggers, the alarmed one first, each with its values, identity and a fresh age.
  QTRY_VERIFY_WITH_TIMEOUT(
      model.rowCount() == 2 && !valueOf(0, 1).isEmpty() && !valueOf(1, 1).isEmpty() &&
          model.Text(0, FleetTableModel::kAlarmColumn) == QStringLiteral("CH1 high"),
      30000);
  QCOMPARE(Column(model, FleetTableModel::kSerialColumn),
           (QStringList{QStringLiteral("F20002"), QStringLiteral("F10001")}));
  QCOMPARE(valueOf(0, 1), QStringLiteral("200.0 °C"));
  QCOMPARE(valueOf(1, 1), QStringLiteral("100.0 °C"));
  QCOMPARE(valueOf(1, 2), QStringLiteral("50.0 °C"));
  QCOMPARE(model.Text(1, FleetTableModel::kAlarmColumn), QStringLiteral("normal"));
  for (int row = 0; row < 2; ++row) {
    QCOMPARE(model.Text(row, FleetTableModel::kModelColumn), QStringLiteral("QYXR-4400"));
    QVERIFY(!model.Text(row, FleetTableModel::kHostColumn).isEmpty());
    QCOMPARE(model.Text(row, FleetTableModel::kStatusColumn), QStringLiteral("recording"));
    QCOMPARE(model.Text(row, FleetTableModel::kLinkColumn), QStringLiteral("ok"));
    QCOMPARE(model.LoggerAt(row)->intervalSeconds, 1);  // the config's
    QCOMPARE(model.data(model.index(row, 0), FleetTableModel::kFreshnessRole).toInt(),
             static_cast<int>(FleetFreshness::kCurrent));
  }

  // The cool logger's live chart from the feed, in channel 1's colour.
  const QRect row = fleet.Table().visualRect(model.index(1, FleetTableModel::kSerialColumn));
  DoubleClick(*fleet.Table().viewport(), row.center());
  FleetChartDialog* chart = nullptr;
  QTRY_VERIFY((chart = fleet.ChartOf(QStringLiteral("F10001"))) != nullptr);
  const int before = chart->Chart().PointCount(1);
  QVERIFY(before >= 1);
  QTRY_VERIFY_WITH_TIMEOUT(chart->Chart().PointCount(1) >= before + 2, 15000);
  QCOMPARE(chart->Chart().PointY(1, chart->Chart().PointCount(1) - 1), 100.0);
  QCOMPARE(chart->Chart().SeriesTitle(1), QStringLiteral("kiln F10001"));

  // The hot logger's recorder ends: offline, red, and no longer counted as an alarm.
  QVERIFY(hot.End());
  const auto rowOf = [&](const char* serial) { return model.RowOf(QString::fromLatin1(serial)); };
  QTRY_COMPARE_WITH_TIMEOUT(model.Text(rowOf("F20002"), FleetTableModel::kStatusColumn),
                            QStringLiteral("offline"), 10000);
  QCOMPARE(model.data(model.index(rowOf("F20002"), 0), FleetTableModel::kFreshnessRole).toInt(),
           static_cast<int>(FleetFreshness::kOffline));
  QCOMPARE(Column(model, FleetTableModel::kSerialColumn),
           (QStringList{QStringLiteral("F10001"), QStringLiteral("F20002")}));
  QVERIFY(cool.End());
}

// qelvo --fleet URL: the window alone connects to that broker as the fleet; an address that is
// no broker's is a usage error; --help names the option.
void FleetWindowTest::TheFleetAloneSubscribesOrRefusesAnAddress() {
  const QString qelvo = QStringLiteral(QELVO_BIN_DIR "/qelvo");
  const ProcessRun refused =
      RunProcess(qelvo, {QStringLiteral("--fleet"), QStringLiteral("http://broker.lan")});
  QCOMPARE(refused.exitCode, 2);
  QVERIFY2(refused.err.contains(QStringLiteral("http://broker.lan")), qPrintable(refused.err));
  const ProcessRun help = RunProcess(qelvo, {QStringLiteral("--help")});
  QCOMPARE(help.exitCode, 0);
  QVERIFY(help.OutText().contains(QStringLiteral("--fleet [URL]")));

  if (MosquittoPath().isEmpty()) {
    QSKIP("mosquitto is not installed (scripts/setup.sh installs it)");
  }
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const int port = FreeLoopbackPort();
  Broker broker(dir.path(), port);
  QVERIFY(broker.Start());
  QProcess fleet;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("HOME"), dir.path());
  fleet.setProcessEnvironment(environment);
  fleet.start(qelvo, {QStringLiteral("--fleet"), QStringLiteral("mqtt://127.0.0.1:%1").arg(port)});
  QVERIFY(fleet.waitForStarted());
  QTRY_VERIFY2_WITH_TIMEOUT(broker.Log().contains(QStringLiteral(" as qelvo-fleet-")),
                            qPrintable(broker.Log()), 15000);
  QCOMPARE(fleet.state(), QProcess::Running);
  fleet.terminate();
  QVERIFY(fleet.waitForFinished(10000));
}

QELVO_QTEST_MAIN(FleetWindowTest)
#include "fleet_window_test.moc"
