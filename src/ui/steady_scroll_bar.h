#pragma once
// A scroll bar that paints itself again only when what it draws changes. A plain scroll bar
// repaints at every change of its range or value; the live grid's bar changes both with every
// row (the range grows, then the value follows to the new last row), while its slider stays
// at the bottom, moving by a pixel only every few rows once the grid holds a hundred. Each
// repaint of the style's gradients costs about a millisecond. The look is compared once the
// changes of one event are done, before the window paints.

#include <QRect>
#include <QScrollBar>

namespace qelvo {

class SteadyScrollBar final : public QScrollBar {
  Q_OBJECT

 public:
  explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void sliderChange(SliderChange change) override;
  // A new size or style paints the whole bar: its look is taken anew.
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // What a change of range or value can alter in the drawing: where the slider stands, and
  // which arrows are active.
  struct Look {
    QRect slider;
    bool atMinimum = false;
    bool atMaximum = false;
    bool operator==(const Look&) const = default;
  };
  Look CurrentLook() const;
  void UpdateIfLookChanged();

  Look drawn_;  // as of the last repaint asked for
  bool checkQueued_ = false;
};

}  // namespace qelvo
