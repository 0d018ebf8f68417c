/*
 * Presents the fleet's loggers as a Qt table, one row per logger. Messages enter through Feed,
 * which updates the fleet first and then brings the rows in line with its sorted order, telling
 * the views of each step. The rows hold serials only; a cell looks its logger up when it is asked
 * for, so text and colours follow the fleet's present state. A timer refreshes the table as well,
 * because ages and freshness change without any message.
 */
#include "app/fleet_table_model.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QStringList>
#include <QTimer>

#include <algorithm>

#include "core/datetime.h"
#include "core/figures.h"
#include "core/texts.h"

namespace qelvo {
namespace {

constexpr int kAgeRefreshMs = 1000;
const QColor kStaleColor(0x80, 0x80, 0x80);
const QColor kOfflineColor(0xD0, 0x00, 0x00);
const QColor kAlarmBackground(0xFF, 0xC8, 0xC8);

}  // namespace

FleetTableModel::FleetTableModel(const Clock& clock, const QString& topicPrefix, QObject* parent)
    : QAbstractTableModel(parent), fleet_(clock, topicPrefix) {
  ageTimer_ = new QTimer(this);
  ageTimer_->setObjectName(QStringLiteral("fleetAgeTimer"));
  ageTimer_->setInterval(kAgeRefreshMs);
  connect(ageTimer_, &QTimer::timeout, this, &FleetTableModel::Refresh);
  ageTimer_->start();
}

int FleetTableModel::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children, so a valid parent must get 0; otherwise a view could take
  // each cell for the root of another table.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FleetTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

// Null for a row out of range, and also when the fleet no longer knows the serial. Text and data
// both answer null with an empty value.
const FleetLogger* FleetTableModel::LoggerAt(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) {
    return nullptr;
  }
  return fleet_.Find(rows_[static_cast<std::size_t>(row)]);
}

int FleetTableModel::RowOf(const QString& serial) const {
  const auto it = std::find(rows_.begin(), rows_.end(), serial);
  return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

QString FleetTableModel::StatusText(const FleetLogger& logger) const {
  switch (logger.state) {
    case FleetState::kRecording:
      return Pick(texts::kFleetRecording, korean_);
    case FleetState::kStopped:
      return Pick(texts::kFleetStopped, korean_);
    case FleetState::kOffline:
      return Pick(texts::kFleetOffline, korean_);
    case FleetState::kUnknown:
      // Leaves the switch for the return below. Without a default case, a compiler can warn when a
      // new state is added and not handled here.
      break;
  }
  return Pick(texts::kFleetUnknown, korean_);
}

QString FleetTableModel::LinkText(const FleetLogger& logger) const {
  if (logger.link == QLatin1String("ok")) return Pick(texts::kFleetLinkOk, korean_);
  if (logger.link == QLatin1String("silent")) return Pick(texts::kFleetLinkSilent, korean_);
  if (logger.link == QLatin1String("unreadable")) {
    return Pick(texts::kFleetLinkUnreadable, korean_);
  }
  if (logger.link == QLatin1String("lost")) return Pick(texts::kFleetLinkLost, korean_);
  return logger.link;  // a state of a later recorder, as it names it
}

// With no alarm, the normal text appears only while the logger is recording; in other states the
// cell stays empty, since no current readings back such a statement. Otherwise each alarmed
// channel adds one part: channel 2 high and channel 5 low give two parts joined by a comma.
QString FleetTableModel::AlarmText(const FleetLogger& logger) const {
  const std::vector<int> alarmed = logger.AlarmedChannels();
  if (alarmed.empty()) {
    return logger.state == FleetState::kRecording ? Pick(texts::kFleetAlarmNormal, korean_)
                                                  : QString();
  }
  QStringList parts;
  for (const int n : alarmed) {
    parts << Pick(logger.Channel(n).alarm == FleetAlarm::kHigh ? texts::kFleetAlarmHigh
                                                               : texts::kFleetAlarmLow,
                  korean_)
                 .arg(n);
  }
  return parts.join(QStringLiteral(", "));
}

// Keeps two kinds of absence apart: an empty cell before the logger's first sample, and the
// no-reading text when a sample has come but this channel has no value.
QString FleetTableModel::ChannelText(const FleetLogger& logger, int channel) const {
  if (!logger.lastSampleMs) {
    return QString();
  }
  const FleetChannel& c = logger.Channel(channel);
  if (!c.value) {
    return Pick(texts::kFleetNoReading, korean_);
  }
  QString text = QString::fromStdString(FigureText(*c.value, Figure::kChannelValue));
  if (!c.unit.isEmpty()) {
    text += QLatin1Char(' ') + c.unit;
  }
  return text;
}

QString FleetTableModel::Text(int row, int column) const {
  const FleetLogger* logger = LoggerAt(row);
  if (logger == nullptr) {
    return QString();
  }
  switch (column) {
    case kSerialColumn:
      return logger->serial;
    case kModelColumn:
      return logger->model;
    case kHostColumn:
      return logger->host;
    case kStatusColumn:
      return StatusText(*logger);
    case kLinkColumn:
      return LinkText(*logger);
    case kAlarmColumn:
      return AlarmText(*logger);
    case kTimeColumn:
      return logger->lastSampleMs
                 ? DateTimeText(QDateTime::fromMSecsSinceEpoch(*logger->lastSampleMs))
                 : QString();
    case kAgeColumn: {
      const std::optional<qint64> age = fleet_.AgeMs(*logger);
      return age ? AgeText(*age, korean_) : QString();
    }
    default:
      break;
  }
  // Channel columns are consecutive and channels count from 1, so kFirstChannelColumn + 2 shows
  // channel 3. The same sum is used in data and headerData and has to stay alike in all three.
  if (column >= kFirstChannelColumn && column < kFirstChannelColumn + kFleetChannelCount) {
    return ChannelText(*logger, column - kFirstChannelColumn + 1);
  }
  return QString();
}

QVariant FleetTableModel::data(const QModelIndex& index, int role) const {
  const FleetLogger* logger = index.isValid() ? LoggerAt(index.row()) : nullptr;
  if (logger == nullptr) {
    return {};
  }
  const int column = index.column();
  // Worked out anew on each call, so a row can change colour with time alone once Refresh makes
  // the views ask again.
  const FleetFreshness freshness = fleet_.Freshness(*logger);
  switch (role) {
    case Qt::DisplayRole:
      return Text(index.row(), column);
    case kSerialRole:
      return logger->serial;
    case kFreshnessRole:
      return static_cast<int>(freshness);
    case Qt::ForegroundRole:
      // The column is not tested, so the colour covers the whole row. The alarm background and
      // bold font below apply to the alarm cell only.
      if (freshness == FleetFreshness::kOffline) {
        return QBrush(kOfflineColor);
      }
      if (freshness == FleetFreshness::kStale) {
        return QBrush(kStaleColor);
      }
      return {};
    case Qt::BackgroundRole:
      if (column == kAlarmColumn && logger->Alarmed()) {
        return QBrush(kAlarmBackground);
      }
      return {};
    case Qt::FontRole:
      if (column == kAlarmColumn && logger->Alarmed()) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    case Qt::TextAlignmentRole:
      if (column >= kFirstChannelColumn && column < kFirstChannelColumn + kFleetChannelCount) {
        // The combined flags form a Qt::Alignment, which is wrapped with fromValue to go into a
        // QVariant.
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      }
      return {};
    case Qt::ToolTipRole:
      if (column >= kFirstChannelColumn && column < kFirstChannelColumn + kFleetChannelCount) {
        return logger->Channel(column - kFirstChannelColumn + 1).title;
      }
      if (column == kSerialColumn && !logger->clientId.isEmpty()) {
        return logger->clientId;
      }
      return {};
    default:
      return {};
  }
}

QVariant FleetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    // The base class answers for the row headers, which it numbers from 1, and for the other
    // roles.
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  switch (section) {
    case kSerialColumn:
      return Pick(texts::kFleetSerial, korean_);
    case kModelColumn:
      return Pick(texts::kFleetModel, korean_);
    case kHostColumn:
      return Pick(texts::kFleetHost, korean_);
    case kStatusColumn:
      return Pick(texts::kFleetStatus, korean_);
    case kLinkColumn:
      return Pick(texts::kFleetLink, korean_);
    case kAlarmColumn:
      return Pick(texts::kFleetAlarm, korean_);
    case kTimeColumn:
      return Pick(texts::kFleetLastSample, korean_);
    case kAgeColumn:
      return Pick(texts::kFleetAge, korean_);
    default:
      break;
  }
  if (section >= kFirstChannelColumn && section < kFirstChannelColumn + kFleetChannelCount) {
    return Pick(texts::kFleetChannel, korean_).arg(section - kFirstChannelColumn + 1);
  }
  return {};
}

// Headers and cells both hold text picked by language, so both are announced as changed. The cells
// need the check for rows, because index(0, 0) is not valid in an empty table.
void FleetTableModel::SetKorean(bool korean) {
  if (korean_ == korean) {
    return;
  }
  korean_ = korean;
  emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
  if (!rows_.empty()) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
  }
}

// The steps depend on their order: the fleet takes the message, a row is removed or inserted, the
// remaining rows are reordered, and only then are the changed row and the sample announced. Views
// therefore never receive a row number from before a move. A message that brings no change ends at
// once.
void FleetTableModel::Feed(const QByteArray& topic, const QByteArray& payload) {
  const std::optional<FleetModel::Change> change = fleet_.Feed(topic, payload);
  if (!change) {
    return;
  }
  std::vector<QString> order;
  for (const std::size_t i : fleet_.SortedOrder()) {
    order.push_back(fleet_.Loggers()[i].serial);
  }
  if (change->removed) {
    const int row = RowOf(change->serial);
    if (row >= 0) {
      beginRemoveRows(QModelIndex(), row, row);
      rows_.erase(rows_.begin() + row);
      endRemoveRows();
    }
  } else if (change->newLogger) {
    // A new logger has no alarm yet: the others keep their order around it.
    const auto at = std::find(order.begin(), order.end(), change->serial);
    // The position in the new order serves as the place in the old rows: with A, B, D present and
    // C new, the order A, B, C, D gives row 2, and the rows then match. If others moved as well,
    // the reordering below settles it.
    const int row = static_cast<int>(at - order.begin());
    beginInsertRows(QModelIndex(), row, row);
    rows_.insert(rows_.begin() + row, change->serial);
    endInsertRows();
  }
  // After the insertion or removal, a difference left here is one of order. It is sent as a layout
  // change, so that selections and other persistent indexes can be carried over to the new rows.
  if (order != rows_) {
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& old : before) {
      // Old row numbers only make sense against the old rows, so this lookup must come before
      // rows_ is replaced. A selected logger that moves from row 3 to row 0 keeps its selection
      // there, in the same column.
      const QString serial = rows_[static_cast<std::size_t>(old.row())];
      const auto at = std::find(order.begin(), order.end(), serial);
      after << (at == order.end() ? QModelIndex()
                                  : index(static_cast<int>(at - order.begin()), old.column()));
    }
    rows_ = order;
    changePersistentIndexList(before, after);
    emit layoutChanged();
  }
  // Looked up again because the row may have moved above; after a removal it is -1 and nothing is
  // announced.
  if (const int row = RowOf(change->serial); row >= 0) {
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
  }
  // Sent last, so a receiver that reads the model finds the sample and the rows already in place.
  if (change->sample) {
    emit sampleArrived(change->serial);
  }
}

// Only the roles that depend on the time are named, so views need not ask again for fonts,
// backgrounds or tool tips every second.
void FleetTableModel::Refresh() {
  if (!rows_.empty()) {
    // The ages, and with them every cell's colour.
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1),
                     {Qt::DisplayRole, Qt::ForegroundRole, kFreshnessRole});
  }
}

}  // namespace qelvo
