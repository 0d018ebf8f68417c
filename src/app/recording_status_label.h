#pragma once
// RecordingStatusLabel: the status bar's panel while recording: the time since the port
// opened, the samples whose records reached the log file and the time of the last sample.
// It listens to the recording engine (RecordingListener) and ticks once a second on its own
// timer; outside a recording it is hidden.

#include <QDateTime>
#include <QLabel>
#include <QTimer>

#include "record/recording_listener.h"

namespace qelvo {

class Clock;

class RecordingStatusLabel final : public QLabel, public RecordingListener {
  Q_OBJECT

 public:
  RecordingStatusLabel(const Clock& clock, QWidget* parent = nullptr);

  void SetKorean(bool korean) { korean_ = korean; }

  // RecordingListener
  void PortOpened() override;
  void ListSample(const Sample& sample) override;
  void RecordingEnded() override;

 private:
  void Show();

  const Clock& clock_;
  QTimer tick_;
  QDateTime started_;
  QDateTime lastSample_;
  qint64 written_ = 0;
  bool korean_ = false;
  // The last text whose size was measured, with every digit as "0": a text of the same
  // shape needs no new measure (the digits of the window's font are equally wide).
  QString measuredShape_;
};

}  // namespace qelvo
