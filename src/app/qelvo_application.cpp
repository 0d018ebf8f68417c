#include "app/qelvo_application.h"

#include <exception>

#include "app/guarded_connect.h"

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
  handler_(origin, MessageOf(error));
  return true;
}

void ReportSlotException(QObject* sender, std::exception_ptr error) {
  QelvoApplication* app = QelvoApplication::Instance();
  if (app != nullptr && app->HandleException(sender, error)) {
    return;
  }
  // No window to log it, and it must not unwind through the signal's delivery.
  const QString origin = sender != nullptr ? QString::fromLatin1(sender->metaObject()->className())
                                           : QStringLiteral("QObject");
  qCritical("%s ===> %s", qPrintable(origin), qPrintable(MessageOf(error)));
}

}  // namespace qelvo
