#pragma once
// The error log "Exection.Err": one line per error that reached the event loop,
// " <date-time> : <class name> ===> <message>" and CR LF, in CP949, appended.

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QObject;

namespace qelvo {

QByteArray ErrorLogLine(const QDateTime& now, const QString& className, const QString& message);

// The class name a line gives for an error that `sender` reported: its Qt class name, with
// the names the log has always used for the main window and the two serial ports
// ("qelvo::TForm1", "qelvo::ComPort1", "qelvo::ComPort3"); "QObject" without a sender.
QString ErrorLogClassName(const QObject* sender);

// Appends one line; false (and nothing written) when the file cannot be opened.
bool AppendErrorLog(const QString& path, const QDateTime& now, const QString& className,
                    const QString& message);

}  // namespace qelvo
