// The live grid of the main window with the channels the user shows: a value column for each
// (from preferences.conf, and again when the choices change while nothing records), the values
// of a recording from the logger simulator in them, each channel's alarm mark red in its own
// column on the screen, the grid archive (today's bytes with the two default channels), a
// live channel without a reading, and the stored channels of a history draw.
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "app/settings_store.h"
#include "app/window_harness.h"
#include "core/datetime.h"
#include "core/number_text.h"
#include "core/numbers.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "record/log_format.h"
#include "record/log_reader.h"
#include "record/log_store.h"
#include "record/recording_engine.h"
#include "record/recording_session.h"
#include "support/logger_simulator.h"
#include "support/on_screen.h"
#include "support/qelvo_test_main.h"
#include "support/settings_file.h"
#include "ui/grid_format.h"
#include "ui/grid_model.h"
#include "ui/live_grid.h"
#include "ui/widgets.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

// Record 0 in English, type K, one sample per line, on COM<portIndex>.
SettingsRecords Record(int portIndex) {
  SettingsRecords records = TypeKLoggerRecords();
  records[0].PortIndex = portIndex;
  return records;
}

// The window over `preferences` (lines of preferences.conf; none: the defaults).
MainWindow& Open(WindowHarness& h, const QByteArray& preferences, int portIndex = 0) {
  if (!SaveSettingsFile(h.paths.SettingsFile, Record(portIndex)) ||
      (!preferences.isEmpty() &&
       !WriteAll(PreferencesFilePath(h.paths.SettingsFile), preferences))) {
    qFatal("cannot write the settings fixture");
  }
  return h.Start();
}

const QByteArray kSixShown =
    "ch3.shown=on\nch4.shown=on\nch5.shown=on\nch6.shown=on\n";  // 1 and 2 by default

// The channels of the grid's value columns, in order.
std::vector<int> ColumnChannels(const GridModel& model) {
  std::vector<int> channels;
  for (int c = 1; c < model.columnCount(); ++c) {
    channels.push_back(model.ChannelOfColumn(c));
  }
  return channels;
}

QString Channels(const std::vector<int>& channels) {
  QStringList names;
  for (const int c : channels) {
    names << QString::number(c);
  }
  return names.join(QLatin1Char(','));
}

// A row's values: channel n reads 10 n + `row`.
GridValues RowValues(int row) {
  GridValues values;
  for (int n = 1; n < kChannelCount; ++n) {
    values[static_cast<std::size_t>(n)] = 10.0 * n + row;
  }
  return values;
}

// Pixels of the alarm's red in `rect` of `image`.
int RedPixels(const QImage& image, const QRect& rect) {
  int red = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      red += qRed(pixel) > 200 && qGreen(pixel) < 100 && qBlue(pixel) < 100 ? 1 : 0;
    }
  }
  return red;
}

}  // namespace

class GridChannelsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ColumnsAreTheShownChannels_data();
  void ColumnsAreTheShownChannels();
  void SixChannelsOfARecordingFromTheSimulator();
  void AlarmMarkIsRedInItsChannelsColumnOnly_data();
  void AlarmMarkIsRedInItsChannelsColumnOnly();
  void ChoicesChangeTheColumnsUnlessRecording();
  void ArchiveKeepsTheDefaultBytesAndAddsShownChannels_data();
  void ArchiveKeepsTheDefaultBytesAndAddsShownChannels();
  void LiveChannelWithoutAReadingShowsTheMarker();
  void DrawShowsTheShownChannelsOfTheStoredRecords();
};

void GridChannelsWindowTest::ColumnsAreTheShownChannels_data() {
  QTest::addColumn<QByteArray>("preferences");
  QTest::addColumn<QString>("channels");
  QTest::addColumn<QStringList>("headers");
  QTest::newRow("defaults") << QByteArray() << "1,2"
                            << QStringList{"     Time  ", "   심부온도", "   실내온도"};
  QTest::newRow("channels 1 to 6")
      << kSixShown << "1,2,3,4,5,6"
      << QStringList{"     Time  ", "   심부온도", "   실내온도", "   A-3",
                     "   A-4",      "   A-5",      "   A-6"};
  QTest::newRow("channel 2 hidden")
      << QByteArray("ch2.shown=off\n") << "1" << QStringList{"     Time  ", "   심부온도"};
  QTest::newRow("channels 3 and 5 only")
      << QByteArray("ch1.shown=off\nch2.shown=off\nch5.shown=on\nch3.shown=on\n") << "3,5"
      << QStringList{"     Time  ", "   A-3", "   A-5"};
}

// At start-up the grid has the time and a column for each shown channel, 79 and 75 pixels
// wide, its rows 15 pixels high; the grid is as wide as its columns.
void GridChannelsWindowTest::ColumnsAreTheShownChannels() {
  QFETCH(QByteArray, preferences);
  QFETCH(QString, channels);
  QFETCH(QStringList, headers);
  WindowHarness h;
  MainWindow& f = Open(h, preferences);
  const GridModel& model = *GridOf(f);
  QTableView& view = *Control<QTableView>(f, "sampleGrid");
  QCOMPARE(Channels(ColumnChannels(model)), channels);
  QStringList shown;
  for (int c = 0; c < model.columnCount(); ++c) {
    shown << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(view.columnWidth(c), c == 0 ? 79 : 75);
  }
  QCOMPARE(shown, headers);
  QCOMPARE(view.width(), 79 + 75 * (model.columnCount() - 1) + 24);
  f.GridRows().AppendGridRow(QDateTime(QDate(2024, 1, 31), QTime(7, 5)), RowValues(0));
  QCOMPARE(view.rowHeight(0), kGridRowHeight);
  for (int c = 1; c < model.columnCount(); ++c) {
    QCOMPARE(model.Cell(0, c), QFormatC("%9.1f", 10.0 * model.ChannelOfColumn(c)));
  }
  // Start takes the columns again from the choices.
  f.Recording().Start();
  QCOMPARE(Channels(ColumnChannels(model)), channels);
  QCOMPARE(model.rowCount(), 1);
}

// Six channels from the logger: each value column holds its channel's values as the log file
// stores them, whole in its 75 pixels.
void GridChannelsWindowTest::SixChannelsOfARecordingFromTheSimulator() {
  WindowHarness h;
  QStringList options{QStringLiteral("--ranges"), QStringLiteral("0,6,6,6,6,6,6")};
  const double values[] = {100, -5, 40, 50, 60, 70};
  for (int n = 1; n <= 6; ++n) {
    options << QStringLiteral("--channel") << QStringLiteral("%1=%2").arg(n).arg(values[n - 1]);
  }
  LoggerSimulator logger(options, SimulatorPlace{.port = QStringLiteral("COM7"),
                                                 .portMap = h.paths.PortMap,
                                                 .logFile = h.Path(QStringLiteral("sim.err"))});
  QVERIFY(!logger.Device().isEmpty());
  MainWindow& f = Open(h, kSixShown, 7);
  connect(&f.Recording().Session().SamplingTimer(), &QTimer::timeout, &f,
          [&h] { h.clock.AdvanceMs(1000); });
  f.Recording().Start();
  QVERIFY(f.Recording().PortOpen());
  QTRY_VERIFY_WITH_TIMEOUT(f.Recording().Engine().SampleCount() >= 2, 10000);
  f.Recording().ClosePort();

  const GridModel& model = *GridOf(f);
  QTableView& view = *Control<QTableView>(f, "sampleGrid");
  QCOMPARE(model.columnCount(), 7);
  const std::optional<ParsedLogFile> file = ReadLogFile(f.Recording().Engine().LogFilePath());
  QVERIFY(file);
  const int rows = std::min<int>(model.NextRow(), static_cast<int>(file->records.size()));
  QVERIFY(rows >= 2);
  const QFontMetrics metrics(view.font());
  for (int row = 0; row < rows; ++row) {
    const LogRecord& r = file->records[static_cast<std::size_t>(row)];
    for (int n = 1; n <= 6; ++n) {
      const QString where = QStringLiteral("row %1, channel %2").arg(row).arg(n);
      QVERIFY2(r.Channel(n) && r.Channel(n)->valid, qPrintable(where));
      QVERIFY2(qAbs(r.StoredValue(n) - values[n - 1]) < 0.2, qPrintable(where));
      const QString cell = model.Cell(row, model.ColumnOfChannel(n));
      QCOMPARE(cell, QFormatC("%9.1f", r.StoredValue(n)));
      QVERIFY2(metrics.horizontalAdvance(cell) < view.columnWidth(n) - 2, qPrintable(where));
    }
  }
  QCOMPARE(view.rowHeight(0), kGridRowHeight);
}

void GridChannelsWindowTest::AlarmMarkIsRedInItsChannelsColumnOnly_data() {
  QTest::addColumn<QByteArray>("preferences");
  QTest::addColumn<int>("channel");  // the one marked
  QTest::addColumn<bool>("history");
  QTest::addColumn<int>("redColumn");  // -1: none
  QTest::newRow("channel 1, defaults") << QByteArray() << 1 << false << 1;
  QTest::newRow("channel 4 of six") << kSixShown << 4 << false << 4;
  QTest::newRow("channel 6 of six") << kSixShown << 6 << false << 6;
  QTest::newRow("channel 4 after 1 and 2 hidden")
      << QByteArray("ch1.shown=off\nch2.shown=off\nch4.shown=on\nch6.shown=on\n") << 4 << false
      << 1;
  QTest::newRow("channel 4 not shown") << QByteArray() << 4 << false << -1;
  QTest::newRow("channel 4 in history mode") << kSixShown << 4 << true << -1;
}

// The alarm check marks a channel of the row just appended: that channel's cell is red on the
// screen, every other cell of the grid black on white; the screen is a whole paint.
void GridChannelsWindowTest::AlarmMarkIsRedInItsChannelsColumnOnly() {
  QFETCH(QByteArray, preferences);
  QFETCH(int, channel);
  QFETCH(bool, history);
  QFETCH(int, redColumn);
  WindowHarness h;
  MainWindow& f = Open(h, preferences);
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  QTableView& view = *Control<QTableView>(f, "sampleGrid");
  if (OnScreen(view).isNull()) {
    QSKIP("the platform gives no pixels of a window's screen");
  }
  const GridModel& model = *GridOf(f);
  f.GridRows().SetHistoryMode(history);
  const QDateTime t(QDate(2024, 1, 31), QTime(7, 5));
  for (int row = 0; row < 3; ++row) {
    f.GridRows().AppendGridRow(t.addSecs(60 * row), RowValues(row));
    QCoreApplication::processEvents();
  }
  const int marked = model.NextRow() - 1;
  f.GridRows().SetAlarmMark(marked, channel, true);
  QCoreApplication::processEvents();
  for (int n = 1; n <= 6; ++n) {
    QCOMPARE(f.GridRows().AlarmMark(marked, n), n == channel);
    QCOMPARE(f.GridRows().AlarmMark(marked - 1, n), false);
  }
  QCOMPARE(f.GridRows().RowAlarmMark(marked), channel == 1);

  const QImage shown = OnScreen(view);
  QCOMPARE(shown, view.grab().toImage().convertToFormat(QImage::Format_RGB32));
  const QPoint viewport = view.viewport()->mapTo(&view, QPoint(0, 0));
  for (int row = 0; row < model.rowCount(); ++row) {
    for (int c = 0; c < model.columnCount(); ++c) {
      const int red = RedPixels(shown, view.visualRect(model.index(row, c)).translated(viewport));
      const QString where = QStringLiteral("row %1, column %2: %3 red").arg(row).arg(c).arg(red);
      if (row == marked && c == redColumn) {
        QVERIFY2(red > 20, qPrintable(where));
      } else {
        QVERIFY2(red == 0, qPrintable(where));
      }
    }
  }
  // The next row starts without marks.
  f.GridRows().AppendGridRow(t.addSecs(600), RowValues(9));
  QVERIFY(!f.GridRows().AlarmMark(marked + 1, channel));
  QVERIFY(f.GridRows().AlarmMark(marked, channel));
}

// While nothing records, a changed choice shows or hides a column over the rows the grid holds
// (their values stay); a recording keeps the columns it started with.
void GridChannelsWindowTest::ChoicesChangeTheColumnsUnlessRecording() {
  WindowHarness h;
  LoggerSimulator logger({}, SimulatorPlace{.port = QStringLiteral("COM7"),
                                            .portMap = h.paths.PortMap,
                                            .logFile = h.Path(QStringLiteral("sim.err"))});
  QVERIFY(!logger.Device().isEmpty());
  MainWindow& f = Open(h, QByteArray(), 7);
  const GridModel& model = *GridOf(f);
  QTableView& view = *Control<QTableView>(f, "sampleGrid");
  const QDateTime t(QDate(2024, 1, 31), QTime(7, 5));
  for (int row = 0; row < 40; ++row) {
    f.GridRows().AppendGridRow(t.addSecs(60 * row), RowValues(row));
  }
  QCOMPARE(view.currentIndex().row(), 39);
  SettingsStore& store = f.Store();

  store.SetChannelChoice(2, ChannelChoice::Shown, false);
  QCOMPARE(Channels(ColumnChannels(model)), QStringLiteral("1"));
  QCOMPARE(model.columnCount(), 2);
  QCOMPARE(model.HeaderText(1), QStringLiteral("   심부온도"));
  QCOMPARE(model.Cell(39, 1), QStringLiteral("     49.0"));
  QCOMPARE(view.width(), 79 + 75 + 24);

  store.SetChannelChoice(4, ChannelChoice::Shown, true);
  store.SetChannelChoice(2, ChannelChoice::Shown, true);
  QCOMPARE(Channels(ColumnChannels(model)), QStringLiteral("1,2,4"));
  QCOMPARE(model.HeaderText(3), QStringLiteral("   A-4"));
  QCOMPARE(model.Cell(39, 2), QStringLiteral("     59.0"));
  QCOMPARE(model.Cell(39, 3), QStringLiteral("     79.0"));
  QCOMPARE(view.columnWidth(3), 75);
  QCOMPARE(view.width(), 79 + 3 * 75 + 24);
  QCOMPARE(model.rowCount(), 40);
  QCOMPARE(view.currentIndex().row(), 39);  // the newest row stays selected

  f.Recording().Start();
  QVERIFY(f.Recording().PortOpen());
  QCOMPARE(Channels(ColumnChannels(model)), QStringLiteral("1,2,4"));  // from the choices
  store.SetChannelChoice(4, ChannelChoice::Shown, false);
  store.SetChannelChoice(3, ChannelChoice::Shown, true);
  QCOMPARE(Channels(ColumnChannels(model)), QStringLiteral("1,2,4"));
  f.Recording().ClosePort();
  // The next change after the recording shows the choices as they are.
  store.SetChannelChoice(5, ChannelChoice::Shown, true);
  QCOMPARE(Channels(ColumnChannels(model)), QStringLiteral("1,2,3,5"));
}

void GridChannelsWindowTest::ArchiveKeepsTheDefaultBytesAndAddsShownChannels_data() {
  QTest::addColumn<QByteArray>("preferences");
  QTest::addColumn<QByteArray>("line");  // the first row's
  const QByteArray time = QByteArray(15, ' ') + "07:05";
  QTest::newRow("defaults") << QByteArray() << time + "  11.000000  21.000000 \r\n";
  QTest::newRow("channel 2 hidden: still written")
      << QByteArray("ch2.shown=off\n") << time + "  11.000000  21.000000 \r\n";
  QTest::newRow("channels 6 and 4 shown")
      << QByteArray("ch6.shown=on\nch4.shown=on\n")
      << time + "  11.000000  21.000000  41.000000  61.000000 \r\n";
  QTest::newRow("all six") << kSixShown
                           << time +
                                  "  11.000000  21.000000  31.000000  41.000000  51.000000  "
                                  "61.000000 \r\n";
}

// 1500 rows are archived: with the default channels byte for byte as ever, each shown channel
// from 3 up one more " %10f" column before the line's last blank.
void GridChannelsWindowTest::ArchiveKeepsTheDefaultBytesAndAddsShownChannels() {
  QFETCH(QByteArray, preferences);
  QFETCH(QByteArray, line);
  WindowHarness h;
  MainWindow& f = Open(h, preferences);
  const QDateTime t(QDate(2024, 1, 31), QTime(7, 5, 0));
  for (int i = 0; i < kGridArchiveRows; ++i) {
    f.GridRows().AppendGridRow(t, RowValues(1));
  }
  QVERIFY(f.GridRows().ArchivePending());
  QCoreApplication::processEvents();
  QCOMPARE(GridOf(f)->NextRow(), 0);
  const QByteArray bytes = ReadAll(h.Path(QStringLiteral("Qelvo/20240131/C140309_M.log")));
  QCOMPARE(bytes.size(), kGridArchiveRows * line.size());
  QCOMPARE(bytes.left(line.size()), line);
  QCOMPARE(bytes.right(line.size()), line);
}

// A live sample of a channel without a reading (the logger's marker of either side) shows the
// no-reading marker, as a stored one does: never a valid-looking number.
void GridChannelsWindowTest::LiveChannelWithoutAReadingShowsTheMarker() {
  WindowHarness h;
  LoggerSimulator logger(
      {QStringLiteral("--channel"), QStringLiteral("1=30"), QStringLiteral("--channel"),
       QStringLiteral("2=none"), QStringLiteral("--channel"), QStringLiteral("5=none-low")},
      SimulatorPlace{.port = QStringLiteral("COM7"),
                     .portMap = h.paths.PortMap,
                     .logFile = h.Path(QStringLiteral("sim.err"))});
  QVERIFY(!logger.Device().isEmpty());
  MainWindow& f = Open(h, kSixShown, 7);
  connect(&f.Recording().Session().SamplingTimer(), &QTimer::timeout, &f,
          [&h] { h.clock.AdvanceMs(1000); });
  f.Recording().Start();
  QVERIFY(f.Recording().PortOpen());
  QTRY_VERIFY_WITH_TIMEOUT(f.Recording().Engine().SampleCount() >= 1, 10000);
  f.Recording().ClosePort();
  const GridModel& model = *GridOf(f);
  const QString none = QStringLiteral("        *");
  const QStringList expected{QStringLiteral("     30.0"), none, QStringLiteral("     25.0"),
                             QStringLiteral("     25.0"), none, QStringLiteral("     25.0")};
  QStringList cells;
  for (int n = 1; n <= 6; ++n) {
    cells << model.Cell(0, model.ColumnOfChannel(n));
  }
  QCOMPARE(cells, expected);
}

// Draw Chart fills the shown channels from the stored records: a record of the six-channel
// layout gives each its value (or the marker without a reading), one of the older layout
// leaves channels 3 to 6 empty.
void GridChannelsWindowTest::DrawShowsTheShownChannelsOfTheStoredRecords() {
  WindowHarness h;
  MainWindow& f = Open(h, QByteArray("ch2.shown=off\nch3.shown=on\nch5.shown=on\n"));
  const QString hour = DayFolderPath(h.Path(QStringLiteral("Qelvo")), QDate(2024, 1, 31));
  QVERIFY(QDir().mkpath(hour));
  const QString path = hour + QStringLiteral("/13.TLG");
  QVERIFY(WriteLogHeader(path, LogHeader{}));
  const auto time = [](int minute) {
    return ToDateTimeValue(QDateTime(QDate(2024, 1, 31), QTime(13, minute)));
  };
  LogRecord six = TwoChannelLogRecord(time(0), 200, 21.5, 22.5, 1);
  six.Channels[2] = StoredReading{33.5, true, ReadingUnit::kCelsius};
  six.Channels[3] = StoredReading{44.5, true, ReadingUnit::kCelsius};
  six.Channels[4] = StoredReading{0.0, false, ReadingUnit::kCelsius};
  six.Channels[5] = StoredReading{66.5, true, ReadingUnit::kCelsius};
  QVERIFY(AppendLogRecord(path, six));
  {
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    const LogRecordBytes old = EncodeLogRecord(TwoChannelLogRecord(time(1), 200, 11.5, 12.5, 1),
                                               LogRecordLayout::kTwoChannels);
    QCOMPARE(file.write(old.data(), old.size()), qint64(old.size()));
  }
  Control<StepSpinBox>(f, "startHourBox")->setValue(13);
  Control<StepSpinBox>(f, "startMinuteBox")->setValue(0);
  Control<StepSpinBox>(f, "endHourBox")->setValue(13);
  Control<StepSpinBox>(f, "endMinuteBox")->setValue(59);
  QTest::mouseClick(Control<QPushButton>(f, "drawButton"), Qt::LeftButton);
  QTRY_VERIFY(!f.History().DrawRunning());

  const GridModel& model = *GridOf(f);
  QCOMPARE(Channels(ColumnChannels(model)), QStringLiteral("1,3,5"));
  QCOMPARE(model.rowCount(), 2);
  const QStringList rows[] = {{"    13:00", "     21.5", "     33.5", "        *"},
                              {"    13:01", "     11.5", "", ""}};
  for (int row = 0; row < 2; ++row) {
    QStringList cells;
    for (int c = 0; c < model.columnCount(); ++c) {
      cells << model.Cell(row, c);
    }
    QCOMPARE(cells, rows[row]);
  }
  // Showing channel 2 afterwards shows its stored values too.
  f.Store().SetChannelChoice(2, ChannelChoice::Shown, true);
  QCOMPARE(model.Cell(0, model.ColumnOfChannel(2)), QStringLiteral("     22.5"));
  QCOMPARE(model.Cell(1, model.ColumnOfChannel(2)), QStringLiteral("     12.5"));
}

QELVO_QTEST_MAIN(GridChannelsWindowTest)

#include "grid_channels_window_test.moc"
