#pragma once
// The lock file a recorder holds in its data folder while it records, so that no second
// recorder (window or command line) writes into the same hour files.
//
// The file holds three lines, the holder's process id, program and host, written as soon as
// the file is held. The holder also keeps an flock(2) on it for the whole recording, and only
// the one that holds the flock judges the file: so when several recorders start at once, one
// of them takes the folder and the others are refused, even over a stale lock. Once the flock
// is ours no recorder on this host holds the file, whatever process its id names now (after a
// power cut that id often belongs to another user's process, which kill() cannot probe): the
// file is taken over, emptied and filled again (never removed and made anew, which could
// remove another starter's fresh lock). Whether the process it names runs only decides which
// message fits (FormerHolderRuns). The same goes for a file that cannot be read at all: an
// empty or cut file (a power cut between creating and filling it) or garbage. A symbolic link
// or any other kind of file in its place is removed (a link is never followed). On a file
// system without flock the content alone decides: a lock that names a live process of the
// same program refuses the start. So does one written on another host, whose process cannot
// be checked from here.
//
// While recording, Check tells whether the file is still ours: a file deleted under the
// recorder is made again (when nobody else holds the folder now); a file that another
// recorder created in its place means the folder is no longer ours to write.

#include <QString>

#include <sys/types.h>

namespace qelvo {

class RecordingLock {
 public:
  enum class Result {
    Taken,   // we hold it (TookOver() says whether a stale lock was replaced)
    Busy,    // another live recorder holds it: HolderPid() and HolderProgram() say who
    Failed,  // the file cannot be made: Error() says why
  };

  explicit RecordingLock(QString path);
  ~RecordingLock();
  RecordingLock(const RecordingLock&) = delete;
  RecordingLock& operator=(const RecordingLock&) = delete;

  Result Take();
  // Still ours (Taken), made again after it was deleted (Taken, Recreated() true), held by
  // another recorder now (Busy), or it cannot be made again yet (Failed: the next Check
  // tries again).
  Result Check();
  // Removes the file when it is still ours.
  void Release();

  bool Held() const { return fd_ >= 0; }
  bool TookOver() const { return tookOver_; }
  // Taken over from a lock whose named process is running (another program under a reused
  // id, or a recorder that no longer holds the file): its id, else 0.
  qint64 FormerHolderRuns() const { return formerHolderRuns_; }
  bool Recreated() const { return recreated_; }
  qint64 HolderPid() const { return holderPid_; }
  const QString& HolderProgram() const { return holderProgram_; }
  const QString& Error() const { return error_; }
  int ErrorCode() const { return errorCode_; }  // errno of the failure, for its reason
  const QString& Path() const { return path_; }

 private:
  Result Fail(int code);  // Failed, with the reason of `code`
  // Whether the holder a lock names is running; notes it as HolderPid and HolderProgram.
  bool HolderIsLive(qint64 pid, const QString& program, const QString& host);
  bool IsOurs() const;

  QString path_;
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool tookOver_ = false;
  qint64 formerHolderRuns_ = 0;
  bool recreated_ = false;
  qint64 holderPid_ = 0;
  QString holderProgram_;
  QString error_;
  int errorCode_ = 0;
};

}  // namespace qelvo
