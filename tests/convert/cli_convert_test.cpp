// qelvo-cli emf, temp and convert, run as the real executable.
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include <string>
#include <vector>

#include "convert_fixture.h"
#include "core/settings.h"
#include "support/process_helpers.h"

namespace qelvo {
namespace {

struct CliResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// qelvo-cli's output as standard strings, which the tables below compare.
CliResult RunCli(const QStringList& args, const std::string& input = {}) {
  const test::ProcessRun run = test::RunCli(args, QByteArray::fromStdString(input));
  return {run.exitCode, run.out.toStdString(), run.err.toStdString()};
}

TEST(CliThermocouple, EmfAndTempPrintOneLinePerValue) {
  struct Case {
    QStringList args;
    std::string out;
  };
  const Case cases[] = {
      {{"emf", "K", "100", "0", "-300"},
       "4.096230\n0.000000\nerror 1: Reference temperature is too low(>-270 degC)\n"},
      {{"emf", "r", "1800"}, "error 2: Reference temperature is too high(<1768 degC)\n"},
      {{"emf", "b", "500", "25"}, "1.241850\n-0.002493\n"},
      {{"temp", "K", "4.0962", "60"},
       "99.968122\nerror 4: Thermocouple Emf is too high(<54.886 mV)\n"},
      {{"temp", "B", "0.2", "13.82"},
       "error 3: Thermocouple Emf is too low(>0.291 mV)\n"
       "1819.964035\n"},
      {{"temp", "t", "-5.603"}, "-199.964083\n"},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString() << r.err;
    EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
  }
}

// "-" reads the values from standard input: one or more a line, any white space between;
// the output is the argument form's, and a word that is not a number prints nothing.
TEST(CliThermocouple, DashReadsTheValuesFromStandardInput) {
  struct Case {
    QStringList args;
    std::string input;
    int exitCode;
    std::string out;
  };
  const Case cases[] = {
      {{"emf", "K", "-"},
       "100 0\n\t-300  \r\n",
       0,
       "4.096230\n0.000000\nerror 1: Reference temperature is too low(>-270 degC)\n"},
      {{"temp", "t", "-"}, "-5.603", 0, "-199.964083\n"},
      {{"temp", "K", "-"}, "", 0, ""},
      {{"emf", "K", "-"}, "100\nabc\n", 2, ""},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args, c.input);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.input << r.err;
    EXPECT_EQ(r.out, c.out) << c.input;
  }
  // The same values as arguments and on standard input give the same bytes.
  QStringList args{"emf", "J"};
  std::string input;
  for (int t = -210; t <= 1200; t += 7) {
    args << QString::number(t);
    input += std::to_string(t) + (t % 3 == 0 ? "\n" : " ");
  }
  EXPECT_EQ(RunCli({"emf", "J", "-"}, input).out, RunCli(args).out);
}

// A large input (read in parts and evaluated in blocks by several threads) gives the bytes
// that its pieces give one run each, in order; a word that is not a number anywhere prints
// nothing, and the first such word in the input's order is the one named.
TEST(CliThermocouple, ALargeInputGivesTheBytesOfItsPieces) {
  constexpr int kValues = 1'200'000;
  constexpr int kPiece = 40'000;  // fewer than the values one thread takes four times
  std::vector<std::string> values;
  values.reserve(kValues);
  for (int i = 0; i < kValues; ++i) {
    // -280 to 1380 deg C in steps of 0.001, every range error among them.
    values.push_back(std::to_string(-280.0 + static_cast<double>(i * 7919LL % 1'660'000) / 1000.0));
  }
  std::string whole;
  std::string expected;
  for (int from = 0; from < kValues; from += kPiece) {
    std::string piece;
    for (int i = from; i < from + kPiece; ++i) {
      piece += values[static_cast<std::size_t>(i)] + (i % 5 == 4 ? "\n" : " ");
    }
    whole += piece;
    const CliResult r = RunCli({"emf", "K", "-"}, piece);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    expected += r.out;
  }
  const CliResult r = RunCli({"emf", "K", "-"}, whole);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.size(), expected.size());
  EXPECT_TRUE(r.out == expected);
  EXPECT_EQ(static_cast<int>(std::count(r.out.begin(), r.out.end(), '\n')), kValues);

  std::string bad = whole;
  bad.replace(bad.find(' ', bad.size() * 3 / 10) + 1, 1, "x");
  bad.replace(bad.find(' ', bad.size() * 8 / 10) + 1, 1, "y");
  const CliResult refused = RunCli({"emf", "K", "-"}, bad);
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_TRUE(refused.out.empty());
  EXPECT_NE(refused.err.find("temperature \"x"), std::string::npos) << refused.err;
}

// A file as standard input is read in place, from where its offset stands (here after the
// line the shell read), and gives the bytes a pipe gives.
TEST(CliThermocouple, DashReadsAFileFromItsOffset) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::string values;
  for (int t = -273; t <= 1372; t += 3) {
    values += std::to_string(t) + (t % 4 == 0 ? "\n" : "  ");
  }
  const QString path = dir.filePath(QStringLiteral("values.txt"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("skipped line 1e999 x\n");
    file.write(values.data(), static_cast<qint64>(values.size()));
  }
  QProcess process;
  process.setStandardInputFile(path);
  process.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("read skipped && exec \"$0\" emf K -"),
                 QStringLiteral(QELVO_BIN_DIR "/qelvo-cli")});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const std::string out = process.readAllStandardOutput().toStdString();
  EXPECT_EQ(out, RunCli({"emf", "K", "-"}, values).out);
  EXPECT_EQ(out.substr(0, out.find('\n')), "error 1: Reference temperature is too low(>-270 degC)");
}

TEST(CliThermocouple, BadArgumentsExitTwoNamingTheFault) {
  struct Case {
    QStringList args;
    std::string named;
  };
  const Case cases[] = {
      {{"emf", "X", "100"}, "\"X\""},
      {{"temp", "KK", "1"}, "\"KK\""},
      {{"emf", "V", "1"}, "\"V\""},
      {{"emf", "K"}, "temperature"},
      {{"temp"}, "type"},
      {{"temp", "J", "1", "abc"}, "\"abc\""},
      {{"emf", "K", "1,5"}, "\"1,5\""},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}

class CliConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    SettingsRecords records;
    ApplyDefaults(records);
    records[0] = testing::RecordOfType(kTypeK);
    path_ = dir_.filePath(QStringLiteral("qelvo.DAT"));
    ASSERT_TRUE(SaveSettingsFile(path_, records));
  }

  QTemporaryDir dir_;
  QString path_;
};

constexpr const char* kWorkedExample = "63369B, 0D1B71, 0D1B71, 0D1B71, 0D1B71, 0D1B71, 0D1B71\r\n";

TEST_F(CliConvert, ConvertsEachLineAsOneSample) {
  const CliResult r = RunCli({"convert", "--settings", path_},
                             std::string(kWorkedExample) + "63369B, 0D1B71, 7FFFFF\r\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "25.000002\t121.900000\t121.900000\t121.957650\t121.957650\t121.957650\t121.957650"
            "\t0\t0\t0\t0\t0\t0\t0\n"
            // A line whose fields do not all decode is no reading on any channel.
            "25.000002\t0.000000\t0.000000\t-0.000111\t-0.000111\t-0.000111\t-0.000111"
            "\t1\t1\t1\t1\t1\t1\t1\n");
  EXPECT_EQ(r.err, "sample 1: 3 of 7 fields read\n");
}

// Settings no logger can have (a supply of infinity volts, a range of 1e308 mV) used to give
// a reference of -61.1 deg C with status 0, or a plausible value. Now they are no readings.
TEST_F(CliConvert, ImpossibleSettingsGiveNoReading) {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0] = testing::RecordOfType(kTypeK);
  records[0].SupplyVoltage = std::numeric_limits<double>::infinity();
  records[0].RangeMv[2] = 1e308;
  ASSERT_TRUE(SaveSettingsFile(path_, records));
  const CliResult r =
      RunCli({"convert", "--settings", path_, "--smoothing", "off"}, kWorkedExample);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Channel 0 keeps the 0.0 it had, with status 1; without a reference no thermocouple
  // channel has a reading either.
  EXPECT_EQ(r.out.substr(0, 9), "0.000000\t");
  EXPECT_NE(r.out.find("\t1\t1\t1\t1\t1\t1\t1\n"), std::string::npos) << r.out;

  records[0].SupplyVoltage = 5.0;
  ASSERT_TRUE(SaveSettingsFile(path_, records));
  const CliResult range =
      RunCli({"convert", "--settings", path_, "--smoothing", "off"}, kWorkedExample);
  EXPECT_NE(range.out.find("\t0\t0\t1\t0\t0\t0\t0\n"), std::string::npos) << range.out;
}

TEST_F(CliConvert, OverrideAndSmoothing) {
  // Smoothing on (the record's default): the second sample, about 25 deg C, is blended
  // with the first, 121.95765 on every channel (on channels 1 and 2 too, which show it as
  // 121.9): 57.312318, shown as 57.3 there.
  const std::string twoSamples =
      std::string(kWorkedExample) + "63369B, 000000, 000000, 000000, 000000, 000000, 000000\r\n";
  CliResult r = RunCli({"convert", "--settings", path_}, twoSamples);
  EXPECT_NE(r.out.find("\n25.000002\t57.300000\t57.300000\t57.312318\t"), std::string::npos)
      << r.out;
  r = RunCli({"convert", "--settings", path_, "--smoothing", "off"}, twoSamples);
  EXPECT_NE(r.out.find("\n25.000002\t24.900000\t24.900000\t24.989652\t"), std::string::npos)
      << r.out;

  r = RunCli({"convert", "--settings", path_, "--tref", "0", "--smoothing", "off"}, kWorkedExample);
  EXPECT_EQ(r.out.substr(0, 32), "25.000002\t97.600000\t97.600000\t97");
  EXPECT_EQ(r.err, "");

  // An override that is not a number: the sample is kept, compensated with the measured
  // cold junction, and the fault is reported.
  r = RunCli({"convert", "--settings", path_, "--tref", "abc"}, kWorkedExample);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.substr(0, 20), "25.000002\t121.900000");
  EXPECT_EQ(r.err, "sample 0: Tref is not a number\n");
}

// A steady input, one sample without a reading, the same input again: every valid sample
// after the gap reads as the ones before it. The smoothing used to blend the gap into the
// next readings (4.0 mV read 2.6, 3.5, 3.8, then 3.9 for good, all with status 0).
TEST_F(CliConvert, ASampleWithoutAReadingLeavesTheSteadyInputAsItWas) {
  struct Case {
    const char* what;
    bool defaults;  // the defaults (mV mode); otherwise type K on every channel
    std::string steady;
    std::string gap;
    std::string row;  // every sample of the steady input
    std::string gapStatus;
  };
  const std::string mv4 = "63369B, 0D1B72, 0D1B72, 0D1B72, 0D1B72, 0D1B72, 0D1B72\r\n";
  const std::string markers = "63369B, 7FFFFF, 7FFFFF, 7FFFFF, 7FFFFF, 7FFFFF, 7FFFFF\r\n";
  const std::string k121 =
      "25.000002\t121.900000\t121.900000\t121.957650\t121.957650\t121.957650\t121.957650"
      "\t0\t0\t0\t0\t0\t0\t0\n";
  const Case cases[] = {
      {"4.0 mV, marker", true, mv4, markers,
       "1937.760048\t4.000000\t4.000000\t4.000003\t4.000003\t4.000003\t4.000003"
       "\t0\t0\t0\t0\t0\t0\t0\n",
       "\t0\t1\t1\t1\t1\t1\t1\n"},
      {"worked example, marker", false, kWorkedExample, markers, k121, "\t0\t1\t1\t1\t1\t1\t1\n"},
      {"worked example, short line", false, kWorkedExample, "63369B, 0D1B71, 7FFFFF\r\n", k121,
       "\t1\t1\t1\t1\t1\t1\t1\n"},
      {"worked example, emf below type K", false, kWorkedExample,
       "63369B, C00000, C00000, C00000, C00000, C00000, C00000\r\n", k121,
       "\t0\t3\t3\t3\t3\t3\t3\n"},
  };
  for (const Case& c : cases) {
    std::string input;
    for (int n = 0; n < 3; ++n) {
      input += c.steady;
    }
    input += c.gap;
    for (int n = 0; n < 4; ++n) {
      input += c.steady;
    }
    QStringList args{"convert"};
    if (!c.defaults) {
      args << "--settings" << path_;
    }
    const CliResult r = RunCli(args, input);
    EXPECT_EQ(r.exitCode, 0) << c.what << r.err;
    std::vector<std::string> rows;
    for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
      rows.push_back(r.out.substr(at, end + 1 - at));
    }
    ASSERT_EQ(rows.size(), 8u) << c.what << r.out;
    for (std::size_t n = 0; n < rows.size(); ++n) {
      if (n == 3) {
        EXPECT_TRUE(rows[n].ends_with(c.gapStatus)) << c.what << ": " << rows[n];
      } else {
        EXPECT_EQ(rows[n], c.row) << c.what << ", sample " << n;
      }
    }
  }
}

TEST_F(CliConvert, WithoutSettingsUsesTheDefaults) {
  // The defaults are in mV mode: channel 0 is the sensor's millivolts.
  const CliResult r = RunCli({"convert"}, kWorkedExample);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.substr(0, 32), "1937.760048\t3.900000\t3.900000\t3.");
}

TEST_F(CliConvert, BadOptionsExitTwo) {
  const QStringList cases[] = {
      {"convert", "--settings", dir_.filePath(QStringLiteral("none.DAT"))},
      {"convert", "--smoothing", "maybe"},
      {"convert", "--tref"},
      {"convert", "extra"},
  };
  for (const QStringList& args : cases) {
    const CliResult r = RunCli(args, kWorkedExample);
    EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("convert:"), std::string::npos);
  }
}

}  // namespace
}  // namespace qelvo
