// qelvo-cli stats [--data DIR] [--settings FILE] --from "YYYY-MM-DD hh:mm"
// --to "YYYY-MM-DD hh:mm" [--json]: the statistics of the channels a range of the stored hour
// files holds (StatisticsOfHourFiles: as Draw Chart reads the range, without its record
// limit): channels 1 and 2 of older two-channel files, channels 1 to 6 once a record of the
// range holds six. The titles are those of the range's first hour file. The settings file is
// FILE or the window's; without --data the data folder is the one in it. Output: an aligned
// table, or with --json one object {"from","to","records","channels":{"1":{...},...}} whose
// times are local ISO 8601 date-times; a value that does not exist (no reading in the range)
// is null, or "-" in the table. A range of six-channel records also gives each channel's
// limits (HighAlarm and LowAlarm of the settings' first record), its time at or past them
// and whether it is alarmed (the preferences beside the settings file); the table marks a
// channel that is not alarmed, so that its time at a limit is not read as an alarm's.
#include <QCoreApplication>
#include <QDir>

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analysis/history/hour_file_statistics.h"
#include "cli/cli.h"
#include "core/app_paths.h"
#include "core/datetime.h"
#include "core/figures.h"
#include "core/folders.h"
#include "core/number_text.h"
#include "core/preferences.h"
#include "core/settings.h"

namespace qelvo::cli {
namespace {

struct StatsOptions {
  QString dataFolder;
  QString settingsFile;
  std::optional<RangeMinute> from;
  std::optional<RangeMinute> to;
  bool json = false;
};

std::optional<StatsOptions> ParseStatsArgs(const Args& args, int& exitCode) {
  StatsOptions o;
  exitCode = 2;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--json") {
      o.json = true;
      continue;
    }
    if (a != "--data" && a != "--settings" && a != "--from" && a != "--to") {
      UsageError(IsOption(a) ? "stats: unknown option " + a : "stats: unexpected argument " + a);
      return std::nullopt;
    }
    if (i + 1 == args.size()) {
      UsageError("stats: " + a + " needs a value");
      return std::nullopt;
    }
    const std::string& value = args[++i];
    if (a == "--data") {
      o.dataFolder = QDir(QString::fromLocal8Bit(value.c_str())).absolutePath();
    } else if (a == "--settings") {
      o.settingsFile = QDir(QString::fromLocal8Bit(value.c_str())).absolutePath();
    } else {
      std::optional<RangeMinute>& minute = a == "--from" ? o.from : o.to;
      minute = ParseRangeMinute(value);
      if (!minute) {
        UsageError("stats: " + a + R"( wants "YYYY-MM-DD hh:mm", not ")" + value + '"');
        return std::nullopt;
      }
    }
  }
  if (!o.from || !o.to) {
    UsageError("stats: give the range with --from and --to");
    return std::nullopt;
  }
  return o;
}

// A time that has no calendar form is written as its plain number, so the caller gets a text in
// either case.
std::string IsoTime(double value) {
  std::string out;
  if (const std::optional<CalendarTime> t = CalendarTimeOf(value)) {
    AppendIsoDateTime(out, *t);
  } else {
    out = FormatShortest(value);
  }
  return out;
}

// ---- JSON ----

void AppendJsonString(std::string& out, const QString& text) {
  out += '"';
  for (const char c : text.toUtf8()) {
    // Tested as unsigned: where char is signed, the bytes of a multi-byte UTF-8 character are
    // negative and would pass as control characters. The first byte of "é", 0xC3, would be -61,
    // below 0x20. As 195 it is copied unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      std::array<char, 8> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\u%04x", u);
      out += escaped.data();
    } else {
      out += c;
    }
  }
  out += '"';
}

// A figure at its resolution, or null when there is none.
void AppendJsonFigure(std::string& out, std::optional<double> value, Figure figure) {
  if (value && std::isfinite(*value)) {
    AppendFigure(out, *value, figure);
  } else {
    out += "null";
  }
}

void AppendJsonTime(std::string& out, std::optional<double> time) {
  if (time) {
    out += '"' + IsoTime(*time) + '"';
  } else {
    out += "null";
  }
}

// What a range of six-channel records adds to each channel: its limits, its time at them and
// whether it is alarmed.
struct ChannelLimitFigures {
  ChannelLimits limits;
  bool alarmed = false;
};

void AppendJsonChannel(std::string& out, const QString& title, const ChannelStatistics& s,
                       const std::optional<ChannelLimitFigures>& limits) {
  const auto value = [](const std::optional<ReadingAt>& r) {
    return r ? std::optional<double>(r->value) : std::nullopt;
  };
  const auto time = [](const std::optional<ReadingAt>& r) {
    return r ? std::optional<double>(r->time) : std::nullopt;
  };
  out += "{\"title\":";
  AppendJsonString(out, title);
  out += ",\"min\":";
  AppendJsonFigure(out, value(s.minimum), Figure::kChannelValue);
  out += ",\"min_time\":";
  AppendJsonTime(out, time(s.minimum));
  out += ",\"max\":";
  AppendJsonFigure(out, value(s.maximum), Figure::kChannelValue);
  out += ",\"max_time\":";
  AppendJsonTime(out, time(s.maximum));
  out += ",\"mean\":";
  AppendJsonFigure(out, s.mean, Figure::kChannelMean);
  out += ",\"samples\":" + std::to_string(s.samples);
  out += ",\"no_reading\":" + std::to_string(s.noReading);
  if (limits) {
    out += ",\"high\":";
    AppendJsonFigure(out, limits->limits.high, Figure::kLimit);
    out += ",\"low\":";
    AppendJsonFigure(out, limits->limits.low, Figure::kLimit);
    out += ",\"seconds_at_high\":" + FormatShortest(s.secondsAtHigh);
    out += ",\"seconds_at_low\":" + FormatShortest(s.secondsAtLow);
    out += limits->alarmed ? ",\"alarmed\":true" : ",\"alarmed\":false";
  }
  out += '}';
}

// ---- table ----

// Columns a text takes in a terminal: Hangul, CJK and full-width forms take two.
int DisplayWidth(const QString& text) {
  // Counts UTF-16 units, not characters. "온도1" takes 2 + 2 + 1 = 5 columns. A character outside
  // the 16-bit range is two surrogates, neither in the ranges below, and so also counts as 2.
  int width = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                      (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                      (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                      (u >= 0xFFE0 && u <= 0xFFE6);
    width += wide ? 2 : 1;
  }
  return width;
}

using Row = std::vector<QString>;

// Left-aligned text columns, right-aligned number columns, two spaces apart.
QString AlignedTable(const std::vector<Row>& rows, const std::vector<bool>& rightAligned) {
  // There is one width for each alignment flag, and rows are indexed against it without a check:
  // no row may have more cells than rightAligned has entries.
  std::vector<int> widths(rightAligned.size(), 0);
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    }
  }
  QString out;
  for (const Row& row : rows) {
    QString line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      // The pad cannot be negative, since the first pass took the maximum over these same cells.
      // Under the heading "samples", 7 columns wide, the cell "42" gets 5 spaces. Measuring by
      // display width instead of length keeps the columns after a Korean title in line.
      const QString pad(widths[c] - DisplayWidth(row[c]), QLatin1Char(' '));
      if (c > 0) {
        line += QStringLiteral("  ");
      }
      line += rightAligned[c] ? pad + row[c] : row[c] + pad;
    }
    while (line.endsWith(QLatin1Char(' '))) {
      line.chop(1);
    }
    out += line + QLatin1Char('\n');
  }
  return out;
}

QString Text(const std::string& s) { return QString::fromStdString(s); }

Row TableRow(int channel, const QString& title, const ChannelStatistics& s,
             const std::optional<ChannelLimitFigures>& limits) {
  const QString none = QStringLiteral("-");
  const auto value = [&](const std::optional<ReadingAt>& r) {
    return r ? Text(FigureText(r->value, Figure::kChannelValue)) : none;
  };
  const auto time = [&](const std::optional<ReadingAt>& r) {
    return r ? Text(IsoTime(r->time)) : none;
  };
  const auto limit = [&](const std::optional<double>& l) {
    return l && std::isfinite(*l) ? Text(FigureText(*l, Figure::kLimit)) : none;
  };
  Row row{
      QString::number(channel),
      title,
      QString::number(s.samples),
      QString::number(s.noReading),
      value(s.minimum),
      time(s.minimum),
      value(s.maximum),
      time(s.maximum),
      s.mean && std::isfinite(*s.mean) ? Text(FigureText(*s.mean, Figure::kChannelMean)) : none};
  if (limits) {
    row.push_back(limit(limits->limits.high));
    row.push_back(limit(limits->limits.low));
    row.push_back(Text(FormatShortest(s.secondsAtHigh)));
    row.push_back(Text(FormatShortest(s.secondsAtLow)));
    row.push_back(limits->alarmed ? QStringLiteral("yes") : QStringLiteral("(not alarmed)"));
  }
  return row;
}

int Run(const Args& args) {
  int exitCode = 0;
  const std::optional<StatsOptions> o = ParseStatsArgs(args, exitCode);
  if (!o) {
    return exitCode;
  }
  const HistoryRange range{o->from->date, o->from->hour, o->from->minute,
                           o->to->date,   o->to->hour,   o->to->minute};
  if (const RecordWindow asked = RecordWindowOf(range); asked.from > asked.to) {
    return UsageError("stats: --from is after --to");
  }
  const QString settingsFile = SettingsFileOf(o->settingsFile);
  SettingsRecords records;
  std::size_t settingsBytes = kSettingsFileSize;
  // Without a settings file the defaults apply (the default folder and limits).
  LoadSettings(settingsFile, records, nullptr, &settingsBytes);
  QString dataFolder = o->dataFolder;
  if (dataFolder.isEmpty()) {
    ReportShortSettingsFile(settingsFile, settingsBytes);
    dataFolder = MapStoredFolder(GetText(records[0].DataFolder));
  }
  ChannelLimitsTable limits{};
  for (int channel = 1; channel <= kStoredChannelCount; ++channel) {
    const auto n = static_cast<std::size_t>(channel);
    limits[n - 1] = ChannelLimits{records[0].HighAlarm[n], records[0].LowAlarm[n]};
  }

  const HourFileStatistics result = StatisticsOfHourFiles(dataFolder, range, limits);
  if (result.end == HistoryEnd::kFirstFileError) {
    Err(QStringLiteral("qelvo-cli: stats: cannot read ") + result.titleFile + QLatin1Char('\n'));
    return 1;
  }
  if (result.end == HistoryEnd::kNoFiles) {
    Err(QStringLiteral("qelvo-cli: stats: no hour file in the range in ") + dataFolder +
        QLatin1Char('\n'));
  }

  const RecordWindow& window = result.window;
  const RecordStatistics& statistics = result.statistics;
  const std::vector<int> channels = result.HeldChannels();
  // Older two-channel ranges keep the output they always had.
  Preferences preferences = Preferences::Defaults();
  if (result.sixChannels) {
    QStringList warnings;
    preferences = LoadPreferences(PreferencesFilePath(settingsFile), &warnings);
    for (const QString& warning : warnings) {
      Err(QStringLiteral("qelvo-cli: stats: ") + warning + QLatin1Char('\n'));
    }
  }
  const auto title = [&](int channel) {
    return GetText(result.titles.ChannelTitle[static_cast<std::size_t>(channel)]);
  };
  const auto limitFigures = [&](int channel) -> std::optional<ChannelLimitFigures> {
    if (!result.sixChannels) {
      return std::nullopt;
    }
    return ChannelLimitFigures{limits[static_cast<std::size_t>(channel - 1)],
                               preferences.Choice(channel, ChannelChoice::Alarmed)};
  };
  if (o->json) {
    std::string out = "{\"from\":";
    AppendJsonTime(out, window.from);
    out += ",\"to\":";
    AppendJsonTime(out, window.to);
    out += ",\"records\":" + std::to_string(statistics.Records()) + ",\"channels\":{";
    for (const int channel : channels) {
      out += (channel == channels.front() ? "\"" : ",\"") + std::to_string(channel) + "\":";
      AppendJsonChannel(out, title(channel), statistics.Channel(channel), limitFigures(channel));
    }
    out += "}}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
  }
  Out(QStringLiteral("from     ") + Text(IsoTime(window.from)) + QStringLiteral("\nto       ") +
      Text(IsoTime(window.to)) + QStringLiteral("\nrecords  ") +
      QString::number(statistics.Records()) + QStringLiteral("\n\n"));
  std::vector<Row> rows{{QStringLiteral("channel"), QStringLiteral("title"),
                         QStringLiteral("samples"), QStringLiteral("no_reading"),
                         QStringLiteral("min"), QStringLiteral("min_time"), QStringLiteral("max"),
                         QStringLiteral("max_time"), QStringLiteral("mean")}};
  std::vector<bool> rightAligned{true, false, true, true, true, false, true, false, true};
  if (result.sixChannels) {
    for (const char* column : {"high", "low", "seconds_at_high", "seconds_at_low", "alarm"}) {
      rows.front().push_back(QString::fromLatin1(column));
    }
    rightAligned.insert(rightAligned.end(), {true, true, true, true, false});
  }
  for (const int channel : channels) {
    rows.push_back(
        TableRow(channel, title(channel), statistics.Channel(channel), limitFigures(channel)));
  }
  Out(AlignedTable(rows, rightAligned));
  return 0;
}

QELVO_CLI_COMMAND(
    "stats",
    "[--data DIR] [--settings FILE] --from \"YYYY-MM-DD hh:mm\" --to \"YYYY-MM-DD hh:mm\" [--json]",
    Run);

}  // namespace
}  // namespace qelvo::cli
