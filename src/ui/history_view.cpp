/*
 * Moves loaded log records into the history window and copies chart and window contents out for
 * the exports. AddRecords sends its rows to the grid at once and gathers times, alarm limits,
 * channel values and unit changes in member vectors, which FinishChart passes to the chart and
 * empties. CopyChartText reads the points back from the chart, so it finds a draw's records only
 * after FinishChart. The picture export is separate: SaveWindowPicture renders through
 * CaptureWindow and hands the pixels to the JPEG writer.
 */
#include "ui/history_view.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

#include "analysis/history/jpeg_writer.h"
#include "core/datetime.h"
#include "core/settings.h"
#include "ui/grid_format.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"

namespace qelvo {

void ChartGridSink::ShowTitles(const LogHeader& header) {
  jobTitle_.setText(GetText(header.JobTitle));
  chart_.SetTitle(GetText(header.ChartTitle));
  // An empty header text falls back to the chart's own caption here, while an empty left title
  // leaves that axis without a label.
  chart_.ShowBottomTitleOf(GetText(header.XAxisTitle));
  chart_.SetLeftTitle(GetText(header.YAxisTitle));
  for (int channel = 1; channel <= LineChart::kChannelSeriesCount; ++channel) {
    const QString title = GetText(header.ChannelTitle[static_cast<std::size_t>(channel)]).trimmed();
    // A header of the two-channel days names no channel past 2.
    chart_.SetSeriesTitle(
        channel, title.isEmpty() && channel > 2 ? QStringLiteral("CH%1").arg(channel) : title);
  }
}

void ChartGridSink::AddRecords(std::span<const LogRecord> records) {
  std::vector<GridRow> rows(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const LogRecord& r = records[i];
    times_.push_back(r.Time);
    high_.push_back(r.HighAlarm);
    for (int channel = 1; channel <= LineChart::kChannelSeriesCount; ++channel) {
      const std::optional<StoredReading>& reading = r.Channel(channel);
      const auto index = static_cast<std::size_t>(channel - 1);
      // Pushed even without a reading: the columns are matched to times_ by index, and a skipped
      // entry would shift the later points.
      channels_[index].push_back(r.PlotValue(channel));
      // The unit the record states (an older record states none: the settings' unit).
      const QString unit = UnitText(reading ? reading->unit : std::nullopt);
      // Keeps only changes, also across batches: units A, A, B at times 1, 2, 3 leave (1, A) and
      // (3, B).
      if (units_[index].empty() || units_[index].back().second != unit) {
        units_[index].emplace_back(r.Time, unit);
      }
    }
    // Every stored channel, so that a channel shown later has its cells; one the record
    // does not hold (an older two-channel file) stays empty.
    GridRow& row = rows[i];
    row.time = GridTimeCell(CalendarTimeOf(r.Time));
    for (int n = 1; n <= kStoredChannelCount; ++n) {
      row.values[static_cast<std::size_t>(n)] =
          GridValueCell(r.Channel(n) ? std::optional<double>(r.PlotValue(n)) : std::nullopt);
    }
  }
  // The grid shows its newest row, as it does after every appended row.
  if (const int last = grid_.AppendRows(rows); last >= 0) {
    view_.selectRow(last);
    view_.scrollTo(grid_.index(last, 0));
  }
}

void ChartGridSink::FinishChart() {
  // Series 0 is the high alarm limit; its point count later caps what CopyChartText returns.
  chart_.AddPoints(0, times_, high_);
  for (int channel = 1; channel <= LineChart::kChannelSeriesCount; ++channel) {
    const auto index = static_cast<std::size_t>(channel - 1);
    for (const auto& [time, unit] : units_[index]) {
      // The chart appends these and looks them up by binary search on time, so they have to go in
      // by ascending time.
      chart_.NoteUnit(channel, time, unit);
    }
    chart_.AddPoints(channel, times_, channels_[index]);
    // Emptied after the hand-over, so a second call does not add the same points again.
    channels_[index] = {};
    units_[index] = {};
  }
  times_ = {};
  high_ = {};
}

ChartText CopyChartText(const LineChart& chart, std::string channelTitle1,
                        std::string channelTitle2) {
  ChartText text;
  text.title = chart.Title();
  text.channelTitle1 = std::move(channelTitle1);
  text.channelTitle2 = std::move(channelTitle2);
  const auto count = static_cast<std::size_t>(chart.PointCount(0));
  text.times = chart.PointsX(1);
  text.values1 = chart.PointsY(1);
  text.values2 = chart.PointsY(2);
  for (std::vector<double>* column : {&text.times, &text.values1, &text.values2}) {
    // The minimum lets resize only shorten: against a count of 500, a column of 501 loses its last
    // point and one of 480 is not padded with zeros.
    column->resize(std::min(column->size(), count));
  }
  return text;
}

QImage CaptureWindow(QWidget& window) {
  // The frame is included in the size but not drawn: with an 816x639 frame around 800x600
  // contents, 16 columns at the right and 39 rows at the bottom keep the fill colour.
  QSize size = window.frameGeometry().size();
  if (size.isEmpty()) {
    size = window.size();
  }
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(window.palette().color(QPalette::Window));
  {
    // The inner block ends the painter before the image is converted.
    QPainter painter(&picture);
    window.render(&painter, QPoint(0, 0), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
  }
  return picture.convertToFormat(QImage::Format_RGB888);
}

std::optional<QString> SaveWindowPicture(QWidget& window, const QString& path) {
  const QImage picture = CaptureWindow(window);
  // The span only points into `picture`, which therefore has to live until SaveJpeg returns. The
  // line length is passed along because QImage pads rows to 4 bytes: 801 pixels take 2403 bytes
  // but occupy 2404.
  const RgbImage image{std::span<const std::uint8_t>(
                           picture.constBits(), static_cast<std::size_t>(picture.sizeInBytes())),
                       picture.width(), picture.height(),
                       static_cast<std::size_t>(picture.bytesPerLine())};
  return SaveJpeg(image, path);
}

}  // namespace qelvo
