// qelvo-cli verify [--data DIR] [--settings FILE] [--from "YYYY-MM-DD hh:mm"]
// [--to "YYYY-MM-DD hh:mm"] [--against FILE] [--json]: checks the hour files of the data
// folder (or of the range) against the seal ledgers beside them (VerifyDataFolder): one line
// per hour file, intact, open (records after its last seal), altered (the first record that
// differs, the records missing, the header, the chain), missing or unsealed, then whether the
// chain holds, then whether the chain of the data folder's audit trail holds (ScanAuditTrail;
// the whole trail, whatever the range). --against compares with the seals the broker received
// (an archive's seals.jsonl). The language is the settings file's. Exit 0 when nothing is
// altered or missing and both chains hold (a folder without an audit trail passes), 1
// otherwise, 2 for a usage error.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <string>

#include "cli/cli.h"
#include "core/app_paths.h"
#include "core/folders.h"
#include "core/settings.h"
#include "core/texts.h"
#include "record/audit_trail.h"
#include "record/seal_verify.h"

namespace qelvo::cli {
namespace {

// A path left empty means its option was not given. One that was given is stored as an absolute
// path, so it never ends up empty. An unset from or to leaves that side of the range open.
struct VerifyOptions {
  QString dataFolder;
  QString settingsFile;
  QString against;
  std::optional<RangeMinute> from;
  std::optional<RangeMinute> to;
  bool json = false;
};

// Reports a bad argument through UsageError itself and returns nullopt, so Run only has to turn
// that into exit code 2. When an option is repeated the last value wins. Both ends of the range
// are optional here, and their order is checked later by Run.
std::optional<VerifyOptions> ParseVerifyArgs(const Args& args) {
  VerifyOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--json") {
      o.json = true;
      continue;
    }
    if (a != "--data" && a != "--settings" && a != "--from" && a != "--to" && a != "--against") {
      UsageError(IsOption(a) ? "verify: unknown option " + a : "verify: unexpected argument " + a);
      return std::nullopt;
    }
    if (i + 1 == args.size()) {
      UsageError("verify: " + a + " needs a value");
      return std::nullopt;
    }
    const std::string& value = args[++i];
    // Made absolute for any value, minutes included, but only the three path options use it; the
    // minutes are parsed from the raw value below.
    const QString path = QDir(QString::fromLocal8Bit(value.c_str())).absolutePath();
    if (a == "--data") {
      o.dataFolder = path;
    } else if (a == "--settings") {
      o.settingsFile = path;
    } else if (a == "--against") {
      o.against = path;
    } else {
      std::optional<RangeMinute>& minute = a == "--from" ? o.from : o.to;
      minute = ParseRangeMinute(value);
      if (!minute) {
        UsageError("verify: " + a + R"( wants "YYYY-MM-DD hh:mm", not ")" + value + '"');
        return std::nullopt;
      }
    }
  }
  return o;
}

// The caller picks the second because a RangeMinute has none: Run passes 0 for the start and 59
// for the end. With 10:05 given for both, the range runs from 10:05:00 to 10:05:59 instead of
// being a single instant.
QDateTime DateTimeOf(const RangeMinute& m, int second) {
  return QDateTime(m.date, QTime(m.hour, m.minute, second));
}

// The words of the --json output. They stay the same in both languages, unlike StateText, since
// programs read them. The switch has no default, so a compiler can warn when a new state is not
// handled; kUnsealed leaves it for the final return.
const char* StateWord(SealState state) {
  switch (state) {
    case SealState::kIntact:
      return "intact";
    case SealState::kOpen:
      return "open";
    case SealState::kAltered:
      return "altered";
    case SealState::kMissing:
      return "missing";
    case SealState::kUnsealed:
      break;
  }
  return "unsealed";
}

// Only asked for an altered file, where JsonResult writes the word under "altered". A cause of
// kNone gives an empty word.
const char* HowWord(AlteredHow how) {
  switch (how) {
    case AlteredHow::kRecordDiffers:
      return "record_differs";
    case AlteredHow::kRecordsMissing:
      return "records_missing";
    case AlteredHow::kHeaderChanged:
      return "header_changed";
    case AlteredHow::kLedgerBroken:
      return "ledger_broken";
    case AlteredHow::kNotInLedger:
      return "not_in_ledger";
    case AlteredHow::kNone:
      break;
  }
  return "";
}

QString StateText(SealState state, bool korean) {
  switch (state) {
    case SealState::kIntact:
      return Pick(texts::kSealIntact, korean);
    case SealState::kOpen:
      return Pick(texts::kSealOpen, korean);
    case SealState::kAltered:
      return Pick(texts::kSealAltered, korean);
    case SealState::kMissing:
      return Pick(texts::kSealMissing, korean);
    case SealState::kUnsealed:
      break;
  }
  return Pick(texts::kSealUnsealed, korean);
}

// The explanation after the state on a file's line. The first switch answers for the states other
// than kAltered, which goes on to the second switch, where the cause picks the text. An empty
// result is allowed, as for a missing file with no sealed records, and Run then leaves out the
// column.
QString Detail(const HourFileCheck& f, bool korean) {
  switch (f.state) {
    case SealState::kIntact:
      return Pick(texts::kSealRecordsDetail, korean).arg(f.records);
    case SealState::kOpen:
      return Pick(texts::kSealOpenDetail, korean).arg(f.sealed).arg(f.unsealedRecords);
    case SealState::kMissing:
      return f.sealed > 0 ? Pick(texts::kSealMissingDetail, korean).arg(f.sealed) : QString();
    case SealState::kUnsealed:
      return Pick(texts::kSealRecordsDetail, korean).arg(f.records);
    case SealState::kAltered:
      break;
  }
  const QString time = QString::fromStdString(f.sealTime);
  switch (f.how) {
    case AlteredHow::kRecordDiffers:
      // Equal ends name a single record: 61 and 61 give the text for one record, 61 and 120 the
      // text for a span.
      return f.differsFrom == f.differsTo
                 ? Pick(texts::kSealRecordDiffersDetail, korean).arg(f.differsFrom)
                 : Pick(texts::kSealDiffersDetail, korean).arg(f.differsFrom).arg(f.differsTo);
    case AlteredHow::kRecordsMissing:
      return Pick(texts::kSealRecordsMissingDetail, korean).arg(f.sealed).arg(f.missingRecords);
    case AlteredHow::kHeaderChanged:
      return Pick(texts::kSealHeaderDetail, korean);
    case AlteredHow::kLedgerBroken:
      return Pick(texts::kSealLedgerBrokenDetail, korean).arg(time);
    case AlteredHow::kNotInLedger:
      return Pick(texts::kSealNotInLedgerDetail, korean).arg(time);
    case AlteredHow::kNone:
      break;
  }
  return {};
}

// The audit trail's state in --json: "none", "holds", "broken" or "unreadable".
const char* AuditWord(const AuditTrailCheck& a) {
  // Tested before intact, so that a folder without a trail is told apart from one whose chain
  // holds. AuditTrailLine keeps the same order.
  if (!a.exists) {
    return "none";
  }
  if (a.intact) {
    return "holds";
  }
  // A positive firstBroken is the place where the chain breaks. Without one there is no line to
  // point at, and the trail counts as unreadable.
  return a.firstBroken > 0 ? "broken" : "unreadable";
}

QString AuditTrailLine(const AuditTrailCheck& a, bool korean) {
  if (!a.exists) {
    return Pick(texts::kVerifyAuditNone, korean);
  }
  if (a.intact) {
    return Pick(texts::kVerifyAuditHolds, korean).arg(a.lineCount);
  }
  if (a.firstBroken > 0) {
    return Pick(texts::kVerifyAuditBroken, korean)
        .arg(a.firstBroken)
        .arg(AuditBreakText(a, korean));
  }
  // Both texts go in with one call of arg, so a percent sign and digit in the path are not taken
  // for the next place marker.
  return Pick(texts::kVerifyAuditUnreadable, korean).arg(a.path, a.problem);
}

std::string JsonResult(const VerifyResult& r, const AuditTrailCheck& a) {
  std::string out = "{\"files\":[";
  for (const HourFileCheck& f : r.files) {
    // The first element is known by its address, which works only because the loop takes
    // references; a copy would never match and the list would open with a comma.
    out += &f == &r.files.front() ? "{" : ",{";
    out += R"("file":")" + f.file + R"(","state":")" + StateWord(f.state) + '"';
    out += ",\"records\":" + std::to_string(f.records);
    out += ",\"sealed\":" + std::to_string(f.sealed);
    if (f.state == SealState::kOpen) {
      out += ",\"unsealed_records\":" + std::to_string(f.unsealedRecords);
    }
    // The cause decides the further keys: the span for differing records, the count for missing
    // ones, and otherwise the seal's time if there is one.
    if (f.state == SealState::kAltered) {
      out += R"(,"altered":")" + std::string(HowWord(f.how)) + '"';
      if (f.how == AlteredHow::kRecordDiffers) {
        out += ",\"differs_from\":" + std::to_string(f.differsFrom) +
               ",\"differs_to\":" + std::to_string(f.differsTo);
      } else if (f.how == AlteredHow::kRecordsMissing) {
        out += ",\"missing_records\":" + std::to_string(f.missingRecords);
      } else if (!f.sealTime.empty()) {
        out += R"(,"seal_time":")" + f.sealTime + '"';
      }
    }
    out += '}';
  }
  // "none" needs both no seals and no breaks, so a break found without a single counted seal is
  // not passed over as a folder without ledgers.
  out += std::string("],\"seals\":") + std::to_string(r.seals) + ",\"chain\":\"" +
         (r.seals == 0 && r.breaks.empty() ? "none"
          : r.ChainHolds()                 ? "holds"
                                           : "broken") +
         "\",\"chain_breaks\":[";
  for (const ChainBreak& b : r.breaks) {
    out += &b == &r.breaks.front() ? "{" : ",{";
    out += R"("ledger":")" + b.ledger + R"(","line":)" + std::to_string(b.line) + R"(,"file":")" +
           b.file + "\"}";
  }
  out += "],\"published_seals\":" + std::to_string(r.publishedSeals);
  out += std::string(",\"audit_trail\":{\"state\":\"") + AuditWord(a) +
         "\",\"lines\":" + std::to_string(a.lineCount);
  if (a.firstBroken > 0) {
    out += ",\"first_broken\":" + std::to_string(a.firstBroken);
  }
  // The same condition as passed in Run, which sets the exit code. Change both together, or the
  // output and the exit code will disagree.
  out += std::string("},\"passed\":") + (r.Passed() && a.intact ? "true" : "false") + "}\n";
  return out;
}

// Exit code 2 covers bad arguments, a data folder that is not a directory and an --against file
// that cannot be opened. Once the checks have run, the code is 0 or 1.
int Run(const Args& args) {
  const std::optional<VerifyOptions> o = ParseVerifyArgs(args);
  if (!o) {
    return 2;
  }
  VerifyRange range;
  if (o->from) {
    range.from = DateTimeOf(*o->from, 0);
  }
  if (o->to) {
    range.to = DateTimeOf(*o->to, 59);
  }
  if (range.from && range.to && *range.from > *range.to) {
    return UsageError("verify: --from is after --to");
  }
  const QString settingsFile = SettingsFileOf(o->settingsFile);
  SettingsRecords records;
  std::size_t settingsBytes = kSettingsFileSize;
  // Loaded even when --data is given, since the language of the messages comes from the settings
  // too.
  LoadSettings(settingsFile, records, nullptr, &settingsBytes);
  const bool korean = records[0].English == 0;
  QString dataFolder = o->dataFolder;
  if (dataFolder.isEmpty()) {
    ReportShortSettingsFile(settingsFile, settingsBytes);
    dataFolder = MapStoredFolder(GetText(records[0].DataFolder));
  }

  // Checked before verifying, so that a mistyped folder ends with 2 and is not mistaken for a
  // result of the check.
  if (!QFileInfo(dataFolder).isDir()) {
    Err(QStringLiteral("qelvo-cli: verify: ") + Pick(texts::kSealNoDataFolder, korean) +
        dataFolder + QLatin1Char('\n'));
    return 2;
  }

  // Stays unset without --against. VerifyDataFolder then gets a null pointer, and the text output
  // leaves out the line on published seals.
  std::optional<std::vector<Seal>> published;
  if (!o->against.isEmpty()) {
    QFile file(o->against);
    if (!file.open(QIODevice::ReadOnly)) {
      Err(QStringLiteral("qelvo-cli: verify: ") +
          Pick(texts::kSealAgainstUnreadable, korean).arg(o->against) + QLatin1Char('\n'));
      return 2;
    }
    const QByteArray bytes = file.readAll();
    int bad = 0;
    published = ParseSealsJsonl(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &bad);
    // Unusable lines are counted and reported on the error output, but they do not stop the
    // comparison or change the exit code by themselves.
    if (bad > 0) {
      Err(QStringLiteral("qelvo-cli: verify: ") +
          Pick(texts::kSealAgainstBadLines, korean).arg(bad).arg(o->against) + QLatin1Char('\n'));
    }
  }

  const VerifyResult result =
      VerifyDataFolder(dataFolder, range, published ? &*published : nullptr);
  // Only the result of the scan is wanted, so the callback for the lines does nothing. The range
  // is not passed on.
  const AuditTrailCheck audit = ScanAuditTrail(dataFolder, [](const AuditLine&) {});
  const bool passed = result.Passed() && audit.intact;
  if (o->json) {
    const std::string out = JsonResult(result, audit);
    Out(QString::fromStdString(out));
    return passed ? 0 : 1;
  }
  // A note on the error output only; the chain and the audit trail are still reported and decide
  // the exit code with the rest.
  if (result.files.empty()) {
    Err(QStringLiteral("qelvo-cli: verify: ") + Pick(texts::kSealNoFiles, korean) + dataFolder +
        QLatin1Char('\n'));
  }
  // Taken over the five states, not just those found, so the column keeps its width from run to
  // run in a language.
  int stateWidth = 0;
  for (const SealState s : {SealState::kIntact, SealState::kOpen, SealState::kAltered,
                            SealState::kMissing, SealState::kUnsealed}) {
    stateWidth = std::max(stateWidth, static_cast<int>(StateText(s, korean).size()));
  }
  QString text;
  for (const HourFileCheck& f : result.files) {
    const QString detail = Detail(f, korean);
    // The state is padded only when a detail follows, which keeps spaces off the line's end. At a
    // width of 8, a state of four characters gets four spaces before a detail and none without
    // one.
    QString line = QString::fromStdString(f.file) + QStringLiteral("  ") +
                   StateText(f.state, korean).leftJustified(detail.isEmpty() ? 0 : stateWidth);
    if (!detail.isEmpty()) {
      line += QStringLiteral("  ") + detail;
    }
    text += line + QLatin1Char('\n');
  }
  // The same three cases as "chain" in JsonResult, with the breaks listed one to a line.
  if (result.seals == 0 && result.breaks.empty()) {
    text += Pick(texts::kSealNoLedger, korean) + QLatin1Char('\n');
  } else if (result.ChainHolds()) {
    text += Pick(texts::kSealChainHolds, korean).arg(result.seals) + QLatin1Char('\n');
  } else {
    text += Pick(texts::kSealChainBroken, korean) + QLatin1Char('\n');
    for (const ChainBreak& b : result.breaks) {
      text += Pick(texts::kSealChainBreakAt, korean)
                  .arg(b.line)
                  .arg(QString::fromStdString(b.ledger), QString::fromStdString(b.file)) +
              QLatin1Char('\n');
    }
  }
  if (published) {
    text +=
        Pick(texts::kSealPublishedCompared, korean).arg(result.publishedSeals) + QLatin1Char('\n');
  }
  text += AuditTrailLine(audit, korean) + QLatin1Char('\n');
  Out(text);
  return passed ? 0 : 1;
}

}  // namespace

// The usage text is printed after the command's name in the usage list, so keep it in step with
// the options ParseVerifyArgs accepts.
QELVO_CLI_COMMAND("verify",
                  "[--data DIR] [--settings FILE] [--from \"YYYY-MM-DD hh:mm\"] "
                  "[--to \"YYYY-MM-DD hh:mm\"] [--against FILE] [--json]",
                  Run);

}  // namespace qelvo::cli
