#pragma once
// WindowAudit: the window's side of the audit trail. It follows what the settings store says
// it changed (edits and readouts), the recording (through an AuditRecorder on the session's
// engine) and the exports written, and appends their lines to the trail of the run's data
// folder; a line that cannot be appended is said in the status line and the error log.
//
// Edits typed a character at a time (a limit, a title) come as a change per keystroke; they
// are gathered per field and written as one change from the value before the first to the
// value after the last once the edits pause for kQuietMs, or before any other line (a Start,
// a readout, an export) and at the exit (MainWindow flushes them while the store is there).
// A field edited back to where it was writes nothing.
//
// File -> Audit trail... shows the trail's lines of the range below the chart in a table
// (ShowTrail), with the word on its chain.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "core/setting_changes.h"
#include "record/audit_recorder.h"
#include "record/audit_trail.h"

class QDialog;
class QWidget;

namespace qelvo {

class Clock;
class RecordingSession;
class SettingsStore;
class StatusSink;

class WindowAudit final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kQuietMs = 1500;

  // The range whose lines File -> Audit trail... shows: "YYYY-MM-DD hh:mm", both minutes
  // included.
  struct Range {
    QString from;
    QString to;
  };

  WindowAudit(const Clock& clock, SettingsStore& settings, StatusSink& status,
              QObject* parent = nullptr);
  ~WindowAudit() override;

  // Start and Stop of `session`, and the clock between its samples.
  void AttachTo(RecordingSession& session);
  // Where ShowTrail takes its range from.
  void SetShownRange(std::function<Range()> range) { shownRange_ = std::move(range); }

  // An export or a report was written.
  void FileWritten(const QString& path, bool report);
  // Writes the gathered edits now (the exit, before any other line).
  void Flush();

  // Opens (or raises) the table of the trail's lines in the shown range, a child of `parent`.
  void ShowTrail(QWidget* parent);
  QDialog* TrailDialog() const { return dialog_; }

  AuditTrailWriter& Writer() { return writer_; }

 private:
  struct Pending {
    QString name;
    QString before;
    QString after;
    QDateTime time;  // of its first change
  };
  void OnSettingsChanged(const SettingChanges& changes);
  void OnConfigurationRead(const SettingChanges& changes);
  void ReportFailure(const QString& message);

  const Clock& clock_;
  SettingsStore& settings_;
  StatusSink& status_;
  AuditTrailWriter writer_;
  std::unique_ptr<AuditRecorder> recorder_;
  std::vector<Pending> pending_;
  QTimer quiet_;
  std::function<Range()> shownRange_;
  QPointer<QDialog> dialog_;
};

}  // namespace qelvo
