#include "app/qelvo_application.h"

#include <exception>

namespace qelvo {
namespace {

QString MessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace

QelvoApplication::QelvoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

QelvoApplication* QelvoApplication::Instance() {
  return qobject_cast<QelvoApplication*>(QCoreApplication::instance());
}

bool QelvoApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    if (!handler_) {
      throw;  // no window to log it: the error escapes the event loop
    }
    handler_(receiver, MessageOf(std::current_exception()));
  }
  return false;
}

}  // namespace qelvo
