#pragma once
// The model of the live grid: a time column and one value column per shown channel over data
// rows, as Qt counts them: row 0 is the first data row, rowCount() counts data rows only. The
// header texts are the horizontal header (HeaderText), shown by the view's header. A reset
// grid has 1 data row.
//
// A row keeps the cells of all six channels and the alarm mark of each, whichever are shown:
// the columns are a view of them, so showing another channel takes no new rows.

#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/settings.h"

class QFont;
class QTableView;

namespace qelvo {

// One value column of the grid: its channel (1..6) and that channel's title.
struct GridChannel {
  int channel = 1;
  QString title;
};

// One data row: the time cell and the value cell of each channel (index = channel; entry 0,
// the reference input, is never shown), empty where the row holds no value of a channel.
struct GridRow {
  QString time;
  PerChannel<QString> values;
};

class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // A data cell's alarm mark (bool): its channel was outside its limits when the row came.
  // The time column carries none.
  static constexpr int kAlarmMarkRole = Qt::UserRole + 1;
  // The columns of the default grid: the time, channels 1 and 2.
  static constexpr int kDefaultColumns = 3;

  explicit GridModel(QObject* parent = nullptr);

  // Adds or drops data rows at the end so that the grid has `count` data rows (at least 1).
  void SetDataRowCount(int count);
  // Text of a data cell; outside the grid: empty.
  QString Cell(int row, int column) const;
  void SetCell(int row, int column, const QString& text);
  // The cell of channel `channel` in `row`, shown or not.
  QString ChannelCell(int row, int channel) const;
  // Fills a whole data row.
  void SetRow(int row, GridRow cells);
  // Text of a column's header.
  QString HeaderText(int column) const;
  void SetHeaderText(int column, const QString& text);
  // The header of a channel's column, kept for when the channel is shown.
  void SetChannelHeaderText(int channel, const QString& text);

  // The shown channels in column order: column c (from 1) is Channels()[c - 1].
  const std::vector<int>& Channels() const { return channels_; }
  // 0 for the time column, the channel of a value column, -1 outside the grid.
  int ChannelOfColumn(int column) const;
  // The column of a shown channel, -1 for one not shown.
  int ColumnOfChannel(int channel) const;
  // Shows the value columns of `channels` (in their order) over the present rows.
  void ShowChannels(std::span<const GridChannel> channels);

  // The alarm mark of one channel in one data row (any of 1..6, shown or not). Rows outside
  // the grid hold no mark and take none.
  bool AlarmMark(int row, int channel) const;
  void SetAlarmMark(int row, int channel, bool mark);

  // The data row that the next appended row fills; 0 after ResetGrid.
  int NextRow() const { return nextRow_; }
  void SetNextRow(int row) { nextRow_ = row; }

  // Fills data rows as one AppendGridRow per entry would (the first fills the empty row a
  // reset leaves, each further one adds a row at the end), with one notice to the view.
  // Returns the last row filled, or -1 when `rows` is empty.
  int AppendRows(std::span<const GridRow> rows);

  // Empties every cell and mark, leaves one empty data row, writes the header ("     Time  "
  // and three blanks before each channel title) and sets NextRow to 0. The first form shows
  // channels 1 and 2, the second `channels`, the third the channels shown now.
  void ResetGrid(const QString& channelTitle1, const QString& channelTitle2);
  void ResetGrid(std::span<const GridChannel> channels);
  void ResetGrid();

  // The header cell of a channel column as ResetGrid writes it.
  static QString ChannelHeader(const QString& title);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    GridRow cells;
    std::uint8_t marks = 0;  // bit n: channel n
  };
  // The text of a data cell, or null outside the grid.
  const QString* CellText(int row, int column) const;
  // The channels of `channels` that are 1..6, each once, with their headers kept.
  std::vector<int> TakeChannels(std::span<const GridChannel> channels);

  QString timeHeader_;
  PerChannel<QString> channelHeaders_;
  std::vector<int> channels_{1, 2};
  std::vector<Row> rows_;
  int nextRow_ = 0;
};

// The grid's rows are 15 pixels high, the grid line under each included.
inline constexpr int kGridRowHeight = 15;
// The widths of the time column and of each value column.
inline constexpr int kGridTimeColumnWidth = 79;
inline constexpr int kGridValueColumnWidth = 75;

// `font` at the largest pixel size, up to its own, whose ascent and descent together fit
// `height` pixels, so that no line of text is cut at the bottom of a cell.
QFont FontFittingHeight(const QFont& font, int height);

// The look of the live grid: column widths 79, then 75 for each channel; 15-pixel rows;
// whole-row selection; bold, at the size whose text fits a row whole.
void SetupGridView(QTableView* view);
// The column widths alone, after the shown channels changed.
void SetGridColumnWidths(QTableView* view);
// The width of a grid view with `valueColumns` channel columns, its frame and scroll bar
// included: 253 pixels for the default two.
int GridViewWidth(int valueColumns);

}  // namespace qelvo
