/*
 * Stores the rows of the live grid and presents the shown channels as columns of a Qt table model,
 * with helpers that set up the view's fonts and sizes. Cells and marks are stored by channel, and
 * channels_ translates between column and channel for reading, writing and change notices, so a
 * hidden channel can be written and shown later. Appending depends on nextRow_: a reset leaves one
 * empty row and sets it to 0, and AppendRows fills that row before it adds others. Changes to the
 * row or column count run between Qt's begin and end calls, which the attached views rely on.
 */
#include "ui/grid_model.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <utility>

#include "core/texts.h"

namespace qelvo {

namespace {

// Entry 0 of the per-channel arrays is the reference input, so it is refused here along with
// numbers past the last channel.
bool IsGridChannel(int channel) { return channel >= 1 && channel < kChannelCount; }

// Channel 1 is 0x02 and channel 6 is 0x40; bit 0 stays unused. Eight bits reach up to channel 7.
std::uint8_t MarkBit(int channel) { return static_cast<std::uint8_t>(1U << channel); }

}  // namespace

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent), timeHeader_(Pick(texts::kCapGridTime, false)), rows_(1) {}

void GridModel::SetDataRowCount(int count) {
  // The grid keeps at least one row, so a count of 0 acts as 1. Growing from 1 to 4 announces rows
  // 1 to 3. nextRow_ is left as it is; SetNextRow moves it.
  const int dataRows = std::max(count, 1);
  const int now = static_cast<int>(rows_.size());
  if (dataRows > now) {
    beginInsertRows({}, now, dataRows - 1);
    rows_.resize(static_cast<std::size_t>(dataRows));
    endInsertRows();
  } else if (dataRows < now) {
    beginRemoveRows({}, dataRows, now - 1);
    rows_.resize(static_cast<std::size_t>(dataRows));
    endRemoveRows();
  }
}

// The pointer leads into rows_ and is valid until the rows are next added, dropped or reset. A
// hidden channel has no column and gives null here; ChannelCell reads it instead.
const QString* GridModel::CellText(int row, int column) const {
  const int channel = ChannelOfColumn(column);
  if (channel < 0 || row < 0 || row >= rowCount()) {
    return nullptr;
  }
  const GridRow& cells = rows_[static_cast<std::size_t>(row)].cells;
  return channel == 0 ? &cells.time : &cells.values[static_cast<std::size_t>(channel)];
}

QString GridModel::Cell(int row, int column) const {
  const QString* text = CellText(row, column);
  return text != nullptr ? *text : QString();
}

void GridModel::SetCell(int row, int column, const QString& text) {
  const int channel = ChannelOfColumn(column);
  if (channel < 0 || row < 0 || row >= rowCount()) {
    return;
  }
  GridRow& cells = rows_[static_cast<std::size_t>(row)].cells;
  (channel == 0 ? cells.time : cells.values[static_cast<std::size_t>(channel)]) = text;
  const QModelIndex i = index(row, column);
  emit dataChanged(i, i, {Qt::DisplayRole});
}

QString GridModel::ChannelCell(int row, int channel) const {
  if (!IsGridChannel(channel) || row < 0 || row >= rowCount()) {
    return {};
  }
  return rows_[static_cast<std::size_t>(row)].cells.values[static_cast<std::size_t>(channel)];
}

void GridModel::SetRow(int row, GridRow cells) {
  if (row < 0 || row >= rowCount()) {
    return;
  }
  // The cells of hidden channels are replaced as well, while the row's alarm marks stay.
  // AppendRows, by contrast, starts a row without marks.
  rows_[static_cast<std::size_t>(row)].cells = std::move(cells);
  emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole});
}

QString GridModel::HeaderText(int column) const {
  const int channel = ChannelOfColumn(column);
  if (channel < 0) {
    return {};
  }
  return channel == 0 ? timeHeader_ : channelHeaders_[static_cast<std::size_t>(channel)];
}

void GridModel::SetHeaderText(int column, const QString& text) {
  const int channel = ChannelOfColumn(column);
  if (channel < 0) {
    return;
  }
  (channel == 0 ? timeHeader_ : channelHeaders_[static_cast<std::size_t>(channel)]) = text;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::SetChannelHeaderText(int channel, const QString& text) {
  if (!IsGridChannel(channel)) {
    return;
  }
  channelHeaders_[static_cast<std::size_t>(channel)] = text;
  // For a hidden channel the text is just stored, since there is no column to announce;
  // ShowChannels stores its own title for the channels it is given.
  if (const int column = ColumnOfChannel(channel); column > 0) {
    emit headerDataChanged(Qt::Horizontal, column, column);
  }
}

int GridModel::ChannelOfColumn(int column) const {
  if (column == 0) {
    return 0;
  }
  // With channels 1 and 4 shown, column 2 gives 4 and column 3 gives -1. Columns are one ahead of
  // the vector because the time column comes first.
  if (column < 0 || column > static_cast<int>(channels_.size())) {
    return -1;
  }
  return channels_[static_cast<std::size_t>(column - 1)];
}

int GridModel::ColumnOfChannel(int channel) const {
  const auto it = std::find(channels_.begin(), channels_.end(), channel);
  return it == channels_.end() ? -1 : static_cast<int>(it - channels_.begin()) + 1;
}

std::vector<int> GridModel::TakeChannels(std::span<const GridChannel> channels) {
  std::vector<int> shown;
  for (const GridChannel& c : channels) {
    // The first entry of a repeated channel wins, title included: channels 3, 0, 3, 1 give 3, 1.
    // Headers of channels not named keep their text.
    if (IsGridChannel(c.channel) &&
        std::find(shown.begin(), shown.end(), c.channel) == shown.end()) {
      shown.push_back(c.channel);
      channelHeaders_[static_cast<std::size_t>(c.channel)] = ChannelHeader(c.title);
    }
  }
  return shown;
}

void GridModel::ShowChannels(std::span<const GridChannel> channels) {
  std::vector<int> shown = TakeChannels(channels);
  // The value columns go and come back as columns, so the rows and the view's scroll stay.
  if (shown != channels_) {
    // Both guards are needed because Qt's begin calls take a first and a last column and cannot
    // express an empty range. channels_ changes inside each pair, so columnCount agrees with what
    // the view was told. The new columns come with the header's default width; SetGridColumnWidths
    // sets theirs afterwards.
    if (!channels_.empty()) {
      beginRemoveColumns({}, 1, static_cast<int>(channels_.size()));
      channels_.clear();
      endRemoveColumns();
    }
    if (!shown.empty()) {
      beginInsertColumns({}, 1, static_cast<int>(shown.size()));
      channels_ = std::move(shown);
      endInsertColumns();
    }
  }
  // Sent even when the same channels stay, since their titles may have changed.
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

bool GridModel::AlarmMark(int row, int channel) const {
  return IsGridChannel(channel) && row >= 0 && row < rowCount() &&
         (rows_[static_cast<std::size_t>(row)].marks & MarkBit(channel)) != 0;
}

void GridModel::SetAlarmMark(int row, int channel, bool mark) {
  if (!IsGridChannel(channel) || row < 0 || row >= rowCount()) {
    return;
  }
  std::uint8_t& marks = rows_[static_cast<std::size_t>(row)].marks;
  // The operators work on int, so the casts bring the result back to eight bits. Clearing channel
  // 2 in 0x06 leaves 0x02.
  const std::uint8_t now =
      mark ? static_cast<std::uint8_t>(marks | MarkBit(channel))
           : static_cast<std::uint8_t>(marks & static_cast<std::uint8_t>(~MarkBit(channel)));
  if (now == marks) {
    return;
  }
  marks = now;
  // A hidden channel's mark is kept without a notice and appears once the channel is shown.
  if (const int column = ColumnOfChannel(channel); column > 0) {
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {kAlarmMarkRole});
  }
}

int GridModel::AppendRows(std::span<const GridRow> rows) {
  if (rows.empty()) {
    return -1;
  }
  // Rows that exist already (the empty row after a reset) are filled in place.
  const int firstNew = static_cast<int>(rows_.size());
  int firstFilled = -1;
  int lastFilled = -1;
  // New rows wait here because rows_ may grow only between the begin and end calls, and one
  // insertion then covers them all. Three rows after a reset: the first fills row 0, the others
  // are collected as rows 1 and 2, nextRow_ ends at 3 and the result is 2.
  std::vector<Row> added;
  for (const GridRow& row : rows) {
    if (nextRow_ >= 1 || nextRow_ >= static_cast<int>(rows_.size())) {
      added.push_back(Row{row, 0});
      lastFilled = firstNew + static_cast<int>(added.size()) - 1;
    } else {
      const int at = nextRow_;
      rows_[static_cast<std::size_t>(at)] = Row{row, 0};
      firstFilled = firstFilled < 0 ? at : std::min(firstFilled, at);
      lastFilled = at;
    }
    nextRow_ = lastFilled + 1;
  }
  // This notice goes out before the insertion and ends at the last old row, so its indexes exist
  // when the view asks for them.
  if (firstFilled >= 0) {
    emit dataChanged(index(firstFilled, 0), index(firstNew - 1, columnCount() - 1),
                     {Qt::DisplayRole});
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
  const GridChannel channels[] = {{1, channelTitle1}, {2, channelTitle2}};
  ResetGrid(channels);
}

void GridModel::ResetGrid(std::span<const GridChannel> channels) {
  // A model reset makes views drop their selection and indexes, unlike ShowChannels, which leaves
  // the rows in place. Channels, rows and nextRow_ change together before the views read again.
  beginResetModel();
  rows_.assign(1, Row{});
  timeHeader_ = Pick(texts::kCapGridTime, false);
  channels_ = TakeChannels(channels);
  nextRow_ = 0;
  endResetModel();
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void GridModel::ResetGrid() {
  beginResetModel();
  // The channels and all header texts stay, including those set through SetHeaderText; just the
  // rows, their marks and the next row start over.
  rows_.assign(1, Row{});
  nextRow_ = 0;
  endResetModel();
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int GridModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a table have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 1 + static_cast<int>(channels_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    return Cell(index.row(), index.column());
  }
  if (role == kAlarmMarkRole) {
    // The time column maps to channel 0, which AlarmMark answers with false.
    return AlarmMark(index.row(), ChannelOfColumn(index.column()));
  }
  return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    return HeaderText(section);
  }
  if (role == Qt::TextAlignmentRole) {
    // With left alignment the blanks at the start of the header texts act as an indent; Qt's
    // default would centre them.
    return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  }
  return {};
}

QFont FontFittingHeight(const QFont& font, int height) {
  constexpr int kSmallestPixelSize = 6;
  QFont fitting = font;
  // QFontInfo gives the pixel size even for a font set in points, where QFont itself returns -1.
  // The search goes down one pixel at a time and stops at the first size that fits. If none does,
  // the result has 6 pixels, even if that is still too tall; a font smaller than 6 to begin with
  // comes back unchanged.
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
  // The header is a child of the view and would inherit the smaller row font set below; its own
  // explicit font prevents that.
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
  // The widths are set per column of the model, so the view needs its model before this call;
  // without one no width is set.
  SetGridColumnWidths(view);
}

void SetGridColumnWidths(QTableView* view) {
  const int columns = view->model() != nullptr ? view->model()->columnCount() : 0;
  for (int c = 0; c < columns; ++c) {
    view->setColumnWidth(c, c == 0 ? kGridTimeColumnWidth : kGridValueColumnWidth);
  }
}

int GridViewWidth(int valueColumns) {
  constexpr int kFrameAndScrollBar = 24;
  // Two channels give 79 + 2 * 75 + 24 = 253 pixels, six give 553.
  return kGridTimeColumnWidth + kGridValueColumnWidth * valueColumns + kFrameAndScrollBar;
}

}  // namespace qelvo
