/*
 * Runs a caller's step function in short bursts from a timer, so the event loop gets its turn
 * between them. Start stores the callbacks and opens the progress box; Pass then repeats until a
 * step returns false or throws, or the user cancels. Each such ending goes through Stop before its
 * signal.
 */
#include "app/stepped_work.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QWidget>

#include <algorithm>
#include <utility>

#include "core/guarded_connect.h"

namespace qelvo {
namespace {
// One pass of the event loop runs steps for about this long.
constexpr int kPassMs = 20;
constexpr int kProgressSteps = 1000;
}  // namespace

SteppedWork::SteppedWork(QWidget& window, QObject* parent) : QObject(parent), window_(window) {
  timer_.setInterval(0);
  // A step that throws (memory) ends the work as Cancel does; the error log names it.
  ConnectGuarded(&timer_, &QTimer::timeout, this, &SteppedWork::Pass);
}

SteppedWork::~SteppedWork() { CloseBox(); }

void SteppedWork::Start(const Box& box, Step step, Done done) {
  Stop();
  step_ = std::move(step);
  done_ = std::move(done);
  box_ = new QProgressDialog(box.label, box.cancel, 0, kProgressSteps, &window_);
  box_->setObjectName(box.objectName);
  box_->setWindowTitle(box.title);
  // Otherwise a share of 1.0 reported while steps remain would reset and hide the box.
  box_->setAutoReset(false);
  box_->setAutoClose(false);
  box_->setMinimumDuration(kProgressDelayMs);
  box_->setValue(0);
  connect(box_, &QProgressDialog::canceled, this, &SteppedWork::OnCancelled);
  timer_.start();
}

void SteppedWork::Stop() {
  timer_.stop();
  CloseBox();
  step_ = {};
  done_ = {};
}

void SteppedWork::Pass() {
  QElapsedTimer pass;
  pass.start();
  bool more = true;
  try {
    // Time is checked only between steps: one 50 ms step makes a 50 ms pass.
    while (more && pass.elapsed() < kPassMs) {
      more = step_();
    }
  } catch (...) {
    Stop();
    emit cancelled();
    throw;
  }
  if (more) {
    if (box_ != nullptr && done_) {
      const double done = done_();
      if (done < 0) {
        box_->setRange(0, 0);  // busy
      } else {
        // A share of 0.25 gives 250; 1.2 is capped to 1000.
        box_->setValue(static_cast<int>(std::min(done, 1.0) * kProgressSteps));
      }
    }
    return;
  }
  // Stopped first, so a slot of finished() may call Start again.
  Stop();
  emit finished();
}

void SteppedWork::CloseBox() {
  if (box_ != nullptr) {
    box_->disconnect(this);
    delete box_;
    box_ = nullptr;
  }
}

void SteppedWork::OnCancelled() {
  Stop();
  emit cancelled();
}

}  // namespace qelvo
