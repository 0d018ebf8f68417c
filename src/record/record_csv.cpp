#include "record/record_csv.h"

#include <QSaveFile>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "core/datetime.h"
#include "record/range_statistics.h"

namespace qelvo {
namespace {

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

void AppendShortest(std::string& out, double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
}

void AppendTime(std::string& out, double value) {
  if (const std::optional<CalendarTime> t = CalendarTimeOf(value)) {
    AppendIsoDateTime(out, *t);
  } else {
    AppendShortest(out, value);
  }
}

// A cell as RFC 4180 wants it: quoted, with doubled quotes, when it holds a comma, a quote
// or a line break.
void AppendCell(std::string& out, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') &&
      !bytes.contains('\n')) {
    out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return;
  }
  out += '"';
  for (const char c : bytes) {
    if (c == '"') {
      out += '"';
    }
    out += c;
  }
  out += '"';
}

void AppendChannelHeadCell(std::string& out, const QString& title, const char* unnamed,
                           const QString& unit) {
  QString cell = title.isEmpty() ? QLatin1String(unnamed) : title;
  if (!unit.isEmpty()) {
    cell += QStringLiteral(" (") + unit + QLatin1Char(')');
  }
  AppendCell(out, cell);
}

void AppendChannelValue(std::string& out, double value) {
  out += ',';
  if (!IsNoReadingValue(value)) {
    AppendShortest(out, value);
  }
}

}  // namespace

std::string CsvHead(CsvLayout layout, const CsvChannelHead& head) {
  if (layout == CsvLayout::kStoredFields) {
    return "time,high_limit,channel1,channel2,reference\r\n";
  }
  std::string out = kUtf8ByteOrderMark;
  out += "time,";
  AppendChannelHeadCell(out, head.title1, "channel1", head.unit);
  out += ',';
  AppendChannelHeadCell(out, head.title2, "channel2", head.unit);
  out += "\r\n";
  return out;
}

void AppendCsvRow(std::string& out, CsvLayout layout, const LogRecord& record) {
  if (layout == CsvLayout::kChannels) {
    AppendChannelCsvRow(out, record.Time, record.PlotValue(1), record.PlotValue(2));
    return;
  }
  AppendStoredFields(out, record, ',');
  out += "\r\n";
}

void AppendStoredFields(std::string& out, const LogRecord& record, char separator) {
  AppendTime(out, record.Time);
  for (const double v :
       {record.HighAlarm, record.StoredValue(1), record.StoredValue(2), record.Reference}) {
    out += separator;
    AppendShortest(out, v);
  }
}

void AppendChannelCsvRow(std::string& out, double time, double channel1, double channel2) {
  AppendTime(out, time);
  AppendChannelValue(out, channel1);
  AppendChannelValue(out, channel2);
  out += "\r\n";
}

std::string ChannelCsvBytes(const CsvChannelHead& head, std::span<const double> times,
                            std::span<const double> values1, std::span<const double> values2) {
  const std::size_t n = std::min({times.size(), values1.size(), values2.size()});
  std::string out = CsvHead(CsvLayout::kChannels, head);
  out.reserve(out.size() + n * 40);
  for (std::size_t i = 0; i < n; ++i) {
    AppendChannelCsvRow(out, times[i], values1[i], values2[i]);
  }
  return out;
}

bool WriteCsvFile(const QString& path, const std::string& bytes, QString* error) {
  QSaveFile file(path);
  file.setDirectWriteFallback(true);
  const auto size = static_cast<qint64>(bytes.size());
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), size) != size) {
    if (error) {
      *error = file.errorString();
    }
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (error) {
      *error = file.errorString();
    }
    return false;
  }
  return true;
}

}  // namespace qelvo
