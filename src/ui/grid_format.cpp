#include "ui/grid_format.h"

#include "core/cp949.h"
#include "core/numbers.h"

namespace qelvo {

GridRowTexts FormatGridRow(const QDateTime& time, double value1, double value2) {
  const QTime t = time.time();
  const std::string hhmm = FormatC("%02d:%02d", t.hour(), t.minute());
  return {QFormatC("%9s", hhmm.c_str()), QFormatC("%9.1f", value1), QFormatC("%9.1f", value2)};
}

QString GridChannelHeader(const QString& title) { return QStringLiteral("   ") + title; }

std::string FormatArchiveLine(const QString& timeCell, const QString& value1Cell,
                              const QString& value2Cell) {
  const std::string time = ToCp949(timeCell);
  return FormatC("%20s %10f %10f \r\n", time.c_str(), ParseNumber(value1Cell).value_or(0.0),
                 ParseNumber(value2Cell).value_or(0.0));
}

QString GridArchivePath(const QString& timeStampedStem) {
  return timeStampedStem + QStringLiteral("_M.log");
}

}  // namespace qelvo
