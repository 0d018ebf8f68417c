#include "app/qelvo_application.h"

#include <exception>

#include "core/guarded_connect.h"

namespace qelvo {
QelvoApplication::QelvoApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Exceptions caught at a slot (ConnectGuarded) take the same road as those of events.
  SetSlotExceptionHandler([](QObject* sender, const std::exception_ptr& error) {
    QelvoApplication* app = Instance();
    return app != nullptr && app->HandleException(sender, error);
  });
}

QelvoApplication::~QelvoApplication() { SetSlotExceptionHandler(nullptr); }

QelvoApplication* QelvoApplication::Instance() {
  return qobject_cast<QelvoApplication*>(QCoreApplication::instance());
}

bool QelvoApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    if (!HandleException(receiver, std::current_exception())) {
      throw;  // no window to log it: the error escapes the event loop
    }
  }
  return false;
}

bool QelvoApplication::HandleException(QObject* origin, const std::exception_ptr& error) {
  if (!handler_) {
    return false;
  }
  handler_(origin, ExceptionMessage(error));
  return true;
}

}  // namespace qelvo
