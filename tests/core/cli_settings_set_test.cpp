// qelvo-cli settings set through the real program: files written whole, or nothing written.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "core/preferences.h"
#include "core/settings.h"
#include "support/files.h"
#include "support/process_helpers.h"
#include "support/settings_file.h"

namespace qelvo {
namespace {

// Runs the command-line program as a child process against a settings file in a temporary folder,
// then judges it by exit code, output and the files it leaves. SetUp writes a known settings file
// but no preferences file, and keeps the bytes written, so a refused run can be shown to have
// changed neither. Set supplies the settings path and a private home folder, and the tests pass it
// just the assignments.
class CliSettingsSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    settingsPath_ = dir_.filePath(QStringLiteral("qelvo.DAT"));
    preferencesPath_ = dir_.filePath(QStringLiteral("preferences.conf"));
    original_ = test::SettingsFileBytes(test::TypeKLoggerRecords());
    ASSERT_TRUE(test::WriteAll(settingsPath_, original_));
  }

  // The home folder is the test's, so the audit trail of the default data folder is too.
  test::ProcessRun Set(const QStringList& assignments) {
    // Starting from the full system environment keeps the variables the child needs to start; HOME
    // alone is replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir_.path());
    return test::RunCli(
        QStringList{QStringLiteral("settings"), QStringLiteral("set"), settingsPath_} + assignments,
        {}, environment);
  }

  QTemporaryDir dir_;
  QString settingsPath_;
  // Never passed to the program, which has to arrive at this path itself.
  QString preferencesPath_;
  QByteArray original_;
};

TEST_F(CliSettingsSetTest, ChangesRecordZeroAndThePreferencesAndShowsThem) {
  // One call covers both files: the alarm switch lands in the preferences, the other three in
  // record 0.
  const test::ProcessRun run =
      Set({QStringLiteral("ch4.alarm=on"), QStringLiteral("ch4.high=400"),
           QStringLiteral("ch4.title=가마 위"), QStringLiteral("interval=5")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

  SettingsRecords records;
  ASSERT_TRUE(LoadSettings(settingsPath_, records));
  EXPECT_EQ(records[0].HighAlarm[4], 400);
  EXPECT_EQ(records[0].SampleIntervalMin, 5);
  EXPECT_EQ(GetText(records[0].ChannelTitle[4]), QStringLiteral("가마 위"));
  EXPECT_EQ(records[1], test::TypeKLoggerRecords()[1]);
  // The non-ASCII title must not change the file's fixed size.
  EXPECT_EQ(test::ReadAll(settingsPath_).size(), static_cast<qsizetype>(kSettingsFileSize));
  QStringList warnings;
  const Preferences p = LoadPreferences(preferencesPath_, &warnings);
  EXPECT_TRUE(p.Channels[4].Alarmed);
  EXPECT_TRUE(warnings.isEmpty());

  const test::ProcessRun shown = test::RunCli({QStringLiteral("settings"), settingsPath_});
  ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
  // The closing newline pins the whole value, so 4000 would not match.
  EXPECT_TRUE(shown.OutText().contains(QStringLiteral("0.HighAlarm[4]=400\n")));
  EXPECT_TRUE(shown.OutText().contains(QStringLiteral("\nch4.alarm=on\n")));
  // Relay 1 was not assigned, so this shows that untouched preferences are listed too.
  EXPECT_TRUE(shown.OutText().contains(QStringLiteral("\nch1.relay=on\n")));
}

TEST_F(CliSettingsSetTest, AWrongAssignmentWritesNothingAndNamesIt) {
  struct Case {
    const char* assignment;
    const char* named;
  };
  for (const Case& c :
       {Case{"ch9.alarm=on", "no channel 9"}, Case{"ch4.high=hot", "ch4.high"},
        Case{"speed=3", "unknown setting: speed"}, Case{"interval", "NAME=VALUE"}}) {
    // The valid assignment comes first, so a program that wrote each one as it parsed it would
    // leave a trace before reaching the wrong one.
    const test::ProcessRun run =
        Set({QStringLiteral("ch4.alarm=on"), QString::fromUtf8(c.assignment)});
    EXPECT_EQ(run.exitCode, 2) << c.assignment;
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.named))) << run.err.toStdString();
    EXPECT_EQ(test::ReadAll(settingsPath_), original_) << c.assignment;
    EXPECT_FALSE(QFile::exists(preferencesPath_)) << c.assignment;
  }
}

TEST_F(CliSettingsSetTest, TheHelpListsTheNames) {
  const test::ProcessRun run =
      test::RunCli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("--help")});
  ASSERT_EQ(run.exitCode, 0);
  for (const char* name : {"interval=", "ch<N>.relay=", "relay-delay="}) {
    EXPECT_TRUE(run.OutText().contains(QLatin1String(name))) << name;
  }
}

}  // namespace
}  // namespace qelvo
