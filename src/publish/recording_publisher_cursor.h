#pragma once
// Store and forward for the recording's publisher: where in the hour files the broker's
// acknowledgements have come to, kept in "publish.cursor" in the data folder, and the reading
// of the records after it (docs/mqtt-schema.md, "Store and forward", describes the file):
//
//   # the last sample the MQTT broker acknowledged
//   topic=qelvo/A30000
//   run=6f1c2b9e-3d0a-4c55-9b8e-2a41f0c7d312
//   sample=12
//   at=20240131/14.TLG 11
//   later=0d1f...-... 20240131/15.TLG 0
//
// `at` is the hour file (relative to the data folder) and the index of the record (from 0)
// acknowledged last, `sample` and `run` that sample's number and recording; each `later` line
// a recording begun after it: its run and the position of its first record. The file is
// written whole under another name and then renamed, so a crash leaves the old or the new one.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "record/log_format.h"

namespace qelvo {

inline constexpr char kPublishCursorFileName[] = "publish.cursor";
inline constexpr qint64 kPublishCursorMaxBytes = 64 * 1024;

// A record's place: its hour file relative to the data folder ("20240131/14.TLG") and its
// index in the file; -1 stands before the first record of the file. Ordered as the files are
// named (by their hour), then by index.
struct RecordPosition {
  QString file;
  std::int64_t record = -1;

  bool operator==(const RecordPosition&) const = default;
  bool operator<(const RecordPosition& other) const {
    const int byFile = file.compare(other.file);
    return byFile != 0 ? byFile < 0 : record < other.record;
  }
  bool operator<=(const RecordPosition& other) const { return !(other < *this); }
};

struct PublishCursor {
  struct Later {
    QByteArray run;
    RecordPosition first;
  };
  QString topic;  // "<prefix>/<serial>"
  QByteArray run;
  long long sample = 0;
  RecordPosition at;
  std::vector<Later> later;

  bool operator==(const PublishCursor& other) const {
    const auto sameLater = [&] {
      return std::equal(
          later.begin(), later.end(), other.later.begin(), other.later.end(),
          [](const Later& a, const Later& b) { return a.run == b.run && a.first == b.first; });
    };
    return topic == other.topic && run == other.run && sample == other.sample && at == other.at &&
           sameLater();
  }
};

// A cursor file's bytes (`fileName` for the message): nothing with `problem` when they are no
// whole cursor. Written back by CursorText, it reads the same.
std::optional<PublishCursor> ParsePublishCursor(const QByteArray& text, const QString& fileName,
                                                QString* problem);
QByteArray CursorText(const PublishCursor& cursor);

// The cursor of `dataFolder`: nothing when there is none; nothing with `problem` when it cannot
// be read or is damaged (not a regular file, too long, a line that is no entry).
std::optional<PublishCursor> LoadPublishCursor(const QString& dataFolder, QString* problem);
// Written whole (a temporary file renamed over it); false with `error`.
bool SavePublishCursor(const QString& dataFolder, const PublishCursor& cursor, QString* error);

// The hour files below `dataFolder` ("YYYYMMDD/HH.TLG"), in order.
QStringList HourFilesOf(const QString& dataFolder);
// The position after the last whole record of the last hour file: where a recording that
// starts now begins (its first record goes there or later). (none, -1) without files.
RecordPosition EndOfHourFiles(const QString& dataFolder);

// Reads the records from `from` (included) up to `to` (excluded), in steps.
class HourFileReplay {
 public:
  HourFileReplay(QString dataFolder, RecordPosition from, RecordPosition to);
  // Up to `max` next records with their positions and their file's header; false once done.
  struct Item {
    RecordPosition position;
    LogRecord record;
  };
  bool Next(std::vector<Item>& out, std::size_t max);
  const LogHeader& Header() const { return header_; }
  bool Done() const { return done_; }

 private:
  QString dataFolder_;
  QStringList files_;
  qsizetype fileIndex_ = 0;
  RecordPosition next_;
  RecordPosition to_;
  LogHeader header_{};
  bool done_ = false;
};

}  // namespace qelvo
