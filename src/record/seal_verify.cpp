/*
 * Judges the hour files of a data folder by their seals and words the outcome in one line.
 * VerifyDataFolder goes through the day folders, checks each ledger's chain and gathers the seals
 * by hour file, adds the published ones, and only then judges the files in its range. CheckFile
 * compares a file's bytes with its seals; chain breaks and published seals come after it, so what
 * is wrong in the file itself is reported first. CheckRangeSource joins these verdicts with the
 * digest of the records, and RangeSourceText turns them into text.
 */
#include "record/seal_verify.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>
#include <set>

#include "core/datetime.h"
#include "core/folders.h"
#include "core/hash_chain.h"
#include "record/log_format.h"
#include "record/log_store.h"

namespace qelvo {
namespace {

// What is known of one hour file once the ledgers are read. An entry with all three empty stands
// for a file without a seal. brokenAt keeps the first break only, and published points into the
// caller's vector.
struct FileSeals {
  std::vector<Seal> seals;  // in ledger order
  std::string brokenAt;     // the time of a seal where the chain breaks
  std::vector<const Seal*> published;
};

// "20240131/10.TLG" gives 2024-01-31 10:00. The hour is read from a fixed place, so the name must
// have digits from index 9 on. An impossible day or an hour above 23 gives nothing, and the file
// is then left out of the result.
std::optional<QDateTime> HourOfSealFile(const std::string& file) {
  const QDate day =
      QDate::fromString(QString::fromStdString(file.substr(0, 8)), QStringLiteral("yyyyMMdd"));
  const int hour = std::stoi(file.substr(9, 2));
  if (!day.isValid() || hour > 23) {
    return std::nullopt;
  }
  return QDateTime(day, QTime(hour, 0));
}

// An hour file ends where the next begins. With `from` at 11:00 the 10:00 file is out; with `to`
// at 11:00 the 11:00 file is in, since a record may lie at that very moment.
bool InRange(const QDateTime& hour, const VerifyRange& range) {
  return (!range.from || hour.addSecs(3600) > *range.from) && (!range.to || hour <= *range.to);
}

// Judges one hour file by its seals, newest last.
void CheckFile(const QString& path, const std::vector<Seal>& seals, HourFileCheck& check) {
  // `seals` must not be empty, as its last element is read untested. The first check that fails
  // sets the verdict, so their order matters.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    check.state = SealState::kMissing;
    return;
  }
  const QByteArray bytes = file.readAll();
  // Without a whole header the offsets below would point past the end of the bytes.
  if (bytes.size() < static_cast<qsizetype>(kLogHeaderSize)) {
    check.state = SealState::kAltered;
    check.how = AlteredHow::kHeaderChanged;
    return;
  }
  const std::int64_t held = LogRecordCount(bytes.size());
  check.records = held;
  const Seal& last = seals.back();
  check.sealed = last.records;

  // The digest at every count a seal names, in one pass over the records.
  std::set<std::int64_t> counts;
  // The set sorts the counts and drops repeats, so the digest only moves forward: seals at 60, 120
  // and 120 hash records 1 to 60, then 61 to 120.
  for (const Seal& s : seals) {
    counts.insert(s.records);
  }
  std::map<std::int64_t, std::string> digestAt;
  RecordDigest digest;
  std::int64_t added = 0;
  for (const std::int64_t count : counts) {
    // Counts beyond the file get no digest; their seals are met again below as missing records.
    if (count > held) {
      break;
    }
    digest.Add(
        bytes.constData() + kLogHeaderSize + added * static_cast<std::int64_t>(kLogRecordSize),
        static_cast<std::size_t>(count - added) * kLogRecordSize);
    added = count;
    // The digest is read out in mid-stream, so Hex must leave it able to take more records.
    digestAt[count] = digest.Hex();
  }
  // The smallest count whose seal the records do not match.
  std::optional<std::int64_t> firstBad;
  for (const Seal& s : seals) {
    const auto it = digestAt.find(s.records);
    if (it != digestAt.end() && it->second != s.recordsSha256 &&
        (!firstBad || s.records < *firstBad)) {
      firstBad = s.records;
    }
  }
  if (firstBad) {
    // With seals at 60, 120 and 180 and record 100 changed, the digests at 120 and 180 both
    // differ: firstBad is 120, good is 60, and the range is 61 to 120. If no smaller count
    // matches, it starts at record 1.
    std::int64_t good = 0;  // the largest count below it whose every seal matches
    for (const Seal& s : seals) {
      const auto it = digestAt.find(s.records);
      if (s.records < *firstBad && it != digestAt.end() && it->second == s.recordsSha256) {
        good = std::max(good, s.records);
      }
    }
    check.state = SealState::kAltered;
    check.how = AlteredHow::kRecordDiffers;
    check.differsFrom = good + 1;
    check.differsTo = *firstBad;
    return;
  }
  // The largest count of all the seals, as the last need not have it. Seals at 60 and 120 with 100
  // records held leave 20 missing.
  const std::int64_t most =
      std::max_element(seals.begin(), seals.end(), [](const Seal& a, const Seal& b) {
        return a.records < b.records;
      })->records;
  if (most > held) {
    check.state = SealState::kAltered;
    check.how = AlteredHow::kRecordsMissing;
    check.missingRecords = most - held;
    return;
  }
  const bool headerMatches =
      Sha256Hex(std::string_view(bytes.constData(), kLogHeaderSize)) == last.headerSha256;
  // No seal counts more than `held` from here on. With 132 records held and 120 in the last seal,
  // 12 are unsealed.
  if (held > last.records) {
    // A header written again after the last seal belongs to the unsealed part too.
    check.state = SealState::kOpen;
    check.unsealedRecords = held - last.records;
    return;
  }
  if (!headerMatches) {
    check.state = SealState::kAltered;
    check.how = AlteredHow::kHeaderChanged;
    return;
  }
  check.state = SealState::kIntact;
}

}  // namespace

// Open and unsealed files pass. A break that belongs to no hour file fails the result through the
// chain alone.
bool VerifyResult::Passed() const {
  return ChainHolds() && std::none_of(files.begin(), files.end(), [](const HourFileCheck& f) {
           return f.state == SealState::kAltered || f.state == SealState::kMissing;
         });
}

std::vector<Seal> ParseSealsJsonl(std::string_view bytes, int* badLines) {
  std::vector<Seal> seals;
  int bad = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t lf = bytes.find('\n', start);
    // A last line without a line feed still counts; `start` then lands beyond the size and ends
    // the loop.
    if (lf == std::string_view::npos) {
      lf = bytes.size();
    }
    std::string_view line = bytes.substr(start, lf - start);
    start = lf + 1;
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
      continue;
    }
    if (std::optional<Seal> seal = ParseSealJson(line)) {
      seals.push_back(std::move(*seal));
    } else {
      ++bad;
    }
  }
  if (badLines != nullptr) {
    *badLines = bad;
  }
  return seals;
}

// Hashes the stored bytes and decodes a record only to learn its time. The order of `paths` is
// part of the result: the same files in another order give another digest. A file that cannot be
// opened adds nothing to digest or count.
std::string RangeRecordsSha256(const QStringList& paths, const RecordWindow& window,
                               std::int64_t* count) {
  RecordDigest digest;
  std::int64_t n = 0;
  for (const QString& path : paths) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      continue;
    }
    const QByteArray bytes = file.readAll();
    const std::int64_t records = LogRecordCount(bytes.size());
    for (std::int64_t i = 0; i < records; ++i) {
      const char* record =
          bytes.constData() + kLogHeaderSize + static_cast<std::size_t>(i) * kLogRecordSize;
      if (window.Contains(
              DecodeLogRecord(std::span<const char, kLogRecordSize>(record, kLogRecordSize))
                  .Time)) {
        digest.Add(record, kLogRecordSize);
        ++n;
      }
    }
  }
  if (count != nullptr) {
    *count = n;
  }
  return digest.Hex();
}

VerifyResult VerifyDataFolder(const QString& dataFolder, const VerifyRange& range,
                              const std::vector<Seal>* published) {
  VerifyResult result;
  std::map<std::string, FileSeals> byFile;
  std::set<std::string> present;
  std::optional<std::string> head;  // the last chain digest of the ledgers read so far
  std::set<std::string> chains;

  for (const QDate& day : DayFoldersIn(dataFolder)) {
    // A range's chain is checked from the day before it (whose last entry its first day
    // follows) to its end.
    if ((range.from && day < range.from->date().addDays(-1)) ||
        (range.to && day > range.to->date())) {
      continue;
    }
    const QString dayFolder = DayFolderPath(dataFolder, day);
    const QString dayName = LogFolderName(day);
    for (const QString& name : QDir(dayFolder).entryList(
             {QStringLiteral("[0-2][0-9]") + QLatin1String(kLogFileExtension)}, QDir::Files)) {
      // The pattern also lets 24 to 29 through, which are no hours.
      if (name.left(2).toInt() <= 23) {
        present.insert((dayName + QLatin1Char('/') + name).toStdString());
      }
    }
    QFile file(SealLedgerPath(dataFolder, day));
    // A day without a readable ledger leaves `head` as it is, so the next ledger must follow on
    // from the last one read. Its hour files stay in `present`.
    if (!file.open(QIODevice::ReadOnly)) {
      continue;
    }
    const QByteArray bytes = file.readAll();
    const ParsedSealLedger ledger = ParseSealLedger(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!ledger.follows && ledger.entries.empty() && ledger.badLines.empty()) {
      continue;  // made, and killed before its first line was whole
    }
    const std::string ledgerName =
        (dayName + QLatin1Char('/') + dayName + QLatin1String(kSealLedgerExtension)).toStdString();
    // Lists a break and marks the hour file of the seal it is charged to, which is then judged
    // altered even if its bytes match. Without a seal the break is only listed.
    const auto breakAt = [&](int line, const Seal* seal) {
      result.breaks.push_back({ledgerName, line, seal != nullptr ? seal->file : std::string()});
      if (seal != nullptr && byFile[seal->file].brokenAt.empty()) {
        byFile[seal->file].brokenAt = seal->time;
      }
    };
    // Where this day goes on from: the first line, which must name the day before's last entry.
    std::string previous;
    const Seal* first = ledger.entries.empty() ? nullptr : &ledger.entries.front().seal;
    // With no first line to go by, the chain is taken up from the ledger before, or from its
    // start, so that the entries can still be checked.
    if (!ledger.follows) {
      breakAt(1, first);
      previous = head.value_or(std::string(kChainStart));
    } else {
      // The entries are checked from the digest this ledger names, even where that is not `head`,
      // so a bad joint between two days is one break and not a second one at the first entry. The
      // first ledger read has no `head` to compare with.
      previous = *ledger.follows;
      if (head && *head != previous) {
        breakAt(1, first);
      }
    }
    std::size_t bad = 0;
    for (const LedgerEntry& entry : ledger.entries) {
      // Merges the bad lines, which must be in ascending order, into the entries: each is charged
      // to the next entry after it.
      while (bad < ledger.badLines.size() && ledger.badLines[bad] < entry.line) {
        if (ledger.badLines[bad] != 1) {  // a first line that is not one is said above
          breakAt(ledger.badLines[bad], &entry.seal);
        }
        ++bad;
      }
      if (ChainDigest(previous, entry.seal.EntryText()) != entry.seal.chain) {
        breakAt(entry.line, &entry.seal);
      }
      // Goes on from the digest as stored, so that one break does not spread. If the second of
      // four entries is removed, the third no longer fits the first and is the break, while the
      // fourth follows the third and holds.
      previous = entry.seal.chain;
      chains.insert(entry.seal.chain);
      byFile[entry.seal.file].seals.push_back(entry.seal);
      ++result.seals;
    }
    for (; bad < ledger.badLines.size(); ++bad) {
      if (ledger.badLines[bad] != 1) {
        breakAt(ledger.badLines[bad], nullptr);
      }
    }
    head = previous;
  }

  if (published != nullptr) {
    for (const Seal& seal : *published) {
      ++result.publishedSeals;
      byFile[seal.file].published.push_back(&seal);
    }
  }
  // Gives files without a seal an entry too, so that they are reported; entries already there are
  // kept.
  for (const std::string& name : present) {
    byFile.try_emplace(name);
  }

  for (auto& [name, seals] : byFile) {
    const std::optional<QDateTime> hour = HourOfSealFile(name);
    // Drops the files of the day that was read only for its chain, and published seals of hours
    // outside the range.
    if (!hour || !InRange(*hour, range)) {
      continue;
    }
    HourFileCheck check;
    check.file = name;
    check.hour = *hour;
    const QString path = ChildPath(dataFolder, QString::fromStdString(name));
    // A file that is present but has no seal keeps the default state, kUnsealed.
    if (seals.seals.empty()) {
      if (!present.count(name)) {
        check.state = SealState::kMissing;  // only the broker knows it
      }
    } else if (!present.count(name)) {
      check.state = SealState::kMissing;
      check.sealed = seals.seals.back().records;
    } else {
      CheckFile(path, seals.seals, check);
    }
    // An open or unsealed file can still become altered here, as when the broker holds a seal of a
    // file that no ledger names.
    if (check.state != SealState::kMissing && check.state != SealState::kAltered) {
      if (!seals.brokenAt.empty()) {
        check.state = SealState::kAltered;
        check.how = AlteredHow::kLedgerBroken;
        check.sealTime = seals.brokenAt;
      } else {
        for (const Seal* p : seals.published) {
          if (!chains.count(p->chain)) {
            check.state = SealState::kAltered;
            check.how = AlteredHow::kNotInLedger;
            check.sealTime = p->time;
            break;
          }
        }
      }
    }
    result.files.push_back(std::move(check));
  }
  std::sort(result.files.begin(), result.files.end(),
            [](const HourFileCheck& a, const HourFileCheck& b) { return a.file < b.file; });
  return result;
}

RangeSource CheckRangeSource(const QString& dataFolder, const RecordWindow& window,
                             const QStringList& paths) {
  RangeSource source;
  source.recordsSha256 = RangeRecordsSha256(paths, window, &source.digestRecords);
  const VerifyRange hours{FromDateTimeValue(window.from), FromDateTimeValue(window.to)};
  const VerifyResult verified = VerifyDataFolder(dataFolder, hours);
  source.chainHolds = verified.ChainHolds();
  // Altered and missing files share one list, so `files` is the sum of intact, open, unsealed and
  // the length of that list.
  for (const HourFileCheck& f : verified.files) {
    ++source.files;
    switch (f.state) {
      case SealState::kIntact:
        ++source.intact;
        break;
      case SealState::kOpen:
        ++source.open;
        source.openRecords += f.unsealedRecords;
        break;
      case SealState::kUnsealed:
        ++source.unsealed;
        break;
      case SealState::kAltered:
      case SealState::kMissing:
        source.altered.push_back(QString::fromStdString(f.file));
        break;
    }
  }
  return source;
}

std::string RangeSourceText(const RangeSource& s) {
  std::string out =
      "sha256 of the " + std::to_string(s.digestRecords) + " records: " + s.recordsSha256 + "; ";
  // Asked first, because with no files `intact == files` would hold as well.
  if (s.files == 0) {
    out += "no hour file";
  } else if (s.intact == s.files) {
    out += std::to_string(s.files) + " files intact";
  } else {
    out += std::to_string(s.files) + " files: " + std::to_string(s.intact) + " intact";
    if (s.open > 0) {
      out += "; " + std::to_string(s.open) + " open (" + std::to_string(s.openRecords) +
             " records after the last seal)";
    }
    if (s.unsealed > 0) {
      out += "; " + std::to_string(s.unsealed) + " unsealed";
    }
    if (!s.altered.empty()) {
      out += "; altered:";
      for (const QString& name : s.altered) {
        out += ' ';
        // A name as the folder gives it, without what would split the line or its cell.
        for (const QChar c : name) {
          // A space is replaced too, since spaces separate the names. The test is made on UTF-16
          // units, so a character that takes two of them gives two underscores.
          const char16_t u = c.unicode();
          out += u > 0x20 && u < 0x7F && u != ',' && u != '"' ? static_cast<char>(u) : '_';
        }
      }
    }
  }
  if (!s.chainHolds) {
    out += "; seal chain broken";
  }
  return out;
}

}  // namespace qelvo
