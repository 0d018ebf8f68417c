#include "convert/conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "convert_fixture.h"

namespace qelvo {
namespace {

using testing::Line;
using testing::RecordOfType;

constexpr double kScale = 39.0625 / 8388607.0;  // mV per count on the default range
constexpr std::uint32_t kCj25 = 0x63369B;       // the sensor at 25.000 deg C

// One run of the program: the record, the state that start-up creates, and the window's
// inputs, fed one line per sample.
class Session {
 public:
  explicit Session(const LoggerSettings& record)
      : record_(record), state_(SetupAtStartup(record)) {}

  ConversionResult SampleLine(const std::string& line) {
    const ConversionResult out = ConvertLatestLine(line, record_, inputs_, state_);
    ++inputs_.sampleCount;
    return out;
  }
  ConversionResult Sample(const std::array<std::uint32_t, 7>& raw) { return SampleLine(Line(raw)); }

  // Start of a new recording: the sample count starts again, the state stays.
  void Restart() { inputs_.sampleCount = 0; }

  LoggerSettings& record() { return record_; }
  ConversionInputs& inputs() { return inputs_; }
  ConversionState& state() { return state_; }

 private:
  LoggerSettings record_;
  ConversionState state_;
  ConversionInputs inputs_;
};

// Field 0 for a cold-junction temperature on the default 2500 mV range and 5 V supply.
std::uint32_t ColdJunctionRaw(double celsius) {
  return static_cast<std::uint32_t>(
      std::lround((celsius - ColdJunctionOffset) / ColdJunctionSlope / (2500.0 / 8388607.0)));
}

// The temperature a type K channel shows for a measured emf and a reference temperature.
double TypeKReading(double emf, double tref) {
  const std::unique_ptr<Thermocouple> k = CreateThermocouple(kTypeK);
  const double eref = k->TempToEmf(tref);
  return k->EmfToTemp(eref, emf);
}

TEST(ColdJunctionSensor, CalibrationConstants) {
  EXPECT_NEAR(ColdJunctionSlope, 0.0444365446, 1e-10);
  EXPECT_NEAR(ColdJunctionOffset, -61.1073586917, 1e-9);
}

// raw0 = 0x63369B is 1937.760 mV and 25.000 deg C; raw1 = 0x0D1B71 is 3.9999983 mV, which
// with 1.0002424 mV of reference emf makes 5.0002408 mV and 121.9576 deg C, shown as 121.9.
TEST(ConvertLatestLine, WorkedExample) {
  Session run(RecordOfType(kTypeK));
  const ConversionResult out =
      run.Sample({kCj25, 0x0D1B71, 0x0D1B71, 0x0D1B71, 0x0D1B71, 0x0D1B71, 0x0D1B71});
  EXPECT_EQ(out.fieldsRead, 7);
  EXPECT_FALSE(out.trefNotANumber);
  EXPECT_NEAR(out.ChannelValues[0], 25.000, 0.0005);
  EXPECT_DOUBLE_EQ(out.ChannelValues[1], 121.9);
  EXPECT_DOUBLE_EQ(out.ChannelValues[2], 121.9);
  EXPECT_NEAR(out.ChannelValues[3], 121.9576, 0.00005);
  EXPECT_EQ(out.ChannelStatus, (ChannelStatusArray{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_NEAR(CreateThermocouple(kTypeK)->TempToEmf(out.ChannelValues[0]), 1.0002424, 5e-7);
  EXPECT_EQ(run.state().PrevColdJunction, out.ChannelValues[0]);
}

// Counts of a measuring field, read on a voltage channel (channel 3: no truncation).
TEST(ConvertLatestLine, TwentyFourBitSignRule) {
  struct Case {
    std::uint32_t raw;
    double counts;
  };
  const Case cases[] = {
      {0x000000, 0},  {0x000001, 1},        {0x7FFFFE, 8388606}, {0xFFFFFF, 0},
      {0xFFFFFE, -1}, {0x800001, -8388606}, {0xFFF000, -4095},   {0x0D1B71, 858993},
  };
  for (const Case& c : cases) {
    Session run(RecordOfType(kTypeMv));
    const ConversionResult out = run.Sample({kCj25, 0, 0, c.raw, 0, 0, 0});
    EXPECT_EQ(out.ChannelStatus[3], 0);
    EXPECT_DOUBLE_EQ(out.ChannelValues[3], c.counts * kScale) << std::hex << c.raw;
  }
  Session run(RecordOfType(kTypeMv));
  EXPECT_NEAR(run.Sample({kCj25, 0, 0, 0xFFF000, 0, 0, 0}).ChannelValues[3], -0.0190688, 5e-8);
}

// The two markers, and any field wider than 24 bits or six digits, are no reading: the marker
// value with status 1, whatever the slot held; channels 1 and 2 then hold the truncated marker
// 0.0. ("1000000A5" once wrapped to a valid reading.)
TEST(ConvertLatestLine, NoReadingMarkers) {
  for (const std::string tail :
       {"800000", "7FFFFF", "1000000", "FFFFFFFF", "1000000A5", "0000000A5", "-000001"}) {
    Session run(RecordOfType(kTypeK));
    run.Sample({kCj25, 0x0D1B71, 0x0D1B71, 0x0D1B71, 0x0D1B71, 0x0D1B71, 0x0D1B71});
    const std::string line = "63369B, " + tail + ", " + tail + ", " + tail + ", " + tail + ", " +
                             tail + ", " + tail + "\r";
    const ConversionResult out = run.SampleLine(line);
    EXPECT_EQ(out.fieldsRead, 7);
    for (std::size_t ch = 1; ch <= 6; ++ch) {
      EXPECT_EQ(out.ChannelStatus[ch], 1) << tail << " ch " << ch;
    }
    EXPECT_EQ(out.ChannelValues[1], 0.0);
    EXPECT_FALSE(std::signbit(out.ChannelValues[1]));
    EXPECT_EQ(out.ChannelValues[2], 0.0);
    for (std::size_t ch = 3; ch <= 6; ++ch) {
      EXPECT_EQ(out.ChannelValues[ch], InvalidReading) << tail;
    }
    EXPECT_EQ(out.ChannelStatus[0], 0);
  }
}

// The markers keep their side for the alarm check on thermocouple channels (the status stays
// 1); a voltage channel, another no-reading and a valid reading have none.
TEST(ConvertLatestLine, MarkersKeepTheirSideOnThermocoupleChannels) {
  LoggerSettings r = RecordOfType(kTypeK);
  r.ChannelType[4] = kTypeMv;
  r.TcType = kTypeMixed;
  Session run(r);
  const ConversionResult out =
      run.SampleLine("63369B, 7FFFFF, 800000, 1000000, 7FFFFF, 0D1B71, 800000\r");
  EXPECT_EQ(out.ChannelStatus, (ChannelStatusArray{0, 1, 1, 1, 1, 0, 1}));
  EXPECT_EQ(out.overRange,
            (ChannelOverRangeArray{OverRange::kNone, OverRange::kAbove, OverRange::kBelow,
                                   OverRange::kNone, OverRange::kNone, OverRange::kNone,
                                   OverRange::kBelow}));
  // The unit each value was converted to, for those who publish it.
  EXPECT_EQ(out.millivolts,
            (std::array<bool, kReadingCount>{false, false, false, false, true, false, false}));

  Session mv(RecordOfType(kTypeMv));
  const ConversionResult volts =
      mv.SampleLine("63369B, 7FFFFF, 800000, 7FFFFF, 800000, 7FFFFF, 800000\r");
  EXPECT_EQ(volts.overRange, ChannelOverRangeArray{});
  EXPECT_EQ(volts.millivolts,
            (std::array<bool, kReadingCount>{true, true, true, true, true, true, true}));
}

// A sample without a valid reading on a channel ends its smoothing: the next valid reading
// is stored unblended, as at the first sample of a recording. It used to be blended with what
// the slot held (0.0 on channels 1 and 2, the marker on 3 to 6, or the 0.0 of a range error),
// so a steady 4.0 mV read 2.6, 3.5, 3.8 after one gap, with status 0.
TEST(ConvertLatestLine, SmoothingStartsAgainAfterASampleWithoutAReading) {
  struct Case {
    const char* gap;
    int type;
    std::array<std::uint32_t, 7> gapLine;
    const char* tref;  // the override during the gap; nullptr: none
    std::int32_t gapStatus;
  };
  constexpr std::uint32_t kMarker = 0x7FFFFF;
  constexpr std::uint32_t kBelowK = 0xC00000;  // -19.5 mV: below type K's inverse range
  const Case cases[] = {
      {"marker, mV",
       kTypeMv,
       {kCj25, kMarker, kMarker, kMarker, kMarker, kMarker, kMarker},
       nullptr,
       kReadingInvalid},
      {"marker, K",
       kTypeK,
       {kCj25, kMarker, kMarker, kMarker, kMarker, kMarker, kMarker},
       nullptr,
       kReadingInvalid},
      {"emf below the range",
       kTypeK,
       {kCj25, kBelowK, kBelowK, kBelowK, kBelowK, kBelowK, kBelowK},
       nullptr,
       kReadingEmfTooLow},
      {"reference outside the range",
       kTypeK,
       {kCj25, 0x0D1B72, 0x0D1B72, 0x0D1B72, 0x0D1B72, 0x0D1B72, 0x0D1B72},
       "-300",
       kReadingInvalid},
  };
  const std::array<std::uint32_t, 7> steady{kCj25,    0x0D1B72, 0x0D1B72, 0x0D1B72,
                                            0x0D1B72, 0x0D1B72, 0x0D1B72};
  for (const Case& c : cases) {
    Session run(RecordOfType(c.type));
    ChannelValueArray before{};
    for (int n = 0; n < 3; ++n) {
      before = run.Sample(steady).ChannelValues;
    }
    if (c.tref != nullptr) {
      run.inputs().trefOverride = true;
      run.inputs().trefText = c.tref;
    }
    const ConversionResult gap = run.Sample(c.gapLine);
    run.inputs().trefOverride = false;
    for (std::size_t ch = 1; ch <= 6; ++ch) {
      EXPECT_EQ(gap.ChannelStatus[ch], c.gapStatus) << c.gap << " ch " << ch;
    }
    for (int n = 0; n < 4; ++n) {
      const ConversionResult out = run.Sample(steady);
      EXPECT_EQ(out.ChannelStatus, (ChannelStatusArray{0, 0, 0, 0, 0, 0, 0})) << c.gap;
      for (std::size_t ch = 1; ch <= 6; ++ch) {
        EXPECT_DOUBLE_EQ(out.ChannelValues[ch], before[ch])
            << c.gap << " ch " << ch << " sample " << n << " after the gap";
      }
    }
  }
}

// The smoothing blends with its own unrounded value, and only what is stored and shown is
// truncated: a rising input that then holds still reads its own truncated value. Blended with
// the truncated slot, 4.000003 mV after 3.5 mV settled on 3.9 for the rest of the run, and
// 25.04 deg C after a rise on 24.9.
TEST(ConvertLatestLine, SmoothingSettlesOnTheTruncatedValueOfASteadyInput) {
  struct Case {
    const char* what;
    int type;
    double risingMv;  // the input before it holds still
    double steadyMv;
    double shown;  // channels 1 and 2 once settled
  };
  const Case cases[] = {
      {"4.0 mV after 3.5 mV", kTypeMv, 3.5, 4.000003, 4.0},
      // Type K with the reference at 25 deg C: -0.2 mV is about 20 deg C, 1.6e-3 mV 25.04.
      {"25.04 deg C after 20 deg C", kTypeK, -0.2, 0.0016, 25.0},
      // Truncated toward zero, a falling negative input stuck a tenth toward zero.
      {"-12.302 mV after -11 mV", kTypeMv, -11.0, -12.302, -12.3},
  };
  // The field of the nearest count, negative counts read against 0xFFFFFF.
  const auto field = [](double mv) {
    const long counts = std::lround(mv / kScale);
    return static_cast<std::uint32_t>(counts < 0 ? 0xFFFFFF + counts : counts);
  };
  for (const Case& c : cases) {
    Session run(RecordOfType(c.type));
    const std::uint32_t rising = field(c.risingMv);
    const std::uint32_t steady = field(c.steadyMv);
    for (int n = 0; n < 3; ++n) {
      run.Sample({kCj25, rising, rising, rising, 0, 0, 0});
    }
    ConversionResult out;
    for (int n = 0; n < 40; ++n) {
      out = run.Sample({kCj25, steady, steady, steady, 0, 0, 0});
    }
    EXPECT_DOUBLE_EQ(out.ChannelValues[1], c.shown) << c.what;
    EXPECT_DOUBLE_EQ(out.ChannelValues[2], c.shown) << c.what;
    const double mv = static_cast<double>(std::lround(c.steadyMv / kScale)) * kScale;
    const double unsmoothed = c.type == kTypeMv ? mv : TypeKReading(mv, out.ChannelValues[0]);
    EXPECT_NEAR(out.ChannelValues[3], unsmoothed, 1e-9) << c.what;
    EXPECT_EQ(out.ChannelStatus, (ChannelStatusArray{0, 0, 0, 0, 0, 0, 0})) << c.what;
  }
}

TEST(ConvertLatestLine, SmoothingBlendsFromTheSecondSampleOfARecording) {
  struct Case {
    bool smoothing;
    double second;
    double third;
  };
  const double a = 0x100000 * kScale;
  const double b = 0x200000 * kScale;
  const double c = 0x050000 * kScale;
  const Case cases[] = {
      {true, (2 * b + a) / 3, (2 * c + (2 * b + a) / 3) / 3},
      {false, b, c},
  };
  for (const Case& k : cases) {
    Session run(RecordOfType(kTypeMv));
    run.inputs().smoothing = k.smoothing;
    EXPECT_DOUBLE_EQ(run.Sample({kCj25, 0, 0, 0x100000, 0, 0, 0}).ChannelValues[3], a);
    EXPECT_DOUBLE_EQ(run.Sample({kCj25, 0, 0, 0x200000, 0, 0, 0}).ChannelValues[3], k.second);
    EXPECT_DOUBLE_EQ(run.Sample({kCj25, 0, 0, 0x050000, 0, 0, 0}).ChannelValues[3], k.third);
    // A new recording stores its first sample unblended.
    run.Restart();
    EXPECT_DOUBLE_EQ(run.Sample({kCj25, 0, 0, 0x100000, 0, 0, 0}).ChannelValues[3], a);
  }
}

// Channels 1 and 2 are truncated toward zero to one decimal; the others keep full precision.
TEST(ConvertLatestLine, ChannelsOneAndTwoAreTruncatedTowardZero) {
  struct Case {
    double value;
    double shown;
  };
  const Case cases[] = {
      {25.37, 25.3}, {-25.37, -25.3}, {0.09, 0.0}, {-0.09, 0.0}, {121.9576, 121.9}, {7.0, 7.0},
  };
  for (const Case& c : cases) {
    LoggerSettings r = RecordOfType(kTypeMv);
    r.ConvT0 = {0.0, c.value, c.value, c.value, 0.0, 0.0, 0.0};  // a zero field reads T0
    Session run(r);
    const ConversionResult out = run.Sample({kCj25, 0, 0, 0, 0, 0, 0});
    EXPECT_DOUBLE_EQ(out.ChannelValues[1], c.shown) << c.value;
    EXPECT_DOUBLE_EQ(out.ChannelValues[2], c.shown) << c.value;
    EXPECT_FALSE(std::signbit(out.ChannelValues[1]) && out.ChannelValues[1] == 0.0) << c.value;
    EXPECT_DOUBLE_EQ(out.ChannelValues[3], c.value);
    // The slot holds the truncated value; the smoothing keeps the value itself.
    EXPECT_DOUBLE_EQ(run.state().ChannelValues[1], c.shown);
    EXPECT_DOUBLE_EQ(run.state().Smoothed[1], c.value);
  }
}

// y = T1 * (A1 * counts * scale + A0) + T0, on voltage and thermocouple channels alike.
TEST(ConvertLatestLine, CorrectionAndConversionParameters) {
  LoggerSettings r = RecordOfType(kTypeK);
  r.CorrA1 = 1.5;
  r.CorrA0 = 0.25;
  r.ConvT1 = {1.0, 1.0, 1.0, 0.8, 1.0, 1.0, 2.0};
  r.ConvT0 = {0.0, 0.0, 0.0, -0.1, 0.0, 0.0, 3.0};
  r.ChannelType[6] = kTypeMv;
  r.RangeMv[3] = 78.125;
  Session run(r);
  const std::uint32_t raw = 0x0D1B71;
  const ConversionResult out = run.Sample({kCj25, raw, raw, raw, raw, raw, raw});
  const double mv3 = 0.8 * (1.5 * (858993 * 78.125 / 8388607.0) + 0.25) - 0.1;
  EXPECT_NEAR(out.ChannelValues[3], TypeKReading(mv3, out.ChannelValues[0]), 1e-9);
  const double mv6 = 2.0 * (1.5 * (858993 * kScale) + 0.25) + 3.0;
  EXPECT_DOUBLE_EQ(out.ChannelValues[6], mv6);
  EXPECT_EQ(out.ChannelStatus[6], 0);
}

// cj = (5 / Vapp) * slope * r0 + offset: the supply voltage scales the slope term only.
TEST(ConvertLatestLine, SupplyVoltageScalesTheSensorSlope) {
  for (double vapp : {5.0, 4.0, 3.3}) {
    LoggerSettings r = RecordOfType(kTypeK);
    r.SupplyVoltage = vapp;
    Session run(r);
    const double r0 = kCj25 * (2500.0 / 8388607.0);
    const ConversionResult out = run.Sample({kCj25, 0, 0, 0, 0, 0, 0});
    EXPECT_DOUBLE_EQ(out.ChannelValues[0],
                     (5.0 / vapp) * (ColdJunctionSlope * r0) + ColdJunctionOffset);
  }
}

// In mV mode channel 0 is the unsigned reading of input R0 in millivolts, every channel
// stays in millivolts whatever its type, and the cold-junction state is left alone.
TEST(ConvertLatestLine, MillivoltMode) {
  LoggerSettings r = RecordOfType(kTypeK);
  r.TcType = kTypeMv;
  Session run(r);
  run.state().PrevColdJunction = 12.5;
  const ConversionResult out = run.Sample({0xFFFFFF, 0xFFF000, 0, 0x0D1B71, 0, 0, 0});
  EXPECT_DOUBLE_EQ(out.ChannelValues[0], 0xFFFFFF * (2500.0 / 8388607.0));
  EXPECT_EQ(out.ChannelStatus[0], 0);
  EXPECT_DOUBLE_EQ(out.ChannelValues[1], 0.0);  // -0.019 mV truncated
  EXPECT_DOUBLE_EQ(out.ChannelValues[3], 858993 * kScale);
  EXPECT_EQ(out.ChannelStatus, (ChannelStatusArray{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(run.state().PrevColdJunction, 12.5);
}

// From the fourth sample of a recording on, a cold-junction step of more than 10 deg C is
// discarded for as long as the recording runs; the next recording takes the first three
// readings as they come.
TEST(ConvertLatestLine, ColdJunctionStepFilter) {
  Session run(RecordOfType(kTypeK));
  const std::uint32_t raw = 0x0D1B71;
  std::vector<double> shown;
  const std::vector<double> readings = {25, 40, 25, 40, 40, 34.9, 46};
  for (double cj : readings) {
    shown.push_back(run.Sample({ColdJunctionRaw(cj), raw, 0, raw, 0, 0, 0}).ChannelValues[0]);
  }
  const std::vector<double> expected = {25, 40, 25, 25, 25, 34.9, 34.9};
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_NEAR(shown[i], expected[i], 0.001) << "sample " << i;
  }
  // The channels were compensated with the filtered value.
  run.Restart();
  run.inputs().smoothing = false;
  const ConversionResult first = run.Sample({ColdJunctionRaw(60), raw, 0, raw, 0, 0, 0});
  EXPECT_NEAR(first.ChannelValues[0], 60, 0.001);
  EXPECT_NEAR(first.ChannelValues[3], TypeKReading(858993 * kScale, first.ChannelValues[0]), 1e-9);
  EXPECT_EQ(run.state().PrevColdJunction, first.ChannelValues[0]);
}

// A real change of the room by more than 10 deg C between two samples once froze the cold
// junction (and every thermocouple channel with it) for the rest of the recording. Three
// readings in a row that agree with each other are taken as the new temperature; a lone
// glitch between them starts the count again.
TEST(ConvertLatestLine, ColdJunctionFollowsARealStepAfterThreeAgreeingReadings) {
  const struct {
    const char* name;
    std::vector<double> readings;
    std::vector<double> expected;
  } cases[] = {
      {"room warms by 15",
       {20, 20, 20, 20, 35, 35.5, 36, 36.2},
       {20, 20, 20, 20, 20, 20, 36, 36.2}},
      {"room cools by 15", {20, 20, 20, 5, 5, 5, 5}, {20, 20, 20, 20, 20, 5, 5}},
      {"glitch, then a step", {20, 20, 20, 60, 35, 36, 37}, {20, 20, 20, 20, 20, 20, 37}},
      {"step, glitch, step", {20, 20, 20, 35, 60, 36, 37, 38}, {20, 20, 20, 20, 20, 20, 20, 38}},
      {"glitches that disagree",
       {20, 20, 20, 40, 60, 40, 60, 21},
       {20, 20, 20, 20, 20, 20, 20, 21}},
      {"run broken by a good reading",
       {20, 20, 20, 35, 35, 22, 35, 35},
       {20, 20, 20, 20, 20, 22, 22, 22}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session run(RecordOfType(kTypeK));
    run.inputs().smoothing = false;
    ASSERT_EQ(c.readings.size(), c.expected.size());
    for (std::size_t i = 0; i < c.readings.size(); ++i) {
      const ConversionResult out =
          run.Sample({ColdJunctionRaw(c.readings[i]), 0x0D1B71, 0, 0, 0, 0, 0});
      EXPECT_NEAR(out.ChannelValues[0], c.expected[i], 0.001) << "sample " << i;
      EXPECT_NEAR(out.ChannelValues[1],
                  std::trunc(TypeKReading(858993 * kScale, out.ChannelValues[0]) * 10.0) / 10.0,
                  1e-9)
          << "sample " << i;
    }
  }
}

TEST(ConvertLatestLine, FilteredColdJunctionCompensatesTheChannels) {
  Session run(RecordOfType(kTypeK));
  run.inputs().smoothing = false;
  const std::uint32_t raw = 0x0D1B71;
  for (int i = 0; i < 3; ++i) {
    run.Sample({kCj25, raw, raw, raw, raw, raw, raw});
  }
  const ConversionResult out = run.Sample({ColdJunctionRaw(70), raw, raw, raw, raw, raw, raw});
  EXPECT_NEAR(out.ChannelValues[0], 25.0, 0.001);
  EXPECT_NEAR(out.ChannelValues[3], 121.9576, 0.0001);
}

// With the override checked, the number in the edit compensates every thermocouple
// channel, while channel 0 still reports the measured cold junction.
TEST(ConvertLatestLine, ReferenceOverride) {
  LoggerSettings r = RecordOfType(kTypeK);
  r.ChannelType[4] = kTypeMv;
  Session run(r);
  run.inputs().trefOverride = true;
  run.inputs().trefText = " 20 ";
  const std::uint32_t raw = 0x0D1B71;
  const ConversionResult out = run.Sample({kCj25, raw, raw, raw, raw, raw, raw});
  EXPECT_FALSE(out.trefNotANumber);
  EXPECT_NEAR(out.ChannelValues[0], 25.0, 0.0005);
  EXPECT_DOUBLE_EQ(out.ChannelValues[3], TypeKReading(858993 * kScale, 20.0));
  EXPECT_DOUBLE_EQ(out.ChannelValues[4], 858993 * kScale);  // a voltage channel ignores it
  EXPECT_EQ(run.state().PrevColdJunction, out.ChannelValues[0]);
}

// An override text that is not a number does not lose the sample: the measured cold
// junction compensates it and the result says so.
TEST(ConvertLatestLine, OverrideThatIsNotANumberFallsBackToTheMeasuredColdJunction) {
  const std::uint32_t raw = 0x0D1B71;
  const std::array<std::uint32_t, 7> line{kCj25, raw, raw, raw, raw, raw, raw};
  Session plain(RecordOfType(kTypeK));
  const ConversionResult expected = plain.Sample(line);
  for (const char* text : {"", "abc", "20,5", "1e999", "nan", "- 3"}) {
    Session run(RecordOfType(kTypeK));
    run.inputs().trefOverride = true;
    run.inputs().trefText = text;
    const ConversionResult out = run.Sample(line);
    EXPECT_TRUE(out.trefNotANumber) << text;
    EXPECT_EQ(out.ChannelValues, expected.ChannelValues) << text;
    EXPECT_EQ(out.ChannelStatus, expected.ChannelStatus) << text;
  }
  // Unchecked, the text is not looked at; with voltage channels only it is not needed.
  Session unchecked(RecordOfType(kTypeK));
  unchecked.inputs().trefText = "abc";
  EXPECT_FALSE(unchecked.Sample(line).trefNotANumber);
  Session voltages(RecordOfType(kTypeK));
  voltages.record().ChannelType = {0, 0, 0, 0, 0, 0, 0};
  voltages.inputs().trefOverride = true;
  voltages.inputs().trefText = "abc";
  EXPECT_FALSE(voltages.Sample(line).trefNotANumber);
}

// A reference temperature outside the type's range, or a type without a converter, is no
// reading (status 1) whatever the converter's own code; an emf sum outside the inverse
// range is status 3 or 4 with 0.0 passed through smoothing.
TEST(ConvertLatestLine, StatusCodes) {
  struct Case {
    int type;
    const char* tref;  // nullptr: the measured 25 deg C
    std::uint32_t raw;
    std::int32_t status;
  };
  const Case cases[] = {
      {kTypeK, "-300", 0x0D1B71, 1},   // reference below K's range
      {kTypeT, "401", 0x0D1B71, 1},    // reference above T's range
      {kTypeB, nullptr, 0x000100, 3},  // B at room temperature: emf sum below 0.291 mV
      {kTypeK, nullptr, 0x7FFFFE, 0},  // 39 mV + 1 mV: about 967 deg C
      {kTypeT, nullptr, 0x7FFFFE, 4},  // 39 mV is beyond type T
      {kTypeK, nullptr, 0xC00000, 3},  // -19.5 mV: below type K's inverse range
      {kTypeMixed, nullptr, 0x0D1B71, 1}, {-1, nullptr, 0x0D1B71, 1}, {99, nullptr, 0x0D1B71, 1},
  };
  for (const Case& c : cases) {
    Session run(RecordOfType(c.type));
    if (c.tref != nullptr) {
      run.inputs().trefOverride = true;
      run.inputs().trefText = c.tref;
    }
    const ConversionResult out = run.Sample({kCj25, 0, 0, c.raw, 0, 0, 0});
    EXPECT_EQ(out.ChannelStatus[3], c.status) << "type " << c.type << " raw " << c.raw;
    if (c.status == 1) {
      EXPECT_EQ(out.ChannelValues[3], InvalidReading);
    } else if (c.status != 0) {
      EXPECT_EQ(out.ChannelValues[3], 0.0);
    }
  }
  // Status 3 after a valid reading stores 0.0 as it is, not blended with that reading.
  Session run(RecordOfType(kTypeB));
  run.Sample({kCj25, 0, 0, 0x100000, 0, 0, 0});  // about 4.7 mV: a valid type B reading
  const ConversionResult out = run.Sample({kCj25, 0, 0, 0x000100, 0, 0, 0});
  EXPECT_EQ(out.ChannelStatus[3], 3);
  EXPECT_EQ(out.ChannelValues[3], 0.0);
}

// A line whose fields do not all decode is no reading on any channel: the fields that did
// decode are not taken as values (a line with other separators used to give 0.0 with status
// 0 on channel 1), channel 0 and the cold-junction state stay as they were.
TEST(ConvertLatestLine, ShortLines) {
  Session run(RecordOfType(kTypeK));
  const std::uint32_t raw = 0x0D1B71;
  const ConversionResult good = run.Sample({kCj25, raw, raw, raw, raw, raw, raw});
  const double prev = run.state().PrevColdJunction;

  struct Line {
    std::string text;
    int fieldsRead;
  };
  const Line lines[] = {
      {"", 0},
      {"\r", 0},
      {"garbage", 0},
      {"G3369B, 0D1B71", 0},
      {"63369B, 0D1B71, 0D1B71\r", 3},
      {"63369B; 0D1B71; 0D1B71; 0D1B71; 0D1B71; 0D1B71; 0D1B71\r", 1},
  };
  for (const auto& [line, fieldsRead] : lines) {
    const ConversionResult out = run.SampleLine(line);
    EXPECT_EQ(out.fieldsRead, fieldsRead) << line;
    EXPECT_EQ(out.ChannelStatus, (ChannelStatusArray{1, 1, 1, 1, 1, 1, 1})) << line;
    EXPECT_EQ(out.ChannelValues[0], good.ChannelValues[0]) << line;
    EXPECT_EQ(out.ChannelValues[1], 0.0);
    EXPECT_EQ(out.ChannelValues[6], InvalidReading);
    EXPECT_EQ(run.state().PrevColdJunction, prev);
  }
}

// A supply voltage of zero (a damaged settings file) gives no cold-junction temperature:
// channel 0 keeps its value with status 1, thermocouple channels have no reference unless
// the override gives one, and no infinity or NaN is ever stored.
TEST(ConvertLatestLine, ZeroSupplyVoltageGivesNoColdJunction) {
  LoggerSettings r = RecordOfType(kTypeK);
  r.SupplyVoltage = 0.0;
  r.ChannelType[5] = kTypeMv;
  Session run(r);
  run.state().PrevColdJunction = 21.0;
  const std::uint32_t raw = 0x0D1B71;
  ConversionResult out = run.Sample({kCj25, raw, raw, raw, raw, raw, raw});
  EXPECT_EQ(out.ChannelStatus, (ChannelStatusArray{1, 1, 1, 1, 1, 0, 1}));
  EXPECT_EQ(out.ChannelValues[0], 0.0);
  EXPECT_EQ(run.state().PrevColdJunction, 21.0);
  for (double v : out.ChannelValues) {
    EXPECT_TRUE(std::isfinite(v));
  }
  run.inputs().trefOverride = true;
  run.inputs().trefText = "25";
  run.inputs().smoothing = false;
  out = run.Sample({0, raw, raw, raw, raw, raw, raw});  // r0 = 0: 0 / 0 in the sensor formula
  EXPECT_EQ(out.ChannelStatus, (ChannelStatusArray{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_NEAR(out.ChannelValues[3], 121.9576, 0.0001);
}

// A voltage channel whose parameters make no number (a damaged record) is no reading.
TEST(ConvertLatestLine, NonFiniteVoltageIsNoReading) {
  LoggerSettings r = RecordOfType(kTypeMv);
  r.ConvT1[3] = std::numeric_limits<double>::infinity();
  r.CorrA1 = 1.0;
  Session run(r);
  const ConversionResult out = run.Sample({kCj25, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(out.ChannelStatus[3], 1);  // inf * 0
  EXPECT_EQ(out.ChannelValues[3], InvalidReading);
  EXPECT_EQ(out.ChannelStatus[4], 0);
}

// Values near the limits of a double must not overflow into infinity when blended or
// truncated.
TEST(ConvertLatestLine, HugeValuesNeverBecomeInfinite) {
  LoggerSettings r = RecordOfType(kTypeMv);
  r.ConvT0 = {0.0, 1e308, 0.0, 1e308, 0.0, 0.0, 0.0};
  Session run(r);
  ConversionResult out = run.Sample({kCj25, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(out.ChannelStatus[1], 0);
  EXPECT_EQ(out.ChannelValues[1], 1e308);  // too large to have decimals
  EXPECT_EQ(out.ChannelValues[3], 1e308);
  out = run.Sample({kCj25, 0, 0, 0, 0, 0, 0});  // the same value again blends without overflow
  EXPECT_EQ(out.ChannelStatus[3], 0);
  EXPECT_EQ(out.ChannelValues[3], 1e308);
  run.record().ConvT0 = {0.0, -1e308, 0.0, -1e308, 0.0, 0.0, 0.0};
  out = run.Sample({kCj25, 0, 0, 0, 0, 0, 0});  // 1e308 and -1e308: their difference overflows
  EXPECT_EQ(out.ChannelStatus[3], 1);
  EXPECT_EQ(out.ChannelValues[3], InvalidReading);
  EXPECT_EQ(out.ChannelStatus[1], 1);
  for (double v : out.ChannelValues) {
    EXPECT_TRUE(std::isfinite(v));
  }
  // The next reading starts the blend again.
  out = run.Sample({kCj25, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(out.ChannelStatus[3], 0);
  EXPECT_EQ(out.ChannelValues[3], -1e308);
}

TEST(ConvertLatestLine, ProgramStartState) {
  ConversionState state(SetupAtStartup(RecordOfType(kTypeK)));
  EXPECT_EQ(state.ChannelValues, (ChannelValueArray{}));
  EXPECT_EQ(state.ChannelStatus, (ChannelStatusArray{1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(state.PrevColdJunction, 0.0);
  EXPECT_FALSE(state.setup.millivoltMode);
  EXPECT_DOUBLE_EQ(state.setup.countScale[0], 2500.0 / 8388607.0);
  EXPECT_DOUBLE_EQ(state.setup.countScale[6], 39.0625 / 8388607.0);
  EXPECT_TRUE(SetupAtStartup(RecordOfType(kTypeMv)).millivoltMode);
  EXPECT_FALSE(SetupAtStartup(RecordOfType(kTypeMixed)).millivoltMode);
}

TEST(ThermocoupleSet, LookupsByTypeIndex) {
  ThermocoupleSet set;
  double eref = -1.0;
  EXPECT_EQ(set.ReferenceEmf(kTypeK, eref, 25.0), 0);
  EXPECT_NEAR(eref, 1.0002424, 5e-7);
  eref = -1.0;
  EXPECT_EQ(set.ReferenceEmf(kTypeMv, eref, 25.0), 1);
  EXPECT_EQ(eref, -1.0);  // left unwritten
  EXPECT_EQ(set.ReferenceEmf(kTypeK, eref, 2000.0), 2);
  double t = -1.0;
  EXPECT_EQ(set.EmfToTemperature(kTypeK, t, 1.0002424, 3.9999983), 0);
  EXPECT_NEAR(t, 121.9576, 0.0001);
  EXPECT_EQ(set.EmfToTemperature(kTypeK, t, 50.0, 10.0), 4);
  EXPECT_EQ(t, 0.0);
  t = -1.0;
  EXPECT_EQ(set.EmfToTemperature(7, t, 1.0, 1.0), 1);
  EXPECT_EQ(t, -1.0);
  EXPECT_EQ(set.Converter(kTypeJ), set.Converter(kTypeJ));  // one instance per type
}

}  // namespace
}  // namespace qelvo
