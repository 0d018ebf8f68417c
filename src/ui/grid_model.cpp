/*
 * Keeps the live grid's cell texts and header for Qt's table view, and sets up the look of that
 * view. AppendRows fills the blank row that a reset leaves, adds further rows at the end and
 * returns the last row written; nextRow_ carries the write position from one call to the next.
 * ResetGrid goes back to one blank row and position 0. Since rowCount reads rows_ directly, rows_
 * may change size only between the matching begin and end calls, or attached views lose step with
 * it.
 */
#include "ui/grid_model.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include "core/texts.h"

namespace qelvo {

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent), rows_(1) {
  header_[0] = Pick(texts::kCapGridTime, false);
}

void GridModel::SetDataRowCount(int count) {
  // At least one row stays, so a count of 0 or less leaves row 0 with its text.
  const int dataRows = std::max(count, 1);
  const int now = static_cast<int>(rows_.size());
  if (dataRows > now) {
    // Qt takes the first and last row inclusively: growing from 1 row to 4 announces rows 1 to 3.
    beginInsertRows({}, now, dataRows - 1);
    rows_.resize(static_cast<std::size_t>(dataRows));
    endInsertRows();
  } else if (dataRows < now) {
    beginRemoveRows({}, dataRows, now - 1);
    rows_.resize(static_cast<std::size_t>(dataRows));
    endRemoveRows();
  }
}

QString GridModel::Cell(int row, int column) const {
  if (column < 0 || column >= kColumns || row < 0 || row >= rowCount()) {
    return {};
  }
  return rows_[static_cast<std::size_t>(row)][column];
}

void GridModel::SetCell(int row, int column, const QString& text) {
  if (column < 0 || column >= kColumns || row < 0 || row >= rowCount()) {
    return;
  }
  rows_[static_cast<std::size_t>(row)][column] = text;
  const QModelIndex i = index(row, column);
  emit dataChanged(i, i, {Qt::DisplayRole});
}

QString GridModel::HeaderText(int column) const {
  return column >= 0 && column < kColumns ? header_[column] : QString();
}

void GridModel::SetHeaderText(int column, const QString& text) {
  if (column < 0 || column >= kColumns) {
    return;
  }
  header_[column] = text;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

int GridModel::AppendRows(std::span<const std::array<QString, kColumns>> rows) {
  if (rows.empty()) {
    return -1;
  }
  // Rows that exist already (the empty row after a reset) are filled in place.
  const int firstNew = static_cast<int>(rows_.size());
  int firstFilled = -1;
  int lastFilled = -1;
  // New rows are collected first, so that views see one insertion for the whole batch. Three rows
  // after a reset: the first fills row 0, the others wait here as rows 1 and 2, and the call
  // returns 2.
  std::vector<Row> added;
  for (const Row& row : rows) {
    if (nextRow_ >= 1 || nextRow_ >= static_cast<int>(rows_.size())) {
      added.push_back(row);
      lastFilled = firstNew + static_cast<int>(added.size()) - 1;
    } else {
      const int at = nextRow_;
      rows_[static_cast<std::size_t>(at)] = row;
      firstFilled = firstFilled < 0 ? at : std::min(firstFilled, at);
      lastFilled = at;
    }
    nextRow_ = lastFilled + 1;
  }
  if (firstFilled >= 0) {
    // The range ends at the last old row, because the added rows are not in the model yet; the
    // insertion below announces those.
    emit dataChanged(index(firstFilled, 0), index(firstNew - 1, kColumns - 1), {Qt::DisplayRole});
  }
  if (!added.empty()) {
    beginInsertRows({}, firstNew, firstNew + static_cast<int>(added.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
    endInsertRows();
  }
  return lastFilled;
}

QString GridModel::ChannelHeader(const QString& title) { return QStringLiteral("   ") + title; }

void GridModel::ResetGrid(const QString& channelTitle1, const QString& channelTitle2) {
  // Rows, header and write position change together inside the reset, so no view reads new titles
  // over old rows.
  beginResetModel();
  rows_.assign(1, Row{});
  header_ = {Pick(texts::kCapGridTime, false), ChannelHeader(channelTitle1),
             ChannelHeader(channelTitle2)};
  nextRow_ = 0;
  endResetModel();
  emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

int GridModel::rowCount(const QModelIndex& parent) const {
  // Qt asks with a valid parent for the children of a cell, and a table has none.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) {
    return {};
  }
  return rows_[static_cast<std::size_t>(index.row())][index.column()];
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    return header_[section];
  }
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  }
  return {};
}

QFont FontFittingHeight(const QFont& font, int height) {
  constexpr int kSmallestPixelSize = 6;
  QFont fitting = font;
  // QFontInfo gives the size in pixels even where the font was set in points. The size drops a
  // pixel at a time until ascent plus descent fit. If none fits, the font ends at 6 pixels and may
  // still be too tall; one that starts below 6 comes back unchanged.
  for (int size = QFontInfo(font).pixelSize(); size >= kSmallestPixelSize; --size) {
    fitting.setPixelSize(size);
    const QFontMetrics metrics(fitting);
    if (metrics.ascent() + metrics.descent() <= height) {
      break;
    }
  }
  return fitting;
}

void SetupGridView(QTableView* view) {
  QFont bold = view->font();
  bold.setBold(true);
  // The header keeps the window's size, whatever size the rows take.
  bold.setPixelSize(QFontInfo(bold).pixelSize());
  view->horizontalHeader()->setFont(bold);
  // A cell is the row less the grid line drawn under it. Fonts with Hangul have a tall
  // ascent and descent: at the window's 13 pixels they would need more than a row.
  constexpr int kGridLine = 1;
  view->setFont(FontFittingHeight(bold, kGridRowHeight - kGridLine));
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setShowGrid(true);
  view->setWordWrap(false);
  view->verticalHeader()->hide();
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The minimum first: the default is clamped to the minimum, which starts out derived
  // from the font (taller than 15 pixels).
  view->verticalHeader()->setMinimumSectionSize(kGridRowHeight);
  view->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  view->horizontalHeader()->setHighlightSections(false);
  view->horizontalHeader()->setMinimumSectionSize(20);
  view->horizontalHeader()->setStretchLastSection(false);
  // Pixels, in column order. They take hold only when the view already has its model, since a
  // header without sections ignores a width.
  const int widths[GridModel::kColumns] = {79, 75, 75};
  for (int c = 0; c < GridModel::kColumns; ++c) {
    view->setColumnWidth(c, widths[c]);
  }
}

}  // namespace qelvo
