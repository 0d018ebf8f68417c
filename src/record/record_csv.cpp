#include "record/record_csv.h"

#include <QSaveFile>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "core/datetime.h"
#include "record/range_statistics.h"

namespace qelvo {
namespace {

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";
// A table goes to its sink in pieces of about this size.
constexpr std::size_t kFlushSize = 1 << 20;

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
  AppendCell(out, ChannelHeadCell(head.title1, 1, head.unit));
  out += ',';
  AppendCell(out, ChannelHeadCell(head.title2, 2, head.unit));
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

std::string TimeCellText(double time) {
  std::string out;
  AppendTime(out, time);
  return out;
}

QString ChannelHeadCell(const QString& title, int channel, const QString& unit) {
  QString cell = title.isEmpty() ? QStringLiteral("channel%1").arg(channel) : title;
  if (!unit.isEmpty()) {
    cell += QStringLiteral(" (") + unit + QLatin1Char(')');
  }
  return cell;
}

CsvTable::CsvTable(CsvLayout layout, Sink sink) : layout_(layout), sink_(std::move(sink)) {
  buffer_.reserve(kFlushSize + 4096);
}

void CsvTable::Head(const CsvChannelHead& head) { buffer_ += CsvHead(layout_, head); }

void CsvTable::Add(std::span<const LogRecord> records) {
  for (const LogRecord& record : records) {
    AppendCsvRow(buffer_, layout_, record);
    if (buffer_.size() >= kFlushSize) {
      Flush();
    }
  }
}

void CsvTable::Flush() {
  if (error_.isEmpty() && !buffer_.empty() && !sink_(buffer_, error_) && error_.isEmpty()) {
    error_ = QStringLiteral("cannot be written");
  }
  buffer_.clear();
}

bool CsvTable::Finish() {
  Flush();
  return error_.isEmpty();
}

CsvFileTable::CsvFileTable(const QString& path, CsvLayout layout)
    : file_(path), table_(layout, [this](std::string_view bytes, QString& error) {
        const auto size = static_cast<qint64>(bytes.size());
        if (file_.write(bytes.data(), size) != size) {
          error = file_.errorString();
          return false;
        }
        return true;
      }) {
  if (!file_.open(QIODevice::WriteOnly)) {
    openError_ = file_.errorString();
  }
}

QString CsvFileTable::Error() const { return openError_.isEmpty() ? table_.Error() : openError_; }

bool CsvFileTable::Finish() {
  if (!openError_.isEmpty() || !table_.Finish()) {
    file_.cancelWriting();
    return false;
  }
  if (!file_.commit()) {
    openError_ = file_.errorString();
    return false;
  }
  return true;
}

std::string ChannelCsvBytes(const CsvChannelHead& head, std::span<const double> times,
                            std::span<const double> values1, std::span<const double> values2) {
  std::string out;
  CsvTable table(CsvLayout::kChannels, [&out](std::string_view bytes, QString&) {
    out += bytes;
    return true;
  });
  table.Head(head);
  table.Add(RecordsOfPoints(times, values1, values2));
  table.Finish();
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
