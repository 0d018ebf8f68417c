// The data folder's lock file between recorders that start at the same moment: a stale lock
// left by a recorder that ended is taken over by exactly one of them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>
#include <vector>

#include "record/recording_lock.h"
#include "support/files.h"

namespace qelvo {
namespace {

// Starters racing for one stale lock used to each remove "the stale file" (by then another
// starter's fresh lock) and make their own: two recorders held the folder until the next
// tick. Each round leaves a stale lock and lets several starters take it at once.
TEST(RecordingLock, StartersRacingForAStaleLockHaveOneWinner) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("qelvo-recording.lock"));
  constexpr int kStarters = 6;
  constexpr int kRounds = 60;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    // A holder that has ended (no such process id).
    ASSERT_TRUE(test::WriteAll(path, "999999999\nqelvo-cli\n\n"));
    std::vector<std::unique_ptr<RecordingLock>> locks;
    for (int i = 0; i < kStarters; ++i) {
      locks.push_back(std::make_unique<RecordingLock>(path));
    }
    std::vector<RecordingLock::Result> results(kStarters, RecordingLock::Result::Failed);
    std::atomic<int> ready{0};
    std::vector<std::thread> starters;
    for (int i = 0; i < kStarters; ++i) {
      starters.emplace_back([&, i] {
        ready.fetch_add(1);
        while (ready.load() < kStarters) {
          std::this_thread::yield();
        }
        results[static_cast<std::size_t>(i)] = locks[static_cast<std::size_t>(i)]->Take();
      });
    }
    for (std::thread& starter : starters) {
      starter.join();
    }
    int winners = 0;
    for (int i = 0; i < kStarters; ++i) {
      const auto n = static_cast<std::size_t>(i);
      EXPECT_NE(results[n], RecordingLock::Result::Failed) << locks[n]->Error().toStdString();
      if (results[n] == RecordingLock::Result::Taken) {
        ++winners;
        EXPECT_TRUE(locks[n]->TookOver());
        // The file in the folder is the winner's, and stays so.
        EXPECT_EQ(locks[n]->Check(), RecordingLock::Result::Taken);
        EXPECT_FALSE(locks[n]->Recreated());
      }
    }
    ASSERT_EQ(winners, 1);
    locks.clear();  // the winner gives the folder back
    EXPECT_FALSE(QFileInfo::exists(path));
  }
}

// The whole data folder removed under a recording: the lock cannot be made again yet (never
// taken for another recorder's), and is made again once the folder is back.
TEST(RecordingLock, DataFolderRemovedIsAFailureUntilItIsBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString data = dir.filePath(QStringLiteral("data"));
  ASSERT_TRUE(QDir().mkpath(data));
  RecordingLock lock(data + QStringLiteral("/qelvo-recording.lock"));
  ASSERT_EQ(lock.Take(), RecordingLock::Result::Taken);
  ASSERT_TRUE(QDir(data).removeRecursively());
  EXPECT_EQ(lock.Check(), RecordingLock::Result::Failed);
  EXPECT_EQ(lock.ErrorCode(), ENOENT);
  ASSERT_TRUE(QDir().mkpath(data));
  EXPECT_EQ(lock.Check(), RecordingLock::Result::Taken);
  EXPECT_TRUE(lock.Recreated());
  EXPECT_FALSE(lock.TookOver());
}

// The program this process runs, as a lock file names it.
QByteArray OwnProgram() {
  return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName().toUtf8();
}

// A lock whose holder holds no flock on it, though the process it names runs (here this very
// process: a recorder's process id given to another instance of the same program). It used to
// refuse every start; the flock is ours, so the file is taken over, and it is said whose id it
// named.
TEST(RecordingLock, LockOfARunningProcessWithoutItsFlockIsTakenOver) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("qelvo-recording.lock"));
  const QByteArray self = QByteArray::number(static_cast<qint64>(::getpid()));
  ASSERT_TRUE(test::WriteAll(
      path, self + '\n' + OwnProgram() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'));
  RecordingLock lock(path);
  ASSERT_EQ(lock.Take(), RecordingLock::Result::Taken);
  EXPECT_TRUE(lock.TookOver());
  EXPECT_EQ(lock.FormerHolderRuns(), ::getpid());
  EXPECT_EQ(lock.HolderPid(), 0);
  EXPECT_TRUE(test::ReadAll(path).startsWith(self + '\n'));  // filled again, by us

  // One that names a process that has ended is taken over as stale.
  lock.Release();
  ASSERT_TRUE(test::WriteAll(path, "999999999\nqelvo-cli\n\n"));
  ASSERT_EQ(lock.Take(), RecordingLock::Result::Taken);
  EXPECT_TRUE(lock.TookOver());
  EXPECT_EQ(lock.FormerHolderRuns(), 0);

  // A live holder that does hold its flock still refuses the start.
  RecordingLock second(path);
  EXPECT_EQ(second.Take(), RecordingLock::Result::Busy);
  EXPECT_EQ(second.HolderPid(), ::getpid());
}

// After a power cut the recorder's old process id often belongs to another user's process:
// kill(pid, 0) answers EPERM and /proc/<pid>/exe cannot be read, so the lock was judged live
// and the user's recorder refused to start every 10 s for good. PID 1 as an ordinary user is
// such a process; the check runs in a child that is that user (nobody, when the test runs as
// root). The lock file is the user's own, or (as root can arrange) another user's.
TEST(RecordingLock, LockNamingAnotherUsersProcessIsTakenOver) {
  const passwd* nobody = ::getpwnam("nobody");
  const bool root = ::geteuid() == 0;
  if (root && nobody == nullptr) {
    GTEST_SKIP() << "running as root without a user \"nobody\" to run the check as";
  }
  const uid_t uid = root ? nobody->pw_uid : ::geteuid();
  const gid_t gid = root ? nobody->pw_gid : ::getegid();
  struct Case {
    const char* owner;
    bool othersFile;  // the lock file belongs to yet another user (root only)
  };
  const Case cases[] = {{"the recorder's own file", false}, {"another user's file", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    if (c.othersFile && !root) {
      continue;  // only root can give the file to another user; the first row is the usual case
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::setPermissions(
        dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
    const QString path = dir.filePath(QStringLiteral("qelvo-recording.lock"));
    ASSERT_TRUE(
        test::WriteAll(path, "1\nqelvo-cli\n" + QSysInfo::machineHostName().toUtf8() + '\n'));
    const QByteArray native = QFile::encodeName(path);
    if (root) {
      const uid_t fileOwner = c.othersFile ? uid + 1 : uid;
      ASSERT_EQ(::chown(native.constData(), fileOwner, gid), 0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (root && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) {
        ::_exit(10);
      }
      if (::kill(1, 0) == 0 || errno != EPERM) {
        ::_exit(11);  // PID 1 can be signalled from here (a namespace of our own?)
      }
      RecordingLock lock(path);
      const RecordingLock::Result result = lock.Take();
      if (result == RecordingLock::Result::Busy) {
        ::_exit(1);
      }
      if (result != RecordingLock::Result::Taken) {
        ::_exit(2);
      }
      const bool filled = test::ReadAll(path).startsWith(
          QByteArray::number(static_cast<qint64>(::getpid())) + '\n');
      ::_exit(lock.TookOver() && lock.FormerHolderRuns() == 1 && filled ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    if (code == 10 || code == 11) {
      GTEST_SKIP() << (code == 10 ? "cannot become the user nobody"
                                  : "PID 1 answers kill(1, 0) here: no process of another user");
    }
    EXPECT_EQ(code, 0) << "1: refused as busy, 2: failed, 3: taken without saying so";
  }
}

}  // namespace
}  // namespace qelvo
