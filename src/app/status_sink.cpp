/*
 * Writes status texts to a label it does not own and errors to a log file, stamped by the clock.
 * SetLine() must come before the status methods, because the label pointer starts null.
 */
#include "app/status_sink.h"

#include <QLabel>

#include "app/error_log.h"
#include "core/clock.h"

namespace qelvo {

void StatusSink::ShowStatus(const QString& text) { line_->setText(text); }

QString StatusSink::StatusText() const { return line_->text(); }

void StatusSink::ClearStatus(const QString& text) {
  if (line_->text() == text) {
    line_->setText(QString());
  }
}

void StatusSink::LogError(const QString& source, const QString& message) {
  AppendErrorLog(errorLogPath_, clock_.Now(), source, message);
}

void StatusSink::LogException(const QObject* sender, const QString& message) {
  AppendErrorLog(errorLogPath_, clock_.Now(), ErrorLogClassName(sender), message);
}

}  // namespace qelvo
