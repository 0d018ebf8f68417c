#pragma once
// The application object. An exception thrown inside an event handler or a timer tick is
// caught where Qt delivers the event and handed to the exception handler (the main
// window's LogException) with the object that received the event; the rest of that
// handler is skipped and the event loop goes on.

#include <QApplication>

#include <exception>
#include <functional>

namespace qelvo {

class QelvoApplication : public QApplication {
  Q_OBJECT

 public:
  using ExceptionHandler = std::function<void(QObject* sender, const QString& message)>;

  QelvoApplication(int& argc, char** argv);
  ~QelvoApplication() override;

  void SetExceptionHandler(ExceptionHandler handler) { handler_ = std::move(handler); }
  bool notify(QObject* receiver, QEvent* event) override;
  // Hands `error` to the exception handler with `origin`; false when there is no handler.
  bool HandleException(QObject* origin, const std::exception_ptr& error);

  // The running QelvoApplication, or null when the application object is another one.
  static QelvoApplication* Instance();

 private:
  ExceptionHandler handler_;
};

}  // namespace qelvo
