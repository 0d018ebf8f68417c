#pragma once
// The window side of the history viewer and the exports: loaded records into the chart and
// the grid in bulk, the chart's points copied for the text export, the window's picture.

#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/history/chart_text.h"
#include "analysis/history/history_loader.h"
#include "ui/line_chart.h"

class QTableView;
class QLineEdit;
class QWidget;

namespace qelvo {

class GridModel;

// Puts a draw's titles on the chart page and its records into chart and grid. The grid
// takes each batch as it comes; the chart takes all points at once when the draw is done
// (FinishChart), so the pauses of a long draw do not repaint a growing chart each time.
class ChartGridSink final : public HistorySink {
 public:
  // `pause` lets the event loop run and says whether the draw may go on.
  ChartGridSink(QLineEdit& jobTitle, LineChart& chart, GridModel& grid, QTableView& view,
                std::function<bool()> pause)
      : jobTitle_(jobTitle), chart_(chart), grid_(grid), view_(view), pause_(std::move(pause)) {}

  void ShowTitles(const LogHeader& header) override;
  void AddRecords(std::span<const LogRecord> records) override;
  bool Pause() override { return pause_(); }
  void FinishChart();

 private:
  QLineEdit& jobTitle_;
  LineChart& chart_;
  GridModel& grid_;
  QTableView& view_;
  std::function<bool()> pause_;
  std::vector<double> times_;
  std::vector<double> high_;
  // Channels 1 to 6 (index n-1), and where each one's unit changes.
  std::array<std::vector<double>, LineChart::kChannelSeriesCount> channels_;
  std::array<std::vector<std::pair<double, QString>>, LineChart::kChannelSeriesCount> units_;
};

// A copy of what the text export writes: the chart's title line, the points of series 1
// and 2 (as many as series 0 has), and the channel titles given as stored CP949 bytes.
ChartText CopyChartText(const LineChart& chart, std::string channelTitle1,
                        std::string channelTitle2);

// The window's picture as the export takes it: the window's contents from their top-left
// corner, at the size of the whole window with its frame; what the contents do not cover
// is the window colour.
QImage CaptureWindow(QWidget& window);

// Saves the picture as a JPEG of quality 90. Returns an error text, or none when saved.
std::optional<QString> SaveWindowPicture(QWidget& window, const QString& path);

}  // namespace qelvo
