// Any bytes as an hour log file drawn into history and exported as text: the loader must
// read every whole record and nothing else, keep its window and limit, and the text
// export must format whatever time stamps and values the file holds.
#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "analysis/history/chart_text.h"
#include "analysis/history/history_loader.h"
#include "analysis/history/history_range.h"

namespace {

class Sink : public qelvo::HistorySink {
 public:
  void ShowTitles(const qelvo::LogHeader&) override {}
  void AddRecords(std::span<const qelvo::LogRecord> records) override {
    for (const qelvo::LogRecord& r : records) {
      text.times.push_back(r.Time);
      text.values1.push_back(r.PlotValue(1));
      text.values2.push_back(r.PlotValue(2));
    }
  }
  bool Pause() override { return ++pauses < 1000; }
  qelvo::ChartText text;
  int pauses = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 17) {
    return 0;
  }
  qelvo::RecordWindow window;
  std::memcpy(&window.from, data, 8);
  std::memcpy(&window.to, data + 8, 8);
  const int limit = data[16] % 64;
  const QByteArray file(reinterpret_cast<const char*>(data + 17),
                        static_cast<qsizetype>(size - 17));

  (void)qelvo::HourOfFileName(QString::fromLatin1(file.left(40)));

  QBuffer buffer;
  buffer.setData(file);
  buffer.open(QIODevice::ReadOnly);
  qelvo::LogFileReader reader;
  reader.Open(&buffer);
  Sink sink;
  qelvo::HistoryLoader loader(window, sink, limit);
  const qelvo::HistoryEnd end = loader.LoadHistoryFile(reader);
  const std::size_t loaded = sink.text.times.size();
  if (loaded != static_cast<std::size_t>(loader.Loaded()) || loader.Loaded() > limit ||
      (end == qelvo::HistoryEnd::kEndOfFiles &&
       loaded > static_cast<std::size_t>(reader.RecordCount()))) {
    std::abort();
  }
  for (const double t : sink.text.times) {
    if (!window.Contains(t)) {
      std::abort();
    }
  }
  // Every record as it stands, the values as times too.
  sink.text.times.clear();
  reader.Open(&buffer);
  while (const auto record = reader.Next()) {
    sink.text.times.push_back(record->Time);
    sink.text.times.push_back(record->StoredValue(1));
    sink.text.values1.push_back(record->HighAlarm);
    sink.text.values2.push_back(record->Reference);
  }
  (void)qelvo::ChartTextBytes(sink.text);
  return 0;
}
