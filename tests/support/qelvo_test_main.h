#pragma once
// main() for Qt Test window tests: the application object is the system's own, so that
// exceptions in event handlers reach the error log as they do in the application.

#include <QTest>

#include "app/qelvo_application.h"
#include "ui/widgets.h"

#define QELVO_QTEST_MAIN(TestClass)          \
  int main(int argc, char** argv) {          \
    qelvo::QelvoApplication app(argc, argv); \
    qelvo::UseInterfaceFont(app);            \
    app.setQuitOnLastWindowClosed(false);    \
    TestClass test;                          \
    return QTest::qExec(&test, argc, argv);  \
  }
