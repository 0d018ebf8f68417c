#pragma once
// The log file store: one folder per day under the data folder ("20240131"), one file
// per hour in it ("14.TLG"). Files are opened and closed for every header and every
// record, so no log file stays open between samples and a reader may open any file at
// any time. Writes report their failures; a record cut short by a full disk is taken
// back, so the records that follow stay on 64-byte boundaries.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <span>

#include "core/clock.h"
#include "core/settings.h"
#include "record/log_format.h"

namespace qelvo {

inline constexpr char kLogFileExtension[] = ".TLG";

// "20240131": year, month and day run together.
QString LogFolderName(const QDate& date);

// The day folder of a date under the data folder, with a trailing separator:
// "/home/u/Qelvo/20240131/". An empty data folder puts the day folders at the root.
QString DayFolderPath(const QString& dataFolder, const QDate& date);

// The log file of an hour without its extension, and the hour it belongs to.
struct LogFileStem {
  QString stem;            // "/home/u/Qelvo/20240131/14"
  std::uint16_t hour = 0;  // 0 to 23
};

// The day folder of `now` followed by its hour in two digits; creates the day folder (and
// any missing folder above it) when it is missing. The caller appends ".TLG".
LogFileStem BuildLogFileStem(const QString& dataFolder, const QDateTime& now);
LogFileStem BuildLogFileStem(const QString& dataFolder, const Clock& clock);

// The day folder of `now` followed by "C" and the hour, minute and second ("C142005");
// creates the day folder when it is missing. Event log, grid archive and exports append
// their own endings.
QString BuildTimeStampedStem(const QString& dataFolder, const QDateTime& now);
QString BuildTimeStampedStem(const QString& dataFolder, const Clock& clock);

// Writes the header over the first 501 bytes of the file; the records after it stay as they
// were. A missing file appears with its whole header at once (CreateRegularFileWhole: written
// under a temporary name in its day folder, then named, the folder forced to the disk), so no
// reader ever sees an hour file shorter than its header, even after a kill or a power cut. False
// (with a reason in `error`) when the file cannot be opened or the whole header was not written.
// With `dataFolder`, the folders between it and the file are never followed when they are links
// (OpenRegularFileUnder).
bool WriteLogHeader(const QString& path, const LogHeader& header, QString* error = nullptr,
                    const QString& dataFolder = {});
bool WriteLogHeader(const QString& path, const LoggerSettings& settings, QString* error = nullptr,
                    const QString& dataFolder = {});

struct LogAppendOptions {
  // Force the record to the disk (fdatasync) before returning.
  bool sync = false;
};

// Appends one record; a missing file first appears whole with a zero header, as above. A file
// shorter than its header (left by an older version) gets a zero header first, and a torn last
// record left by an earlier failure is cut off, so the new record lands on a record boundary. A
// write cut short is taken back. False (with a reason in `error`) when the record was not stored. A
// symbolic link or anything else that is not a regular file is not written (also for the header).
// With `dataFolder`, no link between it and the file is followed (as for the header).
bool AppendLogRecord(const QString& path, const LogRecord& record, QString* error = nullptr,
                     LogAppendOptions options = {}, const QString& dataFolder = {});

// Puts a whole hour file of `header` and `records` (in this order) in place of `path` at once
// (ReplaceRegularFileWhole): a reader sees the file as it was or as it is now, never part of
// it. For a file whose records change other than at its end (a record put in among them).
// False (with a reason in `error`) when it was not written; the file then stays as it was.
bool RewriteLogFile(const QString& path, const LogHeader& header,
                    std::span<const LogRecord> records, QString* error = nullptr,
                    const QString& dataFolder = {});

// Forces what was written to the file to the disk (fdatasync). False (with a reason in
// `error`) when the file cannot be opened or synced.
bool SyncLogFile(const QString& path, QString* error = nullptr);

}  // namespace qelvo
