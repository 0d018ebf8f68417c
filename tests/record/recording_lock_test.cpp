// The data folder's lock file between recorders that start at the same moment: a stale lock
// left by a recorder that ended is taken over by exactly one of them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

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

}  // namespace
}  // namespace qelvo
