/*
 * Keeps on disk how far the broker has acknowledged the samples, and reads ranges of records back
 * out of the hour files. A cursor goes through CursorText and SavePublishCursor into a small text
 * file in the data folder; LoadPublishCursor and ParsePublishCursor bring it back or refuse it
 * whole. HourFilesOf lists the hour files in time order, and EndOfHourFiles and HourFileReplay
 * both rely on that order. A replay runs from one RecordPosition up to, but not including,
 * another, and its caller draws batches with Next until it returns false.
 */
#include "publish/recording_publisher_cursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

#include "core/bounded_file.h"
#include "core/config_lines.h"

namespace qelvo {
namespace {

QString CursorPath(const QString& dataFolder) {
  return QDir(dataFolder).filePath(QLatin1String(kPublishCursorFileName));
}

// "20240131/14.TLG 11"
std::optional<RecordPosition> ParsePosition(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (parts.size() != 2) {
    return std::nullopt;
  }
  bool ok = false;
  const qint64 record = parts[1].toLongLong(&ok);
  static const QRegularExpression name(QStringLiteral("^\\d{8}/\\d{2}\\.TLG$"));
  // -1 is the lowest record accepted; HourFileReplay raises it to 0 before it reads.
  if (!ok || record < -1 || !name.match(parts[0]).hasMatch()) {
    return std::nullopt;
  }
  return RecordPosition{parts[0], record};
}

QString PositionText(const RecordPosition& p) {
  return p.file + QLatin1Char(' ') + QString::number(p.record);
}

// A run id holds no space, which lets a "later" line be split at its first space into run and
// position.
bool IsRunId(const QString& text) {
  return !text.isEmpty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](QChar c) {
    // ASCII only: the id is written back as Latin-1 bytes.
    return (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == QLatin1Char('-');
  });
}

}  // namespace

// All or nothing: one refused line, or a missing topic, run or position, gives no cursor and sets
// `problem`. A missing "sample" line is not an error and leaves the field's default. When a key
// other than "later" is repeated, the last line counts.
std::optional<PublishCursor> ParsePublishCursor(const QByteArray& text, const QString& fileName,
                                                QString* problem) {
  PublishCursor cursor;
  bool haveAt = false;
  bool haveRun = false;
  QStringList warnings;
  ReadConfigLines(
      text, fileName,
      [&](const QString& line) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) {
          return false;
        }
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("topic") && !value.isEmpty()) {
          cursor.topic = value;
          return true;
        }
        if (key == QLatin1String("run") && IsRunId(value)) {
          cursor.run = value.toLatin1();
          haveRun = true;
          return true;
        }
        if (key == QLatin1String("sample")) {
          bool ok = false;
          cursor.sample = value.toLongLong(&ok);
          return ok && cursor.sample >= 0;
        }
        if (key == QLatin1String("at")) {
          const std::optional<RecordPosition> at = ParsePosition(value);
          if (at) {
            cursor.at = *at;
            haveAt = true;
          }
          return at.has_value();
        }
        if (key == QLatin1String("later")) {
          const qsizetype space = value.indexOf(QLatin1Char(' '));
          const std::optional<RecordPosition> first =
              space > 0 ? ParsePosition(value.mid(space + 1)) : std::nullopt;
          // The "later" positions must not go backwards; two equal ones pass. The test of `first`
          // comes first because it also covers a value without a space, for which left(space)
          // would not give the run.
          if (!first || !IsRunId(value.left(space)) ||
              (!cursor.later.empty() && *first < cursor.later.back().first)) {
            return false;
          }
          cursor.later.push_back({value.left(space).toLatin1(), *first});
          return true;
        }
        return false;
      },
      &warnings);
  if (!warnings.isEmpty() || !haveAt || !haveRun || cursor.topic.isEmpty()) {
    *problem = warnings.isEmpty()
                   ? EscapeControlCharacters(fileName) + QStringLiteral(": incomplete")
                   : warnings.join(QLatin1Char(' '));
    return std::nullopt;
  }
  return cursor;
}

// The keys are those ParsePublishCursor reads, so a change here needs the same change there. The
// `later` entries are written in the order held, which must be ascending or the file is refused
// when loaded.
QByteArray CursorText(const PublishCursor& cursor) {
  QByteArray text("# the last sample the MQTT broker acknowledged (docs/mqtt-schema.md)\n");
  text += "topic=" + cursor.topic.toUtf8() + '\n';
  text += "run=" + cursor.run + '\n';
  text += "sample=" + QByteArray::number(cursor.sample) + '\n';
  text += "at=" + PositionText(cursor.at).toUtf8() + '\n';
  for (const PublishCursor::Later& later : cursor.later) {
    text += "later=" + later.run + ' ' + PositionText(later.first).toUtf8() + '\n';
  }
  return text;
}

// No cursor with `problem` left untouched means there is no file yet; each other failure sets
// `problem`, so the caller can tell a first start from a damaged cursor.
std::optional<PublishCursor> LoadPublishCursor(const QString& dataFolder, QString* problem) {
  const QString path = CursorPath(dataFolder);
  const BoundedFile file = ReadBoundedFile(path, kPublishCursorMaxBytes);
  if (file.outcome == BoundedFile::Outcome::Missing) {
    return std::nullopt;
  }
  const QString shown = EscapeControlCharacters(path);
  if (!file.Read()) {
    *problem = shown + QStringLiteral(": ") + file.error;
    return std::nullopt;
  }
  // A cut file is refused before parsing, since its first part could look complete while "later"
  // lines are lost.
  if (file.cut) {
    *problem = shown + QStringLiteral(": longer than %1 bytes").arg(kPublishCursorMaxBytes);
    return std::nullopt;
  }
  return ParsePublishCursor(file.bytes, path, problem);
}

// QSaveFile writes to a temporary file and replaces the old cursor only in commit(), so a failed
// write leaves the previous cursor in place.
bool SavePublishCursor(const QString& dataFolder, const PublishCursor& cursor, QString* error) {
  const QByteArray text = CursorText(cursor);
  QSaveFile file(CursorPath(dataFolder));
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    *error = EscapeControlCharacters(file.fileName()) + QStringLiteral(": ") + file.errorString();
    return false;
  }
  return true;
}

// Paths are relative to the data folder, in the form RecordPosition::file uses. The digits have a
// fixed width, so sorting by name is sorting by time: 20240131/23.TLG comes before
// 20240201/00.TLG. Other folders and files are passed over.
QStringList HourFilesOf(const QString& dataFolder) {
  QStringList out;
  static const QRegularExpression dayName(QStringLiteral("^\\d{8}$"));
  static const QRegularExpression hourName(QStringLiteral("^\\d{2}\\.TLG$"));
  const QDir data(dataFolder);
  for (const QString& day : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    if (!dayName.match(day).hasMatch()) {
      continue;
    }
    for (const QString& hour : QDir(data.filePath(day)).entryList(QDir::Files, QDir::Name)) {
      if (hourName.match(hour).hasMatch()) {
        out << day + QLatin1Char('/') + hour;
      }
    }
  }
  return out;
}

// The position one past the last record of the newest hour file, usable as the excluded end of a
// replay: with 12 records, numbered 0 to 11, it gives 12. Without hour files it is a default
// position.
RecordPosition EndOfHourFiles(const QString& dataFolder) {
  const QStringList files = HourFilesOf(dataFolder);
  if (files.isEmpty()) {
    return {};
  }
  const QFileInfo last(QDir(dataFolder).filePath(files.back()));
  return {files.back(), LogRecordCount(last.size())};
}

// The file list is taken once here, so hour files created later are not part of this replay.
HourFileReplay::HourFileReplay(QString dataFolder, RecordPosition from, RecordPosition to)
    : dataFolder_(std::move(dataFolder)), next_(std::move(from)), to_(std::move(to)) {
  files_ = HourFilesOf(dataFolder_);
  // The binary search needs the sorted list of HourFilesOf. If `from` lies past the last file, the
  // index equals the size and the first Next returns false.
  fileIndex_ = std::lower_bound(files_.begin(), files_.end(), next_.file) - files_.begin();
  if (fileIndex_ < files_.size() && files_[fileIndex_] != next_.file) {
    next_ = {files_[fileIndex_], 0};  // the file of `from` is gone: the next one on
  }
  next_.record = std::max<std::int64_t>(next_.record, 0);
}

// Appends up to `max` records to `out`, which is not cleared, and returns true once it has some. A
// batch never spans two files, so the one header_ goes with all its records. `max` must be above
// 0, because an empty read counts as the end of the file.
bool HourFileReplay::Next(std::vector<Item>& out, std::size_t max) {
  while (!done_) {
    if (fileIndex_ >= files_.size() || !(next_ < to_)) {
      done_ = true;
      break;
    }
    const QString path = QDir(dataFolder_).filePath(files_[fileIndex_]);
    QFile file(path);
    const QFileInfo info(path);
    const std::int64_t count = info.isFile() ? LogRecordCount(info.size()) : 0;
    std::int64_t last = count;  // excluded
    // Only the file that holds `to_` is cut short; earlier ones are read to their end. With next_
    // at record 5, `to_` at 8 in the same file and `max` 100, records 5, 6 and 7 are read and the
    // next call ends the replay.
    if (to_.file == next_.file) {
      last = std::min(last, to_.record);
    }
    if (next_.record < last && file.open(QIODevice::ReadOnly)) {
      LogHeaderBytes headerBytes{};
      if (file.read(headerBytes.data(), kLogHeaderSize) == static_cast<qint64>(kLogHeaderSize)) {
        header_ = DecodeLogHeader(headerBytes);
      }
      const std::int64_t n =
          std::min<std::int64_t>(last - next_.record, static_cast<std::int64_t>(max));
      const qint64 offset =
          static_cast<qint64>(kLogHeaderSize) + next_.record * static_cast<qint64>(kLogRecordSize);
      QByteArray bytes;
      if (file.seek(offset)) {
        bytes = file.read(static_cast<qint64>(n) * static_cast<qint64>(kLogRecordSize));
      }
      // The division drops an incomplete record at the end of a short read; next_ moves on by
      // whole records only.
      const std::int64_t got = bytes.size() / static_cast<qsizetype>(kLogRecordSize);
      for (std::int64_t i = 0; i < got; ++i) {
        const std::span<const char, kLogRecordSize> record(
            bytes.constData() + i * static_cast<qsizetype>(kLogRecordSize), kLogRecordSize);
        out.push_back({RecordPosition{next_.file, next_.record + i}, DecodeLogRecord(record)});
      }
      if (got > 0) {
        next_.record += got;
        return true;
      }
    }
    // This file is done (or cannot be read): the next one from its first record.
    ++fileIndex_;
    if (fileIndex_ < files_.size()) {
      next_ = {files_[fileIndex_], 0};
    }
  }
  return false;
}

}  // namespace qelvo
