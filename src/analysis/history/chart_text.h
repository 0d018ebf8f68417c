#pragma once
// The text export of the chart: a title line, a header line with the channel titles and
// one line per chart point (date-time, channel 1, channel 2), in CP949 with CR LF.
// The writer works on a copy of the points, so the chart may change while it writes.

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace qelvo {

struct ChartText {
  QString title;              // the first line of the chart's title
  std::string channelTitle1;  // CP949 bytes of the settings' channel titles, without NUL
  std::string channelTitle2;
  std::vector<double> times;    // x of the points of series 1 (date-time values)
  std::vector<double> values1;  // y of series 1 (channel 1)
  std::vector<double> values2;  // y of series 2 (channel 2)
};

// "_K.TXT" for type K, "mV.TXT" for millivolts (the type name in upper case is "MV").
QString ExportSuffix(const QString& typeName, const QString& extension);

// The export's file name: the time-stamped stem followed by the suffix.
QString ExportPath(const QString& stem, const QString& typeName, const QString& extension);

// The path with its extension (if any) replaced by ".TXT".
QString TextExportFileName(const QString& path);

// The exported bytes of one chart.
std::string ChartTextBytes(const ChartText& text);

struct TextExportResult {
  bool written = false;
  QString fileName;  // the file written, or the one that could not be written
};

// Writes the text export to the path with its extension replaced by ".TXT", replacing any
// file of that name only once the whole table is written. `pause` is called before lines
// 0, 1500, 3000, ... so a caller can let its event loop run.
TextExportResult WriteChartText(const ChartText& text, const QString& path,
                                const std::function<void()>& pause = {});

}  // namespace qelvo
