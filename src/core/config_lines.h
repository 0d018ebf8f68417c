#pragma once
// The line files a user keeps beside the settings (ports.conf, preferences.conf): one entry a
// line, blank lines and lines starting with "#" ignored, a malformed line ignored with a
// warning that quotes it ("ports.conf line 3 ignored: COM=x"; control bytes as escapes, a
// long line in part, past the first 20 such lines one warning counts the rest), and a file
// cut at its size limit read up to the last whole line with a warning for the lines not read.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/bounded_file.h"

namespace qelvo {

// Takes one trimmed line; false when the line is malformed.
using ConfigLineReader = std::function<bool(const QString& line)>;

// Hands every entry line of `text` to `read`; warnings for the lines it refuses.
void ReadConfigLines(const QByteArray& text, const QString& fileName, const ConfigLineReader& read,
                     QStringList* warnings);

// The same for a file as ReadBoundedFile returned it at `limit` bytes: nothing for a missing
// file, a warning for one that could not be read. Returns false when the file was not read.
bool ReadConfigFile(const QString& path, const BoundedFile& file, qint64 limit,
                    const ConfigLineReader& read, QStringList* warnings);

// A line as a warning quotes it: control characters escaped, at most 80 characters.
QString QuotedConfigLine(const QString& line);

}  // namespace qelvo
