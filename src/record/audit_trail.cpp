/*
 * Keeps a tab-separated log in which each line ends in a SHA-256 digest computed from the previous
 * digest and the line's own text, so a changed line no longer matches. AuditTrailWriter builds
 * entries and hands them to AppendAuditEntries, which locks the file, finds its end and last
 * digest with ReadTail, then writes and syncs the new lines. For reading, VerifyAuditTrail and
 * ScanAuditTrail pass the lines to one AuditChainChecker, in order from the first. Both sides must
 * agree on the escaping, the time format and the digest from which a chain restarts.
 */
#include "record/audit_trail.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

#include "core/file_errors.h"
#include "core/folders.h"
#include "core/hash_chain.h"
#include "core/texts.h"
#include "record/regular_file.h"

namespace qelvo {
namespace {

// Time, user, host, event and details; the digest that follows them is not counted.
constexpr int kFieldCount = 5;
// A line is a few hundred bytes: the torn end of an earlier failure and the last whole line
// lie in this much of the end.
constexpr qint64 kTail = 64 * 1024;

// Makes a field free of raw tabs and line ends, which separate fields and lines in the file. The
// backslash is doubled so that Unescaped can tell a written "\t" from an escaped tab.
QByteArray Escaped(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  QByteArray out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        // Compared as unsigned: the bytes of a multi-byte UTF-8 character are 0x80 and above,
        // would be negative in a signed char, and must pass unchanged. The control byte 0x1B
        // becomes "\x1b".
        if (u < 0x20 || u == 0x7F) {
          out += QByteArray("\\x") + QByteArray::number(u, 16).rightJustified(2, '0');
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Returns -1 for a character that is no hex digit, which Unescaped tests before it uses the value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

QString Unescaped(QByteArrayView field) {
  QByteArray out;
  out.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    const char c = field[i];
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (c != '\\' || i + 1 == field.size()) {
      out += c;
      continue;
    }
    const char next = field[++i];
    if (next == 't') {
      out += '\t';
    } else if (next == 'n') {
      out += '\n';
    } else if (next == 'r') {
      out += '\r';
    } else if (next == 'x' && i + 2 < field.size() && HexDigit(field[i + 1]) >= 0 &&
               HexDigit(field[i + 2]) >= 0) {
      // For "\x1b" this gives 1 * 16 + 11 = 27; the two digits are then skipped, and the loop's
      // own step moves past them.
      out += static_cast<char>(HexDigit(field[i + 1]) * 16 + HexDigit(field[i + 2]));
      i += 2;
    } else {
      out += next;  // "\\" and anything else escaped: the character itself
    }
  }
  return QString::fromUtf8(out);
}

std::string_view View(QByteArrayView bytes) {
  return {bytes.data(), static_cast<std::size_t>(bytes.size())};
}

// The digest the next line chains from after `line`: its own when it carries one.
std::string DigestOf(QByteArrayView line) {
  // Tabs inside fields are escaped, so the last raw tab is the one before the digest. A line
  // without a valid digest restarts the chain, just as AuditChainChecker::Next does; the two must
  // stay alike or intact appends would be reported as broken.
  const qsizetype tab = line.lastIndexOf('\t');
  if (tab < 0) {
    return std::string(kChainStart);
  }
  const std::string digest(View(line.sliced(tab + 1)));
  return IsSha256Hex(digest) ? digest : std::string(kChainStart);
}

// Where the whole lines of the file end, and the digest of its last whole line.
struct TailState {
  qint64 end = 0;
  std::string digest{kChainStart};
};

// Reads only the end of the file. An empty file, or one where the seek fails, gives its size as
// the end and the chain's start as the digest.
TailState ReadTail(QFile& file) {
  TailState state;
  const qint64 size = file.size();
  state.end = size;
  const qint64 from = size > kTail ? size - kTail : 0;
  if (size == 0 || !file.seek(from)) {
    return state;
  }
  const QByteArray tail = file.read(size - from);
  qsizetype keep = tail.size();
  if (!tail.isEmpty() && tail.back() != '\n') {
    const qsizetype lastLf = tail.lastIndexOf('\n');
    // Cuts after the last LF: for "A\nB\nxx" keep is 4 and the torn "xx" goes. With no LF in view
    // the whole file is one torn line and is dropped, but in a longer file the start of that line
    // is out of sight and it is left.
    keep = lastLf >= 0 ? lastLf + 1 : (from == 0 ? 0 : tail.size());
  }
  state.end = from + keep;
  if (keep > 0 && tail[keep - 1] == '\n') {
    const QByteArrayView whole(tail.constData(), keep - 1);
    const qsizetype start = whole.lastIndexOf('\n') + 1;
    // If the window begins inside the file and holds no earlier LF, the line's start may be
    // missing, so no digest is taken from it.
    if (start > 0 || from == 0) {
      state.digest = DigestOf(whole.sliced(start));
    }
  }
  return state;
}

// Writes all of `bytes` at offset `at` or takes them back: a short write continues where it
// stopped, and a failure truncates the file to `at`, leaving the lines before it whole. The
// truncation's own result is ignored, since ReadTail drops a torn end at the next append.
bool WriteAt(int fd, const QByteArray& bytes, qint64 at, int* errorCode) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done),
                 static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // A write of 0 bytes sets no errno, so it is reported as a full disk instead of looping
    // forever.
    if (n <= 0) {
      *errorCode = n < 0 ? errno : ENOSPC;
      [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(at));
      return false;
    }
    done += n;
  }
  return true;
}

}  // namespace

AuditActor CurrentAuditActor() {
  AuditActor actor;
  // The account comes from the effective user id; the USER variable, and last the bare number,
  // stand in only when the user database has no name for it.
  if (const passwd* entry = ::getpwuid(::geteuid());
      entry != nullptr && entry->pw_name != nullptr) {
    actor.user = QString::fromLocal8Bit(entry->pw_name);
  }
  if (actor.user.isEmpty()) {
    actor.user = qEnvironmentVariable("USER", QString::number(::geteuid()));
  }
  actor.host = QSysInfo::machineHostName();
  return actor;
}

AuditEntry MakeAuditEntry(const Clock& clock, const QString& event, const QString& details) {
  // Looked up at the first entry and kept for the life of the process, so later entries don't
  // query the user database again.
  static const AuditActor actor = CurrentAuditActor();
  return AuditEntry{clock.Now(), actor.user, actor.host, event, details};
}

// One entry per change, in the order of `changes`; each reads the clock for itself, so the times
// within one batch may differ slightly.
std::vector<AuditEntry> SettingAuditEntries(const Clock& clock, const SettingChanges& changes) {
  std::vector<AuditEntry> entries;
  entries.reserve(changes.size());
  for (const SettingChange& change : changes) {
    entries.push_back(
        MakeAuditEntry(clock, QLatin1String(audit_event::kSetting), SettingChangeText(change)));
  }
  return entries;
}

// Hashes the file as it is on disk now, so it must be completely written before the call. A file
// that can't be read still gets its entry, with "unreadable" in place of the digest.
QString WrittenFileDetails(const QString& path) {
  QFile file(path);
  QString digest = QStringLiteral("unreadable");
  if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (hash.addData(&file)) {
      digest = QString::fromLatin1(hash.result().toHex());
    }
  }
  return QDir::toNativeSeparators(path) + QStringLiteral(" sha256=") + digest;
}

// Puts a whole readout into one entry, with the changes joined by "; " after the model and the
// serial number.
QString ReadoutAuditDetails(const LoggerSettings& record, const SettingChanges& changes) {
  QString details = QStringLiteral("model=\"%1\" serial=\"%2\"")
                        .arg(GetText(record.ModelName), GetText(record.SerialNumber));
  if (changes.empty()) {
    return details + QStringLiteral("; no change");
  }
  for (const SettingChange& change : changes) {
    details += QStringLiteral("; ") + SettingChangeText(change);
  }
  return details;
}

QString AuditTrailPath(const QString& dataFolder) {
  return ChildPath(dataFolder, QLatin1String(kAuditTrailFileName));
}

QString AuditTimeText(const QDateTime& time) {
  const int offset = time.offsetFromUtc() / 60;
  // The sign is split off before dividing: -210 minutes gives 3 and 30 and is written "-0330". An
  // offset of -30 would otherwise lose its sign in the hours.
  const int magnitude = offset < 0 ? -offset : offset;
  return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
         QString::asprintf(" %c%02d%02d", offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
}

// Reads back exactly the 25 characters AuditTimeText writes: 19 of date and time, a space, the
// sign and four digits. Anything else gives an invalid QDateTime, which marks the line unreadable.
QDateTime ParseAuditTime(QStringView text) {
  if (text.size() != 25 || text[19] != QLatin1Char(' ') ||
      (text[20] != QLatin1Char('+') && text[20] != QLatin1Char('-'))) {
    return {};
  }
  const QDateTime local =
      QDateTime::fromString(text.first(19).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  bool hoursOk = false;
  bool minutesOk = false;
  const int hours = text.sliced(21, 2).toInt(&hoursOk);
  const int minutes = text.sliced(23, 2).toInt(&minutesOk);
  if (!local.isValid() || !hoursOk || !minutesOk || minutes >= 60 || hours > 14) {
    return {};
  }
  // "-0330" gives (3 * 60 + 30) * 60 * -1 = -12600 seconds.
  const int seconds = (hours * 60 + minutes) * 60 * (text[20] == QLatin1Char('-') ? -1 : 1);
  return QDateTime(local.date(), local.time(), Qt::OffsetFromUTC, seconds);
}

// The part of a line that the digest covers. Any change to the field order or the escaping must be
// matched in AuditChainChecker::Next.
QByteArray AuditEntryText(const AuditEntry& entry) {
  QByteArray text = Escaped(AuditTimeText(entry.time));
  for (const QString* field : {&entry.user, &entry.host, &entry.event, &entry.details}) {
    text += '\t';
    text += Escaped(*field);
  }
  return text;
}

// Appends the entries in order as one chained run. If one fails, those written before it stay in
// the file although `written` is false, so repeating the whole batch would enter them twice.
AuditAppendResult AppendAuditEntries(const QString& dataFolder,
                                     const std::vector<AuditEntry>& entries) {
  AuditAppendResult out;
  const QString path = AuditTrailPath(dataFolder);
  out.path = QDir::toNativeSeparators(path);
  if (entries.empty()) {
    out.written = true;
    return out;
  }
  QDir().mkpath(dataFolder);
  QFile file;
  if (!OpenRegularFileUnder(file, dataFolder, path, RegularFileMode::Update, &out.error)) {
    return out;
  }
  // One writer at a time: the window and qelvo-cli may append at once.
  while (::flock(file.handle(), LOCK_EX) != 0) {
    // A signal may interrupt the wait for the lock; only other errors give up. The lock ends when
    // `file` is closed on return.
    if (errno != EINTR) {
      out.error = FileErrorReason(errno, false);
      return out;
    }
  }
  // Read only once the lock is held: another writer could otherwise add lines after this look, and
  // the new ones would overwrite them or chain from an outdated digest.
  TailState tail = ReadTail(file);
  int errorCode = 0;
  if (tail.end != file.size() && ::ftruncate(file.handle(), static_cast<off_t>(tail.end)) != 0) {
    out.error = FileErrorReason(errno, false);
    return out;
  }
  for (const AuditEntry& entry : entries) {
    const QByteArray text = AuditEntryText(entry);
    // Each line becomes the predecessor of the next, so digest and end move on together without
    // reading the file again.
    tail.digest = ChainDigest(tail.digest, View(text));
    const QByteArray line = text + '\t' + QByteArray::fromStdString(tail.digest) + '\n';
    if (!WriteAt(file.handle(), line, tail.end, &errorCode)) {
      out.error = FileErrorReason(errorCode, false);
      return out;
    }
    tail.end += line.size();
  }
  // Success is reported only after the data has been synced, not merely handed to the system.
  if (!SyncFileData(file, &out.error)) {
    return out;
  }
  out.written = true;
  return out;
}

AuditAppendResult AppendAuditEntry(const QString& dataFolder, const AuditEntry& entry) {
  return AppendAuditEntries(dataFolder, {entry});
}

QString AuditAppendFailureMessage(const AuditAppendResult& result, bool isKorean) {
  // Both values go in with one arg() call, so a "%2" inside the path is not taken for a
  // placeholder.
  return Pick(texts::kAuditTrailWriteFailed, isKorean).arg(result.path, result.error);
}

QString AuditBreakText(const AuditTrailCheck& check, bool isKorean) {
  switch (check.why) {
    case AuditBreak::kNone:
      return {};
    case AuditBreak::kNoDigest:
      return Pick(texts::kAuditLineNoDigest, isKorean);
    case AuditBreak::kNotChained:
      return Pick(texts::kAuditLineNotChained, isKorean);
    case AuditBreak::kUnreadableLine:
      return Pick(texts::kAuditLineUnreadable, isKorean);
    case AuditBreak::kNoLineEnd:
      return Pick(texts::kAuditLineNoEnd, isKorean);
  }
  return {};
}

namespace {

// Checks the chain line after line, from the first line of a trail.
class AuditChainChecker {
 public:
  explicit AuditChainChecker(AuditTrailCheck& check) : check_(check) { check_.exists = true; }

  // The next line (without its LF; `ended`: it had one), read and checked.
  AuditLine Next(QByteArrayView line, bool ended) {
    AuditLine out;
    // The count itself runs on, while the number given to a line stops at the largest int.
    out.number = ++check_.lineCount > std::numeric_limits<int>::max()
                     ? std::numeric_limits<int>::max()
                     : static_cast<int>(check_.lineCount);
    const int number = out.number;
    const qsizetype tab = line.lastIndexOf('\t');
    // The digest is checked over the raw bytes before the last tab, not the decoded fields, so a
    // line that can't be decoded can still prove its place in the chain.
    const QByteArrayView text = tab >= 0 ? line.first(tab) : line;
    const std::string digest = tab >= 0 ? std::string(View(line.sliced(tab + 1))) : std::string();
    std::vector<QByteArrayView> fields;
    for (qsizetype from = 0;;) {
      const qsizetype next = text.indexOf('\t', from);
      fields.push_back(text.sliced(from, (next < 0 ? text.size() : next) - from));
      if (next < 0) {
        break;
      }
      from = next + 1;
    }
    if (fields.size() == kFieldCount) {
      out.entry.time = ParseAuditTime(Unescaped(fields[0]));
      out.entry.user = Unescaped(fields[1]);
      out.entry.host = Unescaped(fields[2]);
      out.entry.event = Unescaped(fields[3]);
      out.entry.details = Unescaped(fields[4]);
      out.readable = out.entry.time.isValid();
    }
    if (!IsSha256Hex(digest)) {
      // The next line is expected to start a new chain, as DigestOf makes the writer do after such
      // a line.
      BreakAt(number, AuditBreak::kNoDigest);
      previous_ = std::string(kChainStart);
    } else {
      out.chained = ChainDigest(previous_, View(text)) == digest;
      if (!out.chained) {
        BreakAt(number, AuditBreak::kNotChained);
      } else if (!out.readable) {
        BreakAt(number, AuditBreak::kUnreadableLine);
      } else if (!ended) {
        BreakAt(number, AuditBreak::kNoLineEnd);
      }
      // Goes on from the digest as written even when it didn't match. One altered text thus breaks
      // only its own line, and the lines after it are still judged on their own.
      previous_ = digest;
    }
    return out;
  }

 private:
  void BreakAt(int number, AuditBreak why) {
    // Only the first break is kept. `why` must be set before the text is built, because
    // AuditBreakText reads it from check_.
    if (check_.intact) {
      check_.intact = false;
      check_.firstBroken = number;
      check_.why = why;
      check_.problem = QStringLiteral("line %1: ").arg(number) + AuditBreakText(check_, false);
    }
  }

  AuditTrailCheck& check_;
  std::string previous_{kChainStart};
};

// Opens the trail of `folder` for reading; false when there is none or it cannot be read
// (`check` then says which).
bool OpenAuditTrail(const QString& folder, QFile& file, AuditTrailCheck& check) {
  const QString path = AuditTrailPath(folder);
  const QFileInfo info(path);
  check.path = QDir::toNativeSeparators(path);
  // exists() follows links and is false for a dangling one; the second test keeps such a link from
  // passing as "no trail", and it is reported as not a regular file.
  if (!info.exists() && !info.isSymLink()) {
    return false;
  }
  file.setFileName(path);
  // Only a regular file: a FIFO or a device in its place would block or never end.
  if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
    check.exists = true;
    check.intact = false;
    check.problem = info.isFile() ? file.errorString() : QStringLiteral("not a regular file");
    return false;
  }
  return true;
}

constexpr qint64 kScanBlock = 64 * 1024;

}  // namespace

// Splits at each LF. A final LF adds no empty line after it, while a last piece without one is
// still checked, with `ended` false.
AuditTrailCheck ReadAuditTrailBytes(QByteArrayView bytes) {
  AuditTrailCheck check;
  AuditChainChecker checker(check);
  qsizetype start = 0;
  while (start < bytes.size()) {
    const qsizetype lf = bytes.indexOf('\n', start);
    const bool ended = lf >= 0;
    const QByteArrayView line = bytes.sliced(start, (ended ? lf : bytes.size()) - start);
    start = ended ? lf + 1 : bytes.size();
    check.lines.push_back(checker.Next(line, ended));
  }
  return check;
}

AuditTrailCheck VerifyAuditTrail(const QString& folder) {
  AuditTrailCheck check;
  QFile file;
  if (!OpenAuditTrail(folder, file, check)) {
    return check;
  }
  // Saved first, because the result assigned next replaces the whole of `check`, path included.
  const QString path = check.path;
  check = ReadAuditTrailBytes(file.readAll());
  check.path = path;
  return check;
}

// Checks the trail block by block and hands each line to `visit` without collecting it in
// check.lines, so memory stays near one block plus the longest line.
AuditTrailCheck ScanAuditTrail(const QString& folder,
                               const std::function<void(const AuditLine&)>& visit) {
  AuditTrailCheck check;
  QFile file;
  if (!OpenAuditTrail(folder, file, check)) {
    return check;
  }
  AuditChainChecker checker(check);
  QByteArray pending;  // the start of a line whose LF is yet to come
  QByteArray block(kScanBlock, Qt::Uninitialized);
  for (;;) {
    const qint64 got = file.read(block.data(), kScanBlock);
    if (got < 0) {
      check.intact = false;
      check.problem = file.errorString();
      return check;
    }
    if (got == 0) {
      break;
    }
    const QByteArrayView bytes(block.constData(), got);
    qsizetype start = 0;
    for (qsizetype lf = bytes.indexOf('\n'); lf >= 0; lf = bytes.indexOf('\n', start)) {
      const QByteArrayView piece = bytes.sliced(start, lf - start);
      if (pending.isEmpty()) {
        visit(checker.Next(piece, true));
      } else {
        // A line split between blocks is joined before the check: "ab" left from one block and "c"
        // before the LF of the next are seen once, as "abc".
        pending += piece;
        visit(checker.Next(pending, true));
        pending.clear();
      }
      start = lf + 1;
    }
    pending += bytes.sliced(start);
  }
  if (!pending.isEmpty()) {
    // What is left after the last block is a line without its LF.
    visit(checker.Next(pending, false));
  }
  return check;
}

QString AuditChainText(const AuditTrailCheck& check, bool isKorean) {
  if (!check.exists) {
    return Pick(texts::kAuditNoTrail, isKorean) + check.path;
  }
  if (check.intact) {
    return Pick(texts::kAuditChainIntact, isKorean).arg(check.lineCount);
  }
  // A line number means the chain broke at that line; without one the trail could not be opened or
  // read, and `problem` holds the reason.
  if (check.firstBroken > 0) {
    return Pick(texts::kAuditChainBroken, isKorean)
        .arg(check.firstBroken)
        .arg(AuditBreakText(check, isKorean));
  }
  return Pick(texts::kAuditUnreadable, isKorean) + check.path + QStringLiteral(": ") +
         check.problem;
}

QString AuditEventName(const QString& event, bool isKorean) {
  static const std::array<std::pair<const char*, const TextPair*>, 7> kNames{{
      {audit_event::kSetting, &texts::kAuditEventSetting},
      {audit_event::kStart, &texts::kAuditEventStart},
      {audit_event::kStop, &texts::kAuditEventStop},
      {audit_event::kReadout, &texts::kAuditEventReadout},
      {audit_event::kExport, &texts::kAuditEventExport},
      {audit_event::kReport, &texts::kAuditEventReport},
      {audit_event::kClock, &texts::kAuditEventClock},
  }};
  for (const auto& [key, text] : kNames) {
    if (event == QLatin1String(key)) {
      return Pick(*text, isKorean);
    }
  }
  // An event not in the table is shown as it stands in the trail.
  return event;
}

bool AuditLineWithin(const AuditLine& line, const QString& from, const QString& to) {
  if (!line.entry.time.isValid()) {
    return false;
  }
  // The first 16 characters, "yyyy-MM-dd HH:mm", are zero-padded, so comparing text compares time.
  // Both bounds are included to the minute: `to` = "2024-01-31 10:15" still takes 10:15:59. An
  // empty bound is open, and the line's own local time counts, whatever its offset.
  const QString minute = AuditTimeText(line.entry.time).left(16);
  return (from.isEmpty() || minute >= from) && (to.isEmpty() || minute <= to);
}

bool AuditTrailWriter::Write(const QString& event, const QString& details) {
  return Write(std::vector<AuditEntry>{MakeAuditEntry(clock_, event, details)});
}

// The other write methods all end here. A failure is counted, passed to report_ when one is set,
// and returned; the entries are not kept for another try.
bool AuditTrailWriter::Write(const std::vector<AuditEntry>& entries) {
  if (entries.empty()) {
    return true;
  }
  const AuditAppendResult result = AppendAuditEntries(DataFolder(), entries);
  if (!result.written) {
    ++failures_;
    if (report_) {
      report_(AuditAppendFailureMessage(result, isKorean_));
    }
  }
  return result.written;
}

bool AuditTrailWriter::WriteChanges(const SettingChanges& changes) {
  return Write(SettingAuditEntries(clock_, changes));
}

bool AuditTrailWriter::WriteFile(const QString& event, const QString& path) {
  return Write(event, WrittenFileDetails(path));
}

}  // namespace qelvo
