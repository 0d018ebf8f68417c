// Leaks 4000 bytes in a timer slot run by Qt's event loop. The sanitizer build runs it
// expecting failure: it shows that the leak checker's suppressions still let a leak of
// ours through when its stack passes through Qt.
#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>

namespace {
void* volatile lost = nullptr;
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTimer::singleShot(0, &app, [&app] {
    lost = std::malloc(4000);
    lost = nullptr;
    app.quit();
  });
  return QCoreApplication::exec();
}
