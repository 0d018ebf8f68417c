#pragma once
// FleetTableModel: the fleet (publish/fleet_model.h) as a Qt table, one row per logger in the
// model's order (alarms first, then by serial): serial, model, host, status, link, channels 1
// to 6 (last value and unit), alarm, last sample's time and age. The rows of a logger whose
// last sample is older than three intervals are grey, those of an offline logger red; the
// alarm cell of an alarmed logger is marked. Messages come in by Feed on the window's thread;
// a timer of one second refreshes the ages.

#include <QAbstractTableModel>
#include <QString>

#include <vector>

#include "core/clock.h"
#include "publish/fleet_model.h"

class QTimer;

namespace qelvo {

class FleetTableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column {
    kSerialColumn,
    kModelColumn,
    kHostColumn,
    kStatusColumn,
    kLinkColumn,
    kFirstChannelColumn,  // channel n in kFirstChannelColumn + n - 1
    kAlarmColumn = kFirstChannelColumn + kFleetChannelCount,
    kTimeColumn,
    kAgeColumn,
    kColumnCount
  };
  // Each cell's freshness (FleetFreshness as an int) for tests and delegates.
  static constexpr int kFreshnessRole = Qt::UserRole + 1;
  // The row's serial.
  static constexpr int kSerialRole = Qt::UserRole + 2;

  FleetTableModel(const Clock& clock, const QString& topicPrefix, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  const FleetModel& Fleet() const { return fleet_; }
  // The logger of a row (nullptr outside the rows).
  const FleetLogger* LoggerAt(int row) const;
  int RowOf(const QString& serial) const;
  QString Text(int row, int column) const;

  void SetKorean(bool korean);
  bool Korean() const { return korean_; }

  // One message from the broker.
  void Feed(const QByteArray& topic, const QByteArray& payload);
  // The ages and the greying now.
  void Refresh();

 signals:
  // A sample of `serial` was taken in (the live chart adds it).
  void sampleArrived(const QString& serial);

 private:
  QString StatusText(const FleetLogger& logger) const;
  QString LinkText(const FleetLogger& logger) const;
  QString AlarmText(const FleetLogger& logger) const;
  QString ChannelText(const FleetLogger& logger, int channel) const;

  FleetModel fleet_;
  std::vector<QString> rows_;  // serials in the shown order
  bool korean_ = false;
  QTimer* ageTimer_ = nullptr;
};

}  // namespace qelvo
