#pragma once
// What hangs on the recording engine: the window's chart and grid, the alarm check, the
// headless recorder's output. One sample reaches every listener in the order of the
// sampling cycle:
//
//   conversion -> PlotSample -> (record appended, header, hour change) -> ClearChart (every
//   3600th sample) -> ListSample -> CheckSample
//
// Each stage runs on every listener, in the order they were added, before the next stage.
// Listeners run on the engine's thread (the window's), and may not add or remove listeners
// from inside a call.

#include <QDateTime>

#include "convert/readings.h"
#include "core/settings.h"
#include "record/seal_ledger.h"

namespace qelvo {

// The marker that stands in the chart for a channel without a valid reading (the
// conversion's InvalidReading, bits 0xBF1D26817408E659), under the name the store's users know.
inline constexpr double kInvalidReading = InvalidReading;

struct Sample {
  QDateTime time;               // SampleTime
  double timeValue = 0;         // SampleTime as a date-time value (days since 1899-12-30)
  int count = 0;                // SampleCount after this sample: 1 for the first of a recording
  PerChannel<double> values{};  // ChannelValues
  PerChannel<int> status{};     // ChannelStatus: nonzero = no valid reading
  double highAlarm = 0;         // HighAlarm of channel 1 in force
  // The seconds to the next sample as the countdown is reloaded after this one (1 at an
  // interval of 0, which samples every second).
  int secondsToNext = 1;
  // For the alarm check: the side of its input range a thermocouple channel without a
  // reading is past (the logger's markers); kNone otherwise. Not stored.
  PerChannel<OverRange> overRange{};
  // The unit of each value as this sample's conversion gave it: mV when set, else deg C.
  PerChannel<bool> millivolts{};
  // Its record reached the log file (known from ClearChart on; false before the append).
  bool stored = false;

  // The unit of channel n's value.
  ReadingUnit Unit(int channel) const {
    return millivolts[static_cast<std::size_t>(channel)] ? ReadingUnit::kMillivolts
                                                         : ReadingUnit::kCelsius;
  }

  // The chart's y for channel 1 or 2: the value, or InvalidReading without a valid reading.
  double PlotValue(int channel) const {
    const auto index = static_cast<std::size_t>(channel);
    return status[index] != 0 ? InvalidReading : values[index];
  }
};

// How the logger's line stands, as the status line reports it.
enum class LinkState {
  kOk,          // readable lines arrive
  kSilent,      // no line for the silence time ("no data from the logger for N s")
  kUnreadable,  // lines arrive but their fields do not decode ("the logger's lines cannot be read")
  kLost,        // the port vanished; it is retried
};

// The logger's D/O relay as it was last told: nothing sent yet in this run, "D0\r", "D1\r".
enum class RelayState { kUnknown, kOff, kOn };

class RecordingListener {
 public:
  virtual ~RecordingListener() = default;

  // The acquisition port has opened for a recording: the countdown is armed.
  // The alarm state resets here.
  virtual void PortOpened() {}

  // One point per chart series: the high limit, channel 1, channel 2 (PlotValue).
  virtual void PlotSample(const Sample& /*sample*/) {}
  // Every 3600th sample, right after it was plotted and stored: empty the chart.
  virtual void ClearChart() {}
  // One grid row.
  virtual void ListSample(const Sample& /*sample*/) {}
  // The alarm check of channel 1; the grid row of this sample is already there.
  virtual void CheckSample(const Sample& /*sample*/) {}

  // The acquisition port vanished during a recording; the engine retries it every 5 s.
  virtual void PortLost() {}
  // The port is back: it was reopened ("DK\r" sent again) and its first line has arrived; the
  // recording goes on as it was (countdown, alarm state and relay untouched). A relay that
  // the alarm switched on may be sent again.
  virtual void PortReconnected() {}

  // The link changed, at the moment the status line says so: ok when the port opens and when
  // readable lines come back, silent, unreadable, lost.
  virtual void LinkChanged(LinkState /*state*/) {}

  // Stop (confirmed) or the end of a headless recording: no more samples until the next Start.
  virtual void RecordingEnded() {}

  // A relay command that changes the relay's state went to the logger (RecordingEngine::
  // SetRelay): at the port's opening (off), by the alarm check, by the user at Stop.
  virtual void RelayChanged(RelayState /*state*/) {}

  // An hour file was sealed: the entry just written into its day folder's ledger, whose chain
  // digest is the chain's head (RecordingEngine::RecordsUnsealed says when).
  virtual void Sealed(const Seal& /*seal*/) {}
};

// What the engine needs from around it: the status line and the error log.
class RecordingHost {
 public:
  virtual ~RecordingHost() = default;
  // ShowStatus: replaces the status line.
  virtual void ShowStatus(const QString& text) = 0;
  // Clears the status line if it still shows `text` (a problem that has gone away).
  virtual void ClearStatus(const QString& text) = 0;
  // One line of the error log: the source (a class name) and the message.
  virtual void LogError(const QString& source, const QString& message) = 0;
};

// The acquisition port as the engine uses it; the window and qelvo-cli implement it over
// their serial port.
class AcquisitionLink {
 public:
  virtual ~AcquisitionLink() = default;
  virtual bool IsOpen() const = 0;
  // Opens the same port again after a loss and sends only "DK\r" (no after-open steps).
  // False when it is still missing.
  virtual bool Reopen() = 0;
  // The wire half of SetRelay: "D1\r" / "D0\r" while the port is open, else dropped.
  virtual void SetRelay(bool on) = 0;
};

}  // namespace qelvo
