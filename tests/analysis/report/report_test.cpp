// The report of a stored range: the alarm events of its day folders, and qelvo-cli report's
// PDF in both languages, rendered to a picture (not blank, the chart's lines drawn) and
// read as text (the title in Hangul, the logger, the range, the statistics, the events).
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/history/history_fixture.h"
#include "analysis/report/report_content.h"
#include "convert/readings.h"
#include "core/channel_palette.h"
#include "core/cp949.h"
#include "core/hash_chain.h"
#include "record/alarm/event_log.h"
#include "record/audit_trail.h"
#include "record/log_store.h"
#include "record/seal_ledger.h"
#include "support/files.h"
#include "support/process_helpers.h"
#include "support/settings_file.h"

namespace qelvo {
namespace {

using test::ProcessRun;
using test::RunCli;
using test::RunProcess;
using testing::At;
using testing::HistoryFolder;
using testing::Titles;

const QDate kDay(2024, 1, 31);

void WriteEventLog(const HistoryFolder& folder, const QDate& day, const QString& text) {
  QFile file(EventLogPath(folder.Path(), QDateTime(day, QTime(0, 0))));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const std::string bytes = ToCp949(text);
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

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
    for (int minute = 0; minute < 60; ++minute) {
      AppendLogRecord(path, TwoChannelLogRecord(At(kDay, 14, minute), 56.0, 20.0 + minute,
                                                minute == 10 ? InvalidReading : 5.0, 24.5));
    }
    QDir().mkpath(folder_.Path() + QStringLiteral("/20240131"));
    WriteEventLog(folder_, kDay,
                  kAlarmLine + QStringLiteral("\r\n[0] 2024-01-31 16:00:00 CH1 High Alarm(60.000), "
                                              "Max is 56.000. \r\nnot an entry\r\n"));
  }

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
  const std::vector<EventLogEntry> wider =
      ReadAlarmEvents(folder_.Path(), {kDay, 0, 0, kDay.addDays(1), 23, 59}, count);
  EXPECT_EQ(count, 2);
}

TEST_F(StoredHour, GatheredStatisticsAndLines) {
  SettingsRecords records;
  ApplyDefaults(records);
  // Channel 2's own limits: its 5.0 is above its high one, and below neither of channel 1's.
  records[0].HighAlarm[2] = 4.5;
  records[0].LowAlarm[2] = -20;
  HistoryEnd end = HistoryEnd::kNoFiles;
  const ReportContent c =
      GatherReport(folder_.Path(), Hour14(), records[0], Preferences::Defaults(), end);
  EXPECT_EQ(end, HistoryEnd::kEndOfFiles);
  EXPECT_EQ(c.jobTitle, QStringLiteral("가마 3호 소성"));
  EXPECT_EQ(c.records, 60);
  ASSERT_TRUE(c.statistics[0].statistics.maximum.has_value());
  EXPECT_EQ(c.statistics[0].statistics.maximum->value, 79.0);
  EXPECT_EQ(c.statistics[1].statistics.noReading, 1);
  // The shown channels' lines, 1 and 2 by default; fewer samples than columns: every one kept.
  ASSERT_EQ(c.series.size(), 2u);
  EXPECT_EQ(c.series[0].channel, 1);
  EXPECT_EQ(c.series[1].channel, 2);
  EXPECT_EQ(c.series[1].title, QStringLiteral("Room"));
  EXPECT_EQ(c.series[0].points.size(), 60u);
  EXPECT_EQ(c.statistics[0].limits.high, records[0].HighAlarm[1]);
  EXPECT_EQ(c.statistics[1].limits.high, 4.5);
  EXPECT_EQ(c.statistics[1].limits.low, -20.0);
  // A minute each: channel 1 at 56 and above from 14:36, channel 2 but for its gap.
  EXPECT_EQ(c.statistics[0].statistics.secondsAtHigh, 24 * 60.0);
  EXPECT_EQ(c.statistics[1].statistics.secondsAtHigh, 59 * 60.0);
  EXPECT_EQ(c.statistics[1].statistics.secondsAtLow, 0.0);
}

// An event log line of `bytes` bytes before its CR LF: an alarm entry at 14:10 that goes on
// with 'x' (a log damaged by some other program).
const std::string kLongEntryStart = "[0] 2024-01-31 14:10:00 CH1 High Alarm(56.600) ";

std::string LongEntry(std::size_t bytes) {
  std::string line = kLongEntryStart;
  line.resize(std::max(bytes, line.size()), 'x');
  return line + "\r\n";
}

void WriteEventLogBytes(const HistoryFolder& folder, const QDate& day, const std::string& bytes) {
  QFile file(EventLogPath(folder.Path(), QDateTime(day, QTime(0, 0))));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
            static_cast<qint64>(bytes.size()));
}

// A 20 MB line in the event log was read into memory whole (and decoded, and split: over a
// gigabyte) and shown. Now only its first bytes are kept, it is marked as cut with its
// length, and the entries after it are read as before.
TEST_F(StoredHour, HugeEntryIsCutAndTheEntriesAfterItAreRead) {
  constexpr std::size_t kHuge = 20 * 1024 * 1024;
  WriteEventLogBytes(folder_, kDay, LongEntry(kHuge) + ToCp949(kAlarmLine) + "\r\n");
  std::int64_t count = 0;
  const std::vector<EventLogEntry> events = ReadAlarmEvents(folder_.Path(), Hour14(), count);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].time, At(kDay, 14, 10));
  EXPECT_EQ(events[0].cutFrom, static_cast<std::int64_t>(kHuge));
  EXPECT_EQ(events[0].text.size(), static_cast<qsizetype>(kEventLogEntryLimit));
  EXPECT_TRUE(events[0].text.startsWith(QStringLiteral("[0] 2024-01-31 14:10:00 CH1 High Alarm")));
  EXPECT_EQ(events[1].text, kAlarmLine.trimmed());
  EXPECT_EQ(events[1].cutFrom, 0);
}

// Entries at the limit and just past it, and one cut inside a Hangul character: the limit's
// bytes whole, one more cut, the cut never halves a character. Fed in one piece or byte by
// byte (as blocks of a file end anywhere), the same entries.
TEST(AlarmEventCollector, LongEntriesAreCutAtTheLimitInWholeCharacters) {
  const RecordWindow window{At(kDay, 14, 0), At(kDay, 14, 59)};
  const std::size_t limit = kEventLogEntryLimit;
  struct Case {
    const char* name;
    std::string line;
    std::int64_t cutFrom;
    std::size_t keptBytes;
  };
  // Hangul (two bytes a character in CP949) from an odd place, so that a character begins at
  // the limit's last byte.
  std::string hangul = kLongEntryStart + (kLongEntryStart.size() % 2 == 0 ? "z" : "");
  while (hangul.size() < limit + 100) {
    hangul += ToCp949(QStringLiteral("가"));
  }
  const Case cases[] = {
      {"at the limit", LongEntry(limit), 0, limit},
      {"one past it", LongEntry(limit + 1), static_cast<std::int64_t>(limit + 1), limit},
      {"through a character", hangul + "\r\n", static_cast<std::int64_t>(hangul.size()), limit - 1},
      {"without CR", LongEntry(limit + 1).substr(0, limit + 1) + "\n",
       static_cast<std::int64_t>(limit + 1), limit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = c.line + ToCp949(kAlarmLine) + "\r\n";
    std::vector<EventLogEntry> whole;
    std::int64_t wholeCount = 0;
    CollectAlarmEvents(log, window, whole, wholeCount);
    ASSERT_EQ(wholeCount, 2);
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0].cutFrom, c.cutFrom);
    EXPECT_EQ(ToCp949(whole[0].text).size(), c.keptBytes);
    EXPECT_FALSE(whole[0].text.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(whole[1].text, kAlarmLine.trimmed());

    std::vector<EventLogEntry> pieces;
    std::int64_t piecesCount = 0;
    AlarmEventCollector collector(window, pieces, piecesCount);
    for (const char byte : log) {
      collector.Add(std::string_view(&byte, 1));
    }
    collector.Finish();
    EXPECT_EQ(piecesCount, wholeCount);
    EXPECT_EQ(pieces, whole);
  }
}

class ReportCommand : public StoredHour, public ::testing::WithParamInterface<bool> {
 protected:
  // qelvo-cli report of the hour 14 in the language of the test, with the logger's model and
  // serial number in the settings file: the PDF's path.
  QString RunReport(bool korean) {
    SettingsRecords records;
    ApplyDefaults(records);
    records[0].English = korean ? 0 : 1;
    SetText(records[0].ModelName, QStringLiteral("QYXR-4400"));
    SetText(records[0].SerialNumber, QStringLiteral("A30123"));
    records[0].HighAlarm[2] = 4.5;  // channel 2 (5) is above its own high limit all the hour
    const QString settings = folder_.Path() + QStringLiteral("/qelvo.DAT");
    {
      QFile file(settings);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(qelvo::test::SettingsFileBytes(records));
    }
    const QString pdf = folder_.Path() + QStringLiteral("/report.pdf");
    const ProcessRun report =
        RunCli({"report", "--data", folder_.Path(), "--settings", settings, "--from",
                "2024-01-31 14:00", "--to", "2024-01-31 14:59", "-o", pdf});
    EXPECT_EQ(report.exitCode, 0) << report.err.toStdString();
    return report.exitCode == 0 ? pdf : QString();
  }
};

// The hour 14 again, of six-channel records under `header`: channel n reads n * 100 + 0.5
// and, on the last minute, n * 100 + 7.5.
void WriteSixChannelHour(const HistoryFolder& folder, const LogHeader& header) {
  const QString path = folder.HourFile(kDay, 14);
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(WriteLogHeader(path, header));
  for (int minute = 0; minute < 60; ++minute) {
    LogRecord r;
    r.Time = At(kDay, 14, minute);
    r.HighAlarm = 56.0;
    r.Reference = 24.5;
    for (int n = 1; n <= kStoredChannelCount; ++n) {
      r.Channels[static_cast<std::size_t>(n - 1)] =
          StoredReading{n * 100 + (minute == 59 ? 7.5 : 0.5), true, ReadingUnit::kCelsius};
    }
    ASSERT_TRUE(AppendLogRecord(path, r));
  }
}

TEST_P(ReportCommand, PdfShowsTheRange) {
  const bool korean = GetParam();
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftoppm.isEmpty() || pdftotext.isEmpty()) {
    GTEST_SKIP() << "poppler-utils (pdftoppm, pdftotext) are not installed";
  }
  const QString pdf = RunReport(korean);
  ASSERT_FALSE(pdf.isEmpty());

  // Rendered: a page with ink on it, and the channels' colours (the chart's lines).
  const QString png = folder_.Path() + QStringLiteral("/page");
  ASSERT_EQ(RunProcess(pdftoppm, {"-r", "50", "-png", "-singlefile", pdf, png}).exitCode, 0);
  const QImage page(png + QStringLiteral(".png"));
  ASSERT_FALSE(page.isNull());
  int ink = 0;
  int channelBlue = 0;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      ink += c.lightness() < 200 ? 1 : 0;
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
  EXPECT_FALSE(t.contains(QStringLiteral("16:00:00 CH1"))) << "an alarm after the range";
  // Channel 2's row: its time above and below its own limits over its limits (a cell of
  // two lines, laid out beside the row's caption), and, as channel 2 has no alarm by default,
  // the caption's second line says so beside its limits; channel 1, alarmed, does not.
  const QString notAlarmed =
      korean ? QStringLiteral("(알람 사용 안 함)") : QStringLiteral("(not alarmed)");
  const QStringList lines = t.split(QLatin1Char('\n'));
  const auto rowOf = [&](const QString& caption) {
    qsizetype at = 0;
    while (at < lines.size() && !lines[at].contains(caption)) {
      ++at;
    }
    return at;
  };
  const qsizetype row = rowOf(QStringLiteral("CH2 Room"));
  ASSERT_TRUE(row > 0 && row + 2 < lines.size()) << t.toStdString();
  EXPECT_TRUE(lines[row].simplified().endsWith(QStringLiteral("0:59:00 0:00:00")))
      << lines[row].toStdString() << " in:\n"
      << t.toStdString();
  EXPECT_TRUE(lines[row + 2].simplified().startsWith(notAlarmed)) << lines[row + 2].toStdString();
  EXPECT_TRUE(lines[row + 2].simplified().endsWith(QStringLiteral("4.5 -100")))
      << lines[row + 2].toStdString();
  const qsizetype row1 = rowOf(QStringLiteral("CH1 "));
  ASSERT_TRUE(row1 + 1 < row) << t.toStdString();
  EXPECT_FALSE(lines[row1 + 1].contains(notAlarmed)) << lines[row1 + 1].toStdString();
  // The figures at their resolution: readings to 0.1, the mean to 0.01, the limit as typed.
  const QStringList words = t.split(QRegularExpression(QStringLiteral("\\s+")));
  for (const char* figure : {"20.0", "79.0", "49.50", "5.0", "56"}) {
    EXPECT_TRUE(words.contains(QLatin1String(figure))) << figure << " not in:\n" << t.toStdString();
  }
  EXPECT_FALSE(words.contains(QStringLiteral("79.00"))) << t.toStdString();
}

// The page shows a cut entry's start with the note at its end, in the report's language,
// and the entry after it.
TEST_P(ReportCommand, CutEntryCarriesTheNote) {
  const bool korean = GetParam();
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) {
    GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
  }
  WriteEventLogBytes(folder_, kDay, LongEntry(100'000) + ToCp949(kAlarmLine) + "\r\n");
  const QString pdf = RunReport(korean);
  ASSERT_FALSE(pdf.isEmpty());
  const ProcessRun text = RunProcess(pdftotext, {"-layout", pdf, "-"});
  ASSERT_EQ(text.exitCode, 0);
  const QString t = QString::fromUtf8(text.out);
  const QStringList expected = {
      QStringLiteral("2024-01-31 14:10:00 CH1 High Alarm(56.600) xxx"),
      korean ? QStringLiteral("(100000바이트 항목, 4096바이트 이후 생략)")
             : QStringLiteral("(entry of 100000 bytes, cut after 4096)"),
      QStringLiteral("2024-01-31 14:30:00 CH1 High Alarm(56.600)"),
  };
  for (const QString& wanted : expected) {
    EXPECT_TRUE(t.contains(wanted)) << wanted.toStdString() << " not in:\n" << t.toStdString();
  }
}

// Six-channel records: every channel has its row against its own limits, a channel without
// its alarm (by preferences.conf beside the settings file) says so, and the events of every
// channel are listed.
TEST_P(ReportCommand, SixChannelsEachHaveTheirRowAndEvents) {
  const bool korean = GetParam();
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) {
    GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
  }
  WriteSixChannelHour(folder_,
                      Titles(QStringLiteral("six"), QStringLiteral("a"), QStringLiteral("b")));
  WriteEventLog(folder_, kDay,
                QStringLiteral("[0] 2024-01-31 14:20:00 CH4 High Alarm(407.500), Max is 56.000. "
                               "\r\n[0] 2024-01-31 14:21:00 CH6 Low Alarm(-3.000), Min is "
                               "-1.000. \r\n"));
  {
    QFile preferences(folder_.Path() + QStringLiteral("/preferences.conf"));
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
    preferences.write("ch4.alarm=on\n");
  }
  const QString pdf = RunReport(korean);
  ASSERT_FALSE(pdf.isEmpty());
  const ProcessRun text = RunProcess(pdftotext, {"-layout", pdf, "-"});
  ASSERT_EQ(text.exitCode, 0);
  const QString t = QString::fromUtf8(text.out);
  const QString notAlarmed =
      korean ? QStringLiteral("(알람 사용 안 함)") : QStringLiteral("(not alarmed)");
  const QStringList lines = t.split(QLatin1Char('\n'));
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    SCOPED_TRACE(n);
    qsizetype row = 0;
    while (row < lines.size() && !lines[row].contains(QStringLiteral("CH%1 ").arg(n)) &&
           !lines[row].trimmed().endsWith(QStringLiteral("CH%1").arg(n))) {
      ++row;
    }
    ASSERT_TRUE(row > 0 && row + 2 < lines.size()) << t.toStdString();
    // The row's lines around its caption: the minimum, maximum, mean, samples and times (a
    // caption of two lines, the first beside the row's first line); an unalarmed channel's
    // second caption line, beside its limits, says so.
    const QString rowText = lines.mid(row - 1, 4).join(QLatin1Char('\n'));
    const QStringList words = rowText.split(QRegularExpression(QStringLiteral("\\s+")));
    for (const QString& figure :
         {QString::number(n * 100) + QStringLiteral(".5"),
          QString::number(n * 100 + 7) + QStringLiteral(".5"),
          QString::number(n * 100) + QStringLiteral(".62"), QStringLiteral("60")}) {
      EXPECT_TRUE(words.contains(figure)) << figure.toStdString() << " not in:\n"
                                          << rowText.toStdString();
    }
    EXPECT_EQ(lines[row + 2].simplified().startsWith(notAlarmed), n != 1 && n != 4)
        << rowText.toStdString();
  }
  for (const char* event : {"CH4 High Alarm(407.500)", "CH6 Low Alarm(-3.000)"}) {
    EXPECT_TRUE(t.contains(QLatin1String(event))) << event << " not in:\n" << t.toStdString();
  }
}

// Every shown channel has its line in the chart, in its colour of the window's palette, and
// its title in the legend under the chart; a channel not shown has neither.
TEST_P(ReportCommand, ChartDrawsEveryShownChannel) {
  const bool korean = GetParam();
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftoppm.isEmpty() || pdftotext.isEmpty()) {
    GTEST_SKIP() << "poppler-utils (pdftoppm, pdftotext) are not installed";
  }
  struct Case {
    const char* name;
    QByteArray preferences;
    std::vector<int> shown;
  };
  const std::vector<Case> cases = {
      {"all six", "ch3.shown=on\nch4.shown=on\nch5.shown=on\nch6.shown=on\n", {1, 2, 3, 4, 5, 6}},
      {"five alone", "ch1.shown=off\nch2.shown=off\nch5.shown=on\n", {5}},
      {"the defaults", "", {1, 2}},
  };
  LogHeader header = Titles(QStringLiteral("six"), QString(), QString());
  const auto titleOf = [](int n) { return QStringLiteral("노%1Line").arg(n); };
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    SetText(header.ChannelTitle[static_cast<std::size_t>(n)], titleOf(n));
  }
  WriteSixChannelHour(folder_, header);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      QFile preferences(folder_.Path() + QStringLiteral("/preferences.conf"));
      ASSERT_TRUE(preferences.open(QIODevice::WriteOnly | QIODevice::Truncate));
      preferences.write(c.preferences);
    }
    const QString pdf = RunReport(korean);
    ASSERT_FALSE(pdf.isEmpty());

    // The legend lies between the chart and the statistics' heading, where the statistics
    // rows (which name every channel the range holds) do not.
    const ProcessRun text = RunProcess(pdftotext, {"-layout", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0);
    const QString t = QString::fromUtf8(text.out);
    const qsizetype statistics =
        t.indexOf(korean ? QStringLiteral("통계") : QStringLiteral("Statistics"));
    ASSERT_GT(statistics, 0) << t.toStdString();
    const QString aboveStatistics = t.left(statistics);

    const QString png = folder_.Path() + QStringLiteral("/page");
    ASSERT_EQ(RunProcess(pdftoppm, {"-r", "100", "-png", "-singlefile", pdf, png}).exitCode, 0);
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    std::array<int, kPaletteChannelCount + 1> inColour{};
    for (int y = 0; y < page.height(); ++y) {
      for (int x = 0; x < page.width(); ++x) {
        const QColor pixel = page.pixelColor(x, y);
        for (int n = 1; n <= kPaletteChannelCount; ++n) {
          const PaletteColor wanted = ChannelColor(n);
          if (std::abs(pixel.red() - wanted.red) <= 10 &&
              std::abs(pixel.green() - wanted.green) <= 10 &&
              std::abs(pixel.blue() - wanted.blue) <= 10) {
            ++inColour[static_cast<std::size_t>(n)];
          }
        }
      }
    }
    for (int n = 1; n <= kStoredChannelCount; ++n) {
      SCOPED_TRACE(n);
      const bool shown = std::ranges::find(c.shown, n) != c.shown.end();
      EXPECT_EQ(aboveStatistics.contains(titleOf(n)), shown) << t.toStdString();
      // A line across the chart's width is hundreds of pixels; a stray blend of colours a few.
      if (shown) {
        EXPECT_GT(inColour[static_cast<std::size_t>(n)], 300);
      } else {
        EXPECT_LT(inColour[static_cast<std::size_t>(n)], 40);
      }
    }
  }
}

// ---- the report's source: the range verified against its seals, and its records' digest ----

// Red pixels of a page rendered by pdftoppm (the altered range's note).
int RedPixels(const QString& pdf, const QString& png) {
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  if (RunProcess(pdftoppm, {"-r", "100", "-png", "-singlefile", pdf, png}).exitCode != 0) {
    return -1;
  }
  const QImage page(png + QStringLiteral(".png"));
  int red = 0;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      red += c.red() > 150 && c.green() < 70 && c.blue() < 70 ? 1 : 0;
    }
  }
  return red;
}

// Below the statistics the page says whether the range's hour files are as sealed (unsealed
// before a seal, intact after, the altered file named in red after a byte changed) and gives
// the SHA-256 over the records it was made from.
TEST_P(ReportCommand, SourceOfTheRangeIsVerified) {
  const bool korean = GetParam();
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  if (pdftotext.isEmpty() || pdftoppm.isEmpty()) {
    GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) are not installed";
  }
  const QString hour = folder_.HourFile(kDay, 14);
  const QByteArray bytes = test::ReadAll(hour);
  ASSERT_EQ(bytes.size(), static_cast<qsizetype>(kLogHeaderSize + 60 * kLogRecordSize));
  const QString digest = QString::fromStdString(
      Sha256Hex(std::string_view(bytes.constData() + kLogHeaderSize, 60 * kLogRecordSize)));
  const auto pageText = [&](const QString& pdf) {
    const ProcessRun text = RunProcess(pdftotext, {pdf, "-"});
    EXPECT_EQ(text.exitCode, 0);
    return QString::fromUtf8(text.out);
  };

  QString pdf = RunReport(korean);
  ASSERT_FALSE(pdf.isEmpty());
  QString t = pageText(pdf);
  EXPECT_TRUE(t.contains(korean ? QStringLiteral("1개 봉인 없음") : QStringLiteral("1 unsealed")))
      << t.toStdString();
  EXPECT_TRUE(t.contains(digest)) << digest.toStdString() << " not in:\n" << t.toStdString();
  EXPECT_TRUE(t.contains(korean ? QStringLiteral("기록 60개의 SHA-256")
                                : QStringLiteral("SHA-256 of the 60 records")));

  HourFileSealer sealer;
  sealer.SetDataFolder(folder_.Path());
  ASSERT_TRUE(sealer.HeaderWritten(hour, QDateTime(kDay, QTime(15, 0))));
  pdf = RunReport(korean);
  t = pageText(pdf);
  EXPECT_TRUE(t.contains(korean ? QStringLiteral("시간 파일 1개 모두 온전함")
                                : QStringLiteral("all 1 hour files intact")))
      << t.toStdString();
  const int redIntact = RedPixels(pdf, folder_.Path() + QStringLiteral("/intact"));

  QByteArray changed = bytes;
  changed[static_cast<qsizetype>(kLogHeaderSize) + 5 * 64 + 17] ^= 0x01;
  ASSERT_TRUE(test::WriteAll(hour, changed));
  pdf = RunReport(korean);
  t = pageText(pdf);
  EXPECT_TRUE(t.contains(QStringLiteral("20240131/14.TLG"))) << t.toStdString();
  EXPECT_TRUE(t.contains(korean ? QStringLiteral("변경되었거나 없는 파일")
                                : QStringLiteral("ALTERED or missing")))
      << t.toStdString();
  EXPECT_FALSE(t.contains(digest)) << "the digest of the records as they are now";
  EXPECT_GT(RedPixels(pdf, folder_.Path() + QStringLiteral("/altered")), redIntact + 50);
}

// Below the source, the page lists the audit trail's entries of the range (time, user, event,
// details), a long list cut with a count of the rest, and whether the trail's chain holds: a
// line of it edited is named, in red.
TEST_P(ReportCommand, AuditEntriesOfTheRangeAndTheirChain) {
  const bool korean = GetParam();
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  if (pdftotext.isEmpty() || pdftoppm.isEmpty()) {
    GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) are not installed";
  }
  const auto entry = [](int hour, int minute, const QString& details) {
    return AuditEntry{QDateTime(kDay, QTime(hour, minute, 5), Qt::OffsetFromUTC, 9 * 3600),
                      QStringLiteral("auditor-k"), QStringLiteral("lab-pc"),
                      QString::fromLatin1(audit_event::kSetting), details};
  };
  const auto pageText = [&](const QString& pdf) {
    const ProcessRun text = RunProcess(pdftotext, {pdf, "-"});
    EXPECT_EQ(text.exitCode, 0);
    return QString::fromUtf8(text.out);
  };
  const QString setting = korean ? QStringLiteral("설정 변경") : QStringLiteral("Setting changed");

  QString pdf = RunReport(korean);
  ASSERT_FALSE(pdf.isEmpty());
  QString t = pageText(pdf);
  EXPECT_TRUE(t.contains(korean ? QStringLiteral("기간 중 감사 기록 없음")
                                : QStringLiteral("No audit entry in the range")))
      << t.toStdString();
  EXPECT_TRUE(
      t.contains(korean ? QStringLiteral("감사 추적 없음") : QStringLiteral("No audit trail")));

  // Two entries in the range, one before it.
  ASSERT_TRUE(
      AppendAuditEntries(folder_.Path(), {entry(13, 59, QStringLiteral("ch1.high: 40 -> 50")),
                                          entry(14, 10, QStringLiteral("ch1.high: 50 -> 70")),
                                          entry(14, 59, QStringLiteral("ch2.low: 1 -> 2"))})
          .written);
  pdf = RunReport(korean);
  t = pageText(pdf);
  EXPECT_TRUE(t.simplified().contains(QStringLiteral("2024-01-31 14:10:05 +0900 auditor-k ") +
                                      setting + QStringLiteral(" ch1.high: 50 -> 70")))
      << t.toStdString();
  EXPECT_TRUE(t.contains(QStringLiteral("ch2.low: 1 -> 2")));
  EXPECT_FALSE(t.contains(QStringLiteral("ch1.high: 40 -> 50")));
  // The trail holds the report's own entries too (written after each report, out of the range),
  // which leave the page as it was.
  const auto chainIntact = [&] {
    return korean ? QStringLiteral("체인 정상") : QStringLiteral("Chain intact");
  };
  EXPECT_TRUE(t.contains(chainIntact())) << t.toStdString();

  // Many more: the page shows some and counts the rest.
  constexpr int kSteps = 150;
  std::vector<AuditEntry> more;
  for (int i = 0; i < kSteps; ++i) {
    more.push_back(entry(14, 20, QStringLiteral("step %1").arg(i)));
  }
  ASSERT_TRUE(AppendAuditEntries(folder_.Path(), more).written);
  pdf = RunReport(korean);
  t = pageText(pdf);
  const QRegularExpression moreNote(korean ? QStringLiteral("\\.\\.\\. 외 (\\d+)건")
                                           : QStringLiteral("\\.\\.\\. and (\\d+) more"));
  int shownSteps = 0;
  for (int i = 0; i < kSteps; ++i) {
    shownSteps += t.contains(QStringLiteral("step %1\n").arg(i)) ? 1 : 0;
  }
  EXPECT_GT(shownSteps, 0) << t.toStdString();
  EXPECT_LT(shownSteps, kSteps);
  bool counted = false;
  for (auto it = moreNote.globalMatch(t); it.hasNext();) {
    counted = counted || it.next().captured(1).toInt() == kSteps - shownSteps;
  }
  EXPECT_TRUE(counted) << "the rest of the entries counted:\n" << t.toStdString();
  EXPECT_TRUE(t.contains(chainIntact())) << t.toStdString();

  // A line edited: the chain breaks there.
  const QString trail = AuditTrailPath(folder_.Path());
  QByteArray bytes = test::ReadAll(trail);
  const qsizetype at = bytes.indexOf("50 -> 70");
  ASSERT_GT(at, 0);
  bytes[at + 6] = '9';
  ASSERT_TRUE(test::WriteAll(trail, bytes));
  const auto line = static_cast<int>(bytes.first(at).count('\n')) + 1;
  pdf = RunReport(korean);
  t = pageText(pdf);
  EXPECT_TRUE(t.contains(
      (korean ? QStringLiteral("체인 손상: %1번째 줄") : QStringLiteral("Chain broken at line %1"))
          .arg(line)))
      << t.toStdString();
  EXPECT_TRUE(t.contains(QStringLiteral("ch1.high: 50 -> 90")));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ReportCommand, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& language) {
                           return std::string(language.param ? "Korean" : "English");
                         });

}  // namespace
}  // namespace qelvo
