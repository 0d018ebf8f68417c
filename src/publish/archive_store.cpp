/*
 * Files samples into hour files per logger and appends seals to a per-logger list, dropping what
 * is already stored. AddSample turns a serial and a wall-clock time into a path, gets that hour's
 * cached state from Hour, and then drops, holds or appends the sample. Held samples live in memory
 * until Flush merges them into their file, while SyncWritten forces the plain appends to disk, so
 * a caller needs both calls for everything to become durable. The cached times, header and exists
 * flag mirror the file and change after a successful write. AddSeal works apart from the hour
 * cache, with its own set of known lines per serial.
 */
#include "publish/archive_store.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>
#include <iterator>
#include <limits>

#include "core/datetime.h"
#include "record/log_store.h"
#include "record/regular_file.h"

namespace qelvo {
namespace {

// Hour files whose times are kept in memory; the least used beyond this are read again when
// a sample for them comes (a logger's current hour is used every second).
constexpr std::size_t kKeptHours = 1024;
constexpr std::int64_t kMsPerHour = 3'600'000;

// Titles are indexed from 0 and ChannelTitle from 1, so titles[0] goes to ChannelTitle[1] and
// entry 0 stays as it was. The header is taken by value, which leaves the cached one intact for
// comparison.
LogHeader WithTitles(LogHeader header, const std::array<QString, kStoredChannelCount>& titles) {
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    SetText(header.ChannelTitle[static_cast<std::size_t>(n)],
            titles[static_cast<std::size_t>(n - 1)]);
  }
  return header;
}

// A time that does not convert gets the smallest key, so such a record sorts before all others
// instead of breaking the order.
std::int64_t TimeKey(double time) {
  return WallClockMsSince1970(time).value_or(std::numeric_limits<std::int64_t>::min());
}

}  // namespace

QString UnsafeFolderNameReason(const QByteArray& serial) {
  if (serial.isEmpty()) {
    return QStringLiteral("an empty serial number");
  }
  if (serial == "." || serial == "..") {
    return QStringLiteral("the serial number \"%1\" names no folder of its own")
        .arg(QString::fromUtf8(serial));
  }
  if (serial.contains('/') || serial.contains('\\')) {
    return QStringLiteral("a serial number with a slash");
  }
  if (serial.contains("..")) {
    return QStringLiteral("a serial number with \"..\"");
  }
  // Without the unsigned cast, UTF-8 bytes from 0x80 up would be negative where char is signed,
  // and would be refused as control characters.
  for (const char c : serial) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      return QStringLiteral("a serial number with a control character");
    }
  }
  // Invalid bytes decode to a replacement character, so two different serials could otherwise end
  // up in one folder. The round trip exposes them.
  if (QString::fromUtf8(serial).toUtf8() != serial) {
    return QStringLiteral("a serial number that is not UTF-8");
  }
  if (serial.size() > 200) {
    return QStringLiteral("a serial number of more than 200 bytes");
  }
  return {};
}

ArchiveStore::ArchiveStore(QString archiveFolder) : folder_(std::move(archiveFolder)) {
  // A lone "/" is kept, since chopping it would leave an empty path.
  while (folder_.size() > 1 && folder_.endsWith(QLatin1Char('/'))) {
    folder_.chop(1);
  }
}

// Joins without checking the serial; AddSample and AddSeal run UnsafeFolderNameReason first.
QString ArchiveStore::LoggerFolder(const QByteArray& serial) const {
  return folder_ + QLatin1Char('/') + QString::fromUtf8(serial);
}

QString ArchiveStore::HourFilePath(const QByteArray& serial, std::int64_t wallClockMs) const {
  // Rounds down to the hour, also before 1970, where % gives a negative remainder: -1 becomes
  // 3,599,999, so the hour starts at -3,600,000. For 5,400,000 the remainder is 1,800,000 and the
  // start 3,600,000.
  const std::int64_t hourStart =
      wallClockMs - (((wallClockMs % kMsPerHour) + kMsPerHour) % kMsPerHour);
  const std::optional<CalendarTime> t = CalendarTimeOf(DateTimeValueOfWallClockMs(hourStart));
  const QDate date = t ? QDate(t->year, t->month, t->day) : QDate();
  return DayFolderPath(LoggerFolder(serial), date) + QString::asprintf("%02d", t ? t->hour : 0) +
         QLatin1String(kLogFileExtension);
}

// The returned reference points into hours_ and holds until its entry is erased, which a later
// call for an uncached path may do.
ArchiveStore::HourFile& ArchiveStore::Hour(const QString& path, const QString& root) {
  const auto found = hours_.find(path);
  if (found != hours_.end()) {
    found->second.lastUse = ++uses_;
    return found->second;
  }
  // Runs before the insertion: the new entry holds nothing and has lastUse 0, so it would be the
  // first to go.
  ForgetIdleHours();
  HourFile& hour = hours_[path];
  hour.lastUse = ++uses_;
  hour.root = root;
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    const ParsedLogFile parsed = ParseLogFile(std::string_view(bytes.constData(), bytes.size()));
    hour.exists = true;
    if (parsed.header) {
      hour.header = *parsed.header;
    }
    for (const LogRecord& record : parsed.records) {
      hour.times.push_back(TimeKey(record.Time));
    }
    // The binary search and the back() comparison in AddSample both need ascending times.
    std::sort(hour.times.begin(), hour.times.end());
  }
  return hour;
}

// Erases the least recently used hours until there is room for one more. Hours with held samples
// are passed over because those records exist only in memory, so the map can grow past kKeptHours.
void ArchiveStore::ForgetIdleHours() {
  while (hours_.size() >= kKeptHours) {
    auto oldest = hours_.end();
    for (auto it = hours_.begin(); it != hours_.end(); ++it) {
      if (it->second.held.empty() &&
          (oldest == hours_.end() || it->second.lastUse < oldest->second.lastUse)) {
        oldest = it;
      }
    }
    if (oldest == hours_.end()) {
      return;  // all hold samples: kept until flushed
    }
    hours_.erase(oldest);
  }
}

ArchiveStore::Result ArchiveStore::AddSample(const QByteArray& serial,
                                             const SampleMessage& sample) {
  Result result;
  const QString unsafe = UnsafeFolderNameReason(serial);
  if (!unsafe.isEmpty()) {
    result.outcome = Outcome::kRefused;
    result.error = unsafe;
    return result;
  }
  const QString root = LoggerFolder(serial);
  result.path = HourFilePath(serial, sample.wallClockMs);
  HourFile& hour = Hour(result.path, root);
  // Times read back from a file come from TimeKey(record.Time), so duplicates are recognised after
  // a reload only if the record's time converts to this same value.
  const std::int64_t key = sample.wallClockMs;
  if (std::binary_search(hour.times.begin(), hour.times.end(), key) || hour.held.contains(key)) {
    result.outcome = Outcome::kDuplicate;
    return result;
  }
  // With 10:00:05 and 10:00:07 stored, 10:00:06 is held and 10:00:08 appended. An empty hour takes
  // its first sample directly.
  if (!hour.times.empty() && key < hour.times.back()) {
    hour.held.insert(key);
    // Only the record is kept, so the titles of an older sample never reach the header.
    hour.heldRecords.push_back(sample.record);
    result.outcome = Outcome::kHeld;
    return result;
  }
  // The newest sample of its hour: its titles are the file's.
  const LogHeader header = WithTitles(hour.header, sample.titles);
  if (!hour.exists && !QDir().mkpath(root)) {
    result.error = QStringLiteral("cannot make the folder %1").arg(root);
    result.outcome = Outcome::kFailed;
    return result;
  }
  // The header is written for a new file or when titles changed, and cached only after success, so
  // a failure is tried again with the next sample.
  if (!hour.exists || header != hour.header) {
    if (!WriteLogHeader(result.path, header, &result.error, root)) {
      result.outcome = Outcome::kFailed;
      return result;
    }
    hour.header = header;
    hour.exists = true;
  }
  if (!AppendLogRecord(result.path, sample.record, &result.error, {}, root)) {
    result.outcome = Outcome::kFailed;
    return result;
  }
  // Reached only after the append succeeded, so a failed sample can be delivered again without
  // counting as a duplicate. The key exceeds back(), which keeps the order.
  hour.times.push_back(key);
  unsynced_.insert(result.path);
  result.outcome = Outcome::kAppended;
  return result;
}

std::size_t ArchiveStore::Held() const {
  std::size_t n = 0;
  for (const auto& [path, hour] : hours_) {
    n += hour.held.size();
  }
  return n;
}

bool ArchiveStore::Flush(QStringList* errors) {
  bool ok = true;
  for (auto& [path, hour] : hours_) {
    if (hour.held.empty()) {
      continue;
    }
    // The file as it is now (records appended since it was first read included).
    QFile file(path);
    std::vector<LogRecord> records;
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.readAll();
      records = ParseLogFile(std::string_view(bytes.constData(), bytes.size())).records;
      file.close();
    }
    std::vector<LogRecord> merged;
    merged.reserve(records.size() + hour.heldRecords.size());
    // Sorts a copy, leaving heldRecords untouched in case the rewrite fails.
    std::vector<LogRecord> held = hour.heldRecords;
    std::stable_sort(held.begin(), held.end(), [](const LogRecord& a, const LogRecord& b) {
      return TimeKey(a.Time) < TimeKey(b.Time);
    });
    // File times 5, 7, 9 and held 8, 6 (sorted to 6, 8) give 5, 6, 7, 8, 9. On equal keys the
    // file's record comes first.
    std::merge(
        records.begin(), records.end(), held.begin(), held.end(), std::back_inserter(merged),
        [](const LogRecord& a, const LogRecord& b) { return TimeKey(a.Time) < TimeKey(b.Time); });
    QString error;
    if (!RewriteLogFile(path, hour.header, merged, &error, hour.root)) {
      ok = false;
      if (errors != nullptr) {
        errors->append(path + QStringLiteral(": ") + error);
      }
      // This hour keeps its held samples for the next Flush, and the other hours still get their
      // turn.
      continue;
    }
    hour.times.clear();
    for (const LogRecord& record : merged) {
      hour.times.push_back(TimeKey(record.Time));
    }
    std::sort(hour.times.begin(), hour.times.end());
    hour.held.clear();
    hour.heldRecords.clear();
    hour.exists = true;
    unsynced_.erase(path);  // written and forced to the disk whole
  }
  return ok;
}

bool ArchiveStore::SyncWritten(QStringList* errors) {
  bool ok = true;
  // The paths are kept apart from hours_, so an hour dropped from the cache is still synced, and
  // once however many appends it had.
  for (const QString& path : unsynced_) {
    QString error;
    if (!SyncLogFile(path, &error)) {
      ok = false;
      if (errors != nullptr) {
        errors->append(path + QStringLiteral(": ") + error);
      }
    }
  }
  unsynced_.clear();
  return ok;
}

// Unlike the errors list of Flush, error is written without a null check and must point to a
// string.
ArchiveStore::SealOutcome ArchiveStore::AddSeal(const QByteArray& serial, const QByteArray& payload,
                                                QString* error) {
  const QString unsafe = UnsafeFolderNameReason(serial);
  if (!unsafe.isEmpty()) {
    *error = unsafe;
    return SealOutcome::kRefused;
  }
  QJsonParseError parse{};
  const QJsonDocument document = QJsonDocument::fromJson(payload, &parse);
  if (parse.error != QJsonParseError::NoError || !document.isObject()) {
    *error = QStringLiteral("a seal that is not a JSON object");
    return SealOutcome::kRefused;
  }
  // One object a line: the payload as sent when it is one line, else written compactly.
  const QByteArray line = payload.contains('\n') || payload.contains('\r')
                              ? document.toJson(QJsonDocument::Compact)
                              : payload.trimmed();
  const QString root = LoggerFolder(serial);
  const QString path = root + QStringLiteral("/seals.jsonl");
  // The stored lines are read once per serial, on its first seal. Comparison is byte for byte, so
  // the same object with other spacing counts as a new seal.
  auto known = seals_.find(serial);
  if (known == seals_.end()) {
    known = seals_.emplace(serial, std::set<QByteArray>{}).first;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
      for (const QByteArray& stored : file.readAll().split('\n')) {
        // The newline ending the last line leaves an empty piece after the split.
        if (!stored.isEmpty()) {
          known->second.insert(stored);
        }
      }
    }
  }
  if (known->second.contains(line)) {
    return SealOutcome::kKnown;
  }
  if (!QDir().mkpath(root)) {
    *error = QStringLiteral("cannot make the folder %1").arg(root);
    return SealOutcome::kFailed;
  }
  QFile file;
  if (!OpenRegularFileUnder(file, folder_, path, RegularFileMode::Append, error)) {
    return SealOutcome::kFailed;
  }
  const QByteArray bytes = line + '\n';
  if (file.write(bytes) != bytes.size() || !SyncFileData(file, error)) {
    if (error->isEmpty()) {
      *error = file.errorString();
    }
    return SealOutcome::kFailed;
  }
  // Remembered only once written and synced, so a failed seal is not answered with kKnown when it
  // comes again.
  known->second.insert(line);
  return SealOutcome::kAppended;
}

}  // namespace qelvo
