#pragma once
// WindowHistory: the history viewer on the Chart page (Draw Chart with its range) and the
// File menu's exports of what the chart shows (text and picture).
//
// A draw and a text export let the event loop run while they work. During a draw a second
// draw and the exports are refused; Start and closing the window end it at its next pause,
// after which it reads no file. The text export writes from a copy of the chart's points; it is
// refused while the shown range is thinned (an overview: its points are no records).
// A draw first asks for the recording to stop (stopWanted()) and then reads the session
// whether one still runs.

#include <QObject>

#include <functional>
#include <utility>

class QAction;
class QWidget;

namespace qelvo {

class ChartPage;
class Clock;
class RecordingSession;
class SettingsStore;
class StatusSink;

class WindowHistory final : public QObject {
  Q_OBJECT

 public:
  // `savePictureAction` is the control named in the error log when a picture fails;
  // `window` is what a picture shows.
  WindowHistory(const Clock& clock, const SettingsStore& settings, StatusSink& status,
                ChartPage& chartPage, const RecordingSession& session, QWidget& window,
                QAction& savePictureAction, QObject* parent = nullptr);

  // Draw Chart: stops a recording (after asking), then loads the range's hour files.
  void Draw();
  void SaveText();
  void SavePicture();

  bool DrawRunning() const { return drawRunning_; }
  // Ends a running draw at its next pause; it reads no file after that (Start, closing).
  void EndDraw();

 signals:
  // A running recording is to stop, after asking (Draw Chart).
  void stopWanted();
  // The text or the picture was written whole to `path`.
  void fileWritten(const QString& path);

 private:
  const Clock& clock_;
  const SettingsStore& settings_;
  StatusSink& status_;
  ChartPage& chartPage_;
  const RecordingSession& session_;
  QWidget& window_;
  QAction& savePictureAction_;
  bool drawRunning_ = false;
  bool drawEnd_ = false;
  bool textExportRunning_ = false;
};

}  // namespace qelvo
