#pragma once
// What the screen shows of a widget: the pixels of its window as the platform holds them, as
// they were last painted and sent there (on xcb the X server's window, offscreen the backing
// store). QWidget::grab() paints anew and so would hide a repaint that never came; on xcb the
// backing store's image is not the screen either, as the X server scrolls its own copy. A null
// image where the platform cannot give the pixels (the caller skips then).

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace qelvo::test {

inline QImage OnScreen(const QWidget& widget) {
  QWidget* window = widget.window();
  if (!window->isVisible() || window->screen() == nullptr) {
    return QImage();
  }
  const QPoint at = widget.mapTo(window, QPoint(0, 0));
  const QPixmap shown = window->screen()->grabWindow(window->winId(), at.x(), at.y(),
                                                     widget.width(), widget.height());
  if (shown.isNull() || shown.size() != widget.size()) {
    return QImage();
  }
  return shown.toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace qelvo::test
