#pragma once
// The sampling countdown, ticked once a second by the sampling timer. A sample is due at
// the first tick at which the countdown has run out and a new line has arrived since the
// tick before; after a sample it is reloaded with the interval in seconds. Lines that
// arrive while it runs are dropped.

#include <climits>

namespace qelvo {

class SampleCountdown {
 public:
  // Ticks from the port's opening to the first possible sample.
  static constexpr int kFirstSampleTicks = 3;
  // The sampling interval is whole minutes, 0 to 3600; 0 samples at every tick with a line.
  static constexpr int kMaxIntervalMin = 3600;

  // Armed when the acquisition port opens.
  void Arm() { value_ = kFirstSampleTicks; }

  // One tick. `latestLineReady` is the flag that a line has arrived; the tick clears it
  // when it was set. True when a sample is due now: the caller takes it and, if it was
  // taken, calls Reload.
  bool Tick(bool& latestLineReady) {
    if (value_ > INT_MIN) {
      --value_;
    }
    if (!latestLineReady) {
      return false;
    }
    latestLineReady = false;
    return value_ < 1;
  }

  // After a sample: interval x 60 ticks to the next one.
  void Reload(int intervalMin) { value_ = ClampedIntervalMin(intervalMin) * 60; }

  // The seconds from one sample to the next at an interval: interval x 60, and 1 for an
  // interval of 0, which samples at every tick.
  static int SecondsBetweenSamples(int intervalMin) {
    const int seconds = ClampedIntervalMin(intervalMin) * 60;
    return seconds < 1 ? 1 : seconds;
  }

  int Value() const { return value_; }

 private:
  static int ClampedIntervalMin(int intervalMin) {
    return intervalMin < 0 ? 0 : (intervalMin > kMaxIntervalMin ? kMaxIntervalMin : intervalMin);
  }

  int value_ = 0;
};

}  // namespace qelvo
