// The alarm check under any sequence of samples, interlock changes, port openings and limit
// edits: the relay is never switched on twice without an off between, sound and relay need the
// interlock, every alarm sample has its mark and its message, and only the end of an episode
// has a message without a mark.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "record/alarm/alarm_monitor.h"
#include "record/alarm/limit_edit.h"

namespace {

class Bytes {
 public:
  // The bytes are not copied, so data must outlive this reader.
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  // Past the end each read gives 0 and the position stays put, so an operation cut short by the
  // end of the input still runs, with zeros for what is missing.
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  double Double() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
      // The first byte ends up highest, and all eight are taken as a bit pattern, so NaN and
      // infinities reach the monitor too. 3F F0 and six zero bytes give 1.0.
      bits = (bits << 8) | Byte();
    }
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      v = (v << 8) | Byte();
    }
    return v;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A macro, so that __LINE__ is the line of the failed check and not one inside RequireAt.
#define Require(c) RequireAt(c, __LINE__)
void RequireAt(bool condition, int line) {
  if (!condition) {
    std::fprintf(stderr, "invariant at line %d\n", line);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  qelvo::AlarmMonitor monitor;
  QDateTime now(QDate(2024, 1, 31), QTime(10, 0));
  bool relayOn = false;
  // The interlock check box: changed only through its click handler.
  bool interlock = true;
  while (!in.Empty()) {
    const std::uint8_t op = in.Byte();
    qelvo::AlarmActions actions;
    if (op < 200) {
      qelvo::AlarmInput sample;
      now = now.addMSecs(in.U32() % (48u * 3600u * 1000u));
      sample.now = now;
      sample.value = in.Double();
      sample.status = in.Byte() % 6;
      sample.lowLimit = in.Double();
      sample.highLimit = in.Double();
      sample.interlock = interlock;
      sample.delayMin = in.Byte() % 101;
      sample.isKorean = (op & 2) != 0;
      sample.range = qelvo::InverseRangeOfType(in.Byte() % 8);
      const bool wasInAlarm = monitor.state() != qelvo::AlarmState::kNoAlarm;
      actions = monitor.Check(sample);
      Require(actions.mark.has_value());
      Require(*actions.mark == (monitor.state() != qelvo::AlarmState::kNoAlarm));
      // Every alarm sample has its message; a sample without an alarm has none, but for the
      // one that ends an episode ("CH1 alarm cleared").
      Require(!*actions.mark || !actions.message.isEmpty());
      Require(*actions.mark || actions.message.isEmpty() || wasInAlarm);
      Require(!actions.sound || interlock);
      Require(actions.relay != qelvo::RelayCommand::kOn || interlock);
      Require(monitor.startTime().isValid() == *actions.mark);
    } else if (op < 220) {
      interlock = (op & 1) != 0;
      actions = monitor.InterlockChanged(interlock);
    } else if (op < 230) {
      actions = monitor.Reset();
      Require(actions.relay == qelvo::RelayCommand::kOff);
    } else {
      const std::uint8_t n = in.Byte() % 16;
      QByteArray text;
      for (int i = 0; i < n; ++i) {
        text.append(static_cast<char>(in.Byte()));
      }
      const double low = in.Double();
      const double high = in.Double();
      const auto r = (op & 1) != 0
                         ? qelvo::HighLimitEdited(QString::fromLatin1(text), 1, low, high, false)
                         : qelvo::LowLimitEdited(QString::fromLatin1(text), low, high, false);
      Require(!(r.store && r.putBack));
      continue;
    }
    if (actions.relay == qelvo::RelayCommand::kOn) {
      Require(!relayOn);
      relayOn = true;
    } else if (actions.relay == qelvo::RelayCommand::kOff) {
      relayOn = false;
    }
  }
  return 0;
}
