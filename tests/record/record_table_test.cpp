// The tables of stored records: the export of a range of hour files in steps, the CSV table
// into a file and the workbook, each read back (the workbook by Python's zipfile and
// xml.etree, tests/support/xlsx_cells.py).
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/history/history_fixture.h"
#include "convert/readings.h"
#include "record/record_csv.h"
#include "record/record_table.h"
#include "record/workbook/workbook_table.h"
#include "support/files.h"
#include "support/workbook_cells.h"

namespace qelvo {
namespace {

using testing::At;
using testing::HistoryFolder;
using testing::Titles;

const QDate kDay(2024, 1, 31);

// The files a folder holds, hidden ones included.
QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// A CSV table into a string.
struct CsvString {
  explicit CsvString(CsvLayout layout = CsvLayout::kChannels)
      : table(layout, [this](std::string_view bytes, QString&) {
          text += bytes;
          return true;
        }) {}
  std::string text;
  CsvTable table;
};

// The hour before the range holds the range's first sample (the store writes an hour's
// first sample at the end of the previous hour's file); the titles are those of the range's
// first hour; records outside the window are left out; a file that cannot be read is told.
TEST(RangeExport, TheHeadThenTheRecordsOfTheWindowInFileOrder) {
  HistoryFolder folder;
  const QString before = folder.Write(kDay, 13, Titles("early", "e1", "e2"),
                                      {At(kDay, 13, 59, 59), At(kDay, 14, 0, 0)}, 1);
  const QString first = folder.Write(kDay, 14, Titles("kiln", "노 온도", "room"),
                                     {At(kDay, 14, 30), At(kDay, 14, 59, 59, 999)}, 10);
  const QString last =
      folder.Write(kDay, 15, Titles("late", "l1", "l2"), {At(kDay, 15, 0), At(kDay, 15, 1)}, 20);
  struct Notes : HourFileNotes {
    void Unreadable(const QString& path, const QString&) override { unreadable << path; }
    QStringList unreadable;
  } notes;
  const QString missing = folder.HourFile(kDay, 16);
  CsvString csv;
  RangeExport exporter({before, first, last, missing}, 1,
                       RecordWindow{At(kDay, 14, 0), At(kDay, 15, 0, 59, 999)},
                       QStringLiteral("°C"), csv.table, &notes);
  while (exporter.Step(1)) {
  }
  ASSERT_TRUE(csv.table.Finish());
  EXPECT_EQ(csv.text,
            "\xEF\xBB\xBFtime,노 온도 (°C),room (°C)\r\n"
            "2024-01-31T14:00:00.000,2.0,-2.0\r\n"
            "2024-01-31T14:30:00.000,10.0,-10.0\r\n"
            "2024-01-31T14:59:59.999,11.0,-11.0\r\n"
            "2024-01-31T15:00:00.000,20.0,-20.0\r\n");
  EXPECT_EQ(exporter.Rows(), 4);
  EXPECT_EQ(exporter.BytesRead(), exporter.TotalBytes());
  EXPECT_EQ(notes.unreadable, QStringList{missing});
}

// Each step reads no more records than it is given.
TEST(RangeExport, StepsAreBounded) {
  HistoryFolder folder;
  std::vector<double> times;
  for (int i = 0; i < 100; ++i) {
    times.push_back(At(kDay, 10, 0, i));
  }
  const QString path = folder.Write(kDay, 10, Titles("a", "b", "c"), times);
  CsvString csv(CsvLayout::kStoredFields);
  RangeExport exporter({path}, 0, std::nullopt, {}, csv.table);
  std::vector<std::int64_t> rows;
  bool more = true;
  while (more) {
    more = exporter.Step(30);
    rows.push_back(exporter.Rows());
    if (more) {
      EXPECT_LT(exporter.BytesRead(), exporter.TotalBytes());
    }
  }
  EXPECT_EQ(rows, (std::vector<std::int64_t>{30, 60, 90, 100}));
  EXPECT_EQ(exporter.BytesRead(), exporter.TotalBytes());
}

// A CSV file takes its name only when whole: given up, it leaves the old file as it was
// and no other file; finished, it replaces it.
TEST(CsvFileTable, TakesTheNameOnlyWhenWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("export.csv"));
  ASSERT_TRUE(test::WriteAll(path, "old"));
  const std::vector<LogRecord> rows(50'000, TwoChannelLogRecord(At(kDay, 10, 0), 0, 1.5, 2.5, 0));
  {
    CsvFileTable table(path, CsvLayout::kChannels);
    table.Head({});
    table.Add(rows);  // more than one piece written to the temporary file
    EXPECT_TRUE(table.Error().isEmpty());
  }
  EXPECT_EQ(test::ReadAll(path), "old");
  EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("export.csv")});
  {
    CsvFileTable table(path, CsvLayout::kChannels);
    table.Head({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("mV")});
    table.Add(std::span(rows).first(1));
    ASSERT_TRUE(table.Finish()) << table.Error().toStdString();
  }
  EXPECT_EQ(test::ReadAll(path),
            "\xEF\xBB\xBFtime,a (mV),b (mV)\r\n2024-01-31T10:00:00.000,1.5,2.5\r\n");
  EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("export.csv")});

  CsvFileTable nowhere(dir.filePath(QStringLiteral("none/export.csv")), CsvLayout::kChannels);
  EXPECT_FALSE(nowhere.Error().isEmpty());
  EXPECT_FALSE(nowhere.Finish());
}

// The workbook's cells as a spreadsheet program reads them: the titles with the unit as
// text (Korean too), the times as date-time cells of a date format, the readings as
// numbers (to the 16 digits spreadsheets keep), no reading (and a value that is no number)
// an empty cell, as in the CSV table; a time that is no date as the CSV table writes it.
TEST(WorkbookTable, CellsReadBackAsDatesNumbersAndTexts) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("kiln.xlsx"));
  {
    WorkbookTable table(path);
    table.Head({QStringLiteral("노 온도"), {}, QStringLiteral("°C"), QStringLiteral("Kiln: 3/4")});
    const std::vector<LogRecord> rows{
        TwoChannelLogRecord(At(kDay, 10, 0, 30), 100, 21.5, -21.5, 24.5),
        TwoChannelLogRecord(At(kDay, 10, 1, 30, 250), 100, InvalidReading, 0.1, 24.5),
        TwoChannelLogRecord(std::nan(""), 100, 1, std::numeric_limits<double>::infinity(), 24.5),
        TwoChannelLogRecord(1e300, 100, 61.300000000000004, 2, 24.5),
    };
    table.Add(rows);
    ASSERT_TRUE(table.Finish()) << table.Error().toStdString();
  }
  EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("kiln.xlsx")});
  const test::WorkbookCells cells = test::ReadWorkbookCells(path);
  if (!cells.missingReader.isEmpty()) {
    GTEST_SKIP() << cells.missingReader.toStdString();
  }
  ASSERT_TRUE(cells.error.isEmpty()) << cells.error.toStdString();
  const QString date = QStringLiteral("\tyyyy-mm-dd hh:mm:ss.000");
  EXPECT_EQ(cells.lines.join(QLatin1Char('\n')).toStdString(),
            (QStringList{
                 "sheet\tKiln 34",
                 "A1\ts\ttime",
                 "B1\ts\t노 온도 (°C)",
                 "C1\ts\tchannel2 (°C)",
                 "A2\td\t2024-01-31T10:00:30.000" + date,
                 "B2\tn\t21.5",
                 "C2\tn\t-21.5",
                 "A3\td\t2024-01-31T10:01:30.250" + date,
                 "C3\tn\t0.1",
                 "A4\ts\tnan",
                 "B4\tn\t1.0",
                 "A5\ts\t1e+300",
                 "B5\tn\t61.3",
                 "C5\tn\t2.0",
             })
                .join(QLatin1Char('\n'))
                .toStdString());
}

// A six-channel record: channel n holds `value` * n in °C, channel 2 in mV; channel 3 has no
// reading.
LogRecord SixChannelRecord(double time, double value) {
  LogRecord r;
  r.Time = time;
  r.HighAlarm = 100;
  r.Reference = 24.5;
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    r.Channels[static_cast<std::size_t>(n - 1)] =
        StoredReading{n == 3 ? 0.0 : value * n, n != 3,
                      n == 2 ? ReadingUnit::kMillivolts : ReadingUnit::kCelsius};
  }
  return r;
}

// A header with titles for channels 1 to 6, channel 5 untitled.
LogHeader SixTitles() {
  LogHeader header =
      Titles(QStringLiteral("kiln"), QStringLiteral("노 온도"), QStringLiteral("emf"));
  SetText(header.ChannelTitle[3], QStringLiteral("c3"));
  SetText(header.ChannelTitle[4], QStringLiteral("c4"));
  SetText(header.ChannelTitle[6], QStringLiteral("c6"));
  return header;
}

// The columns are those of the range's first record: six for a six-channel record, each
// headed with the unit the record gives, no reading an empty cell, an older record after it
// empty in channels 3 to 6; a range that starts with an older record keeps its two columns
// in the unit given.
TEST(RangeExport, SixChannelRecordsGiveSixColumns) {
  HistoryFolder folder;
  const QString six = folder.HourFile(kDay, 14);
  WriteLogHeader(six, SixTitles());
  AppendLogRecord(six, SixChannelRecord(At(kDay, 14, 30), 1.5));
  AppendLogRecord(six, SixChannelRecord(At(kDay, 14, 31), 2.0));
  const QString older = folder.Write(kDay, 15, Titles("late", "l1", "l2"), {At(kDay, 15, 0)}, 20);
  const std::string sixRows =
      "2024-01-31T14:30:00.000,1.5,3.0,,6.0,7.5,9.0\r\n"
      "2024-01-31T14:31:00.000,2.0,4.0,,8.0,10.0,12.0\r\n";
  const struct {
    QStringList paths;
    std::string bytes;
  } cases[] = {
      {{six},
       "\xEF\xBB\xBFtime,노 온도 (°C),emf (mV),c3 (°C),c4 (°C),channel5 (°C),c6 (°C)\r\n" +
           sixRows},
      {{six, older},
       "\xEF\xBB\xBFtime,노 온도 (°C),emf (mV),c3 (°C),c4 (°C),channel5 (°C),c6 (°C)\r\n" +
           sixRows + "2024-01-31T15:00:00.000,20.0,-20.0,,,,\r\n"},
      {{older, six},
       "\xEF\xBB\xBFtime,l1 (K),l2 (K)\r\n"
       "2024-01-31T15:00:00.000,20.0,-20.0\r\n"
       "2024-01-31T14:30:00.000,1.5,3.0\r\n"
       "2024-01-31T14:31:00.000,2.0,4.0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paths.join(QLatin1Char(' ')).toStdString());
    CsvString csv;
    RangeExport exporter(c.paths, 0, std::nullopt, QStringLiteral("K"), csv.table);
    while (exporter.Step(1)) {
    }
    ASSERT_TRUE(csv.table.Finish());
    EXPECT_EQ(csv.text, c.bytes);
  }
}

// A workbook of six-channel records has the six channel columns, numbers where there is a
// reading, an older record's channels 3 to 6 empty.
TEST(WorkbookTable, SixChannelRecordsGiveSixValueColumns) {
  HistoryFolder folder;
  const QString six = folder.HourFile(kDay, 14);
  WriteLogHeader(six, SixTitles());
  AppendLogRecord(six, SixChannelRecord(At(kDay, 14, 30), 1.5));
  const QString older = folder.Write(kDay, 15, Titles("late", "l1", "l2"), {At(kDay, 15, 0)}, 20);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("six.xlsx"));
  {
    WorkbookTable table(path);
    RangeExport exporter({six, older}, 0, std::nullopt, QStringLiteral("°C"), table);
    while (exporter.Step(1)) {
    }
    ASSERT_TRUE(table.Finish()) << table.Error().toStdString();
  }
  const test::WorkbookCells cells = test::ReadWorkbookCells(path);
  if (!cells.missingReader.isEmpty()) {
    GTEST_SKIP() << cells.missingReader.toStdString();
  }
  ASSERT_TRUE(cells.error.isEmpty()) << cells.error.toStdString();
  const QString date = QStringLiteral("\tyyyy-mm-dd hh:mm:ss.000");
  EXPECT_EQ(cells.lines.join(QLatin1Char('\n')).toStdString(),
            (QStringList{
                 "sheet\tkiln",
                 "A1\ts\ttime",
                 "B1\ts\t노 온도 (°C)",
                 "C1\ts\temf (mV)",
                 "D1\ts\tc3 (°C)",
                 "E1\ts\tc4 (°C)",
                 "F1\ts\tchannel5 (°C)",
                 "G1\ts\tc6 (°C)",
                 "A2\td\t2024-01-31T14:30:00.000" + date,
                 "B2\tn\t1.5",
                 "C2\tn\t3.0",
                 "E2\tn\t6.0",
                 "F2\tn\t7.5",
                 "G2\tn\t9.0",
                 "A3\td\t2024-01-31T15:00:00.000" + date,
                 "B3\tn\t20.0",
                 "C3\tn\t-20.0",
             })
                .join(QLatin1Char('\n'))
                .toStdString());
}

// A workbook given up before Finish leaves no file; one whose folder takes no files, and
// one of more records than a worksheet holds, say why and leave none.
TEST(WorkbookTable, LeavesNoFileWhenNotWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.xlsx"));
  {
    WorkbookTable table(path);
    table.Head({});
    table.Add(std::vector<LogRecord>(1000, TwoChannelLogRecord(At(kDay, 10, 0), 0, 1, 2, 0)));
  }
  EXPECT_TRUE(FilesIn(dir.path()).isEmpty()) << FilesIn(dir.path()).join(' ').toStdString();

  WorkbookTable nowhere(dir.filePath(QStringLiteral("none/a.xlsx")));
  EXPECT_FALSE(nowhere.Error().isEmpty());
  EXPECT_FALSE(nowhere.Finish());

  {
    WorkbookTable table(path);
    table.Head({});
    table.Add(std::vector<LogRecord>(1, TwoChannelLogRecord(At(kDay, 10, 0), 0, 1, 2, 0)));
    table.Add(std::vector<LogRecord>(static_cast<std::size_t>(WorkbookTable::kMaxRows),
                                     TwoChannelLogRecord(At(kDay, 10, 0), 0, 1, 2, 0)));
    EXPECT_TRUE(table.Error().contains(QStringLiteral("1048575"))) << table.Error().toStdString();
    EXPECT_FALSE(table.Finish());
  }
  EXPECT_TRUE(FilesIn(dir.path()).isEmpty());
}

TEST(WorkbookTable, SheetNamesThatSpreadsheetsTake) {
  const std::vector<std::pair<QString, QString>> cases{
      {"kiln", "kiln"},
      {"", "Qelvo"},
      {"  ", "Qelvo"},
      {"a[1]:b*?/\\c", "a1bc"},
      {"'quoted'", "quoted"},
      {"history", "Qelvo"},
      {"가마 온도 기록 2024년 1월 31일부터 2월 7일까지 일주일",
       "가마 온도 기록 2024년 1월 31일부터 2월 7일까지"},
      {"tab\there", "tabhere"},
  };
  for (const auto& [title, name] : cases) {
    EXPECT_EQ(WorksheetName(title), name) << title.toStdString();
    EXPECT_LE(WorksheetName(title).size(), 31);
  }
}

}  // namespace
}  // namespace qelvo
