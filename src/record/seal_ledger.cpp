/*
 * Keeps a digest chain over the hour files and reads it back, both from ledgers on the disk and
 * from single JSON objects. HourFileSealer takes the header event first, then one call per
 * appended record, and hands a filled Seal to SealLedgerWriter, which adds the chain digest and
 * appends the line. The writer trusts its cached head only while the ledger's path and size match
 * what it last saw; otherwise it parses the ledger again, going back to earlier day folders when
 * the ledger names no digest itself. The parsing functions are strict about form but do not
 * recompute any chain digest.
 */
#include "record/seal_ledger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <charconv>

#include "core/folders.h"
#include "core/hash_chain.h"
#include "record/log_format.h"
#include "record/log_store.h"
#include "record/regular_file.h"

namespace qelvo {
namespace {

// The fields are views into `line`, so they must not outlive its bytes. Empty fields are kept:
// "a\t\tb" gives three fields, and an empty line gives one empty field, which lets callers test
// the exact count.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) {
      return fields;
    }
    start = tab + 1;
  }
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "YYYY-MM-DD hh:mm:ss" with digits where digits belong.
bool IsSealTime(std::string_view text) {
  static constexpr std::string_view kPattern = "dddd-dd-dd dd:dd:dd";
  if (text.size() != kPattern.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (kPattern[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != kPattern[i]) {
      return false;
    }
  }
  return true;
}

// "YYYYMMDD/HH.TLG".
bool IsSealFile(std::string_view text) {
  // The length is tested first because the fixed positions after it rely on it: 8 digits, a slash,
  // 2 digits and a 4-character extension make 15.
  return text.size() == 15 && IsDigits(text.substr(0, 8)) && text[8] == '/' &&
         IsDigits(text.substr(9, 2)) && text.substr(11) == kLogFileExtension;
}

std::optional<std::int64_t> ParseCount(std::string_view text) {
  // Fifteen digits at most, so the largest value is 999999999999999 and from_chars cannot overflow
  // the 64-bit result. A sign or a space fails the digit test.
  if (!IsDigits(text) || text.size() > 15) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::optional<Seal> ParseEntryLine(std::string_view line) {
  const std::vector<std::string_view> f = SplitTabs(line);
  // The field count comes first, since the tests after it index up to f[5]. The order is that of
  // Seal::Line: time, file, records, records digest, header digest, chain.
  if (f.size() != 6 || !IsSealTime(f[0]) || !IsSealFile(f[1]) || !IsSha256Hex(f[3]) ||
      !IsSha256Hex(f[4]) || !IsSha256Hex(f[5])) {
    return std::nullopt;
  }
  const std::optional<std::int64_t> records = ParseCount(f[2]);
  if (!records) {
    return std::nullopt;
  }
  return Seal{std::string(f[0]), std::string(f[1]), *records,
              std::string(f[3]), std::string(f[4]), std::string(f[5])};
}

std::optional<QDate> DayOfFolderName(const QString& name) {
  if (name.size() != 8) {
    return std::nullopt;
  }
  for (const QChar c : name) {
    if (!c.isDigit()) {
      return std::nullopt;
    }
  }
  // Eight digits are not enough: "20240231" gives an invalid date and is turned down here.
  const QDate day = QDate::fromString(name, QStringLiteral("yyyyMMdd"));
  return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

// An empty file gives an empty array, while one that cannot be opened gives nothing, so callers
// can tell the two apart.
std::optional<QByteArray> ReadWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  return file.readAll();
}

}  // namespace

QString SealLedgerPath(const QString& dataFolder, const QDate& day) {
  return DayFolderPath(dataFolder, day) + LogFolderName(day) + QLatin1String(kSealLedgerExtension);
}

QString SealLedgerPathBeside(const QString& hourFilePath) {
  const QFileInfo info(hourFilePath);
  return info.path() + QLatin1Char('/') + info.dir().dirName() +
         QLatin1String(kSealLedgerExtension);
}

// Only the last folder and the file name go into a seal, so the digests do not depend on where the
// data folder lies.
std::string SealFileName(const QString& hourFilePath) {
  const QFileInfo info(hourFilePath);
  return (info.dir().dirName() + QLatin1Char('/') + info.fileName()).toStdString();
}

std::string SealTimeText(const QDateTime& time) {
  return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
}

// The chain digest is taken over exactly this text. Any change to the order, the separators or the
// number format would make existing entries fail a recomputation.
std::string Seal::EntryText() const {
  return time + '\t' + file + '\t' + std::to_string(records) + '\t' + recordsSha256 + '\t' +
         headerSha256;
}

std::string Seal::Line() const { return EntryText() + '\t' + chain + '\n'; }

// The object is put together by hand, on one line and in a fixed key order. The key names must
// stay the same as those ParseSealJson looks up.
std::string Seal::Json() const {
  return R"({"time":")" + time + R"(","file":")" + file + R"(","records":)" +
         std::to_string(records) + R"(,"records_sha256":")" + recordsSha256 +
         R"(","header_sha256":")" + headerSha256 + R"(","chain":")" + chain + "\"}";
}

std::string SealLedgerStartLine(std::string_view follows) {
  return std::string(kSealLedgerMagic) + '\t' + std::string(follows) + '\n';
}

ParsedSealLedger ParseSealLedger(std::string_view bytes) {
  ParsedSealLedger out;
  // Everything after the last line feed is torn. For "ab\ncd" the line feed is at 2, so `whole` is
  // 3 and tornBytes is 2; without any line feed all bytes are torn.
  const std::size_t end = bytes.rfind('\n');
  const std::size_t whole = end == std::string_view::npos ? 0 : end + 1;
  out.tornBytes = bytes.size() - whole;
  int number = 0;
  std::size_t start = 0;
  while (start < whole) {
    const std::size_t lf = bytes.find('\n', start);
    const std::string_view line = bytes.substr(start, lf - start);
    start = lf + 1;
    ++number;
    if (number == 1) {
      const std::vector<std::string_view> f = SplitTabs(line);
      if (f.size() == 2 && f[0] == kSealLedgerMagic && IsSha256Hex(f[1])) {
        out.follows = std::string(f[1]);
        continue;
      }
    }
    if (std::optional<Seal> seal = ParseEntryLine(line)) {
      out.entries.push_back({std::move(*seal), number});
    } else {
      out.badLines.push_back(number);
    }
  }
  return out;
}

std::optional<Seal> ParseSealJson(std::string_view line) {
  QJsonParseError error{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(line.data(), static_cast<qsizetype>(line.size())), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return std::nullopt;
  }
  const QJsonObject o = document.object();
  const auto text = [&](const char* key) {
    return o.value(QLatin1String(key)).toString().toStdString();
  };
  // A missing or non-numeric "records" becomes -1, which the range test below turns down. Missing
  // text keys become empty strings and fail their form tests.
  const double records = o.value(QLatin1String("records")).toDouble(-1);
  Seal seal{text("time"),           text("file"),          static_cast<std::int64_t>(records),
            text("records_sha256"), text("header_sha256"), text("chain")};
  // Comparing the number with its whole part refuses fractions: 60.5 is cut to 60, which is not
  // equal to 60.5.
  if (!IsSealTime(seal.time) || !IsSealFile(seal.file) || records < 0 || records > 1e15 ||
      records != static_cast<double>(seal.records) || !IsSha256Hex(seal.recordsSha256) ||
      !IsSha256Hex(seal.headerSha256) || !IsSha256Hex(seal.chain)) {
    return std::nullopt;
  }
  return seal;
}

std::optional<HourFileDigest> DigestHourFile(const QString& path) {
  const std::optional<QByteArray> bytes = ReadWhole(path);
  if (!bytes || bytes->size() < static_cast<qsizetype>(kLogHeaderSize)) {
    return std::nullopt;
  }
  HourFileDigest out;
  // The count comes from the file's size and limits the bytes hashed below, so the bytes of a torn
  // last record do not enter the digest.
  out.records = LogRecordCount(bytes->size());
  out.headerSha256 = Sha256Hex(std::string_view(bytes->constData(), kLogHeaderSize));
  out.recordsSha256 = Sha256Hex(std::string_view(
      bytes->constData() + kLogHeaderSize, static_cast<std::size_t>(out.records) * kLogRecordSize));
  return out;
}

std::vector<QDate> DayFoldersIn(const QString& dataFolder) {
  std::vector<QDate> days;
  // QDir takes an empty path as the program's working directory, so the root is named explicitly.
  const QDir folder(dataFolder.isEmpty() ? QStringLiteral("/") : dataFolder);
  for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (const std::optional<QDate> day = DayOfFolderName(name)) {
      days.push_back(*day);
    }
  }
  std::sort(days.begin(), days.end());
  return days;
}

std::string ChainHeadBefore(const QString& dataFolder, const QDate& day) {
  std::vector<QDate> days = DayFoldersIn(dataFolder);
  std::reverse(days.begin(), days.end());  // the nearest first
  for (const QDate& earlier : days) {
    // An invalid `day` skips every folder, so the result is then kChainStart. The day's own folder
    // is skipped too, as a ledger cannot follow itself.
    if (!day.isValid() || earlier >= day) {
      continue;
    }
    const std::optional<QByteArray> bytes = ReadWhole(SealLedgerPath(dataFolder, earlier));
    if (!bytes) {
      continue;
    }
    const ParsedSealLedger ledger = ParseSealLedger(
        std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
    if (!ledger.entries.empty()) {
      return ledger.entries.back().seal.chain;
    }
    // A ledger with a start line but no entries passes on the digest it follows, so a day without
    // seals does not break the chain.
    if (ledger.follows) {
      return *ledger.follows;
    }
  }
  return std::string(kChainStart);
}

// Brings the ledger into a state that can be appended to, creating it if needed, and caches its
// head and size. The path and size are stored only at the very end, so after a failure Append does
// not take the cache as valid.
bool SealLedgerWriter::Load(const QString& ledgerPath, QString* error) {
  QFile file;
  if (!OpenRegularFileUnder(file, dataFolder_, ledgerPath, RegularFileMode::Update, error)) {
    return false;
  }
  const QByteArray bytes = file.readAll();
  const ParsedSealLedger ledger =
      ParseSealLedger(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  // A line cut short by a kill is taken back, so the next entry starts on a line of its own.
  qint64 size = bytes.size() - static_cast<qint64>(ledger.tornBytes);
  std::string start;
  if (!ledger.entries.empty()) {
    head_ = ledger.entries.back().seal.chain;
  } else if (ledger.follows) {
    head_ = *ledger.follows;
  } else {
    // A new ledger: its first line names the chain's head so far, from the day before.
    head_ = ChainHeadBefore(
        dataFolder_, DayOfFolderName(QFileInfo(ledgerPath).dir().dirName()).value_or(QDate()));
    // Only an empty ledger gets a start line. That includes one whose sole content was a torn
    // line: with 30 bytes and no line feed, `size` is 0, the file is cut to nothing and the start
    // line is written afresh.
    if (size == 0) {
      start = SealLedgerStartLine(head_);
    }
  }
  if (size != bytes.size() && !file.resize(size)) {
    if (error != nullptr) {
      *error = file.errorString();
    }
    return false;
  }
  if (!start.empty()) {
    if (file.write(start.data(), static_cast<qint64>(start.size())) !=
        static_cast<qint64>(start.size())) {
      if (error != nullptr) {
        *error = file.errorString();
      }
      // Part of the start line may have reached the file; cutting back to `size` keeps it from
      // being joined to a later write.
      file.resize(size);
      return false;
    }
    size += static_cast<qint64>(start.size());
  }
  ledgerPath_ = ledgerPath;
  ledgerSize_ = size;
  return true;
}

bool SealLedgerWriter::Append(const QString& hourFilePath, Seal& seal, QString* error) {
  const QString ledgerPath = SealLedgerPathBeside(hourFilePath);
  // A new day folder changes the path, and a write by someone else changes the size; either leads
  // to a fresh Load, so the next entry follows what the file really ends with.
  if (ledgerPath != ledgerPath_ || QFileInfo(ledgerPath).size() != ledgerSize_ ||
      !QFileInfo::exists(ledgerPath)) {
    ledgerPath_.clear();
    if (!Load(ledgerPath, error)) {
      return false;
    }
  }
  // `head_` must be current before this point, which is why the Load check comes first. The
  // caller's seal gets its chain even if the write below fails, so the chain counts only when
  // Append returns true.
  seal.chain = ChainDigest(head_, seal.EntryText());
  const std::string line = seal.Line();
  QFile file;
  if (!OpenRegularFileUnder(file, dataFolder_, ledgerPath, RegularFileMode::Append, error)) {
    ledgerPath_.clear();
    return false;
  }
  const qint64 written = file.write(line.data(), static_cast<qint64>(line.size()));
  if (written != static_cast<qint64>(line.size())) {
    if (error != nullptr) {
      *error = file.errorString();
    }
    file.close();
    // Taken back when it can be; else read again (and cut back) at the next seal.
    QFile::resize(ledgerPath, ledgerSize_);
    ledgerPath_.clear();
    return false;
  }
  SyncFileData(file, nullptr);
  // Head and size move together, and only after the whole line was written. The next Append
  // compares this size with the file's to decide whether the head still holds.
  head_ = seal.chain;
  ledgerSize_ += written;
  return true;
}

std::optional<Seal> HourFileSealer::HeaderWritten(const QString& path, const QDateTime& now,
                                                  QString* error) {
  const std::optional<QByteArray> bytes = ReadWhole(path);
  if (!bytes || bytes->size() < static_cast<qsizetype>(kLogHeaderSize)) {
    path_.clear();
    return std::nullopt;
  }
  // The records the file holds already (a recording that goes on in the same hour) are read
  // once; from here on each record is added as it is appended.
  path_ = path;
  // With -1 even a file of 0 records counts as unsealed, so if the first seal cannot be written,
  // Due and SealNow try it again.
  sealedRecords_ = -1;  // nothing of this file is sealed until the seal below is written
  headerSha256_ = Sha256Hex(std::string_view(bytes->constData(), kLogHeaderSize));
  records_ = LogRecordCount(bytes->size());
  digest_.Reset();
  digest_.Add(bytes->constData() + kLogHeaderSize,
              static_cast<std::size_t>(records_) * kLogRecordSize);
  return Write(now, error);
}

// Each call counts as one record whatever `size` is, so the caller must pass exactly one whole
// record, in file order. Otherwise count and digest no longer agree with what DigestHourFile finds
// on the disk.
void HourFileSealer::RecordAppended(const char* bytes, std::size_t size) {
  if (path_.isEmpty()) {
    return;
  }
  digest_.Add(bytes, size);
  ++records_;
}

bool HourFileSealer::Due(const QDateTime& now) const {
  if (!Unsealed()) {
    return false;
  }
  const qint64 age = lastSeal_.secsTo(now);
  // With the last seal at 10:00:00, 10:00:59 gives 59 and is not due, while 10:01:00 gives 60 and
  // is. A clock set back to 09:30:00 gives -1800 and is due at once, instead of waiting until the
  // clock has caught up.
  return age >= kSealSeconds || age < 0;
}

std::optional<Seal> HourFileSealer::SealNow(const QDateTime& now, QString* error) {
  if (!Unsealed()) {
    return std::nullopt;
  }
  return Write(now, error);
}

std::optional<Seal> HourFileSealer::Write(const QDateTime& now, QString* error) {
  Seal seal;
  seal.time = SealTimeText(now);
  seal.file = SealFileName(path_);
  seal.records = records_;
  seal.recordsSha256 = digest_.Hex();
  seal.headerSha256 = headerSha256_;
  lastSeal_ = now;  // a ledger that cannot be written is tried again in a minute, not at once
  if (!writer_.Append(path_, seal, error)) {
    return std::nullopt;
  }
  // Reached only when the entry was written. After a failure the old count stays, so the records
  // remain unsealed and a later call covers them together with newer ones.
  sealedRecords_ = records_;
  return seal;
}

}  // namespace qelvo
