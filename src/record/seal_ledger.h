#pragma once
// The seal ledger: beside the hour files of a day folder, one small append-only text file
// ("20240131/20240131.seal") whose entries seal the hour files of that folder. An entry holds
// when it was written, the hour file it seals, the number of whole records the file held, the
// SHA-256 over those records (their bytes after the header, in file order) and the SHA-256 of
// the file's 501-byte header; and the chain digest (ChainDigest of hash_chain.h) over the
// digest of the entry before it and its own text. The entry before the first one of a day is
// the last one of the nearest earlier day folder's ledger, named on the ledger's first line,
// so one chain runs across hours and days: an entry removed, moved or rewritten breaks it.
//
//   qelvo-seals 1<TAB><digest the first entry follows>
//   2024-01-31 06:31:00<TAB>20240131/06.TLG<TAB>60<TAB><records sha256><TAB><header
//   sha256><TAB><chain>
//
// The hour files keep their layout; nothing in them refers to the ledger. docs/log-format.md
// describes the file.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvo {

// The first word of a ledger's first line, and the format's number after it.
inline constexpr std::string_view kSealLedgerMagic = "qelvo-seals 1";
inline constexpr char kSealLedgerExtension[] = ".seal";

// The ledger of a day folder: "<data>/20240131/20240131.seal".
QString SealLedgerPath(const QString& dataFolder, const QDate& day);
// The ledger beside an hour file (in the file's folder, named after the folder).
QString SealLedgerPathBeside(const QString& hourFilePath);
// "20240131/06.TLG": the folder and name of an hour file, as a seal names it.
std::string SealFileName(const QString& hourFilePath);

// One entry of the ledger, which is also what goes to the broker.
struct Seal {
  std::string time;  // "YYYY-MM-DD hh:mm:ss", local, when it was written
  std::string file;  // "YYYYMMDD/HH.TLG"
  std::int64_t records = 0;
  std::string recordsSha256;  // over the first `records` records of the file
  std::string headerSha256;   // over the file's header
  std::string chain;          // ChainDigest(previous entry's chain, EntryText())

  // The text the chain digest covers: the five fields joined by tabs.
  std::string EntryText() const;
  // The whole ledger line, with its line feed.
  std::string Line() const;
  // The retained broker message: {"time",...,"chain"} on one line, without a line feed.
  std::string Json() const;

  bool operator==(const Seal&) const = default;
};

// A seal read back, with the ledger line it was on (1-based).
struct LedgerEntry {
  Seal seal;
  int line = 0;
};

// A ledger read from its bytes. A last line without its line feed is a write cut short (a kill
// or a power cut during the write): it is not read, only counted in tornBytes. A line that is
// neither the first line nor an entry is named in badLines.
struct ParsedSealLedger {
  std::optional<std::string> follows;  // the digest the first entry follows (first line)
  std::vector<LedgerEntry> entries;
  std::vector<int> badLines;
  std::size_t tornBytes = 0;
};
ParsedSealLedger ParseSealLedger(std::string_view bytes);

// The ledger's first line for a chain that goes on from `follows`, with its line feed.
std::string SealLedgerStartLine(std::string_view follows);

// Reads one seal of the broker's (one line of an archive's seals.jsonl); nothing when it is not
// such an object.
std::optional<Seal> ParseSealJson(std::string_view line);

// SHA-256 over records as they are added, whose digest can be read at any count (reading does
// not end it).
class RecordDigest {
 public:
  RecordDigest() : hash_(QCryptographicHash::Sha256) {}
  void Add(const char* bytes, std::size_t size) {
    hash_.addData(QByteArrayView(bytes, static_cast<qsizetype>(size)));
  }
  void Reset() { hash_.reset(); }
  // 64 hex digits over everything added since the last Reset.
  std::string Hex() const { return hash_.result().toHex().toStdString(); }

 private:
  QCryptographicHash hash_;
};

// The digests of one hour file as it lies on the disk: its header and its whole records (a torn
// last record is not one). Nothing when it cannot be read or is shorter than its header.
struct HourFileDigest {
  std::int64_t records = 0;
  std::string recordsSha256;
  std::string headerSha256;
};
std::optional<HourFileDigest> DigestHourFile(const QString& path);

// The digest of the last entry in the ledgers of the data folder's day folders before `day`
// (the nearest earlier one that holds an entry, or whose first line says what it follows);
// kChainStart when there is none.
std::string ChainHeadBefore(const QString& dataFolder, const QDate& day);

// The day folders under the data folder ("20240131" names a real date), oldest first.
std::vector<QDate> DayFoldersIn(const QString& dataFolder);

// Appends seals to the ledgers, one entry at a time, each forced to the disk. It keeps the
// chain's head; a ledger changed by someone else since its last write is read again first.
class SealLedgerWriter {
 public:
  void SetDataFolder(const QString& folder) { dataFolder_ = folder; }
  // Writes an entry for `seal` (time, file, records and digests set; chain is filled in) into
  // the ledger beside `hourFilePath`. False with a reason in `error` when it was not written;
  // the head stays where it was.
  bool Append(const QString& hourFilePath, Seal& seal, QString* error = nullptr);

 private:
  bool Load(const QString& ledgerPath, QString* error);

  QString dataFolder_;
  QString ledgerPath_;            // the ledger the head was read from or written to
  std::int64_t ledgerSize_ = -1;  // its size after that
  std::string head_;
};

// The engine's side: the hour file being written, its digests as records are appended, and
// when it is due a seal.
class HourFileSealer {
 public:
  static constexpr int kSealSeconds = 60;  // the longest time records stay unsealed

  void SetDataFolder(const QString& folder) { writer_.SetDataFolder(folder); }
  // The header of `path` was written (a new hour file, one written on again, a title edit, a
  // header that could not be written before): the digests start again from the file as it
  // lies on the disk, and it is sealed at once. A seal written is returned.
  std::optional<Seal> HeaderWritten(const QString& path, const QDateTime& now,
                                    QString* error = nullptr);
  // One record was appended to the file of the last HeaderWritten: its bytes.
  void RecordAppended(const char* bytes, std::size_t size);
  // Records were appended since the last seal.
  bool Unsealed() const { return !path_.isEmpty() && records_ != sealedRecords_; }
  // A seal is due: records are unsealed and the last seal is a minute old (or in the future).
  bool Due(const QDateTime& now) const;
  // Seals the file now when records are unsealed.
  std::optional<Seal> SealNow(const QDateTime& now, QString* error = nullptr);
  // Nothing is written to the file any more (its last seal is made by the caller).
  void Close() { path_.clear(); }

  const QString& Path() const { return path_; }
  std::int64_t Records() const { return records_; }

 private:
  std::optional<Seal> Write(const QDateTime& now, QString* error);

  SealLedgerWriter writer_;
  QString path_;
  std::string headerSha256_;
  RecordDigest digest_;
  std::int64_t records_ = 0;
  std::int64_t sealedRecords_ = -1;
  QDateTime lastSeal_;
};

// "YYYY-MM-DD hh:mm:ss" of a local date-time.
std::string SealTimeText(const QDateTime& time);

}  // namespace qelvo
