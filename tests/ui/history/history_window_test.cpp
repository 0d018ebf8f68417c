// The history viewer and the exports in the main window, offscreen, on hour files written
// by the log store into the window's data folder.
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "analysis/history/history_fixture.h"
#include "app/settings_store.h"
#include "app/window_exports.h"
#include "app/window_harness.h"
#include "convert/readings.h"
#include "core/texts.h"
#include "record/audit_trail.h"
#include "record/log_reader.h"
#include "record/range_statistics.h"
#include "support/jpeg_decode.h"
#include "support/process_helpers.h"
#include "support/qelvo_test_main.h"
#include "support/workbook_cells.h"
#include "ui/chart_cursor.h"
#include "ui/chart_statistics_panel.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

using namespace qelvo;
using namespace qelvo::test;
using qelvo::testing::At;
using qelvo::testing::Titles;

namespace {

// Drives the real main window through drawing a time range from hour files and exporting the
// result as text, picture, CSV, PDF and print. Window writes a settings file, starts the harness
// and then offers helpers to write hour files and set the range; both must be done before a draw.
// A draw or an export returns when it is finished but lets the event loop run in between, and
// AtPause uses those pauses to click, close or clear in the middle. Results are read back from the
// chart, the grid, the status text and the files on disk.
const QDate kDay(2024, 1, 31);  // the harness's clock: 2024-01-31 14:03:09

// Starts from the defaults and overrides the language, the type and two channel titles. These
// titles differ from those in the hour files, so a test can tell which source a caption came from.
QByteArray SettingsFile(bool korean, int type) {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = korean ? 0 : 1;
  records[0].TcType = type;
  SetText(records[0].ChannelTitle[1], QStringLiteral("노 온도"));
  SetText(records[0].ChannelTitle[2], QStringLiteral("Room %"));
  return test::SettingsFileBytes(records);
}

// A window after a normal start-up, with its data folder at hand.
struct Window {
  explicit Window(bool korean = false, int type = kTypeK) {
    WriteAll(harness.paths.SettingsFile, SettingsFile(korean, type));
    harness.Start();
  }
  MainWindow& window() { return *harness.window; }
  QString Data() const { return harness.folder.path() + QStringLiteral("/Qelvo"); }
  QString Hour(int hour, const QDate& day = kDay) const {
    const QString folder = DayFolderPath(Data(), day);
    QDir().mkpath(folder);
    return folder + QString::asprintf("%02d.TLG", hour);
  }
  // hour files: header, then one record per time stamp; channel 1 = value, value + 1, ...
  void Write(int hour, const LogHeader& header, const std::vector<double>& times, double value = 1,
             const QDate& day = kDay) {
    const QString path = Hour(hour, day);
    WriteLogHeader(path, header);
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    for (const double t : times) {
      const auto bytes = EncodeLogRecord(TwoChannelLogRecord(t, 100.0, value, -value, 24.5),
                                         LogRecordLayout::kTwoChannels);
      file.write(bytes.data(), static_cast<qint64>(bytes.size()));
      value += 1;
    }
  }
  void Range(int startHour, int startMinute, int endHour, int endMinute, const QDate& start = kDay,
             const QDate& end = kDay) {
    Control<QDateTimeEdit>(window(), "startDateEdit")->setDate(start);
    Control<QDateTimeEdit>(window(), "endDateEdit")->setDate(end);
    Control<StepSpinBox>(window(), "startHourBox")->setValue(startHour);
    Control<StepSpinBox>(window(), "startMinuteBox")->setValue(startMinute);
    Control<StepSpinBox>(window(), "endHourBox")->setValue(endHour);
    Control<StepSpinBox>(window(), "endMinuteBox")->setValue(endMinute);
  }
  QString Status() { return window().StatusText(); }

  WindowHarness harness;
};

// Runs `action` at the n-th time the draw or the export lets the event loop run.
class AtPause : public QObject {
 public:
  // The count begins here, so the object is created right before the draw or export it is to
  // interrupt, and it must stay alive until that call returns.
  AtPause(int n, std::function<void()> action) : n_(n), action_(std::move(action)) {
    // An interval of 0 makes the timer fire whenever the event loop gets a turn, so counting
    // timeouts counts pauses.
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (++seen_ == n_) {
        // Stopped before the action runs, since the action may let the event loop run itself and
        // those turns must not be counted.
        timer_.stop();
        action_();
      }
    });
    timer_.start();
  }

 private:
  int n_;
  int seen_ = 0;
  std::function<void()> action_;
  // Declared last and so destroyed first: the timer is gone before the function it calls.
  QTimer timer_;
};

// The text of a PDF through poppler's pdftotext; empty when it is not installed.
QString PdfText(const QString& pdf) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) {
    return {};
  }
  QProcess process;
  // The dash as output name makes pdftotext write to stdout, which is read once the process has
  // ended or 30 seconds have passed.
  process.start(pdftotext, {pdf, QStringLiteral("-")});
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// One word of a PDF page as pdftotext -bbox gives it: its text and box, in points.
struct PdfWord {
  QString text;
  QRectF box;
};

// The words of a PDF with their boxes; nothing when pdftotext is not installed.
std::vector<PdfWord> PdfWords(const QString& pdf) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) {
    return {};
  }
  QProcess process;
  process.start(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  process.waitForFinished(30000);
  const QString html = QString::fromUtf8(process.readAllStandardOutput());
  static const QRegularExpression word(QStringLiteral(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  std::vector<PdfWord> words;
  for (const QRegularExpressionMatch& m : word.globalMatch(html)) {
    const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
    const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
    words.push_back({m.captured(5), QRectF(from, to)});
  }
  return words;
}

// The first word of `got` that differs from `want` in its text or by more than a point in its
// box, as a message; empty when all are alike.
QString WordDifference(const std::vector<PdfWord>& want, const std::vector<PdfWord>& got) {
  const auto box = [](const QRectF& r) {
    return QStringLiteral("(%1,%2 %3x%4)")
        .arg(r.left(), 0, 'f', 1)
        .arg(r.top(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1);
  };
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    if (i >= want.size() || i >= got.size()) {
      return QStringLiteral("%1 words, expected %2").arg(got.size()).arg(want.size());
    }
    const QRectF& a = want[i].box;
    const QRectF& b = got[i].box;
    const bool near = std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1 &&
                      std::abs(a.right() - b.right()) <= 1 &&
                      std::abs(a.bottom() - b.bottom()) <= 1;
    if (want[i].text != got[i].text || !near) {
      return QStringLiteral("word %1: \"%2\" %3, expected \"%4\" %5")
          .arg(i)
          .arg(got[i].text, box(b), want[i].text, box(a));
    }
  }
  return {};
}

// Carries out the layouts that changes of size asked for, up to the window, which then takes
// the least size they give (a request climbs one level of widgets each time it is handled).
void SettleLayouts() {
  for (int level = 0; level < 32; ++level) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
  QCoreApplication::processEvents();
}

// Both ends are included and the second is fixed at 30: Minutes(14, 1, 3) gives 14:01:30, 14:02:30
// and 14:03:30. With from greater than to the list is empty.
std::vector<double> Minutes(int hour, int from, int to, const QDate& day = kDay) {
  std::vector<double> times;
  for (int m = from; m <= to; ++m) {
    times.push_back(At(day, hour, m, 30));
  }
  return times;
}

}  // namespace

class HistoryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void DrawsTheFixtureWithTheFirstFilesTitles();
  void DrawsSixShownChannelsOfSixChannelRecords();
  void MessagesOfADraw_data();
  void MessagesOfADraw();
  void StopsAt10000Records();
  void StartHourClickProposesTheNextHour_data();
  void StartHourClickProposesTheNextHour();
  void StartDateChangeMovesTheEndDate();
  void TypedStartDateIsDrawn();
  void RefusesASecondDrawAndTheExportsWhileDrawing();
  void CloseDuringADrawEndsItCleanly();
  void EndingADrawFromStartKeepsTheNewChart();
  void TextExportAfterADrawByteForByte();
  void TextExportWritesFromACopyWhileTheChartChanges();
  void TextExportAddsAColumnForEachShownChannelFromThree();
  void TextExportFailureMessages_data();
  void TextExportFailureMessages();
  void ExportsOfAnEmptyChartDoNothing();
  void PictureExportIsABaselineJpegOfTheWholeWindow();
  void UntitledHeaderLeavesTheLanguagesTimeAxisCaption_data();
  void UntitledHeaderLeavesTheLanguagesTimeAxisCaption();
  void CsvExportIsTheCliDumpOfTheDrawnRecords();
  void CsvExportOfSixChannelRecordsGivesEveryChannelWithItsUnit();
  void WorkbookOfTheDrawnRecordsIsTheCliWorkbook();
  void ReportOfTheDrawnRangeAsPdfAndPrinted();
  void PrintIsTheReportPageAtItsSizes();
  void PrintSaysPrintedOnlyWhenItWas();
  void PrintPreviewShowsTheReportPage();
  void ChartMenuViewItemsKeepTheStoredRange();
  void StatisticsPanelKeepsTheWindowsWidth_data();
  void StatisticsPanelKeepsTheWindowsWidth();
};

// With all six channels shown, the records of six-channel hour files give six series with
// their values; the statistics of channels 3 to 6 over the shown range are the records';
// the cursor reads each channel in the unit its record states, and an older two-channel
// record in the settings' unit (channels 3 to 6: no reading). A legend click hides a series.
void HistoryWindowTest::DrawsSixShownChannelsOfSixChannelRecords() {
  Window w;
  for (int channel = 3; channel <= 6; ++channel) {
    w.window().Store().SetChannelChoice(channel, ChannelChoice::Shown, true);
  }
  const QString path = w.Hour(10);
  WriteLogHeader(path, Titles("six", "kiln", "room"));
  std::vector<LogRecord> records;
  for (int i = 0; i < 40; ++i) {
    LogRecord r;
    r.Time = At(kDay, 10, i / 2, (i % 2) * 30);
    r.HighAlarm = 100;
    for (int channel = 1; channel <= 6; ++channel) {
      StoredReading& reading = r.Channels[static_cast<std::size_t>(channel - 1)].emplace();
      reading.valid = !(channel == 5 && i % 7 == 3);
      reading.value = reading.valid ? 10.0 * channel + (i * 13 % 17) / 10.0 : 0.0;
      reading.unit = channel == 4 ? ReadingUnit::kMillivolts : ReadingUnit::kCelsius;
    }
    records.push_back(r);
  }
  records.push_back(TwoChannelLogRecord(At(kDay, 10, 20), 100.0, 7, -7, 24.5));
  for (const LogRecord& r : records) {
    AppendLogRecord(path, r);
  }
  w.Range(10, 0, 10, 59);

  Control<QPushButton>(w.window(), "drawButton")->click();

  QCOMPARE(w.Status(), QStringLiteral("Total data is 41"));
  LineChart& chart = *Control<LineChart>(w.window(), "chart");
  QCOMPARE(chart.ShownChannels(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  const std::optional<ParsedLogFile> file = ReadLogFile(path);
  QVERIFY(file && file->records.size() == records.size());
  for (int channel = 1; channel <= 6; ++channel) {
    QVERIFY(chart.SeriesDrawn(channel));
    std::vector<double> want;
    for (const LogRecord& r : file->records) {
      want.push_back(r.PlotValue(channel));
    }
    QCOMPARE(chart.PointsY(channel), want);
  }
  QCOMPARE(chart.legend->itemCount(), 7);

  auto& panel = *Control<ChartStatisticsPanel>(w.window(), "statisticsPanel");
  RecordStatistics expected(StatisticsChannelsOf(std::vector<int>{3, 4, 5, 6}, panel.Limits()));
  expected.Add(file->records);
  for (int channel = 3; channel <= 6; ++channel) {
    const ChannelStatistics want = expected.Channel(channel);
    const ChannelStatistics shown = panel.ShownStatistics(channel);
    QCOMPARE(shown.samples, 41);
    QCOMPARE(shown.noReading, want.noReading);
    QCOMPARE(shown.minimum, want.minimum);
    QCOMPARE(shown.maximum, want.maximum);
    QCOMPARE(shown.mean, want.mean);
    QCOMPARE(shown.secondsAtHigh, want.secondsAtHigh);
  }
  QCOMPARE(expected.Channel(5).noReading, 7);  // six without a reading, and the older record
  // Shown from the Chart menu: a line per shown channel.
  w.window().findChild<QAction*>(QStringLiteral("statisticsAction"))->trigger();
  QTRY_VERIFY(panel.isVisible());
  QCOMPARE(panel.toolTip().count(QLatin1Char('\n')), 5);
  QVERIFY2(panel.toolTip().contains(QStringLiteral("\nCH6: min 60.")), qPrintable(panel.toolTip()));

  // The cursor at the first record and at the older one (the layout settled first).
  QVERIFY(QTest::qWaitForWindowExposed(&w.window()));
  chart.replot();
  const auto pixelOf = [&chart](double time) {
    return QPoint(
        static_cast<int>(std::lround(chart.xAxis->coordToPixel(chart.KeyOfDateTime(time)))),
        chart.axisRect()->rect().bottom() - 5);
  };
  const auto moveTo = [&chart](QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, chart.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
  };
  moveTo(pixelOf(file->records[0].Time) + QPoint(1, 0));
  const ChartCursor& cursor = *w.window().findChild<ChartCursor*>();
  QTRY_VERIFY(!cursor.ReadOut().isEmpty());
  QVERIFY2(cursor.ReadOut().contains(QStringLiteral("\nCH4: 40.0 mV\n")),
           qPrintable(cursor.ReadOut()));
  QVERIFY2(cursor.ReadOut().endsWith(QStringLiteral("\nCH6: 60.0 °C")),
           qPrintable(cursor.ReadOut()));
  moveTo(pixelOf(records.back().Time) - QPoint(1, 0));
  QTRY_VERIFY2(cursor.ReadOut().contains(QStringLiteral("kiln: 7.0 °C")),
               qPrintable(cursor.ReadOut()));
  QCOMPARE(cursor.ReadOut().count(QStringLiteral("no reading")), 4);

  // A legend click hides channel 6, a second shows it; the choice of shown channels stays.
  QCPPlottableLegendItem* entry = chart.legend->itemWithPlottable(chart.Series(6));
  QVERIFY(entry != nullptr);
  // (Events sent to the chart: the window reaches past the offscreen screen, where the
  // platform's pointer does not go.)
  const auto click = [&chart](QPoint at) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, chart.mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QApplication::sendEvent(&chart, &event);
    }
  };
  click(entry->outerRect().center());
  QTRY_VERIFY(!chart.SeriesDrawn(6));
  QVERIFY(w.window().Store().UserPreferences().Channels[6].Shown);
  click(entry->outerRect().center());
  QTRY_VERIFY(chart.SeriesDrawn(6));
}

void HistoryWindowTest::DrawsTheFixtureWithTheFirstFilesTitles() {
  Window w;
  const QByteArray settingsBefore = QByteArray(w.window().Settings()[0].JobTitle.data(), 81);
  // 13.TLG ends with the 14:00:30 sample; 14.TLG is torn; 15.TLG is empty; a stray file.
  w.Write(13, Titles("earlier", "x", "y"), {At(kDay, 13, 59, 30), At(kDay, 14, 0, 30)}, 1);
  w.Write(14, Titles(QStringLiteral("가마 3호"), QStringLiteral(" 노 상부 "), "room"),
          Minutes(14, 1, 3), 10);
  qelvo::testing::HistoryFolder::AppendBytes(w.Hour(14), QByteArray(20, '\x11'));
  QFile(w.Hour(15)).open(QIODevice::WriteOnly);
  QFile stray(DayFolderPath(w.Data(), kDay) + QStringLiteral("notes.tlg"));
  QVERIFY(stray.open(QIODevice::WriteOnly));
  stray.write("not an hour file");
  stray.close();
  w.Write(16, Titles("later", "p", "q"), Minutes(16, 0, 1), 20);
  w.Range(14, 0, 16, 0);

  Control<QPushButton>(w.window(), "drawButton")->click();

  QCOMPARE(w.Status(), QStringLiteral("Total data is 5"));  // 14:00:30, 3 of 14, 16:00:30
  LineChart& chart = *Control<LineChart>(w.window(), "chart");
  QCOMPARE(chart.PointCount(0), 5);
  QCOMPARE(chart.PointsY(1), (std::vector<double>{2, 10, 11, 12, 20}));
  QCOMPARE(chart.PointsY(2), (std::vector<double>{-2, -10, -11, -12, -20}));
  QCOMPARE(chart.PointsY(0), std::vector<double>(5, 100.0));
  QCOMPARE(chart.PointX(1, 0), At(kDay, 14, 0, 30));
  QCOMPARE(chart.PointsX(1).back(), At(kDay, 16, 0, 30));
  QCOMPARE(Control<QLineEdit>(w.window(), "jobTitleEdit")->text(), QStringLiteral("가마 3호"));
  QCOMPARE(chart.Title(), QStringLiteral("가마 3호 chart"));
  QCOMPARE(chart.BottomTitle(), QStringLiteral("Time of 가마 3호"));
  QCOMPARE(chart.LeftTitle(), QStringLiteral("온도(C)"));
  QCOMPARE(chart.SeriesTitle(1), QStringLiteral("노 상부"));
  QCOMPARE(chart.SeriesTitle(2), QStringLiteral("room"));
  QVERIFY(w.window().GridRows().HistoryMode());
  // The settings keep their titles; the grid's header shows the settings' channel titles.
  QCOMPARE(QByteArray(w.window().Settings()[0].JobTitle.data(), 81), settingsBefore);
  GridModel& grid = *GridOf(w.window());
  QCOMPARE(grid.rowCount(), 5);
  QCOMPARE(grid.NextRow(), 5);
  QCOMPARE(grid.HeaderText(1), QStringLiteral("   노 온도"));
  QCOMPARE(grid.Cell(0, 0), QStringLiteral("    14:00"));
  QCOMPARE(grid.Cell(1, 1), QStringLiteral("     10.0"));
  QCOMPARE(grid.Cell(4, 2), QStringLiteral("    -20.0"));
  // The axes show every point.
  QVERIFY(chart.xAxis->range().contains(chart.Series(1)->data()->constBegin()->key));
  QVERIFY(chart.xAxis->range().contains((chart.Series(1)->data()->constEnd() - 1)->key));
}

// The records lie at 10:00:30, 10:01:30 and 10:02:30. An end hour of 11 takes in the three of
// them; an end hour of 9 lies before the start and must still finish with a total of 0 instead of
// an error.
void HistoryWindowTest::MessagesOfADraw_data() {
  QTest::addColumn<bool>("korean");
  QTest::addColumn<int>("endHour");
  QTest::addColumn<QString>("status");
  QTest::newRow("english") << false << 11 << QStringLiteral("Total data is 3");
  QTest::newRow("korean") << true << 11 << QStringLiteral("3개 데이타를 로드하였습니다.");
  QTest::newRow("end before start") << false << 9 << QStringLiteral("Total data is 0");
  QTest::newRow("korean none") << true << 9 << QStringLiteral("0개 데이타를 로드하였습니다.");
}

void HistoryWindowTest::MessagesOfADraw() {
  QFETCH(bool, korean);
  QFETCH(int, endHour);
  QFETCH(QString, status);
  Window w(korean);
  w.Write(10, Titles("a", "b", "c"), Minutes(10, 0, 2));
  w.Range(10, 0, endHour, 0);
  w.window().History().Draw();
  QCOMPARE(w.Status(), status);
}

void HistoryWindowTest::StopsAt10000Records() {
  Window w;
  for (int hour = 9; hour <= 11; ++hour) {
    std::vector<double> times;
    for (int s = 0; s < 3600; ++s) {
      times.push_back(At(kDay, hour, s / 60, s % 60));
    }
    w.Write(hour, Titles("long", "a", "b"), times);
  }
  w.Range(9, 0, 11, 59);
  w.window().History().Draw();
  // The total keeps its words; how much the limit left out follows.
  QCOMPARE(w.Status(), QStringLiteral("Total data is 10000 (10000 of 10800 records)"));
  QCOMPARE(Control<LineChart>(w.window(), "chart")->PointCount(1), 10000);
  QCOMPARE(GridOf(w.window())->rowCount(), 10000);
  QCOMPARE(GridOf(w.window())->Cell(9999, 0), QStringLiteral("    11:46"));
}

void HistoryWindowTest::StartHourClickProposesTheNextHour_data() {
  QTest::addColumn<int>("startHour");
  QTest::addColumn<QDate>("endDate");
  QTest::addColumn<int>("endHour");
  QTest::newRow("10") << 10 << kDay << 11;
  QTest::newRow("22") << 22 << kDay << 23;
  // The hour after 23 is hour 0 of the following day, so the end date has to move along with it.
  QTest::newRow("23") << 23 << kDay.addDays(1) << 0;
}

void HistoryWindowTest::StartHourClickProposesTheNextHour() {
  QFETCH(int, startHour);
  QFETCH(QDate, endDate);
  QFETCH(int, endHour);
  Window w;
  w.Range(0, 0, 5, 17, kDay, kDay.addDays(-3));
  Control<StepSpinBox>(w.window(), "startHourBox")->setValue(startHour);
  Control<StepSpinBox>(w.window(), "startMinuteBox")
      ->stepBy(1);  // an arrow click of the start minute
  QCOMPARE(Control<QDateTimeEdit>(w.window(), "endDateEdit")->date(), endDate);
  QCOMPARE(Control<StepSpinBox>(w.window(), "endHourBox")->value(), endHour);
  QCOMPARE(Control<StepSpinBox>(w.window(), "endMinuteBox")->value(), 17);
}

void HistoryWindowTest::StartDateChangeMovesTheEndDate() {
  Window w;
  w.Range(3, 0, 4, 0, kDay, kDay.addDays(5));
  Control<QDateTimeEdit>(w.window(), "startDateEdit")->setDate(kDay.addDays(-2));
  QCOMPARE(Control<QDateTimeEdit>(w.window(), "endDateEdit")->date(), kDay.addDays(-2));
  QCOMPARE(Control<StepSpinBox>(w.window(), "endHourBox")->value(), 4);
}

// The start date typed into the window's picker, from a click into its year: both dates
// become that day, and Draw Chart draws its records.
void HistoryWindowTest::TypedStartDateIsDrawn() {
  Window w;
  const QDate typed(2023, 5, 17);
  w.Write(10, Titles("a", "b", "c"), Minutes(10, 0, 9, typed), 1, typed);
  w.Range(10, 0, 10, 59);
  w.window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.window()));
  auto* start = Control<QDateTimeEdit>(w.window(), "startDateEdit");
  auto* edit = start->findChild<QLineEdit*>();
  const QPoint year(edit->contentsRect().left() + edit->textMargins().left() + 2 +
                        edit->fontMetrics().horizontalAdvance(QStringLiteral("20")),
                    edit->height() / 2);
  QTest::mouseClick(edit, Qt::LeftButton, {}, year);
  QTest::keyClicks(start, QStringLiteral("20230517"));
  QCOMPARE(start->date(), typed);
  QCOMPARE(Control<QDateTimeEdit>(w.window(), "endDateEdit")->date(), typed);
  QTest::mouseClick(Control<QPushButton>(w.window(), "drawButton"), Qt::LeftButton);
  QCOMPARE(w.Status(), QStringLiteral("Total data is 10"));
  QCOMPARE(Control<LineChart>(w.window(), "chart")->PointX(1, 0), At(typed, 10, 0, 30));
}

void HistoryWindowTest::RefusesASecondDrawAndTheExportsWhileDrawing() {
  Window w;
  w.Write(10, Titles("a", "b", "c"), Minutes(10, 0, 59));
  w.Write(11, Titles("a", "b", "c"), Minutes(11, 0, 59), 61);
  w.Range(10, 0, 11, 59);
  const QString day = DayFolderPath(w.Data(), kDay);
  QStringList statuses;
  AtPause second(2, [&] {
    Control<QPushButton>(w.window(), "drawButton")->click();
    statuses << w.Status();
    Control<QAction>(w.window(), "saveTextAction")->trigger();
    statuses << w.Status();
    Control<QAction>(w.window(), "savePictureAction")->trigger();
    statuses << w.Status();
  });
  Control<QPushButton>(w.window(), "drawButton")->click();
  const QString busy = QStringLiteral("A chart is being drawn; try again when it is done");
  QCOMPARE(statuses, (QStringList{busy, busy, busy}));
  QCOMPARE(w.Status(), QStringLiteral("Total data is 120"));
  QCOMPARE(Control<LineChart>(w.window(), "chart")->PointCount(1), 120);
  QCOMPARE(GridOf(w.window())->rowCount(), 120);
  QCOMPARE(QDir(day).entryList({"C*"}, QDir::Files), QStringList());
  QVERIFY(!w.window().History().DrawRunning());
}

void HistoryWindowTest::CloseDuringADrawEndsItCleanly() {
  Window w;
  for (int hour = 9; hour <= 11; ++hour) {
    std::vector<double> times;
    for (int s = 0; s < 2000; ++s) {
      times.push_back(At(kDay, hour, s / 60, s % 60));
    }
    w.Write(hour, Titles("a", "b", "c"), times);
  }
  w.Range(9, 0, 11, 59);
  w.harness.asker.Answers = {true};  // "exit?" OK
  // The second pause comes after the first 1500 records of 09.TLG.
  AtPause close(2, [&] { w.window().close(); });
  w.window().History().Draw();
  QVERIFY(!w.window().isVisible());
  QVERIFY(!w.window().History().DrawRunning());
  // The grid holds the records read before the close; the chart, which takes a draw's
  // points at its end, none.
  QCOMPARE(GridOf(w.window())->rowCount(), 1500);
  QCOMPARE(Control<LineChart>(w.window(), "chart")->PointCount(1), 0);
  QVERIFY(!w.Status().startsWith(QStringLiteral("Total")));
}

void HistoryWindowTest::EndingADrawFromStartKeepsTheNewChart() {
  Window w;
  w.Write(10, Titles("a", "b", "c"), std::vector<double>(3000, At(kDay, 10, 5)));
  w.Range(10, 0, 10, 59);
  AtPause start(2, [&] {
    // What Start does first: end the draw, then begin with an empty chart.
    w.window().History().EndDraw();
    Control<LineChart>(w.window(), "chart")->ClearAllSeries();
    w.window().GridRows().SetHistoryMode(false);
    w.window().ShowStatus(QStringLiteral("started"));
  });
  w.window().History().Draw();
  QCOMPARE(Control<LineChart>(w.window(), "chart")->PointCount(1), 0);
  QCOMPARE(w.Status(), QStringLiteral("started"));
  QVERIFY(!w.window().GridRows().HistoryMode());
  // The next draw runs as usual.
  w.window().History().Draw();
  QCOMPARE(w.Status(), QStringLiteral("Total data is 3000"));
}

void HistoryWindowTest::TextExportAfterADrawByteForByte() {
  Window w;
  // A midnight sample, an InvalidReading value from a live chart is checked separately.
  const QDate next = kDay.addDays(1);
  w.Write(23, Titles("night", "file ch1", "file ch2"), {At(kDay, 23, 59, 0)}, 12.34);
  w.Write(0, Titles("night", "file ch1", "file ch2"), {At(next, 0, 0, 0), At(next, 0, 1, 0)}, -0.04,
          next);
  w.Range(23, 0, 0, 59, kDay, next);
  w.window().History().Draw();
  QCOMPARE(Control<LineChart>(w.window(), "chart")->PointCount(0), 3);
  // A live point without a valid reading.
  Control<LineChart>(w.window(), "chart")->AddPoint(0, At(next, 0, 2, 0), 100);
  Control<LineChart>(w.window(), "chart")->AddPoint(1, At(next, 0, 2, 0), InvalidReading);
  Control<LineChart>(w.window(), "chart")->AddPoint(2, At(next, 0, 2, 0), 0.0);

  Control<QAction>(w.window(), "saveTextAction")->trigger();

  const QString path = DayFolderPath(w.Data(), kDay) + QStringLiteral("C140309_K.TXT");
  QCOMPARE(w.Status(), QStringLiteral("The Chart is saved as %1 file").arg(path));
  const QByteArray expected = QByteArray(ToCp949(QStringLiteral("night chart")).c_str()) +
                              "\r\n    Date     Time       " +
                              QByteArray(ToCp949(QStringLiteral("노 온도")).c_str()) +
                              "   Room %\r\n"
                              "2024-01-31 23:59:00     12.3    -12.3\r\n"
                              "2024-02-01     -0.0      0.0\r\n"
                              "2024-02-01 00:01:00      1.0     -1.0\r\n"
                              "2024-02-01 00:02:00         *      0.0\r\n";
  QCOMPARE(ReadAll(path), expected);
}

// With channel 4 shown beside the defaults, the text export of six-channel records keeps
// channels 1 and 2 as they always were and adds channel 4's column after them, in the same
// width, its no reading as theirs ("*"), its header cell the title with the unit its records
// state; channels 3, 5 and 6, not shown, have none.
void HistoryWindowTest::TextExportAddsAColumnForEachShownChannelFromThree() {
  Window w;
  w.window().Store().SetChannelChoice(4, ChannelChoice::Shown, true);
  const QString path = w.Hour(10);
  WriteLogHeader(path, Titles("six", "kiln", "room"));
  const struct {
    double channel1;
    double channel4;
    bool valid4;
  } rows[] = {{12.3, 401.5, true}, {-0.5, 0, false}, {1234.5, -7.25, true}};
  for (int i = 0; i < 3; ++i) {
    LogRecord r;
    r.Time = At(kDay, 10, i, 30);
    r.HighAlarm = 100;
    for (int channel = 1; channel <= 6; ++channel) {
      r.Channels[static_cast<std::size_t>(channel - 1)] =
          StoredReading{10.0 * channel, true, ReadingUnit::kCelsius};
    }
    r.Channels[0]->value = rows[i].channel1;
    r.Channels[3] = StoredReading{rows[i].channel4, rows[i].valid4, ReadingUnit::kMillivolts};
    AppendLogRecord(path, r);
  }
  w.Range(10, 0, 10, 59);
  w.window().History().Draw();
  QCOMPARE(w.Status(), QStringLiteral("Total data is 3"));

  Control<QAction>(w.window(), "saveTextAction")->trigger();

  const QString text = DayFolderPath(w.Data(), kDay) + QStringLiteral("C140309_K.TXT");
  QCOMPARE(w.Status(), QStringLiteral("The Chart is saved as %1 file").arg(text));
  const QByteArray title4(
      TextBytes(w.window().Settings()[0].ChannelTitle[4]).data(),
      static_cast<qsizetype>(TextBytes(w.window().Settings()[0].ChannelTitle[4]).size()));
  const QByteArray expected =
      QByteArray(ToCp949(QStringLiteral("six chart")).c_str()) + "\r\n    Date     Time       " +
      QByteArray(ToCp949(QStringLiteral("노 온도")).c_str()) + "   Room %   " + title4 +
      " (mV)\r\n"
      "2024-01-31 10:00:30     12.3     20.0    401.5\r\n"
      "2024-01-31 10:01:30     -0.5     20.0         *\r\n"
      "2024-01-31 10:02:30   1234.5     20.0     -7.2\r\n";
  QCOMPARE(ReadAll(text), expected);
}

void HistoryWindowTest::TextExportWritesFromACopyWhileTheChartChanges() {
  Window w;
  std::vector<double> times;
  for (int s = 0; s < 3200; ++s) {
    times.push_back(At(kDay, 10, s / 60, s % 60));
  }
  w.Write(10, Titles("a", "b", "c"), times);
  w.Range(10, 0, 10, 59);
  w.window().History().Draw();
  // The export pauses before lines 0, 1500 and 3000; a sample clears the chart meanwhile.
  AtPause clear(2, [&] { Control<LineChart>(w.window(), "chart")->ClearAllSeries(); });
  Control<QAction>(w.window(), "saveTextAction")->trigger();
  const QByteArray text = ReadAll(DayFolderPath(w.Data(), kDay) + "C140309_K.TXT");
  QCOMPARE(text.count("\r\n"), 2 + 3200);
  QVERIFY(text.endsWith("2024-01-31 10:53:19   3200.0  -3200.0\r\n"));
}

void HistoryWindowTest::TextExportFailureMessages_data() {
  QTest::addColumn<bool>("korean");
  QTest::newRow("english") << false;
  QTest::newRow("korean") << true;
}

void HistoryWindowTest::TextExportFailureMessages() {
  QFETCH(bool, korean);
  Window w(korean);
  Control<LineChart>(w.window(), "chart")->AddPoint(0, At(kDay, 14, 0), 1);
  Control<LineChart>(w.window(), "chart")->AddPoint(1, At(kDay, 14, 0), 1);
  Control<LineChart>(w.window(), "chart")->AddPoint(2, At(kDay, 14, 0), 1);
  // The day folder cannot be made: a file has its name.
  QDir().mkpath(w.Data());
  QFile blocker(w.Data() + QStringLiteral("/20240131"));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Control<QAction>(w.window(), "saveTextAction")->trigger();
  const QString file = w.Data() + QStringLiteral("/20240131/C140309_K.TXT");
  QCOMPARE(w.Status(), korean ? file + QStringLiteral("파일을 저장하는데 에러가 발생하였습니다.")
                              : QStringLiteral("There are some errors"));
}

void HistoryWindowTest::ExportsOfAnEmptyChartDoNothing() {
  Window w;
  w.window().ShowStatus(QStringLiteral("before"));
  Control<QAction>(w.window(), "saveTextAction")->trigger();
  Control<QAction>(w.window(), "savePictureAction")->trigger();
  QCOMPARE(w.Status(), QStringLiteral("before"));
  QVERIFY(!QDir(DayFolderPath(w.Data(), kDay)).exists());
}

void HistoryWindowTest::PictureExportIsABaselineJpegOfTheWholeWindow() {
  Window w(true, kTypeMv);
  Control<LineChart>(w.window(), "chart")->AddPoint(0, At(kDay, 14, 0), 1);
  Control<LineChart>(w.window(), "chart")->AddPoint(1, At(kDay, 14, 0), 1);
  Control<LineChart>(w.window(), "chart")->AddPoint(2, At(kDay, 14, 0), 1);
  Control<QAction>(w.window(), "savePictureAction")->trigger();
  const QString path = DayFolderPath(w.Data(), kDay) + QStringLiteral("C140309mV.JPG");
  QCOMPARE(w.Status(), QStringLiteral("차트가 저장 되었습니다. :") + path);
  const DecodedJpeg info = DecodeJpeg(ReadAll(path));
  const QSize size = w.window().frameGeometry().size();
  QCOMPARE(info.width, size.width());
  QCOMPARE(info.height, size.height());
  QCOMPARE(info.components, 3);
  QVERIFY(!info.progressive);
  QVERIFY(!info.luminance.empty());
  QCOMPARE(info.luminance[0], 3u);  // the first luminance quantiser at quality 90: 16 * 20 / 100
}

void HistoryWindowTest::UntitledHeaderLeavesTheLanguagesTimeAxisCaption_data() {
  QTest::addColumn<bool>("korean");
  QTest::addColumn<QString>("caption");
  QTest::newRow("English") << false << QStringLiteral("Date Time");
  QTest::newRow("Korean") << true << QStringLiteral("기록시각");
}

// Our own files store no time axis title: a draw of one after a titled file shows the
// caption of the running language again, not the earlier file's title or nothing.
void HistoryWindowTest::UntitledHeaderLeavesTheLanguagesTimeAxisCaption() {
  QFETCH(bool, korean);
  QFETCH(QString, caption);
  Window w(korean);
  LineChart& chart = *Control<LineChart>(w.window(), "chart");
  QCOMPARE(chart.BottomTitle(), caption);
  w.Write(10, Titles("titled", "a", "b"), Minutes(10, 1, 2));
  LogHeader untitled = Titles("ours", "a", "b");
  SetText(untitled.XAxisTitle, QString());
  w.Write(12, untitled, Minutes(12, 1, 2));

  w.Range(10, 0, 10, 59);
  Control<QPushButton>(w.window(), "drawButton")->click();
  QCOMPARE(chart.PointCount(1), 2);
  QCOMPARE(chart.BottomTitle(), QStringLiteral("Time of titled"));
  w.Range(12, 0, 12, 59);
  Control<QPushButton>(w.window(), "drawButton")->click();
  QCOMPARE(chart.PointCount(1), 2);
  QCOMPARE(chart.BottomTitle(), caption);
}

// The CSV export writes the drawn records in the layout of qelvo-cli dump --csv --channels:
// the same bytes for the same hour file, a reading's absence an empty cell.
void HistoryWindowTest::CsvExportIsTheCliDumpOfTheDrawnRecords() {
  Window w;
  w.Write(10, Titles("kiln", "노 온도", "room"), Minutes(10, 0, 2), 21.5);
  {
    QFile file(w.Hour(10));
    QVERIFY(file.open(QIODevice::Append));
    const auto bytes =
        EncodeLogRecord(TwoChannelLogRecord(At(kDay, 10, 3, 30), 100.0, InvalidReading, 7.25, 24.5),
                        LogRecordLayout::kTwoChannels);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  w.Range(10, 0, 10, 59);
  QTest::mouseClick(Control<QPushButton>(w.window(), "drawButton"), Qt::LeftButton);
  QCOMPARE(w.Status(), QStringLiteral("Total data is 4"));

  // The save box proposes the text export's name in the data folder; Cancel writes nothing.
  const QString proposed = DayFolderPath(w.Data(), kDay) + QStringLiteral("C140309_K.CSV");
  w.harness.asker.SavePaths.push_back(std::nullopt);
  ClickMenuItem(w.window(), "fileMenu", "saveCsvAction");
  QCOMPARE(w.harness.asker.Boxes.back().kind, QStringLiteral("save"));
  QCOMPARE(w.harness.asker.Boxes.back().caption, QStringLiteral("Save To CSV"));
  QCOMPARE(w.harness.asker.Boxes.back().text, proposed);
  QVERIFY(!QFile::exists(proposed));
  QCOMPARE(w.Status(), QStringLiteral("Total data is 4"));

  const QString path = w.harness.folder.path() + QStringLiteral("/kiln.csv");
  w.harness.asker.SavePaths.push_back(path);
  ClickMenuItem(w.window(), "fileMenu", "saveCsvAction");
  QCOMPARE(w.Status(), QStringLiteral("The Chart is saved as %1 file").arg(path));
  const QByteArray csv = ReadAll(path);
  QVERIFY(csv.startsWith("\xEF\xBB\xBFtime,노 온도 (°C),room (°C)\r\n"));
  QVERIFY(csv.contains("\r\n2024-01-31T10:00:30.000,21.5,-21.5\r\n"));
  // Channels at their resolution: 7.25 stored is 7.3 (a half, away from zero).
  QVERIFY(csv.endsWith("\r\n2024-01-31T10:03:30.000,,7.3\r\n"));

  QProcess cli;
  cli.start(
      QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"),
      {QStringLiteral("dump"), QStringLiteral("--csv"), QStringLiteral("--channels"), w.Hour(10)});
  QVERIFY(cli.waitForFinished(30000));
  QCOMPARE(cli.readAllStandardOutput(), csv);
}

// With six channels shown, the CSV export of drawn six-channel records has a column for each
// of them headed with the unit its records state (channel 4 in mV), a reading's absence an
// empty cell: the bytes qelvo-cli dump --csv --channels writes for the hour file.
void HistoryWindowTest::CsvExportOfSixChannelRecordsGivesEveryChannelWithItsUnit() {
  Window w;
  for (int channel = 3; channel <= 6; ++channel) {
    w.window().Store().SetChannelChoice(channel, ChannelChoice::Shown, true);
  }
  const QString hour = w.Hour(10);
  LogHeader titles = Titles("six", "kiln", "room");
  SetText(titles.ChannelTitle[4], QStringLiteral("door"));
  WriteLogHeader(hour, titles);
  for (int i = 0; i < 3; ++i) {
    LogRecord r;
    r.Time = At(kDay, 10, i, 30);
    r.HighAlarm = 100;
    for (int channel = 1; channel <= 6; ++channel) {
      r.Channels[static_cast<std::size_t>(channel - 1)] =
          StoredReading{10.0 * channel + i, !(channel == 5 && i == 1),
                        channel == 4 ? ReadingUnit::kMillivolts : ReadingUnit::kCelsius};
    }
    AppendLogRecord(hour, r);
  }
  w.Range(10, 0, 10, 59);
  QTest::mouseClick(Control<QPushButton>(w.window(), "drawButton"), Qt::LeftButton);
  QCOMPARE(w.Status(), QStringLiteral("Total data is 3"));

  const QString path = w.harness.folder.path() + QStringLiteral("/six.csv");
  w.harness.asker.SavePaths.push_back(path);
  ClickMenuItem(w.window(), "fileMenu", "saveCsvAction");
  QCOMPARE(w.Status(), QStringLiteral("The Chart is saved as %1 file").arg(path));
  const QByteArray csv = ReadAll(path);
  QCOMPARE(csv, QByteArray("\xEF\xBB\xBF"
                           "time,kiln (°C),room (°C),channel3 (°C),door (mV),channel5 (°C),"
                           "channel6 (°C)\r\n"
                           "2024-01-31T10:00:30.000,10.0,20.0,30.0,40.0,50.0,60.0\r\n"
                           "2024-01-31T10:01:30.000,11.0,21.0,31.0,41.0,,61.0\r\n"
                           "2024-01-31T10:02:30.000,12.0,22.0,32.0,42.0,52.0,62.0\r\n"));
  const ProcessRun cli =
      RunCli({QStringLiteral("dump"), QStringLiteral("--csv"), QStringLiteral("--channels"), hour});
  QCOMPARE(cli.exitCode, 0);
  QCOMPARE(cli.out, csv);
}

// Export Workbook writes the drawn records as qelvo-cli dump --xlsx writes the hour file:
// the same cells (date-times, numbers, the titles with their unit, an empty cell for no
// reading); Cancel in the save box writes nothing.
void HistoryWindowTest::WorkbookOfTheDrawnRecordsIsTheCliWorkbook() {
  Window w(false, kTypeMv);
  w.Write(10, Titles("kiln", "노 온도", "room"), Minutes(10, 0, 2), 21.5);
  {
    QFile file(w.Hour(10));
    QVERIFY(file.open(QIODevice::Append));
    const auto bytes =
        EncodeLogRecord(TwoChannelLogRecord(At(kDay, 10, 3, 30), 100.0, InvalidReading, 7.25, 24.5),
                        LogRecordLayout::kTwoChannels);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  w.Range(10, 0, 10, 59);
  QTest::mouseClick(Control<QPushButton>(w.window(), "drawButton"), Qt::LeftButton);
  QCOMPARE(w.Status(), QStringLiteral("Total data is 4"));

  const QString proposed = DayFolderPath(w.Data(), kDay) + QStringLiteral("C140309mV.xlsx");
  w.harness.asker.SavePaths.push_back(std::nullopt);
  ClickMenuItem(w.window(), "fileMenu", "saveWorkbookAction");
  QCOMPARE(w.harness.asker.Boxes.back().caption, QStringLiteral("Export Workbook"));
  QCOMPARE(w.harness.asker.Boxes.back().text, proposed);
  QVERIFY(!QFile::exists(proposed));

  const QString path = w.harness.folder.path() + QStringLiteral("/kiln.xlsx");
  w.harness.asker.SavePaths.push_back(path);
  ClickMenuItem(w.window(), "fileMenu", "saveWorkbookAction");
  QCOMPARE(w.Status(), QStringLiteral("The Chart is saved as %1 file").arg(path));
  const WorkbookCells cells = ReadWorkbookCells(path);
  if (!cells.missingReader.isEmpty()) {
    QSKIP(qPrintable(cells.missingReader));
  }
  QVERIFY2(cells.error.isEmpty(), qPrintable(cells.error));
  QVERIFY2(cells.lines.contains(QStringLiteral("B1\ts\t노 온도 (mV)")),
           qPrintable(cells.lines.join(QLatin1Char('\n'))));
  QVERIFY(cells.lines.contains(
      QStringLiteral("A2\td\t2024-01-31T10:00:30.000\tyyyy-mm-dd hh:mm:ss.000")));
  QVERIFY(cells.lines.contains(QStringLiteral("B2\tn\t21.5")));
  QCOMPARE(cells.lines.filter(QRegularExpression(QStringLiteral("^B5\t"))).size(),
           0);  // no reading
  QCOMPARE(cells.lines.last(), QStringLiteral("C5\tn\t7.25"));

  const QString cliPath = w.harness.folder.path() + QStringLiteral("/cli.xlsx");
  const ProcessRun cli = RunCli({QStringLiteral("dump"), QStringLiteral("--xlsx"), cliPath,
                                 QStringLiteral("--unit"), QStringLiteral("mV"), w.Hour(10)});
  QCOMPARE(cli.exitCode, 0);
  QCOMPARE(ReadWorkbookCells(cliPath).lines, cells.lines);
}

// Report and Print give the page of the range below the chart: the job title, the range and
// the statistics of the drawn records, and the audit trail's entries of the range with whether
// its chain holds.
void HistoryWindowTest::ReportOfTheDrawnRangeAsPdfAndPrinted() {
  Window w;
  w.Write(10, Titles("kiln", "inside", "room"), Minutes(10, 0, 9), 30);
  QVERIFY(AppendAuditEntry(
              w.Data(), AuditEntry{QDateTime(kDay, QTime(10, 30, 1), Qt::OffsetFromUTC, 9 * 3600),
                                   QStringLiteral("auditor-k"), QStringLiteral("lab"),
                                   QString::fromLatin1(audit_event::kSetting),
                                   QStringLiteral("ch1.high: 50 -> 70")})
              .written);
  w.Range(10, 0, 10, 59);
  QTest::mouseClick(Control<QPushButton>(w.window(), "drawButton"), Qt::LeftButton);
  QCOMPARE(Control<QAction>(w.window(), "saveReportAction")->text(), QStringLiteral("Report…"));
  QCOMPARE(Control<QAction>(w.window(), "printAction")->text(), QStringLiteral("Print…"));
  ClickMenuItem(w.window(), "fileMenu", "saveReportAction");  // Save on the proposed name
  const QString path = DayFolderPath(w.Data(), kDay) + QStringLiteral("C140309_K.PDF");
  QCOMPARE(w.harness.asker.Boxes.back().kind, QStringLiteral("save"));
  QCOMPARE(w.harness.asker.Boxes.back().caption, QStringLiteral("Save Report"));
  QCOMPARE(w.harness.asker.Boxes.back().text, path);
  QCOMPARE(w.Status(), QStringLiteral("The report is saved as %1").arg(path));
  QVERIFY(ReadAll(path).startsWith("%PDF"));

  QPrinter printer;
  const QString printed = w.harness.folder.path() + QStringLiteral("/printed.pdf");
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(printed);
  QVERIFY(w.window().Exports().PrintOn(printer));
  QCOMPARE(w.Status(), QStringLiteral("The report was printed to %1").arg(printed));
  QVERIFY(ReadAll(printed).startsWith("%PDF"));

  for (const QString& pdf : {path, printed}) {
    const QString text = PdfText(pdf);
    if (text.isEmpty()) {
      QSKIP("poppler-utils (pdftotext) are not installed");
    }
    QVERIFY2(text.contains(QStringLiteral("inside")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("2024-01-31 10:00")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("39")), qPrintable(text));  // channel 1's maximum
    QVERIFY2(text.simplified().contains(
                 QStringLiteral("10:30:01 +0900 auditor-k Setting changed ch1.high: 50 -> 70")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Chain intact")), qPrintable(text));
  }
}

// File > Print... on "Print to File (PDF)", through the window's print box at the printer's
// high resolution: the same page as File > Report..., every word in the same place at the
// same size (the fonts once grew with the printer's resolution: a few giant words).
void HistoryWindowTest::PrintIsTheReportPageAtItsSizes() {
  Window w;
  w.Write(10, Titles("kiln", "inside", "room"), Minutes(10, 0, 9), 30);
  // An audit trail before the range: the report written first adds its entry to it, which leaves
  // the page of the print after it as it was.
  QVERIFY(AppendAuditEntry(w.Data(), AuditEntry{QDateTime(kDay, QTime(9, 0)),
                                                QStringLiteral("tester"), QStringLiteral("lab"),
                                                QString::fromLatin1(audit_event::kSetting),
                                                QStringLiteral("ch1.high: 50 -> 70")})
              .written);
  w.Range(10, 0, 10, 59);
  QTest::mouseClick(Control<QPushButton>(w.window(), "drawButton"), Qt::LeftButton);
  const QString report = w.harness.folder.path() + QStringLiteral("/report.pdf");
  const QString printed = w.harness.folder.path() + QStringLiteral("/printed.pdf");
  w.harness.asker.SavePaths.push_back(report);
  ClickMenuItem(w.window(), "fileMenu", "saveReportAction");
  w.harness.asker.PrintFiles.push_back(printed);
  ClickMenuItem(w.window(), "fileMenu", "printAction");
  QCOMPARE(w.harness.asker.Boxes.back().kind, QStringLiteral("print"));
  QCOMPARE(w.Status(), QStringLiteral("The report was printed to %1").arg(printed));

  const std::vector<PdfWord> want = PdfWords(report);
  if (want.empty()) {
    QSKIP("poppler-utils (pdftotext) are not installed");
  }
  const std::vector<PdfWord> got = PdfWords(printed);
  QVERIFY2(PdfText(printed) == PdfText(report), qPrintable(PdfText(printed)));
  const QString difference = WordDifference(want, got);
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
  QVERIFY(std::any_of(got.begin(), got.end(),
                      [](const PdfWord& word) { return word.text == QStringLiteral("inside"); }));
}

// The status line says "printed" only for a print that was made: a cancelled print box says
// nothing, a print that failed says so, in either language.
void HistoryWindowTest::PrintSaysPrintedOnlyWhenItWas() {
  for (const bool korean : {false, true}) {
    Window w(korean);
    w.Write(10, Titles("kiln", "inside", "room"), Minutes(10, 0, 9), 30);
    w.Range(10, 0, 10, 59);
    QTest::mouseClick(Control<QPushButton>(w.window(), "drawButton"), Qt::LeftButton);
    const QString drawn = w.Status();

    w.harness.asker.PrintFiles.push_back(std::nullopt);  // Cancel
    Control<QAction>(w.window(), "printAction")->trigger();
    QCOMPARE(w.harness.asker.Boxes.back().kind, QStringLiteral("print"));
    QCOMPARE(w.Status(), drawn);

    const QString unwritable = w.harness.folder.path() + QStringLiteral("/no folder/printed.pdf");
    w.harness.asker.PrintFiles.push_back(unwritable);
    Control<QAction>(w.window(), "printAction")->trigger();
    QCOMPARE(w.Status(), Pick(texts::kReportPrintFailed, korean).arg(unwritable));
    QVERIFY(!QFile::exists(unwritable));

    const QString printed = w.harness.folder.path() + QStringLiteral("/printed.pdf");
    w.harness.asker.PrintFiles.push_back(printed);
    Control<QAction>(w.window(), "printAction")->trigger();
    QCOMPARE(w.Status(), Pick(texts::kReportPrintedToFile, korean).arg(printed));
    QVERIFY(ReadAll(printed).startsWith("%PDF"));
  }
}

// File > Print Preview... shows the report's one page as the print preview renders it;
// closing it prints nothing, printing from it gives the report's page.
void HistoryWindowTest::PrintPreviewShowsTheReportPage() {
  Window w;
  w.Write(10, Titles("kiln", "inside", "room"), Minutes(10, 0, 9), 30);
  // An audit trail before the range: the report written first adds its entry to it, which leaves
  // the page of the print after it as it was.
  QVERIFY(AppendAuditEntry(w.Data(), AuditEntry{QDateTime(kDay, QTime(9, 0)),
                                                QStringLiteral("tester"), QStringLiteral("lab"),
                                                QString::fromLatin1(audit_event::kSetting),
                                                QStringLiteral("ch1.high: 50 -> 70")})
              .written);
  w.Range(10, 0, 10, 59);
  QTest::mouseClick(Control<QPushButton>(w.window(), "drawButton"), Qt::LeftButton);
  const QString drawn = w.Status();
  QCOMPARE(Control<QAction>(w.window(), "printPreviewAction")->text(),
           QStringLiteral("Print Preview…"));
  ClickMenuItem(w.window(), "fileMenu", "printPreviewAction");
  QCOMPARE(w.harness.asker.Boxes.back().kind, QStringLiteral("preview"));
  QCOMPARE(w.harness.asker.PreviewPages, 1);
  QCOMPARE(w.Status(), drawn);

  const QString report = w.harness.folder.path() + QStringLiteral("/report.pdf");
  const QString printed = w.harness.folder.path() + QStringLiteral("/printed.pdf");
  w.harness.asker.SavePaths.push_back(report);
  Control<QAction>(w.window(), "saveReportAction")->trigger();
  w.harness.asker.PreviewPrintFiles.push_back(printed);
  Control<QAction>(w.window(), "printPreviewAction")->trigger();
  QCOMPARE(w.harness.asker.PreviewPages, 1);
  QCOMPARE(w.Status(), QStringLiteral("The report was printed to %1").arg(printed));
  const std::vector<PdfWord> want = PdfWords(report);
  if (want.empty()) {
    QSKIP("poppler-utils (pdftotext) are not installed");
  }
  const QString difference = WordDifference(want, PdfWords(printed));
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// The Chart menu's view items by their keys and the statistics by the menu: the view moves,
// the stored value range stays.
void HistoryWindowTest::ChartMenuViewItemsKeepTheStoredRange() {
  Window w;
  w.Write(10, Titles("kiln", "inside", "room"), Minutes(10, 0, 9), 30);
  w.Range(10, 0, 10, 59);
  QTest::mouseClick(Control<QPushButton>(w.window(), "drawButton"), Qt::LeftButton);
  LineChart& chart = *Control<LineChart>(w.window(), "chart");
  const double storedMin = w.window().Settings()[0].YAxisMin;
  const double storedMax = w.window().Settings()[0].YAxisMax;
  w.window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.window()));
  QTest::keyClick(&w.window(), Qt::Key_0, Qt::ControlModifier);  // Fit All
  // Both channels (-39 to 39) and the high-limit line (100), with a small margin.
  QVERIFY2(chart.yAxis->range().lower < -39 && chart.yAxis->range().lower > -50 &&
               chart.yAxis->range().upper > 100 && chart.yAxis->range().upper < 115,
           qPrintable(QStringLiteral("%1 .. %2")
                          .arg(chart.yAxis->range().lower)
                          .arg(chart.yAxis->range().upper)));
  QCOMPARE(w.window().Settings()[0].YAxisMin, storedMin);
  QCOMPARE(w.window().Settings()[0].YAxisMax, storedMax);
  QTest::keyClick(&w.window(), Qt::Key_R, Qt::ControlModifier);  // Reset
  QCOMPARE(chart.yAxis->range().lower, chart.LeftMin());
  QCOMPARE(chart.yAxis->range().upper, chart.LeftMax());

  ClickMenuItem(w.window(), "chartMenu", "statisticsAction");
  QLabel* panel = Control<QLabel>(w.window(), "statisticsPanel");
  QTRY_VERIFY(panel->isVisible());
  QVERIFY2(panel->text().startsWith(QStringLiteral("inside: min 30.0 (")),
           qPrintable(panel->text()));
  QVERIFY(panel->text().contains(QStringLiteral("samples 10 (no reading 0)")));
}

void HistoryWindowTest::StatisticsPanelKeepsTheWindowsWidth_data() {
  QTest::addColumn<bool>("korean");
  QTest::newRow("English") << false;
  QTest::newRow("Korean") << true;
}

// Chart > Statistics with long titles and figures: the panel fits the chart's width (its
// lines cut with "…", the whole text in its tool tip) and the window keeps its width while
// it is shown and after it is hidden (a panel as wide as its text once widened the window).
void HistoryWindowTest::StatisticsPanelKeepsTheWindowsWidth() {
  QFETCH(bool, korean);
  Window w(korean);
  w.Write(10, Titles("kiln", "kiln 3 upper zone", "kiln 3 lower zone"), Minutes(10, 0, 59),
          -123456.5);
  w.Range(10, 0, 10, 59);
  QTest::mouseClick(Control<QPushButton>(w.window(), "drawButton"), Qt::LeftButton);
  SettleLayouts();
  const int width = w.window().width();
  QAction* statistics = Control<QAction>(w.window(), "statisticsAction");
  auto* panel = Control<ChartStatisticsPanel>(w.window(), "statisticsPanel");

  const LineChart& chart = *Control<LineChart>(w.window(), "chart");
  statistics->trigger();
  // Laid out: below the chart, which gave it room.
  QTRY_VERIFY(panel->isVisible() && panel->y() >= chart.geometry().bottom());
  SettleLayouts();
  QCOMPARE(w.window().width(), width);
  QVERIFY2(w.window().minimumSizeHint().width() <= width,
           qPrintable(QString::number(w.window().minimumSizeHint().width())));
  QVERIFY(panel->width() <= chart.width());
  const QString full = panel->toolTip();
  const QStringList lines = full.split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 2);
  QVERIFY2(lines[0].startsWith(QStringLiteral("kiln 3 upper zone: ")), qPrintable(full));
  QVERIFY2(lines[1].startsWith(QStringLiteral("kiln 3 lower zone: ")), qPrintable(full));
  // Each line whole, to its last figure (the time below the low limit).
  static const QRegularExpression lastFigure(QStringLiteral("(\\d+:\\d\\d:\\d\\d|-)$"));
  for (const QString& line : lines) {
    QVERIFY2(line.contains(lastFigure), qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral("123456.5")), qPrintable(line));
  }
  // What the panel shows is each line of the tool tip, whole or cut to the panel's width.
  const QStringList shown = panel->text().split(QLatin1Char('\n'));
  QCOMPARE(shown.size(), 2);
  for (int i = 0; i < 2; ++i) {
    const QString& line = shown[i];
    QVERIFY2(line == lines[i] ||
                 (line.endsWith(QStringLiteral("…")) && lines[i].startsWith(line.chopped(1))),
             qPrintable(line));
    QVERIFY(panel->fontMetrics().horizontalAdvance(line) <= panel->contentsRect().width());
  }

  statistics->trigger();
  QTRY_VERIFY(!panel->isVisible());
  SettleLayouts();
  QCOMPARE(w.window().width(), width);
}

// Supplies main for the test class. The moc file is included below it because a class with
// Q_OBJECT that is defined in a .cpp file needs its generated code in the same translation unit.
QELVO_QTEST_MAIN(HistoryWindowTest)
#include "history_window_test.moc"
