// The sampling countdown tick by tick.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "record/sample_countdown.h"

namespace qelvo {
namespace {

// Runs a countdown over a line pattern: one character per tick, 'L' a line arrived before
// that tick, '.' none. Returns the ticks (1-based) at which a sample was taken.
std::vector<int> SampleTicks(const std::string& lines, int intervalMin) {
  SampleCountdown countdown;
  countdown.Arm();
  bool ready = false;
  std::vector<int> taken;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == 'L') {
      ready = true;
    }
    if (countdown.Tick(ready)) {
      taken.push_back(static_cast<int>(i) + 1);
      countdown.Reload(intervalMin);
    }
  }
  return taken;
}

TEST(SampleCountdownTest, Table) {
  struct Case {
    const char* name;
    std::string lines;
    int interval;
    std::vector<int> ticks;
  };
  const std::string everySecond(200, 'L');
  std::string everyOther;
  for (int i = 0; i < 12; ++i) {
    everyOther += i % 2 == 0 ? "." : "L";
  }
  const Case cases[] = {
      {"interval 1: third tick, then every 60", everySecond, 1, {3, 63, 123, 183}},
      {"interval 0: every tick with a line", "LLL.LL..L", 0, {3, 5, 6, 9}},
      {"lines every 2 s wait for a tick with a line", everyOther, 0, {4, 6, 8, 10, 12}},
      {"no line for long, then the next line is taken", "......L", 1, {7}},
      {"line only before tick 1 is dropped by the countdown", "L.....", 0, {}},
      {"interval 2 minutes", everySecond, 2, {3, 123}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SampleTicks(c.lines, c.interval), c.ticks);
  }
}

TEST(SampleCountdownTest, TickClearsTheLineFlagAlsoWhileCounting) {
  SampleCountdown countdown;
  countdown.Arm();
  bool ready = true;
  EXPECT_FALSE(countdown.Tick(ready));
  EXPECT_FALSE(ready);
  EXPECT_EQ(countdown.Value(), 2);
}

TEST(SampleCountdownTest, SampleNotTakenKeepsTheCountdownRunOut) {
  // A sample abandoned by its caller is not reloaded: the next tick with a line tries again.
  SampleCountdown countdown;
  countdown.Arm();
  bool ready = true;
  countdown.Tick(ready);
  countdown.Tick(ready);
  ready = true;
  EXPECT_TRUE(countdown.Tick(ready));
  ready = true;
  EXPECT_TRUE(countdown.Tick(ready));
  EXPECT_EQ(countdown.Value(), -1);
}

TEST(SampleCountdownTest, ReloadClampsTheInterval) {
  SampleCountdown countdown;
  countdown.Reload(-5);
  EXPECT_EQ(countdown.Value(), 0);
  countdown.Reload(100000);
  EXPECT_EQ(countdown.Value(), 3600 * 60);
}

// The seconds from one sample to the next, as the countdown reloads: 0 samples every second.
TEST(SampleCountdownTest, SecondsBetweenSamples) {
  const std::pair<int, int> cases[] = {
      {-5, 1}, {0, 1}, {1, 60}, {2, 120}, {3600, 3600 * 60}, {100000, 3600 * 60}};
  for (const auto& [intervalMin, seconds] : cases) {
    EXPECT_EQ(SampleCountdown::SecondsBetweenSamples(intervalMin), seconds) << intervalMin;
  }
}

}  // namespace
}  // namespace qelvo
