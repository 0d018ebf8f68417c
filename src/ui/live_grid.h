#pragma once
// The rows of the live grid over its model: AppendGridRow, the alarm marks of each channel in
// each row (RowAlarmMarks, one per channel), live or history mode, and the archive that empties the
// grid once it holds 1500 data rows. The cell renderer is GridCellDelegate.
//
// The archive is not run from the renderer: changing the model while the view paints is
// unsafe, so the row that takes the grid to 1500 data rows queues it right after itself.
// The same rows are archived at the same count; a hidden grid is archived too.

#include <QFont>
#include <QHash>
#include <QObject>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/settings.h"

#include "ui/grid_format.h"

namespace qelvo {

class GridModel;
struct GridChannel;

// The values of one row by channel (index = channel, 1..6): nothing where the row holds no
// value of a channel; InvalidReading where it holds no valid reading.
using GridValues = PerChannel<std::optional<double>>;

class LiveGrid : public QObject {
  Q_OBJECT

 public:
  LiveGrid(GridModel& model, QTableView& view, QObject* parent = nullptr);

  // AppendGridRow(time, value1, value2): fills the model's NextRow (adding a row unless it
  // is the empty row of a reset grid), selects it, scrolls to it. In live mode, the row that
  // makes the grid hold 1500 data rows queues the archive. `shown`: the time with or
  // without its seconds (GridTimeFor the sampling interval).
  void AppendGridRow(const QDateTime& time, double value1, double value2,
                     GridTime shown = GridTime::kMinutes);
  // The same with the values of every channel: each shown channel's in its column.
  void AppendGridRow(const QDateTime& time, const GridValues& values,
                     GridTime shown = GridTime::kMinutes);

  // The alarm mark of `channel` (1..6) in a data row (from 0), kept with the row: a row
  // outside the grid takes none, so no mark is written out of bounds; a reset clears every
  // mark. A marked cell is drawn red in its channel's column in live mode.
  void SetAlarmMark(int row, int channel, bool mark);
  bool AlarmMark(int row, int channel) const;
  // RowAlarmMarks as they have always been: channel 1's.
  void SetRowAlarmMark(int row, bool mark) { SetAlarmMark(row, 1, mark); }
  bool RowAlarmMark(int row) const { return AlarmMark(row, 1); }

  // Shows a column for each of `channels` over the present rows; the newest row stays
  // selected.
  void SetShownChannels(std::span<const GridChannel> channels);

  // HistoryMode: the grid shows stored history (no red marks, no archive).
  bool HistoryMode() const { return historyMode_; }
  void SetHistoryMode(bool on);

  // GridArchiveBusy: set while the archive writes its file.
  bool GridArchiveBusy() const { return archiveBusy_; }
  void SetGridArchiveBusy(bool busy) { archiveBusy_ = busy; }

  // What runs the archive (the window's ArchiveGrid). Called from the event loop only.
  void SetArchiver(std::function<void()> archiver) { archiver_ = std::move(archiver); }
  bool ArchivePending() const { return archiveQueued_; }

  // Every data row as archive lines, in order: the time and channels 1 and 2 ("%20s %10f
  // %10f " and CR LF), then " %10f" for each shown channel from 3 up before the last blank.
  QByteArray ArchiveBytes() const;

  GridModel& Model() const { return model_; }

 private:
  void RunQueuedArchive();
  void ClearAlarmMarks(int row);

  GridModel& model_;
  QTableView& view_;
  bool historyMode_ = false;
  bool archiveBusy_ = false;
  bool archiveQueued_ = false;
  std::function<void()> archiver_;
};

// The live grid's view. A row appended at the end leaves the rows above it as they are, yet
// QTableView paints every shown cell again after it (its layout of the items repaints the
// whole view): here, rows appended at the end repaint only the part of the view from the
// first of them down, and when the view then scrolls to the new row, the shown rows move
// up as pixels and only the uncovered row is painted. Any other change lays out and paints
// the whole view as QTableView does. Its scroll bars paint again only when their look
// changes (SteadyScrollBar), and its header, which marks no selection, not for a new row.
//
// The rows on the screen are those of the view's offsets when the first appended row came.
// QTableView also moves its rows without scrolling its pixels: scrolled by items to the end,
// it shows the last row at the bottom edge, cut at the top when the view's height is not a
// whole number of rows; a new row takes the scroll bar off its end, and the rows go back to
// start at the top of an item (by the cut part of a row) before the scroll to the new row
// moves them up by its own distance. Such a move is made on the pixels as well, before the
// view's own scroll and the paint of the appended rows, so the screen always shows what a
// whole paint would.
class LiveGridView final : public QTableView {
  Q_OBJECT

 public:
  explicit LiveGridView(QWidget* parent = nullptr);

  void doItemsLayout() override;
  void reset() override;

 protected:
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  void scrollContentsBy(int dx, int dy) override;
  // A view that shows the newest row keeps showing it when its height changes (a window
  // manager may resize the window after the rows came); QTableView would keep its top row.
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPoint Offsets() const { return {horizontalOffset(), verticalOffset()}; }
  // Moves the pixels by any change of the offsets since they were last those shown.
  void ScrollToOffsets();

  int firstAppendedRow_ = -1;  // since the last layout; -1: none, or a change of another kind
  bool otherChange_ = false;
  QPoint shownOffsets_;  // what the pixels show while appended rows wait for their layout
};

// The live grid's cells: data cells on white, text from the top-left corner, black; in live mode
// a cell with its channel's alarm mark (GridModel::kAlarmMarkRole) in red. While the archive
// writes, the standard drawing.
//
// Every new row moves the rows above it, so the view paints all of its cells again at each
// sample. The texts stay the same from one paint to the next, so each is laid out once and
// kept (a few thousand at most), not shaped again for every cell at every sample.
class GridCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  GridCellDelegate(const LiveGrid& grid, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  const QStaticText& LaidOut(const QString& text, const QFont& font) const;

  const LiveGrid& grid_;
  mutable QHash<QString, QStaticText> laidOut_;
  mutable QFont laidOutFont_;
};

}  // namespace qelvo
