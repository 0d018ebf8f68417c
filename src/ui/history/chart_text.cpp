/*
 * Turns a chart's title, times and two value columns into text lines ending in CR LF.
 * ChartTextBytes returns them in memory and WriteChartText saves them to a file; both build on
 * LineCount, AppendHead and AppendLine, so the same input gives the same bytes. The small path
 * functions derive export names from a stem or an existing path.
 */
#include "ui/history/chart_text.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "core/cp949.h"
#include "core/datetime.h"
#include "core/numbers.h"

namespace qelvo {
namespace {

// The marker the conversion leaves in a channel without a valid reading.
constexpr double kInvalidReading = -0.0001112;
constexpr std::size_t kLinesPerPause = 1500;
// Day 0 of the date-time values: 2.25 is two days later at a quarter of a day, 1900-01-01
// 06:00:00.
const qint64 kEpochJulianDay = QDate(1899, 12, 30).toJulianDay();

// The date-time text of a value ("yyyy-mm-dd hh:mm:ss", the date alone at midnight),
// without building a local QDateTime per line.
void AppendDateTime(std::string& out, double value) {
  constexpr double kMaxDays = 3'000'000.0;  // years far beyond 9999
  // Must come before the integer casts below, which need a finite value of limited size; anything
  // else is written as a plain number.
  if (!std::isfinite(value) || std::fabs(value) > kMaxDays) {
    out += FormatShortest(value);
    return;
  }
  double wholeDays = std::floor(value);
  auto ms = static_cast<qint64>(std::llround((value - wholeDays) * kMsPerDay));
  // Rounding can reach a full day: a time within half a millisecond of midnight becomes midnight
  // of the next day, not 24:00:00.
  if (ms >= static_cast<qint64>(kMsPerDay)) {
    ms -= static_cast<qint64>(kMsPerDay);
    wholeDays += 1;
  }
  const QDate date = QDate::fromJulianDay(kEpochJulianDay + static_cast<qint64>(wholeDays));
  if (date.year() < 1 || date.year() > 9999) {
    out += DateTimeText(value).toStdString();
    return;
  }
  std::array<char, 32> buffer{};
  int n = 0;
  // Only an exact 0 ms drops the time. 500 ms past midnight still prints 00:00:00, as the division
  // cuts off fractions of a second.
  if (ms == 0) {
    n = std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02d", date.year(), date.month(),
                      date.day());
  } else {
    const auto seconds = static_cast<int>(ms / 1000);
    n = std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02d %02d:%02d:%02d", date.year(),
                      date.month(), date.day(), seconds / 3600, seconds / 60 % 60, seconds % 60);
  }
  out.append(buffer.data(), static_cast<std::size_t>(n));
}

void AppendValue(std::string& out, double value) {
  // An exact comparison, so the marker has to arrive here unrounded.
  if (value == kInvalidReading) {
    out += "         *";
  } else {
    out += FormatC(" %8.1f", value);
  }
}

std::size_t LineCount(const ChartText& text) {
  // The shortest column decides, which keeps AppendLine's index valid in all three.
  return std::min({text.times.size(), text.values1.size(), text.values2.size()});
}

void AppendHead(std::string& out, const ChartText& text) {
  out += ToCp949(text.title);
  out += "\r\n";
  out += "    Date     Time    ";
  out += "   ";
  // Appended unconverted, unlike the title: the channel titles are CP949 bytes already.
  out += text.channelTitle1;
  out += "   ";
  out += text.channelTitle2;
  out += "\r\n";
}

void AppendLine(std::string& out, const ChartText& text, std::size_t i) {
  AppendDateTime(out, text.times[i]);
  AppendValue(out, text.values1[i]);
  AppendValue(out, text.values2[i]);
  out += "\r\n";
}

}  // namespace

// MV in any case joins the stem without an underscore, and the type keeps its spelling: stem "run"
// gives "runmv.txt" for "mv" but "run_AL.txt" for "AL".
QString ExportSuffix(const QString& typeName, const QString& extension) {
  if (typeName.toUpper() == QLatin1String("MV")) {
    return typeName + extension;
  }
  return QLatin1Char('_') + typeName + extension;
}

QString ExportPath(const QString& stem, const QString& typeName, const QString& extension) {
  return stem + ExportSuffix(typeName, extension);
}

QString TextExportFileName(const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  // Searching the name alone keeps a dot in a folder from counting: "d.1/run.dat" has folder
  // length 4 and point 3, so left(7) gives "d.1/run"; "d.1/run" has no point and stays whole.
  const qsizetype point = name.lastIndexOf(QLatin1Char('.'));
  const qsizetype folderLength = path.size() - name.size();
  const QString base = point < 0 ? path : path.left(folderLength + point);
  return base + QLatin1String(".TXT");
}

std::string ChartTextBytes(const ChartText& text) {
  std::string out;
  AppendHead(out, text);
  for (std::size_t i = 0, n = LineCount(text); i < n; ++i) {
    AppendLine(out, text, i);
  }
  return out;
}

TextExportResult WriteChartText(const ChartText& text, const QString& path,
                                const std::function<void()>& pause) {
  TextExportResult result;
  result.fileName = TextExportFileName(path);
  QSaveFile file(result.fileName);
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly)) {
    return result;
  }
  // Counted once, so `pause` must not shorten the columns while the loop runs.
  const std::size_t n = LineCount(text);
  std::string out;
  out.reserve(128 + n * 44);
  AppendHead(out, text);
  for (std::size_t i = 0; i < n; ++i) {
    // Also runs before the first line, then at 1500, 3000 and so on; an empty function is skipped.
    if (i % kLinesPerPause == 0 && pause) {
      pause();
    }
    AppendLine(out, text, i);
  }
  if (file.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size())) {
    file.cancelWriting();
    return result;
  }
  // The file counts as written only once the commit succeeds; on failure the result still carries
  // the file name.
  result.written = file.commit();
  return result;
}

}  // namespace qelvo
