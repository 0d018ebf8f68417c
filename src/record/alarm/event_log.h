#pragma once
// The daily event log: "%d%02d%02d.eve" in the day folder of the data folder, one alarm
// message and CR LF per entry, CP949, only ever appended to.

#include <QDateTime>
#include <QString>

namespace qelvo {

// "20240131.eve" for 31 January 2024.
QString EventLogFileName(const QDate& day);

// The event log of the day of `when`: data folder, the day's folder, the file name.
QString EventLogPath(const QString& dataFolder, const QDateTime& when);

struct EventLogResult {
  bool written = false;
  QString path;
};

// Appends `text` (whose lines already end in CR LF) to the event log of the day of `when`,
// creating the day folder and the file when missing. A file that cannot be opened or written
// completely, and a symbolic link or anything else that is not a regular file, is reported,
// never taken for written.
EventLogResult AppendEventLog(const QString& dataFolder, const QDateTime& when,
                              const QString& text);

// The status line's message when an entry could not be written.
QString EventLogFailureMessage(const QString& path, bool isKorean);

}  // namespace qelvo
