#pragma once
// The time source of everything that stamps, names or times a sample. Tests use
// FakeClock to cross an hour, a midnight or a whole day in microseconds.

#include <QDateTime>

namespace qelvo {

class Clock {
 public:
  virtual ~Clock() = default;
  // Local date-time, to the millisecond.
  virtual QDateTime Now() const = 0;
};

class SystemClock final : public Clock {
 public:
  QDateTime Now() const override;
};

class FakeClock final : public Clock {
 public:
  explicit FakeClock(QDateTime start) : now_(std::move(start)) {}
  QDateTime Now() const override { return now_; }
  void Set(const QDateTime& t) { now_ = t; }
  void AdvanceMs(qint64 ms) { now_ = now_.addMSecs(ms); }

 private:
  QDateTime now_;
};

}  // namespace qelvo
