// Widget-free parts of the shell: the range index, the page's start-up formats and the
// save's reading of the page, the runtime globals, the error log line, the paths.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <limits>

#include "app/configuration_values.h"
#include "app/error_log.h"
#include "core/app_paths.h"
#include "core/runtime.h"
#include "link/acquisition_port.h"
#include "link/configuration_port.h"
#include "link/protocol.h"

namespace qelvo {
namespace {

TEST(RangeIndexOf, MapsMillivoltsToTheRangeItem) {
  const struct {
    double mv;
    int index;
  } cases[] = {{2500, 0}, {1260, 0},    {1250, 1}, {1259.9, 1}, {630, 1},     {625, 2},
               {320, 2},  {312.5, 3},   {157, 3},  {156.25, 4}, {79, 4},      {78.125, 5},
               {40, 6},   {39.0625, 6}, {20.5, 6}, {20, 7},     {19.5313, 7}, {0, 7},
               {-3, 7},   {NAN, 7},     {1e300, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(RangeIndexOf(c.mv), c.index) << c.mv;
  }
  // A nominal range must find its own item again, or a range saved from the page would show as
  // another one when the record is next read.
  for (std::size_t i = 0; i < RangeTable.size(); ++i) {
    EXPECT_EQ(RangeIndexOf(RangeTable[i]), static_cast<int>(i));
  }
}

TEST(ConfigPage, StartupFormats) {
  SettingsRecords records;
  ApplyDefaults(records);
  LoggerSettings& r = records[0];
  r.HighAlarm[1] = 99.9;
  r.LowAlarm[1] = -0.5;
  r.HighAlarm[2] = 1e20;
  r.ConvT1[1] = 1.25;
  // Two number formats meet here: conversion and supply values get six fixed decimals, while the
  // limits get their shortest text, so 56 carries no decimals and 99.9 just one.
  const ConfigurationValues v = PageValuesFromRecord(r);
  EXPECT_EQ(v.T1Text[1], QStringLiteral("1.250000"));
  EXPECT_EQ(v.T0Text[1], QStringLiteral("0.000000"));
  EXPECT_EQ(v.SupplyText, QStringLiteral("5.000000"));
  EXPECT_EQ(v.HighText[1], QStringLiteral("99.9"));
  EXPECT_EQ(v.LowText[1], QStringLiteral("-0.5"));
  EXPECT_EQ(v.HighText[3], QStringLiteral("56"));
  EXPECT_EQ(v.LowText[3], QStringLiteral("-100"));
  EXPECT_EQ(v.RangeIndex[1], 6);
  EXPECT_FALSE(v.TypeCombosEnabled);
  EXPECT_EQ(v.ChannelType[4], 0);
}

TEST(ConfigPage, TheSaveReadsThePageBackIntoTheRecord) {
  SettingsRecords records;
  ApplyDefaults(records);
  const LoggerSettings before = records[0];
  ConfigurationValues page = PageValuesFromRecord(before);
  LoggerSettings after = before;
  // A page nobody touched must write back an equal record, so formatting the defaults as text and
  // reading them again may lose nothing.
  ASSERT_TRUE(ReadPageIntoRecord(page, after).Ok);
  EXPECT_EQ(after, before);

  // Blanks around the number and an exponent are accepted: 12.5e1 is 12.5 times 10, hence the 125
  // below.
  page.HighText[1] = QStringLiteral("  12.5e1 ");
  page.RangeIndex[3] = 0;
  page.English = true;
  page.SampleIntervalMin = 9;
  ASSERT_TRUE(ReadPageIntoRecord(page, after).Ok);
  EXPECT_EQ(after.HighAlarm[1], 125.0);
  EXPECT_EQ(after.RangeMv[3], 2500.0);
  EXPECT_EQ(after.English, 1);
  EXPECT_EQ(after.SampleIntervalMin, 9);
}

TEST(ConfigPage, TheSaveStopsAtTheFirstTextThatIsNotANumber) {
  const struct {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(ConfigurationValues&);
  } cases[] = {
      {"high 1 comma", [](ConfigurationValues& p) { p.HighText[1] = QStringLiteral("1,5"); }},
      {"low 2 letters", [](ConfigurationValues& p) { p.LowText[2] = QStringLiteral("x"); }},
      {"low 6 blank", [](ConfigurationValues& p) { p.LowText[6] = QStringLiteral("   "); }},
  };
  for (const auto& c : cases) {
    SettingsRecords records;
    ApplyDefaults(records);
    ConfigurationValues page = PageValuesFromRecord(records[0]);
    // 77 differs from the default of 35, so the record shows whether the read got as far as this
    // field.
    page.RelayDelayMin = 77;
    c.spoil(page);
    EXPECT_FALSE(ReadPageIntoRecord(page, records[0]).Ok) << c.name;
    // The limits are read before the relay delay, so a bad limit ends the read while the record
    // still holds 35.
    EXPECT_EQ(records[0].RelayDelayMin, 35) << c.name << ": fields after the failure stay";
  }
}

// A damaged file (inf or nan in a read-only field) blocked every later save.
TEST(ConfigPage, DamagedReadOnlyFieldsKeepTheStoredValueAndDoNotBlockTheSave) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    // The constexpr inf and nan can be used in these lambdas without a capture, which keeps the
    // lambdas convertible to this pointer type.
    void (*damage)(LoggerSettings&);
  } cases[] = {
      {"supply inf", [](LoggerSettings& r) { r.SupplyVoltage = inf; }},
      {"supply -inf", [](LoggerSettings& r) { r.SupplyVoltage = -inf; }},
      {"A1 nan", [](LoggerSettings& r) { r.CorrA1 = nan; }},
      {"A0 inf", [](LoggerSettings& r) { r.CorrA0 = inf; }},
      {"T1 of channel 1 nan", [](LoggerSettings& r) { r.ConvT1[1] = nan; }},
  };
  for (const auto& c : cases) {
    SettingsRecords records;
    ApplyDefaults(records);
    c.damage(records[0]);
    // Copied after the damage, so the comparisons below expect the damaged value itself and not a
    // default put in its place.
    const LoggerSettings stored = records[0];
    ConfigurationValues page = PageValuesFromRecord(stored);
    // Two editable fields are changed as well, to show that the rest of the page is still saved
    // around the damaged one.
    page.RelayDelayMin = 77;
    page.HighText[1] = QStringLiteral("99");
    ASSERT_TRUE(ReadPageIntoRecord(page, records[0]).Ok) << c.name;
    const LoggerSettings& saved = records[0];
    EXPECT_EQ(saved.RelayDelayMin, 77) << c.name;
    EXPECT_EQ(saved.HighAlarm[1], 99.0) << c.name;
    // Bit for bit what was stored (nan never equals itself).
    EXPECT_EQ(std::memcmp(&saved.SupplyVoltage, &stored.SupplyVoltage, sizeof(double)), 0)
        << c.name;
    EXPECT_EQ(std::memcmp(&saved.CorrA1, &stored.CorrA1, sizeof(double)), 0) << c.name;
    EXPECT_EQ(std::memcmp(&saved.CorrA0, &stored.CorrA0, sizeof(double)), 0) << c.name;
    EXPECT_EQ(std::memcmp(&saved.ConvT1[1], &stored.ConvT1[1], sizeof(double)), 0) << c.name;
  }
  // Text that is not a number in a read-only edit keeps the stored value as well.
  SettingsRecords records;
  ApplyDefaults(records);
  ConfigurationValues page = PageValuesFromRecord(records[0]);
  // An empty text and letters are both passed over here, whereas the same kind of text in a limit
  // edit fails the save. The record keeps its defaults, 5.0 and 0.0.
  page.SupplyText.clear();
  page.A0Text = QStringLiteral("abc");
  ASSERT_TRUE(ReadPageIntoRecord(page, records[0]).Ok);
  EXPECT_EQ(records[0].SupplyVoltage, 5.0);
  EXPECT_EQ(records[0].CorrA0, 0.0);
}

// For types 0 and 1 the logger's type becomes the combos' selection, and type 1 is shown to lock
// them. Type 7 gives no selection, an empty optional, and leaves the combos enabled.
TEST(ConfigPage, TypeCombosFollowTheLoggerType) {
  EXPECT_EQ(TypeCombosFor(1).Selection, 1);
  EXPECT_FALSE(TypeCombosFor(1).Enabled);
  EXPECT_EQ(TypeCombosFor(0).Selection, 0);
  EXPECT_FALSE(TypeCombosFor(7).Selection.has_value());
  EXPECT_TRUE(TypeCombosFor(7).Enabled);
}

TEST(RunState, DerivedFromTheRecords) {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].TcType = kTypeJ;
  records[0].English = 1;
  // A type outside the known ones must not reach the name lookup unchecked: record 1 falls back to
  // K, while record 0 keeps its J.
  records[1].TcType = 42;  // damaged
  records[1].RangeMv[2] = 625.0;
  RunState g;
  DeriveRunState(records, g);
  EXPECT_FALSE(g.IsKorean);
  EXPECT_EQ(g.CurrentTypeName[0], QStringLiteral("J"));
  EXPECT_EQ(g.CurrentTypeName[1], QStringLiteral("K"));
  // The scale is the range in millivolts divided by 8388607, so 2500 gives about 0.000298 per
  // count. Writing the expected value as the same division allows an exact comparison.
  EXPECT_EQ(g.CountScale[0][0], 2500.0 / 8388607.0);
  EXPECT_EQ(g.CountScale[1][2], 625.0 / 8388607.0);
  EXPECT_EQ(g.RuntimeDataFolder[0], QStringLiteral("C:\\Qelvo"));
  EXPECT_EQ(g.RuntimeDataFolder[1], QStringLiteral("C:\\Qelvo"));
}

TEST(ErrorLog, OneLinePerErrorInCp949) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Exection.Err"));
  const QDateTime t(QDate(2024, 1, 31), QTime(14, 3, 9));
  ASSERT_TRUE(AppendErrorLog(path, t, QStringLiteral("QTimer"), QStringLiteral("boom")));
  // The second call must add to the file and not replace it. Its time is exactly midnight, which
  // leaves the time of day out of the logged line.
  ASSERT_TRUE(AppendErrorLog(path, QDateTime(QDate(2024, 2, 1), QTime(0, 0)),
                             QStringLiteral("QPushButton"), QStringLiteral("값 오류")));
  QFile file(path);
  // Opened without the Text flag, so that the \r\n line ends reach the comparison unchanged on
  // every platform.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The three Hangul syllables take two bytes each in CP949, six in all; UTF-8 would take nine.
  EXPECT_EQ(file.readAll(),
            QByteArray(" 2024-01-31 14:03:09 : QTimer ===> boom\r\n"
                       " 2024-02-01 : QPushButton ===> \xB0\xAA \xBF\xC0\xB7\xF9\r\n"));
  // A missing folder is not created: the call reports failure through its result.
  EXPECT_FALSE(AppendErrorLog(dir.filePath(QStringLiteral("no/such/folder/x")), t,
                              QStringLiteral("QTimer"), QStringLiteral("boom")));
}

// The log names the classes as it always has, whatever the code calls them now.
TEST(ErrorLog, RenamedClassesKeepTheirLoggedNames) {
  AcquisitionPort acquisition;
  ConfigurationPort configuration;
  QTimer timer;
  // These two names are fixed texts that differ from the C++ class names, so renaming a class must
  // not alter them. A plain Qt object gives its own class name, and null gives QObject.
  EXPECT_EQ(ErrorLogClassName(&acquisition), QStringLiteral("qelvo::ComPort1"));
  EXPECT_EQ(ErrorLogClassName(&configuration), QStringLiteral("qelvo::ComPort3"));
  EXPECT_EQ(ErrorLogClassName(&timer), QStringLiteral("QTimer"));
  EXPECT_EQ(ErrorLogClassName(nullptr), QStringLiteral("QObject"));
}

// Only the settings file takes its name from the program. The .exe suffix is dropped and the case
// kept, so Qelvo.exe gives Qelvo.DAT; the other files have fixed names in the same folder.
TEST(AppPaths, EverythingBesideTheExecutable) {
  const AppPaths p = AppPaths::BesideExecutable(QStringLiteral("/opt/qelvo/bin/qelvo"));
  EXPECT_EQ(p.ExecutableDir, QStringLiteral("/opt/qelvo/bin"));
  EXPECT_EQ(p.SettingsFile, QStringLiteral("/opt/qelvo/bin/qelvo.DAT"));
  EXPECT_EQ(p.ErrorLog, QStringLiteral("/opt/qelvo/bin/Exection.Err"));
  EXPECT_EQ(p.AlarmSound, QStringLiteral("/opt/qelvo/bin/alarm.wav"));
  EXPECT_EQ(p.PortMap, QStringLiteral("/opt/qelvo/bin/ports.conf"));
  EXPECT_EQ(AppPaths::BesideExecutable(QStringLiteral("/x/Qelvo.exe")).SettingsFile,
            QStringLiteral("/x/Qelvo.DAT"));
}

}  // namespace
}  // namespace qelvo
