#pragma once
// Counts the paint events a widget receives: what a change repaints, seen from outside.
// With the offscreen platform, QCoreApplication::processEvents() after a change delivers the
// paints it asked for, so a count taken then is exact.

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace qelvo::test {

class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }

  int Paints() const { return paints_; }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    paints_ += event->type() == QEvent::Paint ? 1 : 0;
    return false;
  }

 private:
  int paints_ = 0;
};

}  // namespace qelvo::test
