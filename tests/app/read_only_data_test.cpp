// The window on a data folder opened read-only (qelvo --data DIR), offscreen, in English and
// in Korean: the status line and title say so, Start stays disabled and records nothing, Draw
// Chart and Overview read DIR's hour files (not the settings' data folder), and closing saves
// no settings over the file; the --data argument itself.
#include <QAction>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/chart_page.h"
#include "app/run_qelvo.h"
#include "app/window_harness.h"
#include "app/window_overview.h"
#include "core/datetime.h"
#include "core/folders.h"
#include "record/log_store.h"
#include "support/qelvo_test_main.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

namespace qelvo {
namespace {

using test::Control;
using test::ReadAll;
using test::WindowHarness;

// Every file below `folder`, with its size: what a read-only window must leave as it is.
QStringList FilesUnder(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files << QDir(folder).relativeFilePath(path) + QLatin1Char(' ') +
                 QString::number(QFileInfo(path).size());
  }
  files.sort();
  return files;
}

// `count` records a second from 2024-01-31 14:02:00 into DIR's hour file of 14:00.
void WriteHour(const QString& dir, int count) {
  const QString path = DayFolderPath(dir, QDate(2024, 1, 31)) + QStringLiteral("14.TLG");
  QDir().mkpath(QFileInfo(path).path());
  LogHeader header;
  SetText(header.ChannelTitle[1], QStringLiteral("archived"));
  QVERIFY(WriteLogHeader(path, header));
  for (int i = 0; i < count; ++i) {
    LogRecord r = TwoChannelLogRecord(
        ToDateTimeValue(QDateTime(QDate(2024, 1, 31), QTime(14, 2, 0).addSecs(i))), 150.0,
        100.0 + i, 50.0, 25.0);
    QVERIFY(AppendLogRecord(path, r));
  }
}

}  // namespace

class ReadOnlyDataTest : public QObject {
  Q_OBJECT

 private slots:
  void OpensTheFolderReadOnly_data();
  void OpensTheFolderReadOnly();
  void TheDataArgument();
};

void ReadOnlyDataTest::OpensTheFolderReadOnly_data() {
  QTest::addColumn<bool>("english");
  QTest::newRow("English") << true;
  QTest::newRow("Korean") << false;
}

void ReadOnlyDataTest::OpensTheFolderReadOnly() {
  QFETCH(bool, english);
  WindowHarness h;
  SettingsRecords records = test::TypeKLoggerRecords();
  records[0].English = english ? 1 : 0;
  QVERIFY(SaveSettingsFile(h.paths.SettingsFile, records));
  const QByteArray settingsBefore = ReadAll(h.paths.SettingsFile);
  const QString dir = h.Path(QStringLiteral("archive/A30000"));
  WriteHour(dir, 30);
  // The settings' own data folder holds other records, which the window must not read.
  WriteHour(MapStoredFolder(GetText(records[0].DataFolder)), 5);
  const QStringList filesBefore = FilesUnder(dir);

  h.window = std::make_unique<MainWindow>(h.paths, h.clock, h.asker);
  MainWindow& f = *h.window;
  f.OpenDataFolderReadOnly(dir);
  f.show();
  f.onStartupTimer();
  const bool korean = !english;
  QCOMPARE(f.StatusText(), Pick(texts::kReadOnlyDataStatus, korean).arg(dir));
  QVERIFY(f.windowTitle().contains(Pick(texts::kReadOnlyDataTitle, korean).arg(dir)));
  auto* start = Control<QPushButton>(f, "startButton");
  QVERIFY(!start->isEnabled());
  // An edit the window would save at exit.
  QTest::keyClicks(Control<QLineEdit>(f, "jobTitleEdit"), QStringLiteral(" edited"));
  f.Recording().Start();  // as a key or menu would: nothing starts
  QVERIFY(!start->isEnabled());
  QCOMPARE(FilesUnder(dir), filesBefore);

  // Draw Chart over 14:00 to 14:59 reads DIR.
  Control<QDateTimeEdit>(f, "startDateEdit")->setDate(QDate(2024, 1, 31));
  Control<QDateTimeEdit>(f, "endDateEdit")->setDate(QDate(2024, 1, 31));
  Control<StepSpinBox>(f, "startHourBox")->setValue(14);
  Control<StepSpinBox>(f, "startMinuteBox")->setValue(0);
  Control<StepSpinBox>(f, "endHourBox")->setValue(14);
  Control<StepSpinBox>(f, "endMinuteBox")->setValue(59);
  QTest::mouseClick(Control<QPushButton>(f, "drawButton"), Qt::LeftButton);
  QTRY_COMPARE(Control<LineChart>(f, "chart")->PointCount(1), 30);
  QCOMPARE(Control<LineChart>(f, "chart")->PointY(1, 29), 129.0);
  QVERIFY(!start->isEnabled());  // a draw's end enables nothing either

  // A text export goes into the settings' own data folder, never into DIR.
  const QString ownFolder = MapStoredFolder(GetText(f.Settings()[0].DataFolder));
  QVERIFY(!ownFolder.startsWith(dir));
  Control<QAction>(f, "saveTextAction")->trigger();
  QTRY_VERIFY(FilesUnder(ownFolder).filter(QStringLiteral(".TXT")).size() == 1);
  QCOMPARE(FilesUnder(dir), filesBefore);

  // Overview of the range below the chart: DIR's records too.
  f.Overview().Show();
  QTRY_COMPARE(f.StatusText(), Pick(texts::kOverviewTotal, korean).arg(30));

  // Closed, the window saves no settings over the file (the title was edited), makes no
  // preferences file and leaves DIR as it was.
  QSignalSpy terminated(&f, &MainWindow::Terminated);
  h.asker.Answers = {true};
  QVERIFY(f.close());
  QVERIFY(terminated.wait(2000));
  QCOMPARE(ReadAll(h.paths.SettingsFile), settingsBefore);
  QVERIFY(!QFileInfo::exists(PreferencesFilePath(h.paths.SettingsFile)));
  QCOMPARE(FilesUnder(dir), filesBefore);
}

void ReadOnlyDataTest::TheDataArgument() {
  QTemporaryDir dir;
  QString error;
  QCOMPARE(ReadOnlyDataFolderArgument({QStringLiteral("qelvo")}, &error), std::nullopt);
  QVERIFY(error.isEmpty());
  const std::optional<QString> folder = ReadOnlyDataFolderArgument(
      {QStringLiteral("qelvo"), QStringLiteral("--data"), dir.path()}, &error);
  QCOMPARE(folder, std::optional<QString>(QFileInfo(dir.path()).absoluteFilePath()));
  for (const QStringList& args :
       {QStringList{QStringLiteral("qelvo"), QStringLiteral("--data")},
        QStringList{QStringLiteral("qelvo"), QStringLiteral("--data"), dir.filePath("none")}}) {
    error.clear();
    QCOMPARE(ReadOnlyDataFolderArgument(args, &error), std::nullopt);
    QVERIFY(error.startsWith(QStringLiteral("not a data folder")));
  }
}

}  // namespace qelvo

QELVO_QTEST_MAIN(qelvo::ReadOnlyDataTest)
#include "read_only_data_test.moc"
