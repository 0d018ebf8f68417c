#include "convert/raw_synth.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert_fixture.h"

namespace qelvo {
namespace {

using testing::Line;
using testing::RecordOfType;

// NIST's error bands of the inverse functions, deg C, by type index.
constexpr std::array<double, 7> kInverseBand{0.0, 0.06, 0.02, 0.05, 0.02, 0.04, 0.03};

// A steady input: every channel at `value` (deg C or mV), read back with smoothing off.
ConversionResult ReadBack(const LoggerSettings& r, double value, double coldJunction) {
  std::array<std::uint32_t, 7> raw{};
  raw[0] = RawForColdJunction(coldJunction, r);
  for (int ch = 1; ch <= 6; ++ch) {
    raw[static_cast<std::size_t>(ch)] = RawForChannel(ch, value, coldJunction, r);
  }
  ConversionState state(SetupAtStartup(r));
  ConversionInputs inputs;
  inputs.smoothing = false;
  return ConvertLatestLine(Line(raw), r, inputs, state);
}

TEST(RawSynth, TypeKAtOneHundredReadsBackOneHundred) {
  const LoggerSettings r = RecordOfType(kTypeK);
  const ConversionResult out = ReadBack(r, 100.0, 25.0);
  EXPECT_NEAR(out.ChannelValues[0], 25.0, 1e-4);
  for (int ch = 1; ch <= 6; ++ch) {
    EXPECT_EQ(out.ChannelStatus[static_cast<std::size_t>(ch)], 0);
  }
  // Channels 1 and 2 are truncated to one decimal: 99.97 shows as 99.9.
  EXPECT_NEAR(out.ChannelValues[1], 100.0, 0.1 + kInverseBand[kTypeK]);
  EXPECT_NEAR(out.ChannelValues[3], 100.0, kInverseBand[kTypeK]);
}

TEST(RawSynth, EveryTypeRoundTripsAcrossItsRange) {
  struct Case {
    int type;
    std::array<double, 4> celsius;
  };
  const Case cases[] = {
      {kTypeK, {-150, 25, 500, 1300}}, {kTypeR, {0, 300, 1100, 1700}},
      {kTypeJ, {-150, 25, 700, 1150}}, {kTypeS, {0, 300, 1100, 1700}},
      {kTypeT, {-150, 25, 200, 390}},  {kTypeB, {300, 700, 1200, 1800}},
  };
  for (const Case& c : cases) {
    for (double coldJunction : {0.0, 25.0, 40.0}) {
      LoggerSettings r = RecordOfType(c.type);
      // Ranges wide enough for the emf: R, S and B stay below 21.1 mV, J needs 78 mV.
      r.RangeMv.fill(78.125);
      r.RangeMv[0] = 2500.0;
      for (double t : c.celsius) {
        const ConversionResult out = ReadBack(r, t, coldJunction);
        for (int ch = 1; ch <= 6; ++ch) {
          const auto i = static_cast<std::size_t>(ch);
          const double tolerance =
              kInverseBand[static_cast<std::size_t>(c.type)] + 0.001 + (ch <= 2 ? 0.1 : 0.0);
          ASSERT_EQ(out.ChannelStatus[i], 0) << "type " << c.type << " at " << t;
          EXPECT_NEAR(out.ChannelValues[i], t, tolerance)
              << "type " << c.type << " at " << t << " cj " << coldJunction << " ch " << ch;
        }
      }
    }
  }
}

// Corrections, conversion parameters, supply voltage and ranges other than the defaults
// are all undone.
TEST(RawSynth, NonDefaultCoefficientsRoundTrip) {
  LoggerSettings r = RecordOfType(kTypeJ);
  r.SupplyVoltage = 4.2;
  r.CorrA1 = 1.02;
  r.CorrA0 = -0.15;
  r.RangeMv = {1250.0, 78.125, 156.25, 78.125, 312.5, 78.125, 156.25};
  r.ConvT1 = {1.0, 0.98, 1.01, 1.0, 1.0, 0.5, 2.0};
  r.ConvT0 = {0.0, 0.02, -0.3, 0.0, 0.1, 0.0, -1.0};
  r.ChannelType[4] = kTypeMv;
  const ConversionResult out = ReadBack(r, 250.0, 31.5);
  EXPECT_NEAR(out.ChannelValues[0], 31.5, 1e-3);
  for (int ch = 1; ch <= 6; ++ch) {
    const auto i = static_cast<std::size_t>(ch);
    ASSERT_EQ(out.ChannelStatus[i], 0) << ch;
    // Channel 4 is a voltage channel: 250 mV on its 312.5 mV range.
    const double tolerance = (ch == 4 ? 1e-4 : kInverseBand[kTypeJ] + 0.01) + (ch <= 2 ? 0.1 : 0);
    EXPECT_NEAR(out.ChannelValues[i], 250.0, tolerance) << ch;
  }
}

TEST(RawSynth, MillivoltModeTakesMillivolts) {
  LoggerSettings r = RecordOfType(kTypeK);
  r.TcType = kTypeMv;
  for (double mv : {-39.0, -0.0190688, 0.0, 12.345678, 39.0}) {
    const ConversionResult out = ReadBack(r, mv, 25.0);
    EXPECT_NEAR(out.ChannelValues[3], mv, 39.0625 / 8388607.0) << mv;
    EXPECT_EQ(out.ChannelStatus[3], 0);
  }
  EXPECT_EQ(RawForChannel(3, -0.0190688, 25.0, r), 0xFFF000u);
  EXPECT_EQ(RawForChannel(3, 0.0, 25.0, r), 0u);
}

TEST(RawSynth, OutOfRangeGivesTheMarkerOfItsSide) {
  const LoggerSettings k = RecordOfType(kTypeK);
  struct Case {
    int channel;
    double value;
    double coldJunction;
    std::uint32_t raw;
  };
  const Case cases[] = {
      {1, 1300.0, 25.0, kRawNoReadingHigh},  // 52 mV on a 39.0625 mV range
      {1, 1400.0, 25.0, kRawNoReadingHigh},  // above type K's range and the input's
      {1, std::nan(""), 25.0, kRawNoReadingLow}, {1, 100.0, std::nan(""), kRawNoReadingHigh},
      {0, 100.0, 25.0, kRawNoReadingHigh},  // not a measuring channel
      {7, 100.0, 25.0, kRawNoReadingHigh},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RawForChannel(c.channel, c.value, c.coldJunction, k), c.raw)
        << c.channel << " " << c.value;
  }
  LoggerSettings mv = k;
  mv.TcType = kTypeMv;
  EXPECT_EQ(RawForChannel(2, 40.0, 25.0, mv), kRawNoReadingHigh);
  EXPECT_EQ(RawForChannel(2, -40.0, 25.0, mv), kRawNoReadingLow);
  EXPECT_EQ(RawForChannel(2, 39.0625 * 8388606.0 / 8388607.0, 25.0, mv), 0x7FFFFEu);
  EXPECT_EQ(RawForChannel(2, -39.0625 * 8388606.0 / 8388607.0, 25.0, mv), 0x800001u);
  LoggerSettings broken = k;
  broken.ConvT1[2] = 0.0;
  broken.TcType = kTypeMv;
  EXPECT_EQ(RawForChannel(2, 0.0, 25.0, broken), kRawNoReadingHigh);
  broken.ChannelType[3] = 9;
  broken.TcType = kTypeK;
  EXPECT_EQ(RawForChannel(3, 20.0, 25.0, broken), kRawNoReadingHigh);
}

// The simulator's "--all 100" once recorded 99.9: the count was rounded while the conversion
// truncates channels 1 and 2. Steady temperatures read back exactly, smoothing on or off.
TEST(RawSynth, SteadyTemperaturesReadBackExactly) {
  const struct {
    int type;
    std::vector<double> celsius;
  } cases[] = {
      {kTypeK, {100.0, 25.0, 0.1, -0.1, -150.0, 500.0, 960.0}},
      {kTypeJ, {100.0, -150.0, 700.0}},
      {kTypeT, {100.0, -150.0, 390.0}},
      {kTypeR, {100.0, 1100.0}},
      {kTypeS, {100.0, 1100.0}},
      {kTypeB, {300.0, 1200.0}},
      {kTypeMv, {12.3, -12.3, 0.1, 38.9}},
  };
  for (const auto& c : cases) {
    LoggerSettings r = RecordOfType(c.type);
    if (c.type == kTypeJ || c.type == kTypeB) {
      r.RangeMv.fill(78.125);  // J and B beyond 39 mV
      r.RangeMv[0] = 2500.0;
    }
    for (const double target : c.celsius) {
      for (const double coldJunction : {18.3, 25.0}) {
        for (const bool smoothing : {false, true}) {
          SCOPED_TRACE("type " + std::to_string(c.type) + " at " + std::to_string(target) + " cj " +
                       std::to_string(coldJunction) + (smoothing ? " smoothed" : ""));
          std::array<std::uint32_t, 7> raw{};
          raw[0] = RawForColdJunction(coldJunction, r);
          for (std::size_t ch = 1; ch <= 6; ++ch) {
            raw[ch] = RawForChannel(static_cast<int>(ch), target, coldJunction, r);
          }
          ConversionState state(SetupAtStartup(r));
          ConversionInputs inputs;
          inputs.smoothing = smoothing;
          ConversionResult out;
          for (int sample = 0; sample < 5; ++sample) {
            inputs.sampleCount = sample;
            out = ConvertLatestLine(Line(raw), r, inputs, state);
          }
          ASSERT_EQ(out.ChannelStatus[1], 0);
          EXPECT_NEAR(out.ChannelValues[1], target, 1e-9);
          EXPECT_NEAR(out.ChannelValues[2], target, 1e-9);
          // The untruncated channels are at the target or a count past it.
          const double past =
              target < 0 ? target - out.ChannelValues[3] : out.ChannelValues[3] - target;
          EXPECT_GE(past, -1e-9);
          EXPECT_LT(past, 0.01);
        }
      }
    }
  }
}

// The emf of a temperature profile continues beyond the type's table, so the simulator can
// drive a channel past the inverse function's range (statuses 3 and 4) as long as the input
// range holds the emf; only past the input range does it send the marker of that side.
TEST(RawSynth, TemperaturesBeyondTheTableGiveTheStatusesOfTheirSide) {
  LoggerSettings wide = RecordOfType(kTypeK);
  wide.RangeMv.fill(78.125);
  wide.RangeMv[0] = 2500.0;
  const LoggerSettings narrow = RecordOfType(kTypeK);  // 39.0625 mV: K saturates near 969
  const struct {
    const char* name;
    const LoggerSettings& record;
    double celsius;
    int status;  // of the reading; 1 with the marker below
    std::uint32_t marker;
  } cases[] = {
      {"K above its inverse range, wide input", wide, 1400.0, 4, 0},
      {"K far above, wide input", wide, 1600.0, 4, 0},
      {"K beyond the wide input", wide, 2200.0, 1, kRawNoReadingHigh},
      {"K below its inverse range", narrow, -250.0, 3, 0},
      {"K below its table", narrow, -300.0, 3, 0},
      {"K past the narrow input", narrow, 980.0, 1, kRawNoReadingHigh},
      {"K just inside the narrow input", narrow, 960.0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t field = RawForChannel(1, c.celsius, 25.0, c.record);
    if (c.marker != 0) {
      EXPECT_EQ(field, c.marker);
    } else {
      EXPECT_NE(field, kRawNoReadingHigh);
      EXPECT_NE(field, kRawNoReadingLow);
    }
    std::array<std::uint32_t, 7> raw{};
    raw[0] = RawForColdJunction(25.0, c.record);
    raw[1] = field;
    ConversionState state(SetupAtStartup(c.record));
    const ConversionResult out = ConvertLatestLine(Line(raw), c.record, ConversionInputs{}, state);
    EXPECT_EQ(out.ChannelStatus[1], c.status);
  }
}

TEST(RawSynth, ColdJunctionFieldIsClamped) {
  const LoggerSettings r = RecordOfType(kTypeK);
  EXPECT_EQ(RawForColdJunction(25.0, r), 0x63369Bu);  // the logger's own reading at 25 deg C
  EXPECT_EQ(RawForColdJunction(-100.0, r), 0u);
  EXPECT_EQ(RawForColdJunction(500.0, r), 0xFFFFFFu);
  EXPECT_EQ(RawForColdJunction(std::nan(""), r), 0u);
}

}  // namespace
}  // namespace qelvo
