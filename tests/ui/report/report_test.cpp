// The report of a stored range: the alarm events of its day folders, and qelvo-cli report's
// PDF in both languages, rendered to a picture (not blank, the chart's lines drawn) and
// read as text (the title in Hangul, the logger, the range, the statistics, the events).
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>

#include <vector>

#include "convert/readings.h"
#include "core/cp949.h"
#include "record/alarm/event_log.h"
#include "support/process_helpers.h"
#include "support/settings_file.h"
#include "ui/history/history_fixture.h"
#include "ui/report/report_content.h"

namespace qelvo {
namespace {

using test::ProcessRun;
using test::RunCli;
using test::RunProcess;
using testing::At;
using testing::HistoryFolder;
using testing::Titles;

// The literals below spell this day out again ("20240131", "2024-01-31 14:30:00"), so a change of
// day has to reach them too.
const QDate kDay(2024, 1, 31);

// Encodes `text` as CP949 and writes it as the whole log of `day`: WriteOnly truncates, so a
// second call for the same day replaces the first. A failed ASSERT leaves only this helper, and
// the caller runs on.
void WriteEventLog(const HistoryFolder& folder, const QDate& day, const QString& text) {
  QFile file(EventLogPath(folder.Path(), QDateTime(day, QTime(0, 0))));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const std::string bytes = ToCp949(text);
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The trailing space is part of the stored line; the entry read back is compared with the trimmed
// text.
const QString kAlarmLine =
    QStringLiteral("[0] 2024-01-31 14:30:00 CH1 High Alarm(56.600), Max is 56.000. ");

// An hour of one-minute samples, 14:00 to 14:59: channel 1 climbs from 20 to 79, channel 2
// stays at 5 but has no reading at 14:10; an alarm at 14:30 in the event log, and one
// at 16:00, after the range.
class StoredHour : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString path = folder_.HourFile(kDay, 14);
    WriteLogHeader(path, Titles(QStringLiteral("가마 3호 소성"), QStringLiteral("심부온도"),
                                QStringLiteral("Room")));
    // Minute m stores 20 + m for channel 1: 20.0 at 14:00, 79.0 at 14:59, mean (20 + 79) / 2 =
    // 49.5. The tests below expect these figures, so the ramp and they change together.
    for (int minute = 0; minute < 60; ++minute) {
      AppendLogRecord(path, LogRecord{At(kDay, 14, minute), 56.0, 20.0 + minute,
                                      minute == 10 ? InvalidReading : 5.0, 24.5});
    }
    // QFile creates no folders, so the day's folder has to exist before the log is opened.
    QDir().mkpath(folder_.Path() + QStringLiteral("/20240131"));
    // Three lines for the reader to tell apart: an alarm inside the hour, one after it on the same
    // day, and text that is no entry.
    WriteEventLog(folder_, kDay,
                  kAlarmLine + QStringLiteral("\r\n[0] 2024-01-31 16:00:00 CH1 High Alarm(60.000), "
                                              "Max is 56.000. \r\nnot an entry\r\n"));
  }

  // The last minute counts in full: the report prints this range's end as 14:59:59.
  HistoryRange Hour14() const { return {kDay, 14, 0, kDay, 14, 59}; }

  HistoryFolder folder_;
};

TEST_F(StoredHour, AlarmEventsOfTheRangeOnly) {
  std::int64_t count = 0;
  const std::vector<EventLogEntry> events = ReadAlarmEvents(folder_.Path(), Hour14(), count);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text, kAlarmLine.trimmed());
  EXPECT_EQ(events[0].time, At(kDay, 14, 30));
  // Widened to the whole day and the next, the range takes in the 16:00 alarm, while "not an
  // entry" stays uncounted. `count` still holds 1 here and must be set afresh, not added to, which
  // would give 3.
  const std::vector<EventLogEntry> wider =
      ReadAlarmEvents(folder_.Path(), {kDay, 0, 0, kDay.addDays(1), 23, 59}, count);
  EXPECT_EQ(count, 2);
}

TEST_F(StoredHour, GatheredStatisticsAndLines) {
  SettingsRecords records;
  ApplyDefaults(records);
  // Starts at a value other than the expected one, so kEndOfFiles can only come from GatherReport.
  HistoryEnd end = HistoryEnd::kNoFiles;
  const ReportContent c = GatherReport(folder_.Path(), Hour14(), records[0], end);
  EXPECT_EQ(end, HistoryEnd::kEndOfFiles);
  EXPECT_EQ(c.jobTitle, QStringLiteral("가마 3호 소성"));
  EXPECT_EQ(c.records, 60);
  ASSERT_TRUE(c.statistics[0].maximum.has_value());
  EXPECT_EQ(c.statistics[0].maximum->value, 79.0);
  // Index 1 is channel 2, whose one gap is at 14:10.
  EXPECT_EQ(c.statistics[1].noReading, 1);
  EXPECT_EQ(c.channels[0].size(), 60u);  // fewer samples than columns: every one kept
  // `limits` counts channels from 0, the settings' HighAlarm from 1.
  EXPECT_EQ(c.limits[0].high, records[0].HighAlarm[1]);
}

// The parameter is true for Korean, false for English; each run gets its own freshly written hour
// from SetUp.
class ReportCommand : public StoredHour, public ::testing::WithParamInterface<bool> {};

TEST_P(ReportCommand, PdfShowsTheRange) {
  const bool korean = GetParam();
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftoppm.isEmpty() || pdftotext.isEmpty()) {
    GTEST_SKIP() << "poppler-utils (pdftoppm, pdftotext) are not installed";
  }
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = korean ? 0 : 1;
  SetText(records[0].ModelName, QStringLiteral("QYXR-4400"));
  SetText(records[0].SerialNumber, QStringLiteral("A30123"));
  const QString settings = folder_.Path() + QStringLiteral("/qelvo.DAT");
  {
    // The block closes the file, flushing its bytes, before the command reads it.
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(qelvo::test::SettingsFileBytes(records));
  }
  const QString pdf = folder_.Path() + QStringLiteral("/report.pdf");
  const ProcessRun report =
      RunCli({"report", "--data", folder_.Path(), "--settings", settings, "--from",
              "2024-01-31 14:00", "--to", "2024-01-31 14:59", "-o", pdf});
  ASSERT_EQ(report.exitCode, 0) << report.err.toStdString();

  // Rendered: a page with ink on it, and the channels' colours (the chart's lines).
  const QString png = folder_.Path() + QStringLiteral("/page");
  // With -singlefile pdftoppm renders one page and adds no page number to the name, hence exactly
  // page.png.
  ASSERT_EQ(RunProcess(pdftoppm, {"-r", "50", "-png", "-singlefile", pdf, png}).exitCode, 0);
  const QImage page(png + QStringLiteral(".png"));
  ASSERT_FALSE(page.isNull());
  int ink = 0;
  int channelBlue = 0;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      ink += c.lightness() < 200 ? 1 : 0;
      // Grey and black text can't pass: their red equals their blue, so blue above 150 rules out
      // red below 110.
      channelBlue += c.blue() > 150 && c.red() < 110 && c.green() < 130 ? 1 : 0;
    }
  }
  EXPECT_GT(ink, page.width() * page.height() / 100);
  EXPECT_GT(channelBlue, 50);

  // Read as text.
  const ProcessRun text = RunProcess(pdftotext, {"-layout", pdf, "-"});
  ASSERT_EQ(text.exitCode, 0);
  const QString t = QString::fromUtf8(text.out);
  const QStringList expected = {
      QStringLiteral("가마 3호 소성"),
      korean ? QStringLiteral("측정 보고서") : QStringLiteral("Measurement Report"),
      QStringLiteral("QYXR-4400"),
      QStringLiteral("A30123"),
      QStringLiteral("2024-01-31 14:00:00 ~ 2024-01-31 14:59:59"),
      korean ? QStringLiteral("최대") : QStringLiteral("Maximum"),
      QStringLiteral("2024-01-31 14:59:00"),  // channel 1's maximum's time
      QStringLiteral("심부온도"),
      QStringLiteral("High Alarm(56.600)"),
  };
  for (const QString& wanted : expected) {
    EXPECT_TRUE(t.contains(wanted)) << wanted.toStdString() << " not in:\n" << t.toStdString();
  }
  // This alarm lies in the same day's log as the expected one, so only its time can keep it out.
  EXPECT_FALSE(t.contains(QStringLiteral("16:00:00 CH1"))) << "an alarm after the range";
  // The figures at their resolution: readings to 0.1, the mean to 0.01, the limit as typed.
  const QStringList words = t.split(QRegularExpression(QStringLiteral("\\s+")));
  // Compared as whole words, so "56" isn't met by the alarm line's "56.000", nor "79.0" by
  // "79.00".
  for (const char* figure : {"20.0", "79.0", "49.50", "5.0", "56"}) {
    EXPECT_TRUE(words.contains(QLatin1String(figure))) << figure << " not in:\n" << t.toStdString();
  }
  EXPECT_FALSE(words.contains(QStringLiteral("79.00"))) << t.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ReportCommand, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& language) {
                           // The names become part of the test names, which allow no spaces or
                           // punctuation and must differ.
                           return std::string(language.param ? "Korean" : "English");
                         });

}  // namespace
}  // namespace qelvo
