// A whole day of recording at interval 0 (one sample a second, 86 400 samples) on a fake
// clock: every record lands in the hour file the store names, in order, none lost.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <map>

#include "core/datetime.h"
#include "record/log_reader.h"
#include "record/log_store.h"
#include "record/recording_engine.h"
#include "record_test_support.h"

namespace qelvo {
namespace {

class ChartPoints : public RecordingListener {
 public:
  void PlotSample(const Sample&) override { maxPoints = std::max(maxPoints, ++points); }
  void ClearChart() override { points = 0; }
  int points = 0;
  int maxPoints = 0;
};

TEST(RecordingDayTest, EveryRecordInItsHourFile) {
  QTemporaryDir dir;
  const QString data = dir.path() + QStringLiteral("/Qelvo");
  FakeClock clock(QDateTime(QDate(2024, 1, 31), QTime(6, 30, 0)));
  SettingsRecords records;
  ApplyDefaults(records);
  LoggerSettings& settings = records[0];
  settings.SampleIntervalMin = 0;
  settings.TcType = kTypeK;
  settings.ChannelType.fill(kTypeK);
  RecordingEngine engine(clock, settings, test::Converter(settings));
  ChartPoints chart;
  engine.AddListener(&chart);
  engine.SetDataFolder(data);
  const std::string line = test::LineAt(settings, 25.0, 100.0, 50.0);
  engine.BeginRecording();
  engine.PortOpened();

  constexpr int kSamples = 86'400;
  while (engine.SampleCount() < kSamples) {
    clock.AdvanceMs(1000);
    engine.LineArrived(line);
    engine.Tick();
  }
  EXPECT_EQ(chart.maxPoints, 3600);

  // Read every hour file of both days, in time order.
  std::map<QDateTime, QString> files;
  for (const QDate day : {QDate(2024, 1, 31), QDate(2024, 2, 1)}) {
    const QDir folder(DayFolderPath(data, day));
    for (const QString& name : folder.entryList({QStringLiteral("*.TLG")}, QDir::Files)) {
      files[QDateTime(day, QTime(name.left(2).toInt(), 0))] = folder.filePath(name);
    }
  }
  ASSERT_EQ(files.size(), 25u);  // 06 of the first day to 06 of the next
  std::size_t total = 0;
  double previous = 0;
  for (auto it = files.begin(); it != files.end(); ++it) {
    SCOPED_TRACE(it->second.toStdString());
    const std::optional<ParsedLogFile> file = ReadLogFile(it->second);
    ASSERT_TRUE(file && file->header);
    EXPECT_EQ(file->tornBytes, 0u);
    const QDateTime hourStart = it->first;
    const QDateTime nextHour = hourStart.addSecs(3600);
    for (std::size_t i = 0; i < file->records.size(); ++i) {
      const QDateTime t = FromDateTimeValue(file->records[i].Time);
      ASSERT_GT(file->records[i].Time, previous);
      previous = file->records[i].Time;
      const bool last = i + 1 == file->records.size();
      const bool inHour = t >= hourStart && t < nextHour;
      // The first sample of a new hour is the last record of the previous hour's file.
      const bool firstOfNextHour = last && t == nextHour && std::next(it) != files.end();
      ASSERT_TRUE(inHour || firstOfNextHour) << t.toString(Qt::ISODate).toStdString();
    }
    total += file->records.size();
  }
  EXPECT_EQ(total, static_cast<std::size_t>(kSamples));
}

}  // namespace
}  // namespace qelvo
