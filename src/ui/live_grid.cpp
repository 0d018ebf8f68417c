/*
 * Appends samples to the live grid, queues its archive when it is full, and keeps painting cheap
 * while rows stream in. LiveGrid writes a row into the model, then selects it and scrolls to it;
 * LiveGridView hears of the insertion and the scroll and repaints only what they uncover.
 * GridCellDelegate draws the cells and asks LiveGrid for the history and busy flags to choose how.
 * The archiver runs from a queued call, after AppendGridRow has returned, and the conditions for
 * it are tested again there.
 */
#include "ui/live_grid.h"

#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <utility>

#include "ui/grid_format.h"
#include "ui/grid_model.h"
#include "ui/steady_scroll_bar.h"

namespace qelvo {

LiveGrid::LiveGrid(GridModel& model, QTableView& view, QObject* parent)
    : QObject(parent), model_(model), view_(view) {}

void LiveGrid::AppendGridRow(const QDateTime& time, double value1, double value2, GridTime shown) {
  GridValues values;
  values[1] = value1;
  values[2] = value2;
  AppendGridRow(time, values, shown);
}

void LiveGrid::AppendGridRow(const QDateTime& time, const GridValues& values, GridTime shown) {
  int row = model_.NextRow();
  // A next row of 0 is already in the model, so it is filled in place. With one row present and a
  // next row of 1, the count becomes 2 and index 1 is filled.
  if (row >= 1) {
    model_.SetDataRowCount(model_.rowCount() + 1);
  }
  row = std::min(row, model_.rowCount() - 1);
  GridRow cells;
  cells.time = GridTimeCell(time, shown);
  for (std::size_t channel = 1; channel < values.size(); ++channel) {
    cells.values[channel] = GridValueCell(values[channel]);
  }
  model_.SetRow(row, std::move(cells));
  // The row starts without marks, so a caller sets the new row's marks after this call, not
  // before.
  for (int channel = 1; channel < kChannelCount; ++channel) {
    model_.SetAlarmMark(row, channel, false);
  }
  view_.selectRow(row);
  view_.scrollTo(model_.index(row, 0));
  model_.SetNextRow(row + 1);

  // The flag lets one archive call wait at a time: rows that arrive before the event loop runs it
  // queue no second one.
  if (!historyMode_ && model_.rowCount() >= kGridArchiveRows && !archiveQueued_) {
    archiveQueued_ = true;
    QMetaObject::invokeMethod(this, &LiveGrid::RunQueuedArchive, Qt::QueuedConnection);
  }
}

void LiveGrid::RunQueuedArchive() {
  // Cleared before the archiver runs, so rows appended from within it can queue the next archive.
  // Mode and count are tested again because either may have changed since the call was queued.
  archiveQueued_ = false;
  if (!historyMode_ && model_.rowCount() >= kGridArchiveRows && archiver_) {
    archiver_();
  }
}

void LiveGrid::SetAlarmMark(int row, int channel, bool mark) {
  model_.SetAlarmMark(row, channel, mark);
}

bool LiveGrid::AlarmMark(int row, int channel) const { return model_.AlarmMark(row, channel); }

void LiveGrid::SetShownChannels(std::span<const GridChannel> channels) {
  // A plain index may not outlive a change of the columns, so only its row number is used
  // afterwards.
  const QModelIndex current = view_.currentIndex();
  const std::vector<int> before = model_.Channels();
  model_.ShowChannels(channels);
  if (model_.Channels() == before) {
    return;  // the widths the user gave the columns stay
  }
  SetGridColumnWidths(&view_);
  if (current.isValid()) {
    view_.selectRow(current.row());
  }
}

void LiveGrid::SetHistoryMode(bool on) {
  historyMode_ = on;
  view_.viewport()->update();
}

QByteArray LiveGrid::ArchiveBytes() const {
  QByteArray out;
  // Channels 1 and 2 always, as the archive has always held them; more only when shown.
  std::vector<int> channels{1, 2};
  for (const int channel : model_.Channels()) {
    if (channel > 2) {
      channels.push_back(channel);
    }
  }
  // Only the entries after the first two are sorted: shown channels 5, 2, 3 give 1, 2, 5, 3 and
  // then 1, 2, 3, 5.
  std::sort(channels.begin() + 2, channels.end());
  std::vector<QString> cells(channels.size());
  for (int row = 0; row < model_.rowCount(); ++row) {
    for (std::size_t i = 0; i < channels.size(); ++i) {
      cells[i] = model_.ChannelCell(row, channels[i]);
    }
    const std::string line = FormatArchiveLine(model_.Cell(row, 0), cells);
    out.append(line.data(), static_cast<qsizetype>(line.size()));
  }
  return out;
}

namespace {

// The grid's header. It does not mark the sections of the selection (highlightSections
// off), so it has nothing to paint again when the selection changes; a plain header repaints
// all of its sections at each new row the grid selects. And it measures a section's text once:
// the view asks for the header's size at every new row, and a plain header then shapes the
// text of every section anew.
class GridHeader final : public QHeaderView {
 public:
  using QHeaderView::QHeaderView;

 protected:
  QRegion visualRegionForSelection(const QItemSelection& selection) const override {
    return highlightSections() ? QHeaderView::visualRegionForSelection(selection) : QRegion();
  }

  QSize sectionSizeFromContents(int logicalIndex) const override {
    const QString text = model() != nullptr
                             ? model()->headerData(logicalIndex, orientation()).toString()
                             : QString();
    // A first lookup inserts an entry with an invalid size, which forces the measurement.
    Measured& m = measured_[logicalIndex];
    if (!m.size.isValid() || m.text != text || m.font != font() || m.style != style()) {
      m = Measured{QHeaderView::sectionSizeFromContents(logicalIndex), text, font(), style()};
    }
    return m.size;
  }

 private:
  struct Measured {
    QSize size;
    QString text;
    QFont font;
    const QStyle* style = nullptr;
  };
  mutable QHash<int, Measured> measured_;
};

}  // namespace

LiveGridView::LiveGridView(QWidget* parent) : QTableView(parent) {
  auto* header = new GridHeader(Qt::Horizontal, this);
  header->setSectionsClickable(true);  // as the table view's own header
  setHorizontalHeader(header);
  setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
  setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal, this));
}

void LiveGridView::rowsInserted(const QModelIndex& parent, int start, int end) {
  // The model already counts the new rows here: one row appended to 10 gives start and end 10 and
  // a rowCount() of 11.
  const bool atEnd = !parent.isValid() && model() != nullptr && end == model()->rowCount() - 1;
  if (atEnd && !otherChange_) {
    // Several appends can come before one layout. The offsets are taken at the first of them,
    // while the pixels still show that state.
    if (firstAppendedRow_ < 0) {
      shownOffsets_ = Offsets();
    }
    firstAppendedRow_ = firstAppendedRow_ < 0 ? start : std::min(firstAppendedRow_, start);
  } else {
    // A single change of another kind sends the whole batch through the full layout, whether
    // appends come before or after it.
    otherChange_ = true;
  }
  QTableView::rowsInserted(parent, start, end);
}

void LiveGridView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  otherChange_ = true;
  QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void LiveGridView::reset() {
  otherChange_ = true;
  QTableView::reset();
}

void LiveGridView::doItemsLayout() {
  const int first = firstAppendedRow_;
  const bool appendedOnly = first >= 0 && !otherChange_;
  // Both are reset before either path, so the next insertion starts a new batch.
  firstAppendedRow_ = -1;
  otherChange_ = false;
  if (!appendedOnly) {
    QTableView::doItemsLayout();
    return;
  }
  updateGeometries();  // the scroll bar's range takes in the new rows
  ScrollToOffsets();
  const int top = rowViewportPosition(first);
  // In a viewport 400 pixels high with the first new row at 380, only the lowest 20 are painted; a
  // row starting below the bottom edge needs no paint.
  if (top >= 0 && top < viewport()->height()) {
    viewport()->update(0, top, viewport()->width(), viewport()->height() - top);
  }
}

void LiveGridView::scrollContentsBy(int dx, int dy) {
  // The view's scroll moves the pixels from its offsets as they are now.
  if (firstAppendedRow_ >= 0 && !otherChange_) {
    ScrollToOffsets();
  }
  QTableView::scrollContentsBy(dx, dy);
  shownOffsets_ = Offsets();
}

void LiveGridView::resizeEvent(QResizeEvent* event) {
  const QScrollBar& bar = *verticalScrollBar();
  // Read before the base class handles the resize, because that moves the maximum and the
  // comparison would no longer tell where the user was.
  const bool atEnd = bar.value() == bar.maximum();
  QTableView::resizeEvent(event);  // the scroll bar's range follows the new height
  if (atEnd) {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  }
}

void LiveGridView::ScrollToOffsets() {
  const QPoint now = Offsets();
  if (now != shownOffsets_) {
    // Old minus new offset, since content moves against the offset: from 105 to 100 vertically,
    // the pixels go down by 5. Horizontally the direction is mirrored in a right-to-left layout.
    const int dx = shownOffsets_.x() - now.x();
    viewport()->scroll(isRightToLeft() ? -dx : dx, shownOffsets_.y() - now.y());
    shownOffsets_ = now;
  }
}

GridCellDelegate::GridCellDelegate(const LiveGrid& grid, QObject* parent)
    : QStyledItemDelegate(parent), grid_(grid) {}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  if (!grid_.HistoryMode() && grid_.GridArchiveBusy()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const bool red = !grid_.HistoryMode() && index.data(GridModel::kAlarmMarkRole).toBool();
  const QStaticText& text = LaidOut(index.data(Qt::DisplayRole).toString(), option.font);
  painter->save();
  // The fill ignores the selection state, so the selected newest row looks like the others.
  painter->fillRect(option.rect, Qt::white);
  painter->setFont(option.font);
  painter->setPen(red ? Qt::red : Qt::black);
  if (text.size().width() > option.rect.width()) {
    painter->setClipRect(option.rect, Qt::IntersectClip);  // a text wider than its cell is cut
  }
  painter->drawStaticText(option.rect.topLeft(), text);
  painter->restore();
}

const QStaticText& GridCellDelegate::LaidOut(const QString& text, const QFont& font) const {
  constexpr qsizetype kMostTexts = 4096;  // far more than a screen of rows shows
  // The layouts hold for one font only, so another font drops them all, as does reaching the
  // limit. Clearing ends the life of references returned earlier; paint uses its reference before
  // it asks for another.
  if (font != laidOutFont_ || laidOut_.size() >= kMostTexts) {
    laidOut_.clear();
    laidOutFont_ = font;
  }
  auto it = laidOut_.find(text);
  if (it == laidOut_.end()) {
    QStaticText laidOut(text);
    // Without this, a text that looks like markup would be laid out as rich text.
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), font);
    it = laidOut_.insert(text, laidOut);
  }
  return *it;
}

}  // namespace qelvo
