// qelvo-cli convert [--settings FILE] [--tref TEXT] [--smoothing on|off]: converts the
// acquisition lines on standard input as the consecutive samples of one recording, with
// record 0 of the settings file (the defaults without one). One output line per sample:
// the seven values by "%.6f", then the seven statuses, tab-separated.
#include <QFile>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "cli/cli.h"
#include "cli/output_check.h"
#include "convert/conversion.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "core/texts.h"

namespace qelvo::cli {
namespace {

// Each line read from standard input goes through ConvertLatestLine with a single ConversionState
// that lives for the whole run, and comes out as one row on standard output. Options left unset
// stay empty, so Run can tell "not given" from a given value and fall back to record 0 for
// smoothing. Messages about a sample go to standard error, which keeps the rows free of other
// text.
struct Options {
  std::optional<std::string> settingsPath;
  std::optional<std::string> tref;
  std::optional<bool> smoothing;
};

// Parses the options; returns an exit code when they are wrong.
std::optional<int> ParseOptions(const Args& args, Options& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg != "--settings" && arg != "--tref" && arg != "--smoothing") {
      return UsageError("convert: unknown argument \"" + arg + "\"");
    }
    if (i + 1 >= args.size()) {
      return UsageError("convert: " + arg + " needs a value");
    }
    // The next argument is the value whatever it looks like, so "--tref -5" works.
    const std::string& value = args[++i];
    if (arg == "--settings") {
      options.settingsPath = value;
    } else if (arg == "--tref") {
      options.tref = value;  // any text: a text that is not a number is reported per sample
    } else if (value == "on" || value == "off") {
      options.smoothing = value == "on";
    } else {
      return UsageError("convert: --smoothing takes on or off, not \"" + value + "\"");
    }
  }
  return std::nullopt;
}

// An empty result means go on; a value is the exit code to return. Defaults apply only when no
// file was named: a named file that is missing or cannot be opened ends the command.
std::optional<int> LoadRecords(const Options& options, SettingsRecords& records) {
  if (!options.settingsPath) {
    ApplyDefaults(records);
    return std::nullopt;
  }
  const std::string& path = *options.settingsPath;
  QFile file(QString::fromLocal8Bit(path.c_str()));
  if (!file.exists()) {
    return UsageError("convert: no such settings file: " + path);
  }
  if (!file.open(QIODevice::ReadOnly)) {
    return UsageError("convert: cannot read " + path + ": " + file.errorString().toStdString());
  }
  // Bytes beyond kSettingsFileSize are not read. A shorter file is reported and then still loaded.
  const QByteArray bytes = file.read(static_cast<qint64>(kSettingsFileSize));
  ReportShortSettingsFile(file.fileName(), static_cast<std::size_t>(bytes.size()));
  LoadSettingsBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    records);
  return std::nullopt;
}

// Every value brings its own trailing tab, which also separates the last value from the first
// status; only the last status ends the row. A value of 1.5 is written as "1.500000" and a tab.
std::string SampleLine(const ConversionResult& out) {
  std::string text;
  for (double v : out.ChannelValues) {
    text += FormatC("%.6f\t", v);
  }
  for (std::size_t i = 0; i < out.ChannelStatus.size(); ++i) {
    text += std::to_string(out.ChannelStatus[i]);
    text += i + 1 < out.ChannelStatus.size() ? '\t' : '\n';
  }
  return text;
}

int Run(const Args& args) {
  Options options;
  if (const auto exit = ParseOptions(args, options)) {
    return *exit;
  }
  SettingsRecords records;
  if (const auto exit = LoadRecords(options, records)) {
    return *exit;
  }
  const LoggerSettings& record0 = records[0];

  // Created once, outside the loop, because the lines count as consecutive samples of one
  // recording; a new state per line would make each one a first sample.
  ConversionState state(SetupAtStartup(record0));
  ConversionInputs inputs;
  // An empty --tref text still counts as an override, which is why the flag is kept apart from the
  // text. trefText is only a view into options.tref, so options must stay alive and unchanged
  // while the loop runs.
  inputs.trefOverride = options.tref.has_value();
  inputs.trefText = options.tref ? std::string_view(*options.tref) : std::string_view();
  inputs.smoothing = options.smoothing.value_or(record0.Smoothing != 0);

  const QString trefMessage = Pick(texts::kTrefNotANumber, false);
  std::string line;
  // Samples are numbered from 0, and an empty line is a sample too.
  for (int sample = 0; std::getline(std::cin, line); ++sample) {
    inputs.sampleCount = sample;
    const ConversionResult out = ConvertLatestLine(line, record0, inputs, state);
    const std::string text = SampleLine(out);
    WriteOut(text.data(), text.size());
    // The row has already been written, so a short line still yields its output row and later rows
    // stay aligned with the input lines.
    if (out.fieldsRead < kChannelCount) {
      Err(QStringLiteral("sample %1: %2 of 7 fields read\n").arg(sample).arg(out.fieldsRead));
    }
    if (out.trefNotANumber) {
      Err(QStringLiteral("sample %1: %2\n").arg(sample).arg(trefMessage));
    }
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace

QELVO_CLI_COMMAND("convert", "[--settings FILE] [--tref TEXT] [--smoothing on|off]", Run);

}  // namespace qelvo::cli
