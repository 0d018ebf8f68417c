// Composition root: the application object, the single-instance guard, the interface
// font, the real clock and message boxes, and the main window.
#include <QCoreApplication>

#include <csignal>

#include "app/qelvo_application.h"
#include "app/run_qelvo.h"
#include "app/single_instance.h"
#include "core/program_info.h"
#include "ui/asker.h"
#include "ui/widgets.h"

int main(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN);  // a file-size limit is a short write that the writers report
  if (const auto answered = qelvo::AnswerInfoOption(argc, argv, "qelvo", qelvo::WindowHelp)) {
    return *answered;
  }
  const std::optional<QString> fleet = qelvo::FleetOption(argc, argv);
  qelvo::QelvoApplication app(argc, argv);
  qelvo::UseInterfaceFont(app);
  if (fleet) {
    return qelvo::RunFleetWindow(app, *fleet);  // no logger: no single-instance guard
  }
  qelvo::MessageBoxAsker asker;
  // A window on a data folder read-only records nothing and saves nothing: it may run beside
  // the recording one.
  qelvo::SingleInstanceGuard guard;
  const bool readOnly = QCoreApplication::arguments().contains(QStringLiteral("--data"));
  if (!readOnly && !qelvo::GuardSingleInstance(guard, asker)) {
    return 0;
  }
  return qelvo::RunMainWindow(app, asker);
}
