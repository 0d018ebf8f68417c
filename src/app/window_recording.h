#pragma once
// WindowRecording: the window's side of a recording. It owns the recording session (data
// folder lock, acquisition port and its after-open steps, sampling timer, engine, reconnect,
// Stop; shared with the headless recorder) and carries out Start and Stop on the Chart page:
// the confirm before a stop, the link indicator, the live grid's rows and archive, the log
// header that a title edit marks for rewriting. It reports to the window's status line and
// error log as the engine's host. MainWindow owns one and forwards its handlers to it.

#include <QObject>

#include "record/recording_listener.h"
#include "record/recording_session.h"
#include "ui/sample_view.h"

class QDateTime;

namespace qelvo {

class AcquisitionLink;
class AcquisitionPort;
class ChartPage;
class ConfigurationPage;
class MainWindow;
class RecordingEngine;

class WindowRecording final : public QObject, public RecordingHost {
  Q_OBJECT

 public:
  // The cold junction and smoothing inputs of every sample are read from `configurationPage`.
  WindowRecording(MainWindow& window, ChartPage& chartPage,
                  const ConfigurationPage& configurationPage);
  ~WindowRecording() override;

  RecordingSession& Session() { return session_; }
  RecordingEngine& Engine() { return session_.Engine(); }
  AcquisitionPort& Port() { return session_.Port(); }
  AcquisitionLink& Link() { return session_.Link(); }

  // Start: a new recording from the Chart page (clears the chart and the grid, attaches the
  // alarm check and the publisher, starts the session and reports what went wrong).
  void Start();
  // Stop: the confirmed stop, then the page is ready for the next Start or a history draw.
  void Stop();
  // Asks before a running recording stops; without one only the data folder's lock goes.
  void ConfirmStop();
  void Tick() { session_.Tick(); }  // the sampling timer
  void ClosePort();
  bool PortOpen() const;
  // Writes the live grid's rows to the archive file and empties the grid.
  void ArchiveGrid();
  // A title was edited: the next sample rewrites the log header when a log file exists.
  void MarkLogHeader();
  // The window's after-open step: the red pair of the link indicator becomes current.
  void onPortOpened();
  void onLineAccepted();  // a line was accepted: the link indicator flips

 private:
  // RecordingHost: the window's status line and error log.
  void ShowStatus(const QString& text) override;
  void ClearStatus(const QString& text) override;
  void LogError(const QString& source, const QString& message) override;

  MainWindow& window_;
  ChartPage& chartPage_;
  RecordingSession session_;
  SampleView view_;
};

}  // namespace qelvo
