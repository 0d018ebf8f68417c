#pragma once
// What the window shows of a widget: its pixels in the window's backing store, as they were
// last painted. QWidget::grab() paints anew and so would hide a repaint that never came. A
// null image where the platform's backing store is no image (the caller skips then).

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>
#include <QWidget>

namespace qelvo::test {

inline QImage OnScreen(const QWidget& widget) {
  QWidget* window = widget.window();
  QBackingStore* store = window->backingStore();
  QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
  if (device == nullptr || device->devType() != QInternal::Image) {
    return QImage();
  }
  const QRect area(widget.mapTo(window, QPoint(0, 0)), widget.size());
  return static_cast<QImage*>(device)->copy(area).convertToFormat(QImage::Format_RGB32);
}

}  // namespace qelvo::test
