#pragma once
// Verifying a data folder's hour files against the seal ledgers beside them (seal_ledger.h),
// and optionally against the seals the broker received (an archive's seals.jsonl).
//
// Each hour file is judged by every seal of it: each seal's record count and digest must match
// the file's first records (one pass over the file gives the digest at every count), and its
// last seal's header digest the file's header. The seals of a file are its minute marks, so a
// record that differs is placed between two of them. Records after the last seal are a
// recording in progress or one that was killed: the file is open, never altered. The chain of
// every ledger is checked entry by entry and from each day folder to the one before it (for a
// range: the ledgers of its days and of the day before it).

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/record_window.h"
#include "record/seal_ledger.h"

namespace qelvo {

enum class SealState {
  kIntact,    // every record and the header as sealed
  kOpen,      // as sealed, with records after the last seal
  kAltered,   // a record or the header differs, records are gone, or its seals were tampered with
  kMissing,   // the ledger (or the broker) knows it and the folder lacks it
  kUnsealed,  // no seal of it (a folder written before the ledger)
};

enum class AlteredHow {
  kNone,
  kRecordDiffers,   // the first record that differs lies in [differsFrom, differsTo]
  kRecordsMissing,  // missingRecords of the records sealed are gone from the end
  kHeaderChanged,   // the header is not the one last sealed
  kLedgerBroken,    // the chain breaks at its seal of sealTime (an entry removed or rewritten)
  kNotInLedger,     // the broker holds a seal of it (sealTime) the ledger does not
};

struct HourFileCheck {
  std::string file;  // "YYYYMMDD/HH.TLG"
  QDateTime hour;    // the hour it holds
  SealState state = SealState::kUnsealed;
  AlteredHow how = AlteredHow::kNone;
  std::int64_t records = 0;          // whole records in the file
  std::int64_t sealed = 0;           // records its last seal counts
  std::int64_t unsealedRecords = 0;  // open: records after the last seal
  std::int64_t missingRecords = 0;   // kRecordsMissing
  std::int64_t differsFrom = 0;      // kRecordDiffers: records numbered from 1
  std::int64_t differsTo = 0;
  std::string sealTime;  // kLedgerBroken, kNotInLedger
};

// Where the chain breaks: a line of a ledger, relative to the data folder.
struct ChainBreak {
  std::string ledger;  // "20240131/20240131.seal"
  int line = 0;
  std::string file;  // the hour file of the entry there ("" for a line that is no entry)
};

struct VerifyRange {
  std::optional<QDateTime> from;  // hour files that hold a part of [from, to]
  std::optional<QDateTime> to;
};

struct VerifyResult {
  std::vector<HourFileCheck> files;  // in time order
  std::int64_t seals = 0;            // ledger entries read
  std::vector<ChainBreak> breaks;
  std::int64_t publishedSeals = 0;  // seals of the broker compared

  bool ChainHolds() const { return breaks.empty(); }
  // Nothing altered or missing and the chain holds.
  bool Passed() const;
};

// `published`: the broker's seals (nothing for a local check only).
VerifyResult VerifyDataFolder(const QString& dataFolder, const VerifyRange& range,
                              const std::vector<Seal>* published = nullptr);

// SHA-256 over the records (their 64 bytes as stored) of these hour files whose time lies in
// `window`, file after file and in file order within each: the digest of the records a report or
// an export of the range was made from (`paths` as the range's reader takes them). `count` gets
// how many.
std::string RangeRecordsSha256(const QStringList& paths, const RecordWindow& window,
                               std::int64_t* count = nullptr);

// A range's hour files as their seal ledgers vouch for them (VerifyDataFolder of the range), and
// the digest of the records a report or an export of the range was made from: what the report
// prints below its statistics, the CSV table's last line and the workbook's sheet "Source".
struct RangeSource {
  int files = 0;
  int intact = 0;
  int open = 0;
  std::int64_t openRecords = 0;  // after the open files' last seals
  int unsealed = 0;
  std::vector<QString> altered;  // altered or missing: "20240131/10.TLG"
  bool chainHolds = true;
  std::string recordsSha256;  // RangeRecordsSha256 of the range
  std::int64_t digestRecords = 0;

  // Something of the range is not as it was sealed.
  bool Altered() const { return !altered.empty() || !chainHolds; }
};

// The source of the records of `paths` in `window` (as the range's reader takes them), the
// hour files of the window verified in `dataFolder`.
RangeSource CheckRangeSource(const QString& dataFolder, const RecordWindow& window,
                             const QStringList& paths);

// The source in one line of ASCII without commas or quotes, the same in every language (an
// export's trailer): "sha256 of the 3600 records: <64 hex>; 3 files intact", or with the files
// that are not: "...; 3 files: 1 intact; 1 open (12 records after the last seal); 1 unsealed;
// altered: 20240131/10.TLG; seal chain broken"; "...; no hour file" for a range without one.
std::string RangeSourceText(const RangeSource& source);

// The seals of an archive's seals.jsonl (one object a line); the lines that are not a seal are
// counted in `badLines`.
std::vector<Seal> ParseSealsJsonl(std::string_view bytes, int* badLines = nullptr);

}  // namespace qelvo
