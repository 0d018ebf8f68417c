// The single-instance guard against a real second process: the application itself,
// started offscreen with its runtime folder in a temporary folder.
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/run_qelvo.h"
#include "app/single_instance.h"
#include "support/qelvo_test_main.h"
#include "support/scripted_asker.h"

using namespace qelvo;

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void SecondInstanceIsRefusedWhileTheFirstRuns();
  void OneProcessHoldsTheLockOnce();
};

void SingleInstanceTest::SecondInstanceIsRefusedWhileTheFirstRuns() {
  QTemporaryDir runtime;
  const QString lockPath = runtime.filePath(QStringLiteral("qelvo.lock"));

  QProcess first;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  env.insert(QStringLiteral("HOME"), runtime.path());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  first.setProcessEnvironment(env);
  first.start(QStringLiteral(QELVO_BIN_DIR "/qelvo"), {});
  QVERIFY(first.waitForStarted(5000));
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lockPath), 10000);

  // This process is the second instance: refused with the message, no window.
  test::ScriptedAsker asker;
  SingleInstanceGuard second(lockPath);
  QVERIFY(!GuardSingleInstance(second, asker));
  QCOMPARE(asker.Boxes.size(), std::size_t{1});
  QCOMPARE(asker.Boxes[0].kind, QStringLiteral("inform"));
  QCOMPARE(asker.Boxes[0].caption, QStringLiteral("Qelvo"));
  QCOMPARE(asker.Boxes[0].text, QStringLiteral("Qelvo is already running"));
  QCOMPARE(first.state(), QProcess::Running);  // the first is not disturbed

  // Once the first instance is gone (even killed, leaving its lock file), a start succeeds.
  first.kill();
  QVERIFY(first.waitForFinished(5000));
  SingleInstanceGuard third(lockPath);
  QVERIFY(GuardSingleInstance(third, asker));
  QCOMPARE(asker.Boxes.size(), std::size_t{1});
}

void SingleInstanceTest::OneProcessHoldsTheLockOnce() {
  QTemporaryDir runtime;
  const QString lockPath = runtime.filePath(QStringLiteral("qelvo.lock"));
  SingleInstanceGuard a(lockPath);
  QVERIFY(a.TryAcquire());
  SingleInstanceGuard b(lockPath);
  QVERIFY(!b.TryAcquire());
}

QELVO_QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
