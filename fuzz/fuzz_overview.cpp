// Any bytes as an hour log file read by the overview: every record in the window is counted
// once, the count of the whole window agrees with the columns', no step reads more than it
// is given, no series keeps more than three points a column and one on either side, and the
// statistics of a part count no record outside the columns it overlaps.
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "analysis/history/overview_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 18) {
    return 0;
  }
  static QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("10.TLG"));
  qelvo::RecordWindow window;
  std::memcpy(&window.from, data, 8);
  std::memcpy(&window.to, data + 8, 8);
  const int columns = data[16] + 1;
  const std::size_t step = data[17] % 50 + 1;
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      return 0;
    }
    file.write(reinterpret_cast<const char*>(data + 18), static_cast<qint64>(size - 18));
  }
  qelvo::HistoryFiles files;
  files.paths << path << path;  // the same file twice, as two hours
  files.titleIndex = 1;
  // Every channel, as an overview of six shown channels reads them.
  qelvo::StatisticsChannels channels;
  for (int channel = 1; channel <= qelvo::kStoredChannelCount; ++channel) {
    channels.push_back({channel, {}});
  }
  qelvo::OverviewLoader loader(files, window, columns, channels);
  std::int64_t before = 0;
  for (int steps = 0; loader.Step(step); ++steps) {
    if (loader.Records() - before > static_cast<std::int64_t>(step) || steps > 100000) {
      std::abort();
    }
    before = loader.Records();
  }
  if (loader.BytesRead() > loader.TotalBytes() ||
      loader.RecordsWithin(window.from, window.to) != loader.Records()) {
    std::abort();
  }
  const double middle = window.from / 2 + window.to / 2;
  if (loader.StatisticsWithin(window.from, window.to).Records() != loader.Records() ||
      loader.StatisticsWithin(window.from, middle).Records() >
          loader.RecordsWithin(window.from, middle)) {
    std::abort();
  }
  const qelvo::OverviewPoints points = loader.Points();
  // Three points a column, the nearest neighbours outside the range and the range's two ends.
  const std::size_t most = 3 * static_cast<std::size_t>(columns) + 4;
  if (points.highLimit.size() > most) {
    std::abort();
  }
  for (const std::vector<qelvo::SeriesPoint>& channel : points.channels) {
    if (channel.size() > most) {
      std::abort();
    }
  }
  return 0;
}
