// Renders both pages in both languages to PNG files under the build folder, so that
// anyone can look at them, and checks that no caption is cut or pushed off the window.
// The chart page with stored history drawn at three zoom levels (a minute of seconds, hours,
// days) is compared with reviewed reference images in tests/data/screenshots. With each page,
// the window on the screen (offscreen, or a real X window on xcb) shows what a whole paint of
// it shows.
#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "app/window_harness.h"
#include "convert/readings.h"
#include "core/datetime.h"
#include "record/log_store.h"
#include "support/on_screen.h"
#include "support/qelvo_test_main.h"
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

}  // namespace

class ScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void BothPagesInBothLanguages_data();
  void BothPagesInBothLanguages();
  void ChartPageAtThreeZoomLevels_data();
  void ChartPageAtThreeZoomLevels();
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
  QDir().mkpath(QStringLiteral(QELVO_SCREENSHOT_DIR));
  const QString shot = QStringLiteral(QELVO_SCREENSHOT_DIR "/") + name;
  QVERIFY(page.save(shot));
  QVERIFY2(ShownAsAWholePaint(f), qPrintable(shot));
  const QString reference = QStringLiteral(QELVO_SCREENSHOT_REFERENCE_DIR "/") + name;
  if (qEnvironmentVariableIntValue("QELVO_UPDATE_SCREENSHOTS") == 1) {
    QDir().mkpath(QStringLiteral(QELVO_SCREENSHOT_REFERENCE_DIR));
    QVERIFY(page.save(reference));
    qInfo("reference written: %s", qPrintable(reference));
    return;
  }
  const QImage expected(reference);
  QVERIFY2(!expected.isNull(),
           qPrintable(QStringLiteral("no reference image %1 (see %2)").arg(reference, shot)));
  const double share = DifferingShare(page, expected);
  QVERIFY2(share <= kMostDifferingShare,
           qPrintable(QStringLiteral("%1 differs from %2 in %3 % of its pixels")
                          .arg(shot, reference)
                          .arg(share * 100, 0, 'f', 2)));
}

QELVO_QTEST_MAIN(ScreenshotTest)
#include "screenshots_test.moc"
