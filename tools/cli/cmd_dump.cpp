// qelvo-cli dump [--csv [--channels] [--unit TEXT] | --xlsx FILE [--unit TEXT]]
//                (FILE.TLG... | [--data DIR] --from "YYYY-MM-DD hh:mm" --to "YYYY-MM-DD hh:mm"):
// the titles and records of hour log files.
//
// The records are those of the files named, or of a range of the data folder as the window
// takes it (the hour files of the range and the one before it, both minutes whole; without
// --data the folder of the window's settings file). The plain form prints, per file, its
// header titles and one line per whole record (channels 3 to 6 too in a six-channel record).
// With --csv the records form one RFC 4180 table (CR LF line ends) with a header row, for
// spreadsheets and scripts: every stored field (channels 3 to 6 of a range of six-channel
// records too, an empty cell for no reading), or with --channels the table the window's CSV
// export writes (byte order mark, the range's channel titles with the unit, "°C" unless
// --unit names another, empty cells for no reading). --xlsx writes that table as a workbook
// (record/workbook) into FILE instead. The window's exports and these come from the same writers
// (RangeExport into a CsvTable or a WorkbookTable). A range's --csv table ends with a comment line,
// and its workbook has a sheet "Source": the SHA-256 of its records (the digest the report of the
// range prints) and how its hour files stand against their seals (record_csv.h). A torn last
// record is skipped with a warning.
#include <QCoreApplication>
#include <QDir>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/history/history_range.h"
#include "cli/cli.h"
#include "cli/output_check.h"
#include "core/app_paths.h"
#include "core/folders.h"
#include "core/settings.h"
#include "record/hour_file_stream.h"
#include "record/record_csv.h"
#include "record/record_table.h"
#include "record/workbook/workbook_table.h"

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
void AppendTitle(std::string& out, const char* name, const TextField<N>& field) {
  out += name;
  out += '=';
  out += (TitleText(TextBytes(field)) + QLatin1Char('\n')).toStdString();
}

void AppendTitles(std::string& out, const LogHeader& h) {
  AppendTitle(out, "JobTitle", h.JobTitle);
  AppendTitle(out, "ChartTitle", h.ChartTitle);
  AppendTitle(out, "XAxisTitle", h.XAxisTitle);
  AppendTitle(out, "YAxisTitle", h.YAxisTitle);
  for (int ch = 0; ch < kChannelCount; ++ch) {
    AppendTitle(out, QStringLiteral("ChannelTitle[%1]").arg(ch).toUtf8().constData(),
                h.ChannelTitle[static_cast<std::size_t>(ch)]);
  }
}

bool WriteStdout(std::string_view bytes, QString& /*error*/) {
  WriteOut(bytes.data(), bytes.size());  // a failure ends the command (output_check.h)
  return true;
}

// The files' messages on standard error; `ok` false once a file could not be read.
class DumpNotes : public HourFileNotes {
 public:
  void Opened(const QString& path, const std::optional<LogHeader>& header) override {
    FinishOutput(0);  // a reader that has gone ends the command here, not after every file
    if (!header) {
      Err(QStringLiteral("qelvo-cli: dump: ") + path +
          QStringLiteral(": shorter than its 501-byte header, no records\n"));
    }
  }
  void Unreadable(const QString& path, const QString& reason) override {
    Err(QStringLiteral("qelvo-cli: dump: cannot read ") + path + QStringLiteral(": ") + reason +
        QLatin1Char('\n'));
    ok = false;
  }
  void Torn(const QString& path, std::int64_t bytes) override {
    Err(QStringLiteral("qelvo-cli: dump: ") + path +
        QStringLiteral(": skipped a torn last record of ") + QString::number(bytes) +
        QStringLiteral(" bytes\n"));
  }

  bool ok = true;
};

// The plain form: per file "== path", its titles, the names of its columns and a line per
// record, written through one buffer flushed in large pieces. A six-channel record's line
// goes on with channels 3 to 6 ("-" for no reading); the names are those of the file's
// first record.
class PlainDump final : public RecordTable, public DumpNotes {
 public:
  void Opened(const QString& path, const std::optional<LogHeader>& header) override {
    WritePendingColumns(false);
    Flush();
    out_ = ("== " + path + QLatin1Char('\n')).toStdString();
    if (header) {
      AppendTitles(out_, *header);
      columnsPending_ = true;
    }
    Flush();
    DumpNotes::Opened(path, header);
  }
  void Head(const CsvChannelHead& /*head*/) override {}
  void Add(std::span<const LogRecord> records) override {
    for (const LogRecord& record : records) {
      WritePendingColumns(record.HasSixChannels());
      std::array<char, CsvRowWriter::kRowMax + 1> line;
      writer_.SetChannels(record.HasSixChannels() ? kStoredChannelCount : 2);
      char* end = writer_.WriteStoredFields(line.data(), record, ' ');
      end = writer_.WriteStoredChannels(end, record, ' ', "-");
      *end++ = '\n';
      out_.append(line.data(), end);
      if (out_.size() >= kFlushSize) {
        Flush();
      }
    }
  }
  bool Finish() override {
    WritePendingColumns(false);
    Flush();
    return true;
  }
  QString Error() const override { return {}; }

 private:
  static constexpr std::size_t kFlushSize = 1 << 20;
  // The names of the columns of a file whose header is written, before its first line.
  void WritePendingColumns(bool sixChannels) {
    if (columnsPending_) {
      out_ += "time high_limit channel1 channel2 reference";
      out_ += sixChannels ? " channel3 channel4 channel5 channel6\n" : "\n";
      columnsPending_ = false;
    }
  }
  void Flush() {
    WriteOut(out_.data(), out_.size());
    out_.clear();
  }
  CsvRowWriter writer_;  // keeps the text of the minute before
  std::string out_;
  bool columnsPending_ = false;
};

struct DumpOptions {
  bool csv = false;
  bool channels = false;
  std::optional<QString> unit;
  std::optional<QString> workbook;
  QString dataFolder;
  std::optional<RangeMinute> from;
  std::optional<RangeMinute> to;
  QStringList files;
};

std::optional<DumpOptions> ParseDumpArgs(const Args& args) {
  DumpOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--csv") {
      o.csv = true;
      continue;
    }
    if (arg == "--channels") {
      o.channels = true;
      continue;
    }
    if (arg != "--unit" && arg != "--xlsx" && arg != "--data" && arg != "--from" && arg != "--to") {
      if (IsOption(arg)) {
        UsageError("dump: unknown option " + arg);
        return std::nullopt;
      }
      o.files.push_back(QString::fromLocal8Bit(arg.c_str()));
      continue;
    }
    if (i + 1 == args.size()) {
      UsageError("dump: " + arg + (arg == "--unit" ? " needs a text" : " needs a value"));
      return std::nullopt;
    }
    const std::string& value = args[++i];
    if (arg == "--unit") {
      o.unit = QString::fromLocal8Bit(value.c_str());
    } else if (arg == "--xlsx") {
      o.workbook = QString::fromLocal8Bit(value.c_str());
    } else if (arg == "--data") {
      o.dataFolder = QDir(QString::fromLocal8Bit(value.c_str())).absolutePath();
    } else {
      std::optional<RangeMinute>& minute = arg == "--from" ? o.from : o.to;
      minute = ParseRangeMinute(value);
      if (!minute) {
        UsageError("dump: " + arg + R"( wants "YYYY-MM-DD hh:mm", not ")" + value + '"');
        return std::nullopt;
      }
    }
  }
  const bool range = o.from || o.to;
  if (o.files.isEmpty() && !range) {
    UsageError("dump: give one or more hour log files, or a range with --from and --to");
    return std::nullopt;
  }
  if (range && !o.files.isEmpty()) {
    UsageError("dump: give hour log files or a range, not both");
    return std::nullopt;
  }
  if (range && (!o.from || !o.to)) {
    UsageError("dump: give the range with --from and --to");
    return std::nullopt;
  }
  if (!o.dataFolder.isEmpty() && !range) {
    UsageError("dump: --data belongs to a range (--from and --to)");
    return std::nullopt;
  }
  if (o.csv && o.workbook) {
    UsageError("dump: --csv writes standard output, --xlsx a file: give one");
    return std::nullopt;
  }
  if (o.channels && !o.csv) {
    UsageError("dump: --channels and --unit belong to --csv");
    return std::nullopt;
  }
  if (o.unit && !o.channels && !o.workbook) {
    UsageError(o.csv ? "dump: --unit belongs to --channels"
                     : "dump: --channels and --unit belong to --csv");
    return std::nullopt;
  }
  return o;
}

// The data folder of the window's settings file (its default without one).
QString WindowDataFolder() {
  SettingsRecords records;
  LoadSettings(SettingsFileOf(QString()), records);
  return MapStoredFolder(GetText(records[0].DataFolder));
}

int Run(const Args& args) {
  const std::optional<DumpOptions> o = ParseDumpArgs(args);
  if (!o) {
    return 2;
  }
  HistoryFiles files{o->files, 0};
  std::optional<RecordWindow> window;
  QString folder;
  if (o->from) {
    const HistoryRange range{o->from->date, o->from->hour, o->from->minute,
                             o->to->date,   o->to->hour,   o->to->minute};
    window = RecordWindowOf(range);
    if (window->from > window->to) {
      return UsageError("dump: --from is after --to");
    }
    folder = o->dataFolder.isEmpty() ? WindowDataFolder() : o->dataFolder;
    files = CollectHourFiles(folder, range);
    if (files.paths.isEmpty()) {
      Err(QStringLiteral("qelvo-cli: dump: no hour file in the range in ") + folder +
          QLatin1Char('\n'));
    }
  }
  const QString unit = o->unit.value_or(QStringLiteral("°C"));
  const auto run = [&](RecordTable& table, DumpNotes& notes, bool source = true) {
    RangeExport exporter(files.paths, files.titleIndex, window, unit, table, &notes);
    while (exporter.Step(8192)) {
    }
    if (window && source) {
      // A range's table ends with the digest of its records and how its hour files stand.
      table.Source(CheckRangeSource(folder, *window, files.paths));
    }
    return table.Finish();
  };
  if (o->workbook) {
    WorkbookTable table(*o->workbook);
    DumpNotes notes;
    if (!run(table, notes)) {
      Err(QStringLiteral("qelvo-cli: dump: cannot write ") + *o->workbook + QStringLiteral(": ") +
          table.Error() + QLatin1Char('\n'));
      return 1;
    }
    return notes.ok ? 0 : 1;
  }
  if (o->csv) {
    CsvTable table(o->channels ? CsvLayout::kChannels : CsvLayout::kStoredFields, WriteStdout);
    DumpNotes notes;
    run(table, notes);
    return FinishOutput(notes.ok ? 0 : 1);
  }
  PlainDump plain;
  run(plain, plain, false);
  return FinishOutput(plain.ok ? 0 : 1);
}

QELVO_CLI_COMMAND("dump",
                  "[--csv [--channels] [--unit TEXT] | --xlsx FILE [--unit TEXT]] "
                  "(FILE.TLG... | [--data DIR] --from \"YYYY-MM-DD hh:mm\" --to \"YYYY-MM-DD "
                  "hh:mm\")",
                  Run);

}  // namespace
}  // namespace qelvo::cli
