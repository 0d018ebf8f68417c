/*
 * Replaces the base class's answer to range and value changes with one queued comparison.
 * sliderChange() queues UpdateIfLookChanged() once per burst, and that method calls update() when
 * the slider's rectangle or an end flag differs from drawn_. Steps, resizes and style changes
 * repaint by themselves, so those paths only refresh drawn_ for the next comparison.
 */
#include "ui/steady_scroll_bar.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace qelvo {

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {
  drawn_ = CurrentLook();
}

SteadyScrollBar::Look SteadyScrollBar::CurrentLook() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return Look{
      style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
      value() == minimum(), value() == maximum()};
}

void SteadyScrollBar::sliderChange(SliderChange change) {
  // Whatever else changes (a step, the orientation), the plain behaviour.
  if (change != SliderRangeChange && change != SliderValueChange) {
    drawn_ = CurrentLook();
    QScrollBar::sliderChange(change);
    return;
  }
  // A queued call runs before the window's paint, which waits behind every other event.
  if (!checkQueued_) {
    checkQueued_ = true;
    QMetaObject::invokeMethod(this, &SteadyScrollBar::UpdateIfLookChanged, Qt::QueuedConnection);
  }
}

void SteadyScrollBar::UpdateIfLookChanged() {
  // Cleared first, so that a change arriving after this check queues a new one.
  checkQueued_ = false;
  const Look look = CurrentLook();
  if (look != drawn_) {
    drawn_ = look;
    update();
  }
}

void SteadyScrollBar::resizeEvent(QResizeEvent* event) {
  QScrollBar::resizeEvent(event);
  drawn_ = CurrentLook();
}

void SteadyScrollBar::changeEvent(QEvent* event) {
  QScrollBar::changeEvent(event);
  if (event->type() == QEvent::StyleChange) {
    drawn_ = CurrentLook();
  }
}

}  // namespace qelvo
