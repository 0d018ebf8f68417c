/*
 * Turns the events of a recording into audit trail entries. PortOpened clears the count and the
 * clock baseline that later calls work on, and writes the start. PlotSample counts each sample and
 * compares it with the one before, and RecordingEnded writes the count.
 */
#include "record/audit_recorder.h"

#include <time.h>

#include "record/recording_session.h"

namespace qelvo {

qint64 AuditRecorder::BootTimeMs() {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

AuditRecorder::AuditRecorder(AuditTrailWriter& writer, const LoggerSettings& settings,
                             SteadyMs steady)
    : writer_(writer), settings_(settings), steady_(std::move(steady)) {}

void AuditRecorder::AttachTo(RecordingSession& session) {
  session_ = &session;
  session.AddListener(this);
}

void AuditRecorder::PortOpened() {
  started_ = true;
  samples_ = 0;
  havePrevious_ = false;
  QString details;
  if (session_ != nullptr) {
    details = QStringLiteral("port=%1 ").arg(session_->Port().PortName());
  }
  details += QStringLiteral("interval=%1 job=\"%2\"")
                 .arg(settings_.SampleIntervalMin)
                 .arg(GetText(settings_.JobTitle));
  writer_.Write(QLatin1String(audit_event::kStart), details);
}

void AuditRecorder::PlotSample(const Sample& sample) {
  ++samples_;
  const qint64 steady = steady_();
  // With 300 s gone by on the clock and 60 s since boot, driftMs is 240000 and the entry says "set
  // forward by 240 s". A drift of exactly 60 s is not logged.
  if (havePrevious_) {
    const qint64 wallMs = previousTime_.msecsTo(sample.time);
    const qint64 driftMs = wallMs - (steady - previousSteady_);
    if (driftMs > kClockJumpSeconds * 1000 || driftMs < -kClockJumpSeconds * 1000) {
      const qint64 seconds = (driftMs < 0 ? -driftMs : driftMs) / 1000;
      writer_.Write(
          QLatin1String(audit_event::kClock),
          QStringLiteral("%1 by %2 s: previous sample %3, this sample %4")
              .arg(driftMs < 0 ? QStringLiteral("set back") : QStringLiteral("set forward"))
              .arg(seconds)
              .arg(AuditTimeText(previousTime_), AuditTimeText(sample.time)));
    }
  }
  havePrevious_ = true;
  previousTime_ = sample.time;
  previousSteady_ = steady;
}

// The first sample after a loss is not compared; it only sets a new baseline.
void AuditRecorder::PortLost() { havePrevious_ = false; }

void AuditRecorder::RecordingEnded() {
  // Without a PortOpened since the last end there is no start to close, so a repeated call writes
  // nothing.
  if (!started_) {
    return;
  }
  started_ = false;
  havePrevious_ = false;
  writer_.Write(QLatin1String(audit_event::kStop), QStringLiteral("samples=%1").arg(samples_));
}

}  // namespace qelvo
