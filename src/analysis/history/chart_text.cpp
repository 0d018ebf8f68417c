/*
 * Builds the names of a chart's text export, lays its points out as a fixed-width table and saves
 * that to disk. ChartTextBytes and WriteChartText share AppendHead and AppendLine, so both give
 * the same bytes for the same chart. The table is built whole in one string before the file is
 * handed any of it.
 */
#include "analysis/history/chart_text.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "convert/readings.h"
#include "core/cp949.h"
#include "core/datetime.h"
#include "core/numbers.h"

namespace qelvo {
namespace {

constexpr std::size_t kLinesPerPause = 1500;

// The date-time text of a value ("yyyy-mm-dd hh:mm:ss", the date alone at midnight); a
// value that is no time as the number itself.
void AppendDateTime(std::string& out, double value) {
  if (const std::optional<CalendarTime> t = CalendarTimeOf(value)) {
    AppendDateTimeText(out, *t);
  } else {
    out += FormatShortest(value);
  }
}

// " %8.1f": std::to_chars with a precision rounds exactly as printf does in the C locale.
void AppendValue(std::string& out, double value) {
  // The marker for an invalid reading is caught before formatting, so it shows as a star and not
  // as a number.
  if (value == InvalidReading) {
    out += "         *";
    return;
  }
  std::array<char, 400> buffer{};  // the longest double in fixed notation has 309 digits
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::fixed, 1);
  const auto length = static_cast<std::size_t>(end - buffer.data());
  out += ' ';
  // 12.34 becomes "12.3", four characters, and gets four blanks besides the leading one. Longer
  // numbers are written whole; the test also keeps the unsigned 8 - length from wrapping.
  if (length < 8) {
    out.append(8 - length, ' ');
  }
  out.append(buffer.data(), length);
}

std::size_t LineCount(const ChartText& text) {
  // The shortest vector sets the count, so AppendLine never indexes past an end: 5 times, 5 and 3
  // values give 3 lines.
  return std::min({text.times.size(), text.values1.size(), text.values2.size()});
}

void AppendHead(std::string& out, const ChartText& text) {
  // Only the title needs converting; the channel titles are CP949 bytes already.
  out += ToCp949(text.title);
  out += "\r\n";
  out += "    Date     Time    ";
  out += "   ";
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
  // The point is sought in the file name alone, so one in a folder name does not count: "/a.b/run"
  // becomes "/a.b/run.TXT", and "/a.b/run.1.csv" becomes "/a.b/run.1.TXT".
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
  const std::size_t n = LineCount(text);
  std::string out;
  // Only an estimate to spare reallocations; the string still grows if lines are longer.
  out.reserve(128 + n * 44);
  AppendHead(out, text);
  for (std::size_t i = 0; i < n; ++i) {
    // The test of pause matters because calling an empty std::function throws.
    if (i % kLinesPerPause == 0 && pause) {
      pause();
    }
    AppendLine(out, text, i);
  }
  // A short write counts as a failure as well; written stays false, while fileName is already set
  // for the caller's message.
  if (file.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size())) {
    file.cancelWriting();
    return result;
  }
  result.written = file.commit();
  return result;
}

}  // namespace qelvo
