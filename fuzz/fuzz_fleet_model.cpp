// Any bytes as messages on the broker, one "topic\tpayload" a line: the fleet model never fails
// hard, keeps one logger per serial, sorts every logger once and gives no negative age.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "core/clock.h"
#include "publish/fleet_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  qelvo::FakeClock clock(QDateTime::fromMSecsSinceEpoch(1706706202000));
  qelvo::FleetModel fleet(clock, QStringLiteral("qelvo"), 4);
  for (const QByteArray& line : input.split('\n')) {
    const qsizetype tab = line.indexOf('\t');
    const QByteArray topic = tab < 0 ? line : line.left(tab);
    fleet.Feed(topic, tab < 0 ? QByteArray() : line.mid(tab + 1));
  }
  std::set<QString> serials;
  for (const qelvo::FleetLogger& logger : fleet.Loggers()) {
    if (logger.serial.isEmpty() || !serials.insert(logger.serial).second ||
        logger.recent.size() > 4) {
      std::abort();
    }
    if (const std::optional<qint64> age = fleet.AgeMs(logger); age && *age < 0) {
      std::abort();
    }
    if (fleet.IntervalSeconds(logger) < 1) {
      std::abort();
    }
  }
  const std::vector<std::size_t> order = fleet.SortedOrder();
  if (std::set<std::size_t>(order.begin(), order.end()).size() != fleet.Loggers().size()) {
    std::abort();
  }
  return 0;
}
