// The window's report (File > Report...) and picture (File > Save Picture) of a drawn range
// with all six channels shown: every shown channel's line in its colour of the channel
// palette, and its title in the report's legend.
#include <QAction>
#include <QDateTimeEdit>
#include <QImage>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>

#include "app/window_harness.h"
#include "core/channel_palette.h"
#include "core/preferences.h"
#include "core/texts.h"
#include "record/log_store.h"
#include "support/jpeg_decode.h"
#include "support/process_helpers.h"
#include "support/qelvo_test_main.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

const QDate kDay(2024, 1, 31);  // the harness's clock: 2024-01-31 14:03:09

QString TitleOf(int channel) { return QStringLiteral("노%1Line").arg(channel); }

// The hour 10 of six-channel records, one a minute: channel n reads n * 12 + 0.5 (within the
// chart's value axis), titled TitleOf(n).
void WriteSixChannelHour(const QString& data) {
  LogHeader header;
  SetText(header.JobTitle, QStringLiteral("six"));
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    SetText(header.ChannelTitle[static_cast<std::size_t>(n)], TitleOf(n));
  }
  const QString folder = DayFolderPath(data, kDay);
  QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("10.TLG");
  QVERIFY(WriteLogHeader(path, header));
  for (int minute = 0; minute < 60; ++minute) {
    LogRecord r;
    r.Time = ToDateTimeValue(QDateTime(kDay, QTime(10, minute)));
    r.HighAlarm = 56.0;
    r.Reference = 24.5;
    for (int n = 1; n <= kStoredChannelCount; ++n) {
      r.Channels[static_cast<std::size_t>(n - 1)] =
          StoredReading{n * 12 + 0.5, true, ReadingUnit::kCelsius};
    }
    QVERIFY(AppendLogRecord(path, r));
  }
}

// How many of the `width` x `height` RGB pixels lie within `tolerance` of each channel's
// colour (index n for channel n).
std::array<int, kPaletteChannelCount + 1> PixelsInChannelColours(
    int width, int height, const std::function<QRgb(int, int)>& pixel, int tolerance) {
  std::array<int, kPaletteChannelCount + 1> count{};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const QRgb p = pixel(x, y);
      for (int n = 1; n <= kPaletteChannelCount; ++n) {
        const PaletteColor c = ChannelColor(n);
        if (std::abs(qRed(p) - c.red) <= tolerance && std::abs(qGreen(p) - c.green) <= tolerance &&
            std::abs(qBlue(p) - c.blue) <= tolerance) {
          ++count[static_cast<std::size_t>(n)];
        }
      }
    }
  }
  return count;
}

// A window showing all six channels, the hour 10 drawn.
struct SixShown {
  SixShown() {
    SettingsRecords records;
    ApplyDefaults(records);
    records[0].English = 1;
    WriteAll(harness.paths.SettingsFile, SettingsFileBytes(records));
    WriteAll(PreferencesFilePath(harness.paths.SettingsFile),
             "ch3.shown=on\nch4.shown=on\nch5.shown=on\nch6.shown=on\n");
    MainWindow& w = harness.Start();
    WriteSixChannelHour(harness.Path(QStringLiteral("Qelvo")));
    Control<QDateTimeEdit>(w, "startDateEdit")->setDate(kDay);
    Control<QDateTimeEdit>(w, "endDateEdit")->setDate(kDay);
    Control<StepSpinBox>(w, "startHourBox")->setValue(10);
    Control<StepSpinBox>(w, "startMinuteBox")->setValue(0);
    Control<StepSpinBox>(w, "endHourBox")->setValue(10);
    Control<StepSpinBox>(w, "endMinuteBox")->setValue(59);
    QTest::mouseClick(Control<QPushButton>(w, "drawButton"), Qt::LeftButton);
    // The chart takes the drawn range's time axis once the draw has ended.
    auto* chart = Control<LineChart>(w, "chart");
    QTRY_VERIFY(chart->xAxis->range().lower > 1e9);
    chart->replot();  // what its queued replot shows the user before any export
  }
  MainWindow& window() { return *harness.window; }

  WindowHarness harness;
};

}  // namespace

class SixChannelExportsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ReportDrawsAndNamesEveryShownChannel();
  void PictureHoldsEveryShownChannelsColour();
};

void SixChannelExportsWindowTest::ReportDrawsAndNamesEveryShownChannel() {
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftoppm.isEmpty() || pdftotext.isEmpty()) {
    QSKIP("poppler-utils (pdftoppm, pdftotext) are not installed");
  }
  SixShown w;
  const QString pdf = w.harness.Path(QStringLiteral("report.pdf"));
  w.harness.asker.SavePaths.push_back(pdf);
  Control<QAction>(w.window(), "saveReportAction")->trigger();
  QCOMPARE(w.window().StatusText(), QStringLiteral("The report is saved as %1").arg(pdf));

  // The legend lies above the statistics' heading; the statistics rows name every channel
  // the range holds whether shown or not.
  const ProcessRun text = RunProcess(pdftotext, {QStringLiteral("-layout"), pdf, "-"});
  QCOMPARE(text.exitCode, 0);
  const QString t = QString::fromUtf8(text.out);
  const qsizetype statistics = t.indexOf(Pick(texts::kReportStatistics, false));
  QVERIFY2(statistics > 0, qPrintable(t));
  const QString png = w.harness.Path(QStringLiteral("page"));
  QCOMPARE(RunProcess(pdftoppm, {"-r", "100", "-png", "-singlefile", pdf, png}).exitCode, 0);
  const QImage page(png + QStringLiteral(".png"));
  QVERIFY(!page.isNull());
  const auto colours = PixelsInChannelColours(
      page.width(), page.height(), [&](int x, int y) { return page.pixel(x, y); }, 10);
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    QVERIFY2(t.left(statistics).contains(TitleOf(n)), qPrintable(TitleOf(n) + '\n' + t));
    // A line across the chart is hundreds of pixels.
    QVERIFY2(colours[static_cast<std::size_t>(n)] > 300,
             qPrintable(QStringLiteral("channel %1: %2 pixels")
                            .arg(n)
                            .arg(colours[static_cast<std::size_t>(n)])));
  }
}

// The picture is the window as JPEG. Along each channel's line in the chart the window shows
// the channel's palette colour, and the picture holds what the window shows there (JPEG
// blurs a thin line's colour, so the line's band is compared on average).
void SixChannelExportsWindowTest::PictureHoldsEveryShownChannelsColour() {
  SixShown w;
  Control<QAction>(w.window(), "savePictureAction")->trigger();
  const QString path = DayFolderPath(w.harness.Path(QStringLiteral("Qelvo")), kDay) +
                       QStringLiteral("C140309mV.JPG");
  QCOMPARE(w.window().StatusText(), Pick(texts::kExportSaved, false).arg(path));
  const DecodedJpeg picture = DecodeJpeg(ReadAll(path));
  QCOMPARE(picture.components, 3);
  QCOMPARE(QSize(picture.width, picture.height), w.window().frameGeometry().size());
  const QImage shown = w.window().grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The window is painted at the picture's top left (a frame's size, its edges left blank).
  const auto pictureAt = [&](QPoint at) {
    const std::size_t i =
        (static_cast<std::size_t>(at.y()) * static_cast<std::size_t>(picture.width) +
         static_cast<std::size_t>(at.x())) *
        3;
    return qRgb(picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2]);
  };
  const auto distance = [](QRgb p, const PaletteColor& c) {
    return std::max(
        {std::abs(qRed(p) - c.red), std::abs(qGreen(p) - c.green), std::abs(qBlue(p) - c.blue)});
  };
  auto* chart = Control<LineChart>(w.window(), "chart");
  const QPoint origin = chart->mapTo(&w.window(), QPoint(0, 0));
  // Every pixel column along the lines from 10:02 to 10:28, left of the legend.
  const auto columnOf = [&](int minute) {
    return static_cast<int>(chart->xAxis->coordToPixel(
        chart->KeyOfDateTime(ToDateTimeValue(QDateTime(kDay, QTime(10, minute))))));
  };
  constexpr int kBand = 4;  // rows above and below a line's
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    const int lineY = static_cast<int>(chart->yAxis->coordToPixel(n * 12 + 0.5));
    int inColour = 0;
    int places = 0;
    // The band's mean colour in the window and in the picture, and in the window with the
    // line in the next channel's colour.
    std::array<double, 3> window{};
    std::array<double, 3> jpeg{};
    std::array<double, 3> swapped{};
    const PaletteColor next = ChannelColor(n % kPaletteChannelCount + 1);
    const auto add = [](std::array<double, 3>& sum, QRgb p) {
      sum[0] += qRed(p);
      sum[1] += qGreen(p);
      sum[2] += qBlue(p);
    };
    for (int x = columnOf(2); x <= columnOf(28); ++x, ++places) {
      bool coloured = false;
      for (int dy = -kBand; dy <= kBand; ++dy) {
        const QPoint at = origin + QPoint(x, lineY + dy);
        const QRgb p = shown.pixel(at);
        const bool onLine = distance(p, ChannelColor(n)) <= 8;
        coloured = coloured || onLine;
        add(window, p);
        add(jpeg, pictureAt(at));
        add(swapped, onLine ? qRgb(next.red, next.green, next.blue) : p);
      }
      inColour += coloured ? 1 : 0;
    }
    const auto apart = [&](const std::array<double, 3>& a, const std::array<double, 3>& b) {
      return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) /
             (places * (2 * kBand + 1.0));
    };
    // Channel 2's line is dashed and marks its points.
    QVERIFY2(
        places > 50 && inColour * 4 >= places,
        qPrintable(QStringLiteral("channel %1: %2 of %3 places").arg(n).arg(inColour).arg(places)));
    // JPEG moves a band's mean by up to about 9; a line in the next channel's colour moves
    // it by 17 and more.
    constexpr double kMostApart = 12;
    QVERIFY2(apart(window, jpeg) < kMostApart,
             qPrintable(QStringLiteral("channel %1: the picture's line is %2 off the window's")
                            .arg(n)
                            .arg(apart(window, jpeg))));
    QVERIFY(apart(swapped, jpeg) > kMostApart);
  }
}

QELVO_QTEST_MAIN(SixChannelExportsWindowTest)
#include "six_channel_exports_window_test.moc"
