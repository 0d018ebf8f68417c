#pragma once
// WindowRecording: the window's side of a recording. It owns the recording session (data
// folder lock, acquisition port and its after-open steps, sampling timer, engine, reconnect,
// Stop; shared with the headless recorder) and carries out Start and Stop on the Chart page:
// the confirm before a stop, the link indicator, the live grid's rows and archive, the log
// header that a title edit marks for rewriting, the relay's state beside the link indicator
// and the question whether to switch off a relay that an alarm left on before the port
// closes. It is the engine's host for the status line and error log (the status sink). The alarm
// check it is made with hangs on its engine from the start; what else it needs of the rest of
// the window it asks by a signal: starting() before anything else of a Start.

#include <QObject>
#include <QString>

#include "record/recording_listener.h"
#include "record/recording_session.h"
#include "ui/sample_view.h"

class QDateTime;

namespace qelvo {

class AcquisitionLink;
class AcquisitionPort;
class ChartPage;
class Clock;
class ConfigurationPage;
class DialogAsker;
class RecordingEngine;
class SettingsStore;
class StatusSink;
class WindowAlarms;

class WindowRecording final : public QObject, public RecordingHost, private RecordingListener {
  Q_OBJECT

 public:
  // The cold junction and smoothing inputs of every sample are read from `configurationPage`.
  // `alarms`, the alarm check of every sample, which sends its relay commands through the
  // engine, must outlive this. A publisher named by publish.conf beside `portMapPath` becomes a
  // child of `publisherOwner`.
  WindowRecording(const Clock& clock, const SettingsStore& settings, StatusSink& status,
                  DialogAsker& asker, ChartPage& chartPage,
                  const ConfigurationPage& configurationPage, WindowAlarms& alarms,
                  QObject& publisherOwner, const QString& portMapPath);
  ~WindowRecording() override;

  RecordingSession& Session() { return session_; }
  RecordingEngine& Engine() { return session_.Engine(); }
  AcquisitionPort& Port() { return session_.Port(); }
  AcquisitionLink& Link() { return session_.Link(); }

  // Start: a new recording from the Chart page (clears the chart and the grid, gives the alarm
  // check this run's data folder and language, attaches the publisher, starts the session and
  // reports what went wrong).
  void Start();
  // Stop: the confirmed stop, then the page is ready for the next Start or a history draw.
  void Stop();
  // Asks before a running recording stops; without one only the data folder's lock goes.
  // With the relay on (an alarm's), asks whether to switch it off before the port closes.
  void ConfirmStop();
  // Nothing watches the alarm once the port closes: a relay the alarm switched on (the
  // engine's state as commanded) may be switched off first, if the user says so. Asks
  // nothing while the relay is off or the port is closed. Stop and the exit ask it.
  void OfferRelayOff();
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

 signals:
  // Start was clicked; nothing of the new recording has happened yet.
  void starting();

 private:
  // RecordingHost: the window's status line and error log.
  void ShowStatus(const QString& text) override;
  void ClearStatus(const QString& text) override;
  void LogError(const QString& source, const QString& message) override;
  // RecordingListener: the relay's state goes beside the link indicator.
  void RelayChanged(RelayState state) override;

  const Clock& clock_;
  const SettingsStore& settings_;
  StatusSink& status_;
  DialogAsker& asker_;
  ChartPage& chartPage_;
  const ConfigurationPage& configurationPage_;
  QObject& publisherOwner_;
  QString portMapPath_;
  WindowAlarms& alarms_;
  RecordingSession session_;
  SampleView view_;
};

}  // namespace qelvo
