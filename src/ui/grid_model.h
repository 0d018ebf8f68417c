#pragma once
// The model of the live grid SG1: three text columns, a header row and data rows.
// Rows are counted as the grid shows them: row 0 is the header (shown by the view's
// header), data rows start at 1, so a reset grid has 2 rows.

#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <span>
#include <vector>

class QTableView;

namespace qelvo {

class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumns = 3;

  explicit GridModel(QObject* parent = nullptr);

  // Grid rows including the header row.
  int RowCount() const { return static_cast<int>(rows_.size()) + 1; }
  // Adds or drops data rows at the end so that the grid has `count` rows (at least 2).
  void SetRowCount(int count);
  // Text of a cell; row 0 is the header.
  QString Cell(int column, int row) const;
  void SetCell(int column, int row, const QString& text);

  // Index of the next data row to fill; 1 after ResetGrid.
  int GridNextRow() const { return nextRow_; }
  void SetGridNextRow(int row) { nextRow_ = row; }

  // Fills data rows as one AppendGridRow per entry would (the first fills the empty row a
  // reset leaves, each further one adds a row at the end), with one notice to the view.
  // Returns the last row filled, or 0 when `rows` is empty.
  int AppendRows(std::span<const std::array<QString, kColumns>> rows);

  // Empties every cell, leaves the header and one empty data row, writes the header
  // ("     Time  " and three blanks before each channel title) and sets GridNextRow to 1.
  void ResetGrid(const QString& channelTitle1, const QString& channelTitle2);

  // The header cell of a channel column (1 or 2) as ResetGrid writes it.
  static QString ChannelHeader(const QString& title);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 protected:
  using Row = std::array<QString, kColumns>;
  std::vector<Row>& DataRows() { return rows_; }  // data row n is DataRows()[n - 1]

 private:
  Row header_;
  std::vector<Row> rows_;
  int nextRow_ = 1;
};

// The look of SG1: column widths 79, 75, 75; 15-pixel rows; whole-row selection; bold.
void SetupGridView(QTableView* view);

}  // namespace qelvo
