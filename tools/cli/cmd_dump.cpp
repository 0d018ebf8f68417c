// qelvo-cli dump [--csv [--channels] [--unit TEXT]] FILE.TLG...: the titles and records of
// hour log files.
//
// The plain form prints, per file, its header titles and one line per whole record. With
// --csv all the files' records form one RFC 4180 table (CR LF line ends) with a header
// row, for spreadsheets and scripts: every stored field, or with --channels the table the
// window's CSV export writes (byte order mark, the first file's channel titles with the
// unit, "°C" unless --unit names another, empty cells for no reading). A torn last record
// is skipped with a warning.
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/output_check.h"
#include "core/settings.h"
#include "record/log_reader.h"
#include "record/record_csv.h"

namespace qelvo::cli {
namespace {

// Decoded title, control characters escaped C-style so each title stays on its line.
QString TitleText(std::string_view bytes) {
  QString out;
  for (const QChar c : FromCp949(bytes)) {
    const char16_t u = c.unicode();
    if (u == '\\') {
      out += QStringLiteral("\\\\");
    } else if (u < 0x20 || u == 0x7F) {
      out += QString::asprintf("\\x%02x", static_cast<unsigned>(u));
    } else {
      out += c;
    }
  }
  return out;
}

template <std::size_t N>
void PrintTitle(const char* name, const TextField<N>& field) {
  Out(QLatin1String(name) + QLatin1Char('=') + TitleText(TextBytes(field)) + QLatin1Char('\n'));
}

void PrintTitles(const LogHeader& h) {
  PrintTitle("JobTitle", h.JobTitle);
  PrintTitle("ChartTitle", h.ChartTitle);
  PrintTitle("XAxisTitle", h.XAxisTitle);
  PrintTitle("YAxisTitle", h.YAxisTitle);
  for (int ch = 0; ch < kChannelCount; ++ch) {
    PrintTitle(QStringLiteral("ChannelTitle[%1]").arg(ch).toUtf8().constData(),
               h.ChannelTitle[static_cast<std::size_t>(ch)]);
  }
}

void Write(const std::string& text) { WriteOut(text.data(), text.size()); }

// How the records are written: plain lines, or a CSV table in one of its layouts.
struct DumpForm {
  bool csv = false;
  CsvLayout layout = CsvLayout::kStoredFields;
  QString unit = QStringLiteral("°C");
  bool headWritten = false;  // the CSV table's header, written once before the first row
  CsvRowWriter writer;       // one for all the files: the rows of one table
};

// Writes the records, read in blocks, into one large buffer written whenever it fills.
void WriteRecords(LogFileReader& reader, DumpForm& form) {
  constexpr std::size_t kRecordsPerRead = 4096;
  constexpr std::size_t kBufferSize = std::size_t{1} << 20;
  std::vector<LogRecord> records;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  char* const begin = buffer.get();
  char* const full = begin + kBufferSize - CsvRowWriter::kRowMax;
  char* at = begin;
  while (reader.NextRecords(records, kRecordsPerRead) > 0) {
    for (const LogRecord& record : records) {
      if (at > full) {
        WriteOut(begin, static_cast<std::size_t>(at - begin));
        at = begin;
      }
      if (form.csv) {
        at = form.writer.WriteRow(at, form.layout, record);
      } else {
        at = form.writer.WriteStoredFields(at, record, ' ');
        *at++ = '\n';
      }
    }
    records.clear();
  }
  WriteOut(begin, static_cast<std::size_t>(at - begin));
}

// Why `path` is not a file that dump can read ("" when it is one). A FIFO or a device would
// block the read or never end, so only regular files are read.
QString NotAFileReason(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) {
    return QStringLiteral("a folder");
  }
  if (info.exists() && !info.isFile()) {
    return QStringLiteral("not a regular file");
  }
  return {};
}

// Dumps one file; false when it cannot be read. File names go into messages as they are,
// never as a pattern.
bool Dump(const std::string& name, DumpForm& form) {
  const bool csv = form.csv;
  LogFileReader reader;
  const QString path = QString::fromLocal8Bit(name.c_str());
  const QString notAFile = NotAFileReason(path);
  if (!notAFile.isEmpty() || !reader.Open(path)) {
    Err(QStringLiteral("qelvo-cli: dump: cannot read ") + path + QStringLiteral(": ") +
        (notAFile.isEmpty() ? reader.ErrorString() : notAFile) + QLatin1Char('\n'));
    return false;
  }
  if (!csv) {
    Out(QStringLiteral("== ") + path + QLatin1Char('\n'));
  }
  if (!reader.Header()) {
    Err(QStringLiteral("qelvo-cli: dump: ") + path +
        QStringLiteral(": shorter than its 501-byte header, no records\n"));
    return true;
  }
  if (!csv) {
    PrintTitles(*reader.Header());
    Write("time high_limit channel1 channel2 reference\n");
  } else if (!form.headWritten) {
    const LogHeader& header = *reader.Header();
    Write(CsvHead(form.layout, {FromCp949(TextBytes(header.ChannelTitle[1])),
                                FromCp949(TextBytes(header.ChannelTitle[2])), form.unit}));
    form.headWritten = true;
  }
  WriteRecords(reader, form);
  if (const std::int64_t torn = reader.TornBytes(); torn > 0) {
    Err(QStringLiteral("qelvo-cli: dump: ") + path +
        QStringLiteral(": skipped a torn last record of ") + QString::number(torn) +
        QStringLiteral(" bytes\n"));
  }
  return true;
}

int Run(const Args& args) {
  DumpForm form;
  bool channels = false;
  std::optional<std::string> unit;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--csv") {
      form.csv = true;
    } else if (arg == "--channels") {
      channels = true;
    } else if (arg == "--unit") {
      if (i + 1 == args.size()) {
        return UsageError("dump: --unit needs a text");
      }
      unit = args[++i];
    } else if (IsOption(arg)) {
      return UsageError("dump: unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    return UsageError("dump: give one or more hour log files");
  }
  if ((channels || unit) && !form.csv) {
    return UsageError("dump: --channels and --unit belong to --csv");
  }
  if (unit && !channels) {
    return UsageError("dump: --unit belongs to --channels");
  }
  if (channels) {
    form.layout = CsvLayout::kChannels;
  }
  if (unit) {
    form.unit = QString::fromLocal8Bit(unit->c_str());
  }
  if (form.layout == CsvLayout::kStoredFields && form.csv) {
    Write(CsvHead(form.layout));  // the header also when no file can be read
    form.headWritten = true;
  }
  bool ok = true;
  for (const std::string& file : files) {
    ok = Dump(file, form) && ok;
    FinishOutput(0);  // a reader that has gone ends the command here, not after every file
  }
  return ok ? 0 : 1;
}

QELVO_CLI_COMMAND("dump", "[--csv [--channels] [--unit TEXT]] FILE.TLG...", Run);

}  // namespace
}  // namespace qelvo::cli
