#pragma once
// The audit trail: every change that shapes what is recorded or reported, one line per
// event, appended to "audit-trail.txt" in the data folder (UTF-8, LF). A line is five
// fields and the line's digest, separated by tabs:
//
//   2027-01-02 14:05:09 +0900 <TAB> user <TAB> host <TAB> event <TAB> details <TAB> digest
//
// The digest is ChainDigest(digest of the line before, or kChainStart for the first line;
// the line's bytes before its last tab), so a line removed, moved or rewritten breaks the
// chain at the line where the digests stop matching. Tabs, line ends, backslashes and other
// control characters in a field are written as \t, \n, \r, \\ and \xHH.
//
// Appending: the file is locked (flock) for the append, a torn last line that an earlier
// failure left is cut off first, and the whole line goes in one write, forced to the disk.
// A failure is returned with its reason, never taken for written.

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/clock.h"
#include "core/setting_changes.h"

namespace qelvo {

inline constexpr char kAuditTrailFileName[] = "audit-trail.txt";

// The events, as the file names them.
namespace audit_event {
inline constexpr char kSetting[] = "setting";  // a setting changed: "ch1.high: 50 -> 70"
inline constexpr char kStart[] = "start";      // a recording began taking samples
inline constexpr char kStop[] = "stop";        // it ended
inline constexpr char kReadout[] = "readout";  // the logger's configuration was read
inline constexpr char kExport[] = "export";    // an export was written: path and SHA-256
inline constexpr char kReport[] = "report";    // a report was written: path and SHA-256
inline constexpr char kClock[] = "clock";      // the clock moved between two samples
}  // namespace audit_event

struct AuditEntry {
  QDateTime time;
  QString user;
  QString host;
  QString event;
  QString details;

  bool operator==(const AuditEntry&) const = default;
};

// Who acts on this machine: the OS user (the effective user's account name) and the host.
struct AuditActor {
  QString user;
  QString host;
};
AuditActor CurrentAuditActor();

// An entry for `event` by this machine's user, stamped with the clock's present time.
AuditEntry MakeAuditEntry(const Clock& clock, const QString& event, const QString& details);
// "setting" entries, one per change.
std::vector<AuditEntry> SettingAuditEntries(const Clock& clock, const SettingChanges& changes);
// The details of an export or report written: "<path> sha256=<64 hex>" (the digest of the
// file as it lies on the disk now, or "sha256=unreadable" when it cannot be read).
QString WrittenFileDetails(const QString& path);
// The details of a readout stored into `record`: the logger's identity, then what it changed
// ('model="QYXR-4400B" serial="B71234"; type: K -> J', or "; no change").
QString ReadoutAuditDetails(const LoggerSettings& record, const SettingChanges& changes);

QString AuditTrailPath(const QString& dataFolder);

// The line's text without its digest and line end.
QByteArray AuditEntryText(const AuditEntry& entry);

struct AuditAppendResult {
  bool written = false;
  QString path;
  QString error;  // why not, when not written
};

// Appends the entries to the trail of `dataFolder` (made when missing), in order, each as a
// whole line. Stops at the first failure.
AuditAppendResult AppendAuditEntries(const QString& dataFolder,
                                     const std::vector<AuditEntry>& entries);
AuditAppendResult AppendAuditEntry(const QString& dataFolder, const AuditEntry& entry);

// The status line's message for a failed append: "Cannot write the audit trail <path>:
// <reason>".
QString AuditAppendFailureMessage(const AuditAppendResult& result, bool isKorean);

struct AuditLine {
  int number = 0;  // 1 for the first line of the file
  AuditEntry entry;
  bool readable = false;  // the fields parsed (else the entry is empty)
  bool chained = false;   // its digest follows from the line before
};

// Why the first broken line breaks the chain.
enum class AuditBreak { kNone, kNoDigest, kNotChained, kUnreadableLine, kNoLineEnd };

struct AuditTrailCheck {
  bool exists = false;  // there was a file to read
  QString path;
  std::vector<AuditLine> lines;  // every line (none from ScanAuditTrail)
  std::int64_t lineCount = 0;    // the lines read
  bool intact = true;
  int firstBroken = 0;  // the first line whose digest does not follow (0: none)
  AuditBreak why = AuditBreak::kNone;
  QString problem;  // "line N ..." in English, or why the file cannot be read
};

// Why the first broken line is broken, in the language chosen ("" when the chain holds or the
// file cannot be read: then `problem` says why).
QString AuditBreakText(const AuditTrailCheck& check, bool isKorean);

// Reads a trail's bytes and checks its chain (also the fuzzing entry).
AuditTrailCheck ReadAuditTrailBytes(QByteArrayView bytes);
// Reads and checks the trail of the data folder `folder`. A folder without a trail is
// intact with no lines; a trail that cannot be read is not intact (problem says why).
AuditTrailCheck VerifyAuditTrail(const QString& folder);
// The same check of the trail of `folder`, read in blocks: each line goes to `visit` as it is
// read and none is kept, so a trail of any length takes the memory of its longest line.
AuditTrailCheck ScanAuditTrail(const QString& folder,
                               const std::function<void(const AuditLine&)>& visit);

// Whether the chain holds, in the language chosen: "Chain intact: 12 lines", "Chain broken at
// line 5 (...)", "No audit trail: <path>" or "Cannot read the audit trail: <path>: <why>".
QString AuditChainText(const AuditTrailCheck& check, bool isKorean);

// The event's name to show ("Setting changed" for "setting"); an unknown event as it is.
QString AuditEventName(const QString& event, bool isKorean);

// The appending side as the window, the recorder and qelvo-cli use it: entries stamped with
// the clock and this machine's user, appended to the trail of the data folder; a failure is
// handed to the failure report (the status line and the error log, or standard error) and
// counted, never thrown and never in the way of what asked for the entry.
class AuditTrailWriter {
 public:
  using FailureReport = std::function<void(const QString& message)>;

  explicit AuditTrailWriter(const Clock& clock) : clock_(clock) {}

  void SetDataFolder(const QString& folder) { dataFolder_ = folder; }
  // The data folder asked at each write (the window's, known once its start-up is done).
  void SetDataFolderSource(std::function<QString()> source) { folderSource_ = std::move(source); }
  QString DataFolder() const { return folderSource_ ? folderSource_() : dataFolder_; }
  void SetKorean(bool isKorean) { isKorean_ = isKorean; }
  void SetFailureReport(FailureReport report) { report_ = std::move(report); }
  const Clock& TimeSource() const { return clock_; }

  bool Write(const QString& event, const QString& details);
  bool Write(const std::vector<AuditEntry>& entries);
  // One "setting" line per change.
  bool WriteChanges(const SettingChanges& changes);
  // An export or report written to `path`: its path and SHA-256.
  bool WriteFile(const QString& event, const QString& path);
  long long Failures() const { return failures_; }

 private:
  const Clock& clock_;
  QString dataFolder_;
  std::function<QString()> folderSource_;
  bool isKorean_ = false;
  FailureReport report_;
  long long failures_ = 0;
};

// Whether the line's time lies in the minutes `from` to `to` ("YYYY-MM-DD hh:mm", both
// included; an empty one leaves that side open), on the clock that wrote it. A line without
// a time lies in no range.
bool AuditLineWithin(const AuditLine& line, const QString& from, const QString& to);

// The time as the file writes it, and read back.
QString AuditTimeText(const QDateTime& time);
QDateTime ParseAuditTime(QStringView text);

}  // namespace qelvo
