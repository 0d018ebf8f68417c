#include "app/recording_status_label.h"

#include <algorithm>

#include "core/clock.h"
#include "core/datetime.h"
#include "core/texts.h"

namespace qelvo {
namespace {
constexpr int kTickMs = 1000;
}  // namespace

RecordingStatusLabel::RecordingStatusLabel(const Clock& clock, QWidget* parent)
    : QLabel(parent), clock_(clock) {
  setObjectName(QStringLiteral("recordingStatus"));
  setTextFormat(Qt::PlainText);
  tick_.setInterval(kTickMs);
  connect(&tick_, &QTimer::timeout, this, &RecordingStatusLabel::Show);
  hide();
}

void RecordingStatusLabel::PortOpened() {
  started_ = clock_.Now();
  lastSample_ = {};
  written_ = 0;
  tick_.start();
  setMinimumSize(0, 0);  // sized anew for this recording's texts
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  measuredShape_.clear();
  Show();
  show();
}

void RecordingStatusLabel::ListSample(const Sample& sample) {
  if (sample.stored) {
    ++written_;
  }
  lastSample_ = sample.time;
  Show();
  // The next tick a second after this sample: at one sample a second the panel is written
  // with the sample, and not painted again at a moment of its own.
  tick_.start();
}

void RecordingStatusLabel::RecordingEnded() {
  tick_.stop();
  hide();
}

void RecordingStatusLabel::Show() {
  const qint64 seconds = std::max<qint64>(0, started_.secsTo(clock_.Now()));
  const QString elapsed =
      QString::asprintf("%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  const QString last = lastSample_.isValid() ? lastSample_.toString(QStringLiteral("hh:mm:ss"))
                                             : QStringLiteral("-");
  const QString text =
      Pick(texts::kRecordingProgress, korean_).arg(elapsed).arg(written_).arg(last);
  setText(text);
  // A label whose size follows its text asks the status bar for a new layout at every
  // sample, and the bar then paints itself and the window behind it again. The size is
  // fixed instead, and grows (by two digits more) only when a text needs it. Measuring a
  // text lays it out once more: only a text of a new shape is measured.
  QString shape = text;
  for (QChar& c : shape) {
    if (c.isDigit()) {
      c = QLatin1Char('0');
    }
  }
  if (shape == measuredShape_) {
    return;
  }
  measuredShape_ = shape;
  const QSize needed = sizeHint();
  if (needed.width() > minimumWidth() || needed.height() != minimumHeight()) {
    setFixedSize(needed.width() + fontMetrics().horizontalAdvance(QStringLiteral("00")),
                 needed.height());
  }
}

}  // namespace qelvo
