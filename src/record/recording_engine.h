#pragma once
// The recording engine: one recording from Start to Stop, shared by the window and the
// headless recorder (qelvo-cli record). It owns the sampling countdown, SampleCount,
// SampleTime, the newest acquisition line, the log file being written and the conversion
// call; each sample goes to the hour's log file and to the listeners (chart, grid, alarm
// check). It holds no port and no timer: the owner feeds it the port's lines and the ticks
// of its 1-second sampling timer, and lends it the port through AcquisitionLink.
//
// Log writes that fail do not stop the recording: the status line says "Cannot write log
// file" with the path once when the writes begin to fail (and the error log why), and when
// they succeed again the message is cleared and the error log says how many records were
// not written meanwhile. The engine counts the records it could not store.
//
// A logger that falls silent is reported: after kSilenceSeconds ticks (or three of the
// logger's own line gaps, whichever is longer) without a line the status line says "no data
// from the logger for N s" (once in the error log), cleared when lines come back. Lines that
// arrive but whose fields do not decode are no readings: after kUnreadableLines of them in a
// row (or kSilenceSeconds ticks without a readable one) the same way says "the logger's lines
// cannot be read", cleared at the next readable line. Listeners hear both through
// LinkChanged. A port reopened after a loss counts as reconnected only when its first
// line arrives.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/settings.h"
#include "record/log_format.h"
#include "record/recording_listener.h"
#include "record/sample_countdown.h"
#include "record/seal_ledger.h"

namespace qelvo {

// The record a sample is stored as: every measuring channel with its validity and unit.
LogRecord LogRecordOf(const Sample& sample);

// The conversion of the newest line, as the sampling cycle needs it.
struct ConvertedLine {
  PerChannel<double> values{};
  PerChannel<int> status{};
  PerChannel<OverRange> overRange{};  // the markers' side, for the alarm check
  PerChannel<bool> millivolts{};      // the channels converted to mV (else deg C)
  // The cold-junction override was checked without a number in it: the sample was
  // compensated with the measured temperature instead, and the status line says so.
  bool trefNotANumber = false;
};

// Converts one line of logger 0 given the samples taken so far in this recording.
using LineConverter = std::function<ConvertedLine(const std::string& line, int sampleCount)>;

class RecordingEngine {
 public:
  // Seconds between attempts to reopen a port that vanished.
  static constexpr int kReconnectSeconds = 5;
  // Ticks without a line before the logger counts as silent.
  static constexpr int kSilenceSeconds = 10;
  // Undecodable lines in a row before the lines count as unreadable.
  static constexpr int kUnreadableLines = 3;

  // `settings` is logger 0's record, read at every sample (interval, titles, high limit);
  // it must outlive the engine.
  RecordingEngine(const Clock& clock, const LoggerSettings& settings, LineConverter convert);

  // RuntimeDataFolder, already mapped to this platform.
  void SetDataFolder(const QString& folder) {
    dataFolder_ = folder;
    sealer_.SetDataFolder(folder);
  }
  void SetKorean(bool isKorean) { isKorean_ = isKorean; }
  void SetHost(RecordingHost* host) { host_ = host; }
  void SetLink(AcquisitionLink* link) { link_ = link; }
  AcquisitionLink* Link() const { return link_; }
  void AddListener(RecordingListener* listener);
  void RemoveListener(RecordingListener* listener);

  // Start, the engine's steps: SampleCount to 0, the present hour's log file chosen and its
  // header written, LatestLineReady cleared, any reconnecting ended.
  void BeginRecording();
  // The same in two halves, for a recorder that opens its port before it touches a file:
  // ResetForRecording, then (after the port opened) OpenLogFile.
  void ResetForRecording();
  void OpenLogFile();
  // The acquisition port has opened: the countdown armed (3 ticks), listeners told.
  void PortOpened();
  // Stop (confirmed): no more samples or reconnect attempts until the next Start.
  void EndRecording();

  // A line accepted by the acquisition port (its bytes before the LF, CR included).
  void LineArrived(std::string_view line);
  // One tick of the 1-second sampling timer. True when a sample was taken.
  bool Tick();
  // TakeSample: one turn of the sampling cycle with the newest line.
  void TakeSample();

  // The acquisition port vanished (not a deliberate close). During a recording the engine
  // says so and retries the port every 5 ticks.
  void PortLost();
  bool Reconnecting() const { return reconnecting_; }
  // The port was reopened and its first line has not arrived yet.
  bool AwaitingFirstLine() const { return awaitingFirstLine_; }
  // No line for the silence time: the status line says so.
  bool LoggerSilent() const { return silent_; }
  // Lines arrive but cannot be read: the status line says so.
  bool LinesUnreadable() const { return unreadable_; }

  // A title was edited: when a log file exists, the next sample rewrites its header.
  void MarkLogHeaderOutdated();

  // SetRelay(0, on): the one way a relay command goes to the logger ("D1\r" / "D0\r"), only
  // while the port is open; no reply is awaited. A command sent is the relay's state from then
  // on (the logger keeps it after the port closes), and a change of it goes to the listeners.
  void SetRelay(bool on);
  RelayState Relay() const { return relay_; }

  // State, for the window, the tests and the headless recorder.
  bool Recording() const { return recording_; }
  int SampleCount() const { return sampleCount_; }
  const QDateTime& SampleTime() const { return sampleTime_; }
  int Countdown() const { return countdown_.Value(); }
  const std::string& LatestLine() const { return latestLine_; }
  bool LatestLineReady() const { return latestLineReady_; }
  const QString& LogFilePath() const { return logFilePath_; }
  std::uint16_t LogFileHour() const { return logFileHour_; }
  bool LogHeaderOutdated() const { return logHeaderOutdated_; }
  // The log file that cannot be written at present ("" when writes succeed).
  const QString& FailingLogFile() const { return failingPath_; }
  // Records of this recording: appended, and not stored.
  long long RecordsTaken() const { return recordsTaken_; }
  long long RecordsLost() const { return recordsLost_; }
  // Every record is forced to the disk (fdatasync) by the end of the tick that wrote it: a
  // sample's record as it is written, unless this tick has forced already (the previous
  // hour's file), and then, like records written between ticks, when the tick ends. Counted
  // in ticks, not milliseconds: the timer's ticks come about a second apart, a little more or
  // less, and each takes one sample at most, so a one-second recording forces each sample
  // once and a slower one forces only at its samples.
  // The forced writes of this recording's log files, and whether a record written is not
  // forced yet.
  long long ForcedWrites() const { return forcedWrites_; }
  bool UnforcedRecords() const { return !unsyncedPath_.isEmpty(); }
  // The hour file being written is sealed in the ledger of its day folder (seal_ledger.h): when
  // its header is written, at the hour change, at the end of the recording and, while records
  // come, at least once a minute, each seal after the records it counts were forced to the
  // disk. Each seal written goes to the listeners (Sealed). Records appended since the last seal.
  bool RecordsUnsealed() const { return sealer_.Unsealed(); }

 private:
  void ChooseLogFile();
  void WriteHeader();
  bool AppendRecord(const Sample& sample);
  bool SyncDue() const;
  void SyncPending();
  void SealHourFile();
  void Sealed(const std::optional<Seal>& seal, const QString& error);
  void WatchSilence();
  void WatchReadability(bool lineReadable);
  void ReportUnreadable();
  void ClearLineProblem(bool& flag, const QString& status);
  void WriteSucceeded();
  void WriteFailed(const QString& error);
  void TryReconnect();
  void Status(const QString& text);
  void SetLinkState(LinkState state);
  template <typename Stage>
  void ForEachListener(Stage stage);

  const Clock& clock_;
  const LoggerSettings& settings_;
  LineConverter convert_;
  QString dataFolder_;
  bool isKorean_ = false;
  RecordingHost* host_ = nullptr;
  AcquisitionLink* link_ = nullptr;
  std::vector<RecordingListener*> listeners_;

  SampleCountdown countdown_;
  int sampleCount_ = 0;
  QDateTime sampleTime_;
  std::string latestLine_;
  bool latestLineReady_ = false;
  bool recording_ = false;  // the port opened for this recording and Stop has not come
  bool reconnecting_ = false;
  int ticksToReconnect_ = 0;
  bool awaitingFirstLine_ = false;

  int ticksWithoutLine_ = 0;  // ticks since the tick after the last line
  int lastLineGap_ = 0;       // ticks between the last two lines
  bool lineSinceTick_ = false;
  bool silent_ = false;
  LinkState linkState_ = LinkState::kOk;
  QString silenceStatus_;
  int unreadableInRow_ = 0;  // undecodable lines since the last readable one
  int ticksUnreadable_ = 0;  // ticks since the first of them
  bool unreadable_ = false;
  QString unreadableStatus_;

  RelayState relay_ = RelayState::kUnknown;

  long long recordsTaken_ = 0;
  long long recordsLost_ = 0;
  long long tick_ = 0;         // ticks of this engine
  long long syncedTick_ = -1;  // the tick of the latest forced write
  long long forcedWrites_ = 0;
  QString unsyncedPath_;  // a log file with records not yet forced to the disk

  HourFileSealer sealer_;
  QString sealFailure_;  // the reason the ledger could not be written, said once

  QString logFilePath_;
  std::uint16_t logFileHour_ = 0;
  bool logHeaderOutdated_ = false;
  bool headerPending_ = false;  // the header of logFilePath_ could not be written yet
  QString failingPath_;
  QString failingStatus_;
  long long outageRecordsLost_ = 0;  // records lost since the writes began to fail
};

}  // namespace qelvo
