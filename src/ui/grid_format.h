#pragma once
// The texts of the live grid and of its archive file. Plain functions; the grid model and
// the archive writer use them.

#include <QDateTime>
#include <QString>

#include <optional>
#include <span>
#include <string>

#include "core/datetime.h"

namespace qelvo {

// Once the live grid holds this many data rows (its row count, header included, is more than
// this), the archive follows and empties it.
inline constexpr int kGridArchiveRows = 1500;

struct GridRowTexts {
  QString time;    // "%02d:%02d" right-aligned by "%9s": "    07:05"; with seconds " 07:05:09"
  QString value1;  // "%9.1f": "     23.4"
  QString value2;  // "%9.1f": "     -5.0"; the no-reading marker is "        *"
};

// The time of a live row: hour and minute, or with its seconds as well where samples come
// more often than once a minute (else a minute's rows would all read the same).
enum class GridTime { kMinutes, kSeconds };

// The live grid's time for samples `secondsBetweenSamples` apart.
GridTime GridTimeFor(int secondsBetweenSamples);

GridRowTexts FormatGridRow(const QDateTime& time, double value1, double value2,
                           GridTime shown = GridTime::kMinutes);
// The same for a stored date-time; a value that is no time shows "--:--".
GridRowTexts FormatGridRow(const std::optional<CalendarTime>& time, double value1, double value2);

// The cell of one channel's value: "%9.1f", "        *" for the no-reading marker, empty for a
// channel the row does not hold (a stored record of the older two-channel layout).
QString GridValueCell(std::optional<double> value);
// The time cell of a live row and of a stored date-time, as FormatGridRow writes them.
QString GridTimeCell(const QDateTime& time, GridTime shown = GridTime::kMinutes);
QString GridTimeCell(const std::optional<CalendarTime>& time);

// The header cell of a channel column: three blanks and the channel title.
QString GridChannelHeader(const QString& title);

// One archive line, CP949 bytes ending in CR LF: the time cell right-aligned in 20, then the
// two value cells read back as numbers by " %10f", then a blank ("%20s %10f %10f \r\n").
// A value cell that does not hold a number is written as 0. A time cell with seconds is
// written as its hour and minute ("    07:05"), as the archive has always held them.
std::string FormatArchiveLine(const QString& timeCell, const QString& value1Cell,
                              const QString& value2Cell);

// The same with any number of value cells, each " %10f" after the time; with the cells of
// channels 1 and 2 it is the line above, byte for byte.
std::string FormatArchiveLine(const QString& timeCell, std::span<const QString> valueCells);

// "<stem>_M.log": the archive file of a time-stamped stem.
QString GridArchivePath(const QString& timeStampedStem);

}  // namespace qelvo
