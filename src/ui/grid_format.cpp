/*
 * Formats times and readings into the fixed-width cells of the live grid, and turns such cells
 * back into lines of the archive file. The archive works from the cell texts and not from the
 * readings, so it holds what the grid displayed, rounded to one decimal. Time and value cells are
 * padded to nine characters on the left, and the archive pads them further. The functions keep no
 * state between calls apart from one compiled pattern.
 */
#include "ui/grid_format.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "convert/readings.h"
#include "core/cp949.h"
#include "core/numbers.h"

namespace qelvo {

namespace {

// "%9.1f": std::to_chars with a precision rounds exactly as printf does in the C locale;
// anything not finite goes through printf itself. The no-reading marker, which a stored record
// may hold, is "*" as in the text export: printed as a number it would read "-0.0".
QString ValueCell(double value) {
  if (value == InvalidReading) {
    return QStringLiteral("        *");
  }
  if (!std::isfinite(value)) {
    return QFormatC("%9.1f", value);
  }
  std::array<char, 400> buffer;  // the longest double in fixed notation has 309 digits
  // The digits are written nine bytes into the buffer, which leaves room to put the blanks in
  // front without moving them. For 23.4 the length is 4 and the padding 5, so the text starts at
  // byte 4 and is nine characters long. A number longer than nine characters gets no padding and
  // widens the cell. The buffer holds the largest double with its sign and decimal, so the
  // conversion cannot run out of space.
  constexpr std::size_t kWidth = 9;
  const auto result = std::to_chars(buffer.data() + kWidth, buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, 1);
  const auto length = static_cast<std::size_t>(result.ptr - (buffer.data() + kWidth));
  const std::size_t padding = length < kWidth ? kWidth - length : 0;
  char* const start = buffer.data() + kWidth - padding;
  std::fill(start, buffer.data() + kWidth, ' ');
  const std::size_t size = padding + length;
  return QString::fromLatin1(start, static_cast<qsizetype>(size));
}

}  // namespace

GridTime GridTimeFor(int secondsBetweenSamples) {
  // An interval of 59 seconds still shows seconds; from 60 on, consecutive samples differ in their
  // minute.
  return secondsBetweenSamples < 60 ? GridTime::kSeconds : GridTime::kMinutes;
}

// An absent value gives an empty cell, which differs from the "*" of a channel that was stored
// without a reading.
QString GridValueCell(std::optional<double> value) { return value ? ValueCell(*value) : QString(); }

QString GridTimeCell(const QDateTime& time, GridTime shown) {
  const QTime t = time.time();
  const std::string text = shown == GridTime::kSeconds
                               ? FormatC("%02d:%02d:%02d", t.hour(), t.minute(), t.second())
                               : FormatC("%02d:%02d", t.hour(), t.minute());
  return QFormatC("%9s", text.c_str());
}

QString GridTimeCell(const std::optional<CalendarTime>& time) {
  // Four blanks and the five characters of "--:--" make the same nine as a live row's cell, so
  // both kinds line up.
  std::string cell = "    ";
  if (time) {
    AppendHourMinute(cell, *time);
  } else {
    cell += "--:--";
  }
  return QString::fromLatin1(cell.data(), static_cast<qsizetype>(cell.size()));
}

GridRowTexts FormatGridRow(const QDateTime& time, double value1, double value2, GridTime shown) {
  return {GridTimeCell(time, shown), ValueCell(value1), ValueCell(value2)};
}

GridRowTexts FormatGridRow(const std::optional<CalendarTime>& time, double value1, double value2) {
  return {GridTimeCell(time), ValueCell(value1), ValueCell(value2)};
}

QString GridChannelHeader(const QString& title) { return QStringLiteral("   ") + title; }

std::string FormatArchiveLine(const QString& timeCell, const QString& value1Cell,
                              const QString& value2Cell) {
  const QString cells[] = {value1Cell, value2Cell};
  return FormatArchiveLine(timeCell, cells);
}

std::string FormatArchiveLine(const QString& timeCell, std::span<const QString> valueCells) {
  // "hh:mm:ss" at the cell's end: its "hh:mm" in the minute cell's width.
  static const QRegularExpression withSeconds(QStringLiteral("(\\d\\d:\\d\\d):\\d\\d$"));
  // " 07:05:09" matches and becomes "    07:05". A cell without seconds has one colon, does not
  // match and goes through as it is, "--:--" included.
  const QRegularExpressionMatch match = withSeconds.match(timeCell);
  const std::string time = match.hasMatch()
                               ? FormatC("%9s", match.captured(1).toLatin1().constData())
                               : ToCp949(timeCell);
  std::string line = FormatC("%20s", time.c_str());
  for (const QString& cell : valueCells) {
    // The number comes from the cell, so a reading of 23.46 shown as 23.5 is archived as
    // 23.500000. An empty cell and the "*" of a missing reading both become 0.000000, and the
    // archive cannot tell them from a real zero.
    line += FormatC(" %10f", ParseNumber(cell).value_or(0.0));
  }
  // The line brings its own CR LF; written through a Windows text-mode stream, it would get a
  // second CR.
  line += " \r\n";
  return line;
}

QString GridArchivePath(const QString& timeStampedStem) {
  return timeStampedStem + QStringLiteral("_M.log");
}

}  // namespace qelvo
