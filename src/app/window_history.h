#pragma once
// WindowHistory: the history viewer on the Chart page (Draw Chart with its range) and the
// File menu's exports of what the chart shows (text and picture).
//
// A draw and a text export let the event loop run while they work. During a draw a second
// draw and the exports are refused; Start and closing the window end it at its next pause,
// after which it reads no file. The text export writes from a copy of the chart's points.
// MainWindow owns one as a child object.

#include <QObject>

class QAction;

namespace qelvo {

class ChartPage;
class MainWindow;

class WindowHistory final : public QObject {
  Q_OBJECT

 public:
  // `savePictureAction` is the control named in the error log when a picture fails.
  WindowHistory(MainWindow& window, ChartPage& chartPage, QAction& savePictureAction);

  // Draw Chart: stops a recording (after asking), then loads the range's hour files.
  void Draw();
  void SaveText();
  void SavePicture();

  bool DrawRunning() const { return drawRunning_; }
  // Ends a running draw at its next pause; it reads no file after that (Start, closing).
  void EndDraw();

 private:
  MainWindow& window_;
  ChartPage& chartPage_;
  QAction& savePictureAction_;
  bool drawRunning_ = false;
  bool drawEnd_ = false;
  bool textExportRunning_ = false;
};

}  // namespace qelvo
