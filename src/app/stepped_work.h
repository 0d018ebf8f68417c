#pragma once
// SteppedWork: work done in steps from the event loop (the overview's reading, an export's
// writing), so that the window stays responsive: each pass of the loop runs steps for about
// 20 ms. A progress box with Cancel shows once the work has run 300 ms; a shorter one shows
// none. Starting again ends a running work first.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QProgressDialog;
class QWidget;

namespace qelvo {

class SteppedWork final : public QObject {
  Q_OBJECT

 public:
  // The progress box shows once the work has run this long.
  static constexpr int kProgressDelayMs = 300;

  // One step of the work: false once it is done.
  using Step = std::function<bool()>;
  // The share of the work done, 0 to 1; below 0 when it cannot be told (the box's bar then
  // shows that it is busy).
  using Done = std::function<double()>;

  // The box's texts: its object name, window title, label and the Cancel button's caption.
  struct Box {
    QString objectName;
    QString title;
    QString label;
    QString cancel;
  };

  // `window` owns the progress box.
  explicit SteppedWork(QWidget& window, QObject* parent = nullptr);
  ~SteppedWork() override;

  void Start(const Box& box, Step step, Done done);
  // Ends the work without a signal; the box goes.
  void Stop();
  bool Running() const { return timer_.isActive(); }

 signals:
  // The last step said the work is done; the box has gone.
  void finished();
  // Cancel was pressed (or a step threw); the work has ended and the box has gone.
  void cancelled();

 private:
  void Pass();
  void CloseBox();
  void OnCancelled();

  QWidget& window_;
  QTimer timer_;
  QProgressDialog* box_ = nullptr;
  Step step_;
  Done done_;
};

}  // namespace qelvo
