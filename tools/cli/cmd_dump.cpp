// qelvo-cli dump [--csv] FILE.TLG...: the titles and records of hour log files.
//
// The plain form prints, per file, its header titles and one line per whole record. With
// --csv all the files' records form one RFC 4180 table (CR LF line ends) with a header
// row, for spreadsheets and scripts. A torn last record is skipped with a warning.
#include <QFileInfo>

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/output_check.h"
#include "core/datetime.h"
#include "core/settings.h"
#include "record/log_reader.h"

namespace qelvo::cli {
namespace {

// Appends the shortest text that reads back to the same double.
void AppendShortest(std::string& out, double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
}

// The local date-time of a stored time stamp in ISO 8601 ("2024-01-31T14:21:00.000");
// a value that is no date-time of years 1 to 9999 as the number itself.
void AppendTime(std::string& out, double value) {
  if (const std::optional<CalendarTime> t = CalendarTimeOf(value)) {
    AppendIsoDateTime(out, *t);
  } else {
    AppendShortest(out, value);
  }
}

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

void AppendRecordLine(std::string& out, const LogRecord& r, char separator, const char* end) {
  AppendTime(out, r.Time);
  for (const double v : {r.HighAlarm, r.Channel1, r.Channel2, r.Reference}) {
    out += separator;
    AppendShortest(out, v);
  }
  out += end;
}

// Writes the records, read in blocks, through one buffer flushed in large pieces.
void WriteRecords(LogFileReader& reader, bool csv) {
  constexpr std::size_t kRecordsPerRead = 4096;
  constexpr std::size_t kFlushSize = 1 << 20;
  const char separator = csv ? ',' : ' ';
  const char* end = csv ? "\r\n" : "\n";
  std::vector<LogRecord> records;
  std::string out;
  out.reserve(kFlushSize + 4096);
  while (reader.NextRecords(records, kRecordsPerRead) > 0) {
    for (const LogRecord& record : records) {
      AppendRecordLine(out, record, separator, end);
      if (out.size() >= kFlushSize) {
        Write(out);
        out.clear();
      }
    }
    records.clear();
  }
  Write(out);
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
bool Dump(const std::string& name, bool csv) {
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
  }
  WriteRecords(reader, csv);
  if (const std::int64_t torn = reader.TornBytes(); torn > 0) {
    Err(QStringLiteral("qelvo-cli: dump: ") + path +
        QStringLiteral(": skipped a torn last record of ") + QString::number(torn) +
        QStringLiteral(" bytes\n"));
  }
  return true;
}

int Run(const Args& args) {
  bool csv = false;
  std::vector<std::string> files;
  for (const std::string& arg : args) {
    if (arg == "--csv") {
      csv = true;
    } else if (IsOption(arg)) {
      return UsageError("dump: unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    return UsageError("dump: give one or more hour log files");
  }
  if (csv) {
    Write("time,high_limit,channel1,channel2,reference\r\n");
  }
  bool ok = true;
  for (const std::string& file : files) {
    ok = Dump(file, csv) && ok;
    FinishOutput(0);  // a reader that has gone ends the command here, not after every file
  }
  return ok ? 0 : 1;
}

QELVO_CLI_COMMAND("dump", "[--csv] FILE.TLG...", Run);

}  // namespace
}  // namespace qelvo::cli
