// The relay delay of qelvo-cli record's alarm check, run in this process with a clock that
// runs ten times faster than the wall clock, against the logger simulator on a real
// pseudo-terminal: a delay of one minute takes six seconds.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "cli/record_command.h"
#include "core/clock.h"
#include "core/settings.h"
#include "support/files.h"
#include "support/logger_simulator.h"
#include "support/settings_file.h"

namespace qelvo {
namespace {

// Local time from the start of the test, `factor` times faster than the wall clock.
class FastClock final : public Clock {
 public:
  explicit FastClock(int factor) : start_(QDateTime::currentDateTime()), factor_(factor) {
    elapsed_.start();
  }
  QDateTime Now() const override { return start_.addMSecs(elapsed_.elapsed() * factor_); }

 private:
  QDateTime start_;
  QElapsedTimer elapsed_;
  int factor_;
};

class CliAlarmDelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    SettingsRecords records = test::TypeKLoggerRecords();
    records[0].HighAlarm[1] = 200.0;
    records[0].LowAlarm[1] = -100.0;
    records[0].RelayDelayMin = 1;
    ASSERT_TRUE(SaveSettingsFile(Path("qelvo.DAT"), records));

    sim_ = std::make_unique<test::LoggerSimulator>(
        QStringList{QStringLiteral("--ranges"), QStringLiteral("0,6,6,6,6,6,6"),
                    QStringLiteral("--channel"), QStringLiteral("1=300")},
        test::PlaceInFolder(dir_.path(), QStringLiteral("COM4")));
    ASSERT_FALSE(sim_->Device().isEmpty());
  }

  void TearDown() override { sim_.reset(); }

  QString Path(const char* name) const { return dir_.filePath(QLatin1String(name)); }

  int Record(int samples, const char* data) {
    const cli::Args args{
        "--settings", Path("qelvo.DAT").toStdString(),  "--data",    Path(data).toStdString(),
        "--ports",    Path("ports.conf").toStdString(), "--samples", std::to_string(samples),
        "COM4"};
    return cli::RunRecord(args, clock_);
  }

  // The relay commands the logger heard after the latest stream start ("D0" before "DK" is
  // the opening's switch-off).
  QStringList RelayCommandsHeard() const {
    QStringList commands;
    bool streaming = false;
    for (const QByteArray& line : sim_->Log().split('\n')) {
      if (line == "DK") {
        streaming = true;
        commands.clear();
      } else if (streaming && (line == "D1" || line == "D0")) {
        commands << QString::fromLatin1(line);
      }
    }
    return commands;
  }

  qsizetype AlarmEntries(const char* data) const {
    QByteArray all;
    QDirIterator it(Path(data), {QStringLiteral("*.eve")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      all += test::ReadAll(it.next());
    }
    return all.count(" CH1 High Alarm(");
  }

  QTemporaryDir dir_;
  std::unique_ptr<test::LoggerSimulator> sim_;
  FastClock clock_{10};
};

TEST_F(CliAlarmDelayTest, TheRelayWaitsForTheDelay) {
  // Five samples span about 40 s of the clock: an alarm all along, and no relay yet.
  ASSERT_EQ(Record(5, "short"), 0);
  EXPECT_TRUE(RelayCommandsHeard().isEmpty()) << RelayCommandsHeard().join(' ').toStdString();
  EXPECT_EQ(AlarmEntries("short"), 5);

  // Twelve samples span about 110 s: the relay goes on once, after the minute.
  ASSERT_EQ(Record(12, "long"), 0);
  EXPECT_EQ(RelayCommandsHeard(), QStringList{QStringLiteral("D1")});
  EXPECT_EQ(AlarmEntries("long"), 12);
}

}  // namespace
}  // namespace qelvo

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
