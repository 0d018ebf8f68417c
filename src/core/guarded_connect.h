#pragma once
// Connections whose slot may throw. Qt does not allow an exception to unwind through the
// code that delivers a signal (QMetaObject::activate), so ConnectGuarded catches it at the
// slot and hands it to the application's exception handler (the main window's error log)
// with the sender as the object named in the log, as QelvoApplication::notify does for an
// exception thrown in an event handler. The rest of that slot is skipped; the sender and
// the other slots of the same signal carry on.
//
// The slot takes the signal's arguments, or only the leading ones, as with QObject::connect.

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace qelvo {

// Receives an exception caught at a slot with the signal's sender; true when it was handled
// (the window's error log). Installed by the application object.
using SlotExceptionHandler = std::function<bool(QObject* sender, const std::exception_ptr& error)>;
void SetSlotExceptionHandler(SlotExceptionHandler handler);

// Hands an exception caught at a slot to the installed handler; without one (or when it
// declines) the error is written to the Qt message log.
void ReportSlotException(QObject* sender, std::exception_ptr error);

// The text of an exception: what() of a std::exception, else "unknown error".
QString ExceptionMessage(const std::exception_ptr& error);

namespace detail {

// Whether the slot can be called with these arguments. Qt offers a slot the signal's
// arguments and then fewer of them until one fits, so this constraint also keeps a private
// signal's tag argument (QPrivateSignal) away from the slot.
template <typename Slot, typename Receiver, typename... Args>
concept SlotTakes = (std::is_member_function_pointer_v<Slot>
                         ? std::is_invocable_v<Slot&, Receiver*, Args...>
                         : std::is_invocable_v<Slot&, Args...>);

}  // namespace detail

// QObject::connect(sender, signal, receiver, slot) with the slot's exceptions caught.
// `slot` is a member function of Receiver or any callable (then `receiver` is the context).
template <typename Sender, typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, Receiver* receiver, Slot slot,
                                       Qt::ConnectionType type = Qt::AutoConnection) {
  QObject* origin = sender;
  return QObject::connect(
      sender, signal, receiver,
      [ origin, receiver, slot ](
          auto&&... args) mutable requires detail::SlotTakes<Slot, Receiver, decltype(args)...> {
        try {
          if constexpr (std::is_member_function_pointer_v<Slot>) {
            std::invoke(slot, receiver, std::forward<decltype(args)>(args)...);
          } else {
            static_cast<void>(receiver);  // only the connection's context here
            std::invoke(slot, std::forward<decltype(args)>(args)...);
          }
        } catch (...) {
          ReportSlotException(origin, std::current_exception());
        }
      },
      type);
}

}  // namespace qelvo
