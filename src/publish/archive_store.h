#pragma once
// The archive of many loggers' samples as received from the broker: each logger in a data
// folder of its own under the archive folder, `<archive>/<serial>/YYYYMMDD/HH.TLG`, hour files
// of the recorders' own format (record/log_store.h writes them), so that every reader of a
// recorder's data folder (stats, report, dump, the window's --data) reads a logger's archive
// folder as it reads the recorder's own.
//
// A sample goes into the hour file of its own wall clock (the recorder's local time, as its
// hour files are named), once: a sample whose time the hour file already holds is dropped
// (the broker delivers at least once, a recorder replays from its hour files after a restart).
// Records stay in time order. A sample newer than the newest of its hour is appended at once;
// an older one (a replay arriving after live samples) is held and put in its place by Flush,
// which writes the hour file again whole under a temporary name and renames it over the old
// one (RewriteLogFile): a reader sees the file before or after, never a mix, and a kill in the
// middle leaves the old file as it was. Held samples are kept apart until then, so a
// duplicate of one is dropped too.
//
// The serial comes from the topic, from the network: it names a folder only when it is a safe
// folder name (no '/', no "..", no control bytes, not empty, "." or ".."), never a path outside
// the archive.
//
// The seals a recorder retains on its `seal` topic are appended, one JSON object a line, to
// `<archive>/<serial>/seals.jsonl`; a seal that file already holds (the broker sends retained
// messages again at each subscription) is not appended again.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "publish/sample_payload_reader.h"
#include "record/log_format.h"

namespace qelvo {

// Why `serial` (as the topic level's bytes) cannot name a folder; empty when it can.
QString UnsafeFolderNameReason(const QByteArray& serial);

class ArchiveStore {
 public:
  explicit ArchiveStore(QString archiveFolder);

  enum class Outcome {
    kAppended,   // written at the end of its hour file
    kHeld,       // older than the newest of its hour: put in place by Flush
    kDuplicate,  // its hour file (or what is held) has a sample of this time already
    kRefused,    // the serial is no safe folder name: `error` says why
    kFailed,     // not written: `error` says why
  };
  struct Result {
    Outcome outcome = Outcome::kFailed;
    QString path;  // the hour file
    QString error;
  };

  Result AddSample(const QByteArray& serial, const SampleMessage& sample);
  // Puts every held sample into its hour file. False with the reasons in `errors` for the hour
  // files that could not be written; their samples stay held for the next Flush.
  bool Flush(QStringList* errors = nullptr);
  // Samples held for Flush.
  std::size_t Held() const;
  // Forces every hour file appended to since the last call to the disk.
  bool SyncWritten(QStringList* errors = nullptr);

  enum class SealOutcome { kAppended, kKnown, kRefused, kFailed };
  SealOutcome AddSeal(const QByteArray& serial, const QByteArray& payload, QString* error);

  // "<archive>/<serial>": the logger's data folder.
  QString LoggerFolder(const QByteArray& serial) const;
  // The hour file of a sample of `serial`.
  QString HourFilePath(const QByteArray& serial, std::int64_t wallClockMs) const;

 private:
  struct HourFile {
    std::vector<std::int64_t> times;  // of the stored records, ascending
    std::set<std::int64_t> held;      // of the held samples
    std::vector<LogRecord> heldRecords;
    LogHeader header{};
    bool exists = false;
    std::uint64_t lastUse = 0;
    QString root;  // the logger's folder
  };
  HourFile& Hour(const QString& path, const QString& root);
  void ForgetIdleHours();

  QString folder_;
  std::map<QString, HourFile> hours_;
  std::set<QString> unsynced_;
  std::map<QByteArray, std::set<QByteArray>> seals_;  // the lines of each seals.jsonl
  std::uint64_t uses_ = 0;
};

}  // namespace qelvo
