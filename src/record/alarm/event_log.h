#pragma once
// The daily event log: "%d%02d%02d.eve" in the day folder of the data folder, one alarm
// message and CR LF per entry, CP949, only ever appended to.

#include <QByteArrayView>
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
  bool opened = false;  // the file opened, so a failure was in the write
  int errorCode = 0;    // errno of the failing write (ENOSPC, EFBIG, EIO ...), 0 if none
  QString openError;    // why it did not open (a link, a FIFO, a read-only disk, no space ...)
};

// Appends `text` (whose lines already end in CR LF) to the event log of the day of `when`,
// creating the day folder and the file when missing. A file that cannot be opened or written
// completely, and a symbolic link or anything else that is not a regular file, is reported,
// never taken for written. An entry cut short (a full disk, a file-size limit) is taken back,
// and so is a torn last entry an earlier failure left, so the file always ends with a whole
// entry.
EventLogResult AppendEventLog(const QString& dataFolder, const QDateTime& when,
                              const QString& text);

// How much of the end of an event log stays before the next entry: `tail` is the file's last
// bytes (the whole file when `wholeFile`). Up to and including its last LF; a tail without one
// is all torn entry when it is the whole file, and is left as it is otherwise.
qsizetype EventLogKeptTail(QByteArrayView tail, bool wholeFile);

// The status line's message when an entry could not be written: "Cannot open file <path>"
// (with ": <reason>" when the result says why), or "Cannot write file <path>: <reason>" when
// it opened.
QString EventLogFailureMessage(const QString& path, bool isKorean);
QString EventLogFailureMessage(const EventLogResult& result, bool isKorean);

}  // namespace qelvo
