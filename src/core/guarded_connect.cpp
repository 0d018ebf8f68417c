/*
 * Keeps one process-wide handler for exceptions caught at slots and falls back to the Qt message
 * log when it is absent or returns false.
 */
#include "core/guarded_connect.h"

#include <QtGlobal>

namespace qelvo {
namespace {

SlotExceptionHandler& Handler() {
  // Created at first use, so a handler can be set even during static initialisation.
  static SlotExceptionHandler handler;
  return handler;
}

}  // namespace

void SetSlotExceptionHandler(SlotExceptionHandler handler) { Handler() = std::move(handler); }

QString ExceptionMessage(const std::exception_ptr& error) {
  try {
    // Rethrowing gives access to the stored exception's type.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

void ReportSlotException(QObject* sender, std::exception_ptr error) {
  // Tested first because calling an empty std::function throws.
  if (Handler() && Handler()(sender, error)) {
    return;
  }
  // Nobody logs it, and it must not unwind through the signal's delivery.
  const QString origin = sender != nullptr ? QString::fromLatin1(sender->metaObject()->className())
                                           : QStringLiteral("QObject");
  qCritical("%s ===> %s", qPrintable(origin), qPrintable(ExceptionMessage(error)));
}

}  // namespace qelvo
