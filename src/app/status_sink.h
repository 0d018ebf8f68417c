#pragma once
// StatusSink: where the window's parts report: the status line at the foot of the window
// and the error log "Exection.Err". MainWindow owns one and gives it the status line's label.

#include <QString>

#include <utility>

class QLabel;
class QObject;

namespace qelvo {

class Clock;

class StatusSink {
 public:
  StatusSink(const Clock& clock, QString errorLogPath)
      : clock_(clock), errorLogPath_(std::move(errorLogPath)) {}

  void SetLine(QLabel* line) { line_ = line; }

  void ShowStatus(const QString& text);
  QString StatusText() const;
  // Empties the status line when it still shows `text`.
  void ClearStatus(const QString& text);

  // A line in the error log under the class name `source`.
  void LogError(const QString& source, const QString& message);
  // A line naming `sender`, as for an exception in its handler.
  void LogException(const QObject* sender, const QString& message);

 private:
  const Clock& clock_;
  QString errorLogPath_;
  QLabel* line_ = nullptr;
};

}  // namespace qelvo
