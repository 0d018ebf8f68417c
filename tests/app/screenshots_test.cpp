// Renders both pages in both languages to PNG files under the build folder, so that
// anyone can look at them, and checks that no caption is cut or pushed off the window.
// The chart page with stored history drawn at three zoom levels (a minute of seconds, hours,
// days), and with six shown channels of six-channel records, is compared with reviewed
// reference images in tests/data/screenshots. With each page,
// the window on the screen (offscreen, or a real X window on xcb) shows what a whole paint of
// it shows.
#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "app/window_harness.h"
#include "convert/readings.h"
#include "core/channel_palette.h"
#include "core/datetime.h"
#include "core/preferences.h"
#include "record/log_store.h"
#include "support/on_screen.h"
#include "support/qelvo_test_main.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

QByteArray DefaultsFile(int english) {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = english;
  return SettingsFileBytes(records);
}

// Captions that do not fit their control, or controls that lie outside the window.
QStringList CutCaptions(QWidget* window, QWidget* page) {
  QStringList cut;
  const QRect inside = window->rect();
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window)) {
      continue;
    }
    QString text;
    int needed = 0;
    if (auto* label = qobject_cast<QLabel*>(w); label && label->pixmap().isNull()) {
      text = label->text();
      needed = label->fontMetrics().horizontalAdvance(text.trimmed());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      text = button->text();
      needed = button->sizeHint().width() - button->fontMetrics().horizontalAdvance(text) +
               button->fontMetrics().horizontalAdvance(text.trimmed());
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      text = group->title();
      needed = group->fontMetrics().horizontalAdvance(text.trimmed()) + 16;
    } else {
      continue;
    }
    const QRect area(w->mapTo(window, QPoint(0, 0)), w->size());
    if (w->width() < needed || !inside.contains(area)) {
      cut << QStringLiteral("%1 \"%2\" (%3 < %4)")
                 .arg(w->objectName(), text)
                 .arg(w->width())
                 .arg(needed);
    }
  }
  return cut;
}

// Hour files in `data` with one record every `step` seconds from `from` up to (not
// including) `to`: the high limit 80, channel 1 a rise and fall between 20 and 90, channel 2
// without a reading while `noReading` says so, else a slow wave about 40.
void WriteHistory(const QString& data, const QDateTime& from, const QDateTime& to, int step,
                  const std::function<bool(const QDateTime&)>& noReading) {
  LogHeader header;
  SetText(header.JobTitle, QStringLiteral("가마 3호 소성 / Kiln 3 firing"));
  SetText(header.ChartTitle, QStringLiteral("소성 곡선 / Firing curve"));
  SetText(header.ChannelTitle[1], QStringLiteral("노 온도"));
  SetText(header.ChannelTitle[2], QStringLiteral("Room"));
  const qint64 span = from.secsTo(to);
  QFile file;
  for (qint64 s = 0; s < span; s += step) {
    const QDateTime at = from.addSecs(s);
    const QString path =
        DayFolderPath(data, at.date()) + at.toString(QStringLiteral("hh")) + QStringLiteral(".TLG");
    if (file.fileName() != path) {
      file.close();
      QDir().mkpath(DayFolderPath(data, at.date()));
      WriteLogHeader(path, header);
      file.setFileName(path);
      QVERIFY(file.open(QIODevice::Append));
    }
    const double share = static_cast<double>(s) / static_cast<double>(span);
    const double channel1 = 20.0 + 70.0 * (share < 0.5 ? 2 * share : 2 - 2 * share);
    const double channel2 =
        noReading(at) ? InvalidReading : 40.0 + 10.0 * std::sin(share * 4 * 3.14159265);
    const auto bytes =
        EncodeLogRecord(TwoChannelLogRecord(ToDateTimeValue(at), 80.0, channel1, channel2, 24.5));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
}

// Hour files in `data` of six-channel records, one every `step` seconds from `from` up to (not
// including) `to`: channel n a slow wave about n * 15 of its own phase, channel 4 without a
// reading while `noReading` says so; every channel titled.
void WriteSixChannelHistory(const QString& data, const QDateTime& from, const QDateTime& to,
                            int step, const std::function<bool(const QDateTime&)>& noReading) {
  LogHeader header;
  SetText(header.JobTitle, QStringLiteral("가마 3호 소성 / Kiln 3 firing"));
  SetText(header.ChartTitle, QStringLiteral("여섯 채널 / Six channels"));
  const char* titles[] = {"노 온도",     "Room",       "상부 Top",
                          "하부 Bottom", "입구 Inlet", "출구 Outlet"};
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    SetText(header.ChannelTitle[static_cast<std::size_t>(n)], QString::fromUtf8(titles[n - 1]));
  }
  const qint64 span = from.secsTo(to);
  QFile file;
  for (qint64 s = 0; s < span; s += step) {
    const QDateTime at = from.addSecs(s);
    const QString path =
        DayFolderPath(data, at.date()) + at.toString(QStringLiteral("hh")) + QStringLiteral(".TLG");
    if (file.fileName() != path) {
      file.close();
      QDir().mkpath(DayFolderPath(data, at.date()));
      WriteLogHeader(path, header);
      file.setFileName(path);
      QVERIFY(file.open(QIODevice::Append));
    }
    const double share = static_cast<double>(s) / static_cast<double>(span);
    LogRecord r;
    r.Time = ToDateTimeValue(at);
    r.HighAlarm = 80.0;
    r.Reference = 24.5;
    for (int n = 1; n <= kStoredChannelCount; ++n) {
      const double value = n * 15.0 + 5.0 * std::sin(share * 2 * 3.14159265 + n);
      const bool valid = n != 4 || !noReading(at);
      r.Channels[static_cast<std::size_t>(n - 1)] =
          StoredReading{valid ? value : 0.0, valid, ReadingUnit::kCelsius};
    }
    const auto bytes = EncodeLogRecord(r);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
}

// Whether the screen shows `widget` as a whole paint of it does, once the event loop has
// delivered the paints the last change asked for.
bool ShownAsAWholePaint(QWidget& widget) {
  const auto same = [&] {
    return OnScreen(widget) == widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  return QTest::qWaitFor(same, 2000);
}

// A channel's value differs when it is further than this from the reference's.
constexpr int kChannelTolerance = 48;
// The images match while at most this share of their pixels differ (text rendering may
// move a glyph's edge by a pixel).
constexpr double kMostDifferingShare = 0.0002;

// The share of pixels in which a colour channel differs by more than kChannelTolerance;
// 1 when the sizes differ.
double DifferingShare(const QImage& actual, const QImage& reference) {
  if (actual.size() != reference.size()) {
    return 1;
  }
  const QImage a = actual.convertToFormat(QImage::Format_RGB32);
  const QImage b = reference.convertToFormat(QImage::Format_RGB32);
  qint64 differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if (std::abs(qRed(lineA[x]) - qRed(lineB[x])) > kChannelTolerance ||
          std::abs(qGreen(lineA[x]) - qGreen(lineB[x])) > kChannelTolerance ||
          std::abs(qBlue(lineA[x]) - qBlue(lineB[x])) > kChannelTolerance) {
        ++differing;
      }
    }
  }
  return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
}

// Saves `page` as `name` among the build folder's screenshots and compares it with the
// reference image of that name, which it puts in `expected` (QELVO_UPDATE_SCREENSHOTS=1
// writes the reference instead and leaves `expected` null). Returns what failed, or nothing.
QString CompareWithReference(QWidget& window, const QImage& page, const QString& name,
                             QImage& expected) {
  QDir().mkpath(QStringLiteral(QELVO_SCREENSHOT_DIR));
  const QString shot = QStringLiteral(QELVO_SCREENSHOT_DIR "/") + name;
  if (!page.save(shot)) {
    return QStringLiteral("cannot save ") + shot;
  }
  if (!ShownAsAWholePaint(window)) {
    return QStringLiteral("the screen does not show what a whole paint shows: ") + shot;
  }
  const QString reference = QStringLiteral(QELVO_SCREENSHOT_REFERENCE_DIR "/") + name;
  if (qEnvironmentVariableIntValue("QELVO_UPDATE_SCREENSHOTS") == 1) {
    QDir().mkpath(QStringLiteral(QELVO_SCREENSHOT_REFERENCE_DIR));
    if (!page.save(reference)) {
      return QStringLiteral("cannot save ") + reference;
    }
    qInfo("reference written: %s", qPrintable(reference));
    return {};
  }
  expected = QImage(reference);
  if (expected.isNull()) {
    return QStringLiteral("no reference image %1 (see %2)").arg(reference, shot);
  }
  const double share = DifferingShare(page, expected);
  if (share > kMostDifferingShare) {
    return QStringLiteral("%1 differs from %2 in %3 % of its pixels")
        .arg(shot, reference)
        .arg(share * 100, 0, 'f', 2);
  }
  return {};
}

// `image` with every pixel near `from` painted `to`.
QImage Recoloured(const QImage& image, const PaletteColor& from, const QColor& to) {
  QImage out = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      if (std::abs(qRed(line[x]) - from.red) <= 12 &&
          std::abs(qGreen(line[x]) - from.green) <= 12 &&
          std::abs(qBlue(line[x]) - from.blue) <= 12) {
        line[x] = to.rgb();
      }
    }
  }
  return out;
}

}  // namespace

class ScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void BothPagesInBothLanguages_data();
  void BothPagesInBothLanguages();
  void ChartPageAtThreeZoomLevels_data();
  void ChartPageAtThreeZoomLevels();
  void ChartPageWithSixChannels_data();
  void ChartPageWithSixChannels();
};

void ScreenshotTest::BothPagesInBothLanguages_data() {
  QTest::addColumn<int>("english");
  QTest::newRow("korean") << 0;
  QTest::newRow("english") << 1;
}

void ScreenshotTest::BothPagesInBothLanguages() {
  QFETCH(int, english);
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, DefaultsFile(english)));
  MainWindow& f = h.Start();
  f.ShowStatus(QStringLiteral("2024-01-31 14:03:09"));
  QDir().mkpath(QStringLiteral(QELVO_SCREENSHOT_DIR));
  const QString language = QString::fromLatin1(QTest::currentDataTag());
  const char* pages[] = {"chart", "configuration"};
  for (int page = 0; page < 2; ++page) {
    if (page == 1) {
      f.RevealConfigurationPage();
    }
    QTest::qWait(50);
    QCoreApplication::processEvents();
    const QString file = QStringLiteral(QELVO_SCREENSHOT_DIR "/%1_%2.png")
                             .arg(language, QString::fromLatin1(pages[page]));
    QVERIFY(f.grab().save(file));
    QVERIFY2(ShownAsAWholePaint(f), qPrintable(file));
    const QStringList cut = CutCaptions(&f, Control<QTabWidget>(f, "pages")->widget(page));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
  }
}

void ScreenshotTest::ChartPageAtThreeZoomLevels_data() {
  QTest::addColumn<int>("english");
  QTest::addColumn<QString>("zoom");
  for (const int english : {0, 1}) {
    for (const char* zoom : {"seconds", "hours", "days"}) {
      QTest::addRow("%s_%s", english ? "english" : "korean", zoom)
          << english << QString::fromLatin1(zoom);
    }
  }
}

// Stored history drawn by Draw Chart at a fixed window size in the interface font: a minute
// of one-second records (labels in seconds), three hours and three days (labels with dates),
// each with a stretch of channel 2 without a reading (a gap in its line). The page is
// written to the build folder's screenshots and compared with the reviewed reference image
// (QELVO_UPDATE_SCREENSHOTS=1 writes the references after a change that is meant).
void ScreenshotTest::ChartPageAtThreeZoomLevels() {
  QFETCH(int, english);
  QFETCH(QString, zoom);
  WindowHarness h;
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = english;
  records[0].HighAlarm[1] = 80;
  QVERIFY(WriteAll(h.paths.SettingsFile, SettingsFileBytes(records)));
  MainWindow& f = h.Start();
  // 724 high: the chart page of the reference images is 1096 x 641.
  f.resize(1100, 724);
  const QString data = h.Path(QStringLiteral("Qelvo"));
  const QDate day(2024, 1, 31);
  QDate startDay = day;
  int startHour = 0;
  int startMinute = 0;
  int endHour = 0;
  int endMinute = 0;
  if (zoom == QLatin1String("seconds")) {
    WriteHistory(
        data, QDateTime(day, QTime(14, 3)), QDateTime(day, QTime(14, 4)), 1,
        [](const QDateTime& t) { return t.time().second() >= 20 && t.time().second() < 30; });
    startHour = endHour = 14;
    startMinute = endMinute = 3;
  } else if (zoom == QLatin1String("hours")) {
    WriteHistory(
        data, QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(13, 0)), 20,
        [](const QDateTime& t) { return t.time().hour() == 11 && t.time().minute() < 20; });
    startHour = 10;
    endHour = 12;
    endMinute = 59;
  } else {
    startDay = day.addDays(-2);
    WriteHistory(data, QDateTime(startDay, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0)),
                 120, [](const QDateTime& t) {
                   return t.date().day() == 30 && t.time().hour() >= 6 && t.time().hour() < 12;
                 });
    endHour = 23;
    endMinute = 59;
  }
  Control<QDateTimeEdit>(f, "startDateEdit")->setDate(startDay);
  Control<QDateTimeEdit>(f, "endDateEdit")->setDate(day);
  Control<StepSpinBox>(f, "startHourBox")->setValue(startHour);
  Control<StepSpinBox>(f, "startMinuteBox")->setValue(startMinute);
  Control<StepSpinBox>(f, "endHourBox")->setValue(endHour);
  Control<StepSpinBox>(f, "endMinuteBox")->setValue(endMinute);
  QTest::mouseClick(Control<QPushButton>(f, "drawButton"), Qt::LeftButton);
  QTest::qWait(50);
  QCoreApplication::processEvents();

  const QImage page = Control<QTabWidget>(f, "pages")
                          ->widget(0)
                          ->grab()
                          .toImage()
                          .convertToFormat(QImage::Format_RGB32);
  const QString name = QStringLiteral("chart_%1_%2.png")
                           .arg(QString::fromLatin1(english ? "english" : "korean"), zoom);
  QImage expected;
  const QString failed = CompareWithReference(f, page, name, expected);
  QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void ScreenshotTest::ChartPageWithSixChannels_data() {
  QTest::addColumn<int>("english");
  QTest::newRow("korean") << 0;
  QTest::newRow("english") << 1;
}

// All six channels shown (preferences.conf) over three hours of six-channel records drawn by
// Draw Chart: six series in the palette's colours, six names in the legend, six value columns
// in the grid, channel 4 with a gap. Compared with the reviewed reference, which fails on a
// wrong colour, a missing series or a missing grid column; the comparison is shown to see
// each of them.
void ScreenshotTest::ChartPageWithSixChannels() {
  QFETCH(int, english);
  WindowHarness h;
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = english;
  records[0].HighAlarm[1] = 80;
  QVERIFY(WriteAll(h.paths.SettingsFile, SettingsFileBytes(records)));
  QVERIFY(WriteAll(PreferencesFilePath(h.paths.SettingsFile),
                   "ch3.shown=on\nch4.shown=on\nch5.shown=on\nch6.shown=on\n"));
  MainWindow& f = h.Start();
  f.resize(1100, 724);
  const QDate day(2024, 1, 31);
  WriteSixChannelHistory(
      h.Path(QStringLiteral("Qelvo")), QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(13, 0)),
      20, [](const QDateTime& t) { return t.time().hour() == 11 && t.time().minute() < 20; });
  Control<QDateTimeEdit>(f, "startDateEdit")->setDate(day);
  Control<QDateTimeEdit>(f, "endDateEdit")->setDate(day);
  Control<StepSpinBox>(f, "startHourBox")->setValue(10);
  Control<StepSpinBox>(f, "startMinuteBox")->setValue(0);
  Control<StepSpinBox>(f, "endHourBox")->setValue(12);
  Control<StepSpinBox>(f, "endMinuteBox")->setValue(59);
  QTest::mouseClick(Control<QPushButton>(f, "drawButton"), Qt::LeftButton);
  // Drawn: the last channel's series holds the three hours.
  QTRY_VERIFY(Control<LineChart>(f, "chart")->PointCount(6) > 0);
  QCoreApplication::processEvents();

  QWidget* chartPage = Control<QTabWidget>(f, "pages")->widget(0);
  const QImage page = chartPage->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QString name =
      QStringLiteral("chart_six_%1.png").arg(QString::fromLatin1(english ? "english" : "korean"));
  QImage expected;
  const QString failed = CompareWithReference(f, page, name, expected);
  QVERIFY2(failed.isEmpty(), qPrintable(failed));
  if (expected.isNull()) {
    return;  // the reference was written
  }
  // What the comparison must see: channel 5 drawn in channel 1's colour, channel 5's series
  // and legend mark gone, and the grid without its last channel's column.
  QVERIFY(DifferingShare(
              Recoloured(page, ChannelColor(5),
                         QColor(ChannelColor(1).red, ChannelColor(1).green, ChannelColor(1).blue)),
              expected) > kMostDifferingShare);
  QVERIFY(DifferingShare(Recoloured(page, ChannelColor(5), Qt::white), expected) >
          kMostDifferingShare);
  auto* grid = Control<QTableView>(f, "sampleGrid");
  const int lastColumn = grid->model()->columnCount() - 1;
  grid->setColumnHidden(lastColumn, true);
  QCoreApplication::processEvents();
  const QImage withoutColumn = chartPage->grab().toImage().convertToFormat(QImage::Format_RGB32);
  grid->setColumnHidden(lastColumn, false);
  QVERIFY(DifferingShare(withoutColumn, expected) > kMostDifferingShare);
}

QELVO_QTEST_MAIN(ScreenshotTest)
#include "screenshots_test.moc"
