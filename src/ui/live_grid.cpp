#include "ui/live_grid.h"

#include <QPainter>
#include <QTableView>

#include "ui/grid_format.h"
#include "ui/grid_model.h"

namespace qelvo {

LiveGrid::LiveGrid(GridModel& model, QTableView& view, QObject* parent)
    : QObject(parent), model_(model), view_(view) {
  // ResetGrid clears every mark with the rows.
  connect(&model_, &QAbstractItemModel::modelReset, this, [this] { marks_.clear(); });
}

void LiveGrid::AppendGridRow(const QDateTime& time, double value1, double value2) {
  int row = model_.GridNextRow();
  if (row >= 2) {
    model_.SetRowCount(model_.RowCount() + 1);
  }
  row = std::min(row, model_.RowCount() - 1);
  const GridRowTexts texts = FormatGridRow(time, value1, value2);
  model_.SetCell(0, row, texts.time);
  model_.SetCell(1, row, texts.value1);
  model_.SetCell(2, row, texts.value2);
  SetRowAlarmMark(row, false);
  view_.selectRow(row - 1);
  view_.scrollTo(model_.index(row - 1, 0));
  model_.SetGridNextRow(row + 1);

  if (!historyMode_ && model_.RowCount() > kGridArchiveRows && !archiveQueued_) {
    archiveQueued_ = true;
    QMetaObject::invokeMethod(this, &LiveGrid::RunQueuedArchive, Qt::QueuedConnection);
  }
}

void LiveGrid::RunQueuedArchive() {
  archiveQueued_ = false;
  if (!historyMode_ && model_.RowCount() > kGridArchiveRows && archiver_) {
    archiver_();
  }
}

void LiveGrid::SetRowAlarmMark(int row, bool mark) {
  if (row < 0) {
    return;
  }
  const auto index = static_cast<std::size_t>(row);
  if (index >= marks_.size()) {
    if (!mark) {
      return;
    }
    marks_.resize(std::max<std::size_t>(index + 1, static_cast<std::size_t>(model_.RowCount())));
  }
  marks_[index] = mark ? 1 : 0;
}

bool LiveGrid::RowAlarmMark(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < marks_.size() &&
         marks_[static_cast<std::size_t>(row)] != 0;
}

void LiveGrid::SetHistoryMode(bool on) {
  historyMode_ = on;
  view_.viewport()->update();
}

QByteArray LiveGrid::ArchiveBytes() const {
  QByteArray out;
  for (int row = 1; row < model_.RowCount(); ++row) {
    const std::string line =
        FormatArchiveLine(model_.Cell(0, row), model_.Cell(1, row), model_.Cell(2, row));
    out.append(line.data(), static_cast<qsizetype>(line.size()));
  }
  return out;
}

GridCellDelegate::GridCellDelegate(const LiveGrid& grid, QObject* parent)
    : QStyledItemDelegate(parent), grid_(grid) {}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  if (!grid_.HistoryMode() && grid_.GridArchiveBusy()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const int row = index.row() + 1;  // the header row is the view's header
  const bool red = !grid_.HistoryMode() && index.column() == 1 && grid_.RowAlarmMark(row);
  painter->save();
  painter->fillRect(option.rect, Qt::white);
  painter->setFont(option.font);
  painter->setPen(red ? Qt::red : Qt::black);
  painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
  painter->restore();
}

}  // namespace qelvo
