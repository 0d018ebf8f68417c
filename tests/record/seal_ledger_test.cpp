// The seal ledger as the recording engine writes it on a fake clock (across an hour change and
// a midnight, with a title edit and a recording that goes on in the same hour), and
// VerifyDataFolder's verdict on the folder as written and after each kind of tampering.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <set>

#include "core/hash_chain.h"
#include "record/log_store.h"
#include "record/recording_engine.h"
#include "record/seal_ledger.h"
#include "record/seal_verify.h"
#include "record_test_support.h"
#include "support/files.h"

namespace qelvo {
namespace {

// Copies a folder with everything below it.
bool CopyFolder(const QString& from, const QString& to) {
  const QDir source(from);
  if (!QDir().mkpath(to)) {
    return false;
  }
  for (const QFileInfo& entry :
       source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    const QString target = to + QLatin1Char('/') + entry.fileName();
    if (entry.isDir() ? !CopyFolder(entry.filePath(), target)
                      : !QFile::copy(entry.filePath(), target)) {
      return false;
    }
  }
  return true;
}

class SealLog : public RecordingListener {
 public:
  void Sealed(const Seal& seal) override { seals.push_back(seal); }
  std::vector<Seal> seals;
};

class SealLedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ApplyDefaults(records_);
    settings().SampleIntervalMin = 0;  // a sample every second
    settings().TcType = kTypeK;
    settings().ChannelType.fill(kTypeK);
    SetText(settings().JobTitle, QStringLiteral("kiln 3"));
  }

  LoggerSettings& settings() { return records_[0]; }
  QString Data() const { return dir_.path() + QStringLiteral("/Qelvo"); }
  QString File(const char* name) const { return Data() + QLatin1Char('/') + QLatin1String(name); }

  // Records `seconds` samples from `start`, one a second, and stops.
  void Record(const QDateTime& start, int seconds, const std::function<void(int)>& each = {}) {
    clock_.Set(start);
    RecordingEngine engine(clock_, settings(), test::Converter(settings()));
    engine.SetDataFolder(Data());
    engine.AddListener(&log_);
    const std::string line = test::LineAt(settings(), 25.0, 100.0, 50.0);
    engine.BeginRecording();
    engine.PortOpened();
    const int target = seconds;
    while (engine.SampleCount() < target) {
      clock_.AdvanceMs(1000);
      engine.LineArrived(line);
      engine.Tick();
      if (each) {
        each(engine.SampleCount());
      }
      if (each && editTitle_) {
        editTitle_ = false;
        engine.MarkLogHeaderOutdated();
      }
    }
    engine.EndRecording();
    EXPECT_FALSE(engine.RecordsUnsealed());
  }

  VerifyResult Verify(const std::vector<Seal>* published = nullptr) const {
    return VerifyDataFolder(Data(), {}, published);
  }

  ParsedSealLedger ReadLedger(const QDate& day) const {
    const QByteArray bytes = test::ReadAll(SealLedgerPath(Data(), day));
    return ParseSealLedger(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }

  // A file's line of `r`, which must outlive the pointer (keep a verification in a variable).
  const HourFileCheck* Check(const VerifyResult& r, const std::string& file) const {
    for (const HourFileCheck& f : r.files) {
      if (f.file == file) {
        return &f;
      }
    }
    return nullptr;
  }

  QTemporaryDir dir_;
  SettingsRecords records_;
  FakeClock clock_{QDateTime(QDate(2024, 1, 31), QTime(23, 58, 0))};
  SealLog log_;
  bool editTitle_ = false;
};

// Reading a digest part way does not end it: what the engine's minute seals and the verifier's
// one pass rely on.
TEST(RecordDigestTest, ReadsAtAnyCountAndGoesOn) {
  RecordDigest digest;
  digest.Add("abc", 3);
  EXPECT_EQ(digest.Hex(), Sha256Hex("abc"));
  digest.Add("def", 3);
  EXPECT_EQ(digest.Hex(), Sha256Hex("abcdef"));
  digest.Reset();
  EXPECT_EQ(digest.Hex(), Sha256Hex(""));
}

// Across 23:00 -> 00:00 -> 00:59 -> 01:00 at a sample a second: every file intact, a seal at
// least once a minute, the new day's ledger going on from the last entry of the day before.
TEST_F(SealLedgerTest, RecordingAcrossMidnightAndAnHourVerifies) {
  clock_.Set(QDateTime(QDate(2024, 1, 31), QTime(23, 58, 30)));
  Record(clock_.Now(), 150);  // to 00:01:00
  const std::size_t firstRecording = log_.seals.size();
  Record(QDateTime(QDate(2024, 2, 1), QTime(0, 59, 20)), 70);  // to 01:00:30

  const VerifyResult r = Verify();
  EXPECT_TRUE(r.Passed());
  EXPECT_TRUE(r.ChainHolds());
  ASSERT_EQ(r.files.size(), 3u);
  std::int64_t records = 0;
  for (const HourFileCheck& f : r.files) {
    EXPECT_EQ(f.state, SealState::kIntact) << f.file;
    EXPECT_EQ(f.records, f.sealed) << f.file;
    records += f.records;
  }
  EXPECT_EQ(records, 220);
  EXPECT_EQ(r.files[0].file, "20240131/23.TLG");
  EXPECT_EQ(r.files[1].file, "20240201/00.TLG");
  EXPECT_EQ(r.files[2].file, "20240201/01.TLG");

  // Every seal reported is an entry of the ledgers, in chain order, a minute apart at most.
  ASSERT_EQ(r.seals, static_cast<std::int64_t>(log_.seals.size()));
  std::string previous(kChainStart);
  QDateTime last;
  for (const Seal& s : log_.seals) {
    if (&s - log_.seals.data() == static_cast<std::ptrdiff_t>(firstRecording)) {
      last = QDateTime();  // the second recording begins
    }
    EXPECT_EQ(ChainDigest(previous, s.EntryText()), s.chain);
    previous = s.chain;
    const QDateTime t = QDateTime::fromString(QString::fromStdString(s.time),
                                              QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (last.isValid() && s.records > 0) {
      EXPECT_LE(last.secsTo(t), 61) << s.time;
    }
    last = t;
  }
  const ParsedSealLedger day2 = ReadLedger(QDate(2024, 2, 1));
  ASSERT_TRUE(day2.follows);
  const ParsedSealLedger day1 = ReadLedger(QDate(2024, 1, 31));
  ASSERT_FALSE(day1.entries.empty());
  EXPECT_EQ(*day2.follows, day1.entries.back().seal.chain);
  // The 23 o'clock file's last seal counts the first sample of the new day, which it holds.
  EXPECT_EQ(day1.entries.back().seal.file, "20240131/23.TLG");
  EXPECT_EQ(day1.entries.back().seal.records, r.files[0].records);
}

// A title edited while recording: the header written again is a new seal of the same file with
// the new header's digest; the seals before keep the old one, and the file verifies.
TEST_F(SealLedgerTest, HeaderRewriteIsANewHeaderDigestWithTheOldKept) {
  Record(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0)), 30, [&](int count) {
    if (count == 10) {
      SetText(settings().JobTitle, QStringLiteral("kiln 4"));
      editTitle_ = true;
    }
  });
  EXPECT_TRUE(Verify().Passed());
  std::set<std::string> headers;
  for (const Seal& s : log_.seals) {
    headers.insert(s.headerSha256);
  }
  EXPECT_EQ(headers.size(), 2u);
  EXPECT_NE(log_.seals.front().headerSha256, log_.seals.back().headerSha256);
}

// Stop and Start again in the same hour: the file goes on, and so do its seals.
TEST_F(SealLedgerTest, RecordingAgainInTheSameHourVerifies) {
  Record(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0)), 20);
  Record(QDateTime(QDate(2024, 1, 31), QTime(10, 5, 0)), 20);
  const VerifyResult r = Verify();
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].state, SealState::kIntact);
  EXPECT_EQ(r.files[0].records, 40);
  EXPECT_TRUE(r.ChainHolds());
}

// Records after the last seal (a recorder killed before its next seal) are open with their
// count, never altered; a ledger line cut short by the kill is not read.
TEST_F(SealLedgerTest, RecordsAfterTheLastSealAreOpen) {
  Record(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0)), 20);
  const QString hour = File("20240131/10.TLG");
  LogRecord extra = TwoChannelLogRecord(45000.0, 150.0, 1.0, 2.0, 25.0);
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(AppendLogRecord(hour, extra));
  }
  QFile ledger(SealLedgerPath(Data(), QDate(2024, 1, 31)));
  ASSERT_TRUE(ledger.open(QIODevice::Append));
  ledger.write("2024-01-31 10:01:00\t20240131/10.TLG\t27\tab");
  ledger.close();
  const VerifyResult r = Verify();
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].state, SealState::kOpen);
  EXPECT_EQ(r.files[0].unsealedRecords, 7);
  EXPECT_TRUE(r.Passed());

  // The next recording cuts the torn line off and seals on from the last whole entry.
  Record(QDateTime(QDate(2024, 1, 31), QTime(10, 30, 0)), 5);
  const VerifyResult again = Verify();
  EXPECT_EQ(again.files[0].state, SealState::kIntact);
  EXPECT_TRUE(again.Passed());
}

// Each kind of tampering, on a recording of two hour files, and the verdict on the file.
TEST_F(SealLedgerTest, TamperingIsAlteredOrMissing) {
  Record(QDateTime(QDate(2024, 1, 31), QTime(10, 57, 0)), 300);  // 10:57:01 to 11:02:00
  ASSERT_TRUE(Verify().Passed());
  const QString pristine = dir_.path() + QStringLiteral("/pristine");
  ASSERT_TRUE(QDir().rename(Data(), pristine));

  const auto editFile = [&](const char* name, const std::function<void(QByteArray&)>& edit) {
    return [=, this] {
      const QString path = File(name);
      QByteArray bytes = test::ReadAll(path);
      ASSERT_FALSE(bytes.isEmpty());
      edit(bytes);
      ASSERT_TRUE(test::WriteAll(path, bytes));
    };
  };
  const auto recordAt = [](int n) {
    return static_cast<qsizetype>(kLogHeaderSize) +
           static_cast<qsizetype>(n - 1) * static_cast<qsizetype>(kLogRecordSize);
  };
  const auto ledgerLines = [&](const std::function<void(QList<QByteArray>&)>& edit) {
    return [=, this] {
      const QString path = SealLedgerPath(Data(), QDate(2024, 1, 31));
      QList<QByteArray> lines = test::ReadAll(path).split('\n');
      edit(lines);
      ASSERT_TRUE(test::WriteAll(path, lines.join('\n')));
    };
  };
  struct Case {
    const char* name;
    std::function<void()> tamper;
    std::string file;
    SealState state;
    AlteredHow how;
    bool chainHolds = true;
  };
  const std::vector<Case> cases{
      {"one byte of a stored value",
       editFile("20240131/10.TLG", [&](QByteArray& b) { b[recordAt(100) + 17] ^= 0x01; }),
       "20240131/10.TLG", SealState::kAltered, AlteredHow::kRecordDiffers},
      {"a record cut off the end", editFile("20240131/11.TLG", [](QByteArray& b) { b.chop(64); }),
       "20240131/11.TLG", SealState::kAltered, AlteredHow::kRecordsMissing},
      {"a record removed from the middle",
       editFile("20240131/10.TLG", [&](QByteArray& b) { b.remove(recordAt(50), 64); }),
       "20240131/10.TLG", SealState::kAltered, AlteredHow::kRecordDiffers},
      {"a title in the header", editFile("20240131/11.TLG", [](QByteArray& b) { b[0] = 'X'; }),
       "20240131/11.TLG", SealState::kAltered, AlteredHow::kHeaderChanged},
      {"an hour file deleted", [&] { ASSERT_TRUE(QFile::remove(File("20240131/10.TLG"))); },
       "20240131/10.TLG", SealState::kMissing, AlteredHow::kNone},
      {"a ledger entry removed", ledgerLines([](QList<QByteArray>& l) { l.removeAt(3); }),
       "20240131/10.TLG", SealState::kAltered, AlteredHow::kLedgerBroken, false},
      {"a ledger entry's count rewritten", ledgerLines([](QList<QByteArray>& l) {
         QList<QByteArray> f = l[l.size() - 2].split('\t');
         f[2] = QByteArray::number(f[2].toInt() - 1);
         l[l.size() - 2] = f.join('\t');
       }),
       // Its count no longer fits its digest, and the chain breaks there too.
       "20240131/11.TLG", SealState::kAltered, AlteredHow::kRecordDiffers, false},
      {"two ledger entries swapped", ledgerLines([](QList<QByteArray>& l) { l.swapItemsAt(2, 3); }),
       "20240131/10.TLG", SealState::kAltered, AlteredHow::kLedgerBroken, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QDir(Data()).removeRecursively() || !QDir(Data()).exists());
    ASSERT_TRUE(CopyFolder(pristine, Data()));
    c.tamper();
    const VerifyResult r = Verify();
    EXPECT_FALSE(r.Passed());
    const HourFileCheck* f = Check(r, c.file);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->state, c.state);
    EXPECT_EQ(f->how, c.how);
    EXPECT_EQ(r.ChainHolds(), c.chainHolds);
    if (c.how == AlteredHow::kRecordDiffers) {
      // Between the minute seals around the record changed.
      EXPECT_LE(f->differsTo - f->differsFrom, 61);
    }
  }
  {
    SCOPED_TRACE("the first record that differs");
    ASSERT_TRUE(QDir(Data()).removeRecursively());
    ASSERT_TRUE(CopyFolder(pristine, Data()));
    editFile("20240131/10.TLG", [&](QByteArray& b) { b[recordAt(100) + 17] ^= 0x01; })();
    const VerifyResult first = Verify();
    const HourFileCheck* f = Check(first, "20240131/10.TLG");
    ASSERT_NE(f, nullptr);
    EXPECT_LE(f->differsFrom, 100);
    EXPECT_GE(f->differsTo, 100);
    editFile("20240131/11.TLG", [](QByteArray& b) { b.chop(3 * 64); })();
    const VerifyResult cut = Verify();
    const HourFileCheck* g = Check(cut, "20240131/11.TLG");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->missingRecords, 3);
  }
}

// The files and the ledger rewritten together, chain and all, hold locally; the broker's seals
// show it.
TEST_F(SealLedgerTest, PublishedSealsShowAWholeRewrite) {
  Record(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0)), 90);
  const std::vector<Seal> published = log_.seals;
  VerifyResult r = Verify(&published);
  EXPECT_TRUE(r.Passed());
  EXPECT_EQ(r.publishedSeals, static_cast<std::int64_t>(published.size()));

  // Rewritten: another recording of the same hour in place of the first, sealed anew.
  ASSERT_TRUE(QDir(Data()).removeRecursively());
  settings().HighAlarm[1] = 123;
  log_.seals.clear();
  Record(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0)), 90);
  EXPECT_TRUE(Verify().Passed());
  r = Verify(&published);
  EXPECT_FALSE(r.Passed());
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].state, SealState::kAltered);
  EXPECT_EQ(r.files[0].how, AlteredHow::kNotInLedger);

  // The hour file gone with its ledger: the broker still knows it.
  ASSERT_TRUE(QDir(Data()).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(Data()));
  r = Verify(&published);
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].state, SealState::kMissing);
  EXPECT_FALSE(r.Passed());
}

class ErrorLog : public RecordingHost {
 public:
  void ShowStatus(const QString&) override {}
  void ClearStatus(const QString&) override {}
  void LogError(const QString&, const QString& message) override { lines << message; }
  QStringList lines;
};

// A ledger that cannot be written is said once in the error log and tried again at the next
// minute; once it can be written the seals go on and the file verifies.
TEST_F(SealLedgerTest, LedgerThatCannotBeWrittenIsRetried) {
  const QString ledger = SealLedgerPath(Data(), QDate(2024, 1, 31));
  ASSERT_TRUE(QDir().mkpath(ledger));  // a folder in the ledger's place
  clock_.Set(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0)));
  RecordingEngine engine(clock_, settings(), test::Converter(settings()));
  ErrorLog host;
  engine.SetHost(&host);
  engine.SetDataFolder(Data());
  engine.AddListener(&log_);
  const std::string line = test::LineAt(settings(), 25.0, 100.0, 50.0);
  engine.BeginRecording();
  engine.PortOpened();
  const auto run = [&](int samples) {
    const int target = engine.SampleCount() + samples;
    while (engine.SampleCount() < target) {
      clock_.AdvanceMs(1000);
      engine.LineArrived(line);
      engine.Tick();
    }
  };
  run(150);
  EXPECT_TRUE(log_.seals.empty());
  EXPECT_EQ(host.lines.filter(QStringLiteral("Cannot write seal ledger")).size(), 1)
      << host.lines.join('\n').toStdString();
  EXPECT_TRUE(engine.RecordsUnsealed());

  ASSERT_TRUE(QDir(ledger).removeRecursively());
  run(61);
  EXPECT_FALSE(log_.seals.empty());
  engine.EndRecording();
  const VerifyResult r = Verify();
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].state, SealState::kIntact);
  EXPECT_EQ(r.files[0].records, 211);
}

// A folder written before the ledger: every file unsealed, nothing failed.
TEST_F(SealLedgerTest, FolderWithoutLedgerIsUnsealed) {
  Record(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0)), 10);
  ASSERT_TRUE(QFile::remove(SealLedgerPath(Data(), QDate(2024, 1, 31))));
  const VerifyResult r = Verify();
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].state, SealState::kUnsealed);
  EXPECT_EQ(r.seals, 0);
  EXPECT_TRUE(r.Passed());
}

// The ledger's lines as read back: the start line, entries, a line that is neither, a torn end.
TEST(SealLedgerParseTest, LinesAsRead) {
  Seal seal{"2024-01-31 10:00:00", "20240131/10.TLG", 5, Sha256Hex("r"), Sha256Hex("h"), ""};
  seal.chain = ChainDigest(kChainStart, seal.EntryText());
  const std::string text = SealLedgerStartLine(kChainStart) + seal.Line() + "junk\n" + seal.Line() +
                           "2024-01-31 10:01:00\t2024";
  const ParsedSealLedger p = ParseSealLedger(text);
  ASSERT_TRUE(p.follows);
  EXPECT_EQ(*p.follows, kChainStart);
  ASSERT_EQ(p.entries.size(), 2u);
  EXPECT_EQ(p.entries[0].seal, seal);
  EXPECT_EQ(p.entries[0].line, 2);
  EXPECT_EQ(p.entries[1].line, 4);
  EXPECT_EQ(p.badLines, std::vector<int>{3});
  EXPECT_EQ(p.tornBytes, std::string("2024-01-31 10:01:00\t2024").size());
  // The broker's form reads back as the same seal.
  const std::optional<Seal> json = ParseSealJson(seal.Json());
  ASSERT_TRUE(json);
  EXPECT_EQ(*json, seal);
  EXPECT_FALSE(ParseSealJson(R"({"time":"2024-01-31 10:00:00","records":-1})"));
}

}  // namespace
}  // namespace qelvo
