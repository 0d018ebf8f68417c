#pragma once
// AuditRecorder: what a recording adds to the audit trail, heard from the engine: "start"
// when the port opened for a recording (the port, the interval, the job), "stop" when it
// ended (the records taken), and "clock" when the clock was set back or forward by more
// than a minute between two samples. The clock is judged against the time since boot
// (CLOCK_BOOTTIME, which a suspend does not stop): a sample whose clock time moved more
// than kClockJumpSeconds further or less than that time did was taken after a change of
// the clock.

#include <QString>

#include <functional>

#include "record/audit_trail.h"
#include "record/recording_listener.h"

namespace qelvo {

class RecordingSession;

class AuditRecorder final : public RecordingListener {
 public:
  static constexpr qint64 kClockJumpSeconds = 60;
  // Milliseconds of a clock that nobody sets (the time since boot).
  using SteadyMs = std::function<qint64()>;
  static qint64 BootTimeMs();

  // `settings` is logger 0's record (interval, job); it must outlive the recorder.
  AuditRecorder(AuditTrailWriter& writer, const LoggerSettings& settings,
                SteadyMs steady = &AuditRecorder::BootTimeMs);

  // Hangs it on the session's engine; the port's name comes from the session.
  void AttachTo(RecordingSession& session);

  void PortOpened() override;
  void PlotSample(const Sample& sample) override;
  void PortLost() override;
  void RecordingEnded() override;

 private:
  AuditTrailWriter& writer_;
  const LoggerSettings& settings_;
  SteadyMs steady_;
  RecordingSession* session_ = nullptr;
  bool started_ = false;
  int samples_ = 0;
  bool havePrevious_ = false;
  QDateTime previousTime_;
  qint64 previousSteady_ = 0;
};

}  // namespace qelvo
