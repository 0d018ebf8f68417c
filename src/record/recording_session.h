#pragma once
// One recording around the recording engine, as the window and qelvo-cli record both run it:
// the data folder's lock, the acquisition port (AcquisitionPort) and its after-open steps, the
// 1-second sampling timer, the port's lines into the engine, the retries after a loss, and
// Stop. Widget-free (QtCore and the serial port only); the owner shows what Start returns
// and adds its listeners (chart and grid, the alarm check, printers, publishers) with
// AddListener.
//
// The lock: while a recording runs, its recorder holds a lock file in the data folder, so a
// second recorder (window or command line, this logger or another) cannot interleave its
// samples with ours or write a header over our hour file. A stale lock (its holder ended,
// or the file cannot be read) is taken over with a note in the error log. The lock is checked
// before every tick, so before every hour file is opened: a lock file deleted under the
// recording is made again, and one that another recorder holds now stops the recording
// (lockLost) before it writes another record.

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

#include "core/clock.h"
#include "core/settings.h"
#include "link/acquisition_port.h"
#include "record/port_link.h"
#include "record/recording_engine.h"
#include "record/recording_lock.h"

namespace qelvo {

class RecordingSession : public QObject {
  Q_OBJECT

 public:
  // The lock file in the data folder.
  static constexpr char kLockFileName[] = "qelvo-recording.lock";

  enum class StartOrder {
    // The window: the hour's header first, then the port; a port that fails to open leaves
    // the recording started without port (the header stays).
    LogFileFirst,
    // The headless recorder: the port first; no file is touched unless it opened, and a data
    // folder that cannot be written refuses the start.
    PortFirst,
  };

  enum class StartResult {
    Started,         // the port opened, the timer runs, the lock is held
    NoPort,          // PortIndex 0: nothing opened (LogFileFirst: the header was written)
    PortFailed,      // the port did not open (StartProblem: the reason, for the error log)
    FolderBusy,      // another recorder holds the data folder; nothing was touched
    FolderUnusable,  // PortFirst only: the data folder cannot be made or written
  };

  // `settings` is logger 0's record (interval, titles, limits); it must outlive the session.
  RecordingSession(const Clock& clock, const LoggerSettings& settings, LineConverter convert,
                   QObject* parent = nullptr);
  ~RecordingSession() override;

  // Set before Start.
  void SetPortMapPath(const QString& path) { port_.SetPortMapPath(path); }
  // A device path for the port instead of the port map's entry (AcquisitionPort::SetDevice).
  void SetDevice(const QString& device) { port_.SetDevice(device); }
  void SetDataFolder(const QString& folder);
  void SetKorean(bool isKorean);
  void SetHost(RecordingHost* host);
  // Listeners see every sample in the engine's stages (see recording_listener.h).
  void AddListener(RecordingListener* listener) { engine_.AddListener(listener); }
  void RemoveListener(RecordingListener* listener) { engine_.RemoveListener(listener); }

  // Ends any recording of this session, then starts one on "COM<portIndex>".
  StartResult Start(int portIndex, StartOrder order);
  // The user message (FolderBusy, FolderUnusable) or the port's reason (PortFailed) of the
  // last Start that did not start.
  const QString& StartProblem() const { return startProblem_; }

  // Stop (confirmed): the timer off, no more samples or retries, the port closed, the lock
  // given back. Sends nothing to the logger.
  void Stop();
  // The data folder is free again (the recording cannot write any more, as when a readout
  // took the port); Stop does this too.
  void ReleaseLock();
  bool HoldsLock() const { return lock_ != nullptr && lock_->Held(); }

  // One tick of the sampling timer (the timer calls it; tests may too): the lock checked,
  // then the engine's tick.
  void Tick();

  // The port is open, or it vanished and is being retried: the recording runs.
  bool Running() const { return port_.IsAcquisitionPortOpen() || engine_.Reconnecting(); }

  RecordingEngine& Engine() { return engine_; }
  const RecordingEngine& Engine() const { return engine_; }
  AcquisitionPort& Port() { return port_; }
  const AcquisitionPort& Port() const { return port_; }
  AcquisitionLink& Link() { return link_; }
  QTimer& SamplingTimer() { return samplingTimer_; }

 signals:
  // In the after-open steps, after "COMn was opened" and before the alarm reset, the relay
  // switch-off and the countdown.
  void portOpened();
  // A line was accepted and handed to the engine.
  void lineAccepted();
  // The port vanished during a recording (before the engine reports it and starts retrying).
  void portLost(const QString& portName, const QString& reason);
  // A malformed line of the port map.
  void portMapWarning(const QString& warning);
  // Another recorder holds the data folder now: the recording was stopped (as by Stop) before
  // writing another record; `message` was shown and logged.
  void lockLost(const QString& message);

 private:
  bool PrepareDataFolder(StartOrder order);
  StartResult TakeLock(StartOrder order);
  QString BusyProblem() const;
  bool CheckLock();
  void AfterOpen();
  void OnLineAccepted();
  void OnPortLost(const QString& portName, const QString& reason);

  bool isKorean_ = false;
  RecordingHost* host_ = nullptr;
  QString dataFolder_;
  AcquisitionPort port_;
  PortLink<AcquisitionPort> link_;
  RecordingEngine engine_;
  QTimer samplingTimer_;
  std::unique_ptr<RecordingLock> lock_;
  QString startProblem_;
};

}  // namespace qelvo
