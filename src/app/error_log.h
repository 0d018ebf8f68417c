#pragma once
// The error log "Exection.Err": one line per error that reached the event loop,
// " <date-time> : <class name> ===> <message>" and CR LF, in CP949, appended.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace qelvo {

QByteArray ErrorLogLine(const QDateTime& now, const QString& className, const QString& message);

// Appends one line; false (and nothing written) when the file cannot be opened.
bool AppendErrorLog(const QString& path, const QDateTime& now, const QString& className,
                    const QString& message);

}  // namespace qelvo
