#include "app/run_qelvo.h"

#include <exception>

#include "app/app_paths.h"
#include "app/qelvo_application.h"
#include "app/single_instance.h"
#include "app/tform1.h"
#include "core/clock.h"
#include "core/texts.h"
#include "ui/asker.h"

namespace qelvo {

bool GuardSingleInstance(SingleInstanceGuard& guard, Asker& asker) {
  if (guard.TryAcquire()) {
    return true;
  }
  // Before the settings are read the language is unknown; the text exists in English only.
  asker.Inform(nullptr, Pick(texts::kAppTitle, false), Pick(texts::kAlreadyRunning, false));
  return false;
}

int RunMainWindow(QelvoApplication& app, Asker& asker) {
  app.setApplicationName(Pick(texts::kAppTitle, false));
  app.setQuitOnLastWindowClosed(false);  // the window ends the loop after its close pause
  const AppPaths paths = AppPaths::BesideExecutable(QCoreApplication::applicationFilePath());
  SystemClock clock;
  try {
    TForm1 form(paths, clock, asker);
    QObject::connect(&form, &TForm1::Terminated, &app, &QCoreApplication::quit);
    form.show();
    QCoreApplication::exec();
  } catch (const std::exception& error) {
    asker.Critical(nullptr, Pick(texts::kAppTitle, false),
                   Pick(texts::kUnexpectedError, false) + QString::fromUtf8(error.what()));
  } catch (...) {
    asker.Critical(nullptr, Pick(texts::kAppTitle, false), Pick(texts::kUnexpectedError, false));
  }
  return 0;
}

}  // namespace qelvo
