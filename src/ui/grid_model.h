#pragma once
// The model of the live grid: three text columns over data rows, as Qt counts them: row 0
// is the first data row, rowCount() counts data rows only. The header texts are the
// horizontal header (HeaderText), shown by the view's header. A reset grid has 1 data row.

#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <span>
#include <vector>

class QFont;
class QTableView;

namespace qelvo {

class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumns = 3;

  explicit GridModel(QObject* parent = nullptr);

  // Adds or drops data rows at the end so that the grid has `count` data rows (at least 1).
  void SetDataRowCount(int count);
  // Text of a data cell; outside the grid: empty.
  QString Cell(int row, int column) const;
  void SetCell(int row, int column, const QString& text);
  // Text of a column's header.
  QString HeaderText(int column) const;
  void SetHeaderText(int column, const QString& text);

  // The data row that the next appended row fills; 0 after ResetGrid.
  int NextRow() const { return nextRow_; }
  void SetNextRow(int row) { nextRow_ = row; }

  // Fills data rows as one AppendGridRow per entry would (the first fills the empty row a
  // reset leaves, each further one adds a row at the end), with one notice to the view.
  // Returns the last row filled, or -1 when `rows` is empty.
  int AppendRows(std::span<const std::array<QString, kColumns>> rows);

  // Empties every cell, leaves one empty data row, writes the header ("     Time  " and
  // three blanks before each channel title) and sets NextRow to 0.
  void ResetGrid(const QString& channelTitle1, const QString& channelTitle2);

  // The header cell of a channel column (1 or 2) as ResetGrid writes it.
  static QString ChannelHeader(const QString& title);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 protected:
  using Row = std::array<QString, kColumns>;
  std::vector<Row>& DataRows() { return rows_; }

 private:
  Row header_;
  std::vector<Row> rows_;
  int nextRow_ = 0;
};

// The grid's rows are 15 pixels high, the grid line under each included.
inline constexpr int kGridRowHeight = 15;

// `font` at the largest pixel size, up to its own, whose ascent and descent together fit
// `height` pixels, so that no line of text is cut at the bottom of a cell.
QFont FontFittingHeight(const QFont& font, int height);

// The look of the live grid: column widths 79, 75, 75; 15-pixel rows; whole-row selection; bold,
// at the size whose text fits a row whole.
void SetupGridView(QTableView* view);

}  // namespace qelvo
