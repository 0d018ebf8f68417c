#pragma once
// FleetWindow: View > Fleet, and the whole window of `qelvo --fleet [URL]`: every logger that
// publishes on the broker (publish.conf's, or the URL given), one row each in a table over
// FleetTableModel (alarms first), with the broker's connection on the line below it. A double
// click on a row opens that logger's live chart (FleetChartDialog), one per logger.
//
// The messages come from a subscriber to "<prefix>/#" with QoS 1 and a lasting session; its
// signals reach onMessage, onConnected and onDisconnected on the window's thread.

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <map>
#include <optional>

#include "core/clock.h"
#include "publish/publish_config.h"

class QLabel;
class QTableView;

namespace qelvo {

class FleetChartDialog;
class FleetTableModel;

class FleetWindow final : public QWidget {
  Q_OBJECT

 public:
  // `broker` nothing: no broker is named (the line below the table says how to name one).
  FleetWindow(const Clock& clock, std::optional<PublishConfig> broker, bool korean,
              QWidget* parent = nullptr);
  ~FleetWindow() override;

  FleetTableModel& Model() { return *model_; }
  QTableView& Table() { return *table_; }
  QString ConnectionText() const;
  // The live chart of a logger, when open.
  FleetChartDialog* ChartOf(const QString& serial) const;
  // Opens (or raises) the live chart of the logger in `row`.
  FleetChartDialog* OpenChart(int row);

  void SetKorean(bool korean);

  // The subscriber's reports.
  void onMessage(const QByteArray& topic, const QByteArray& payload);
  void onConnected();
  void onDisconnected(const QString& reason);

 private:
  QString BrokerName() const;
  void ApplyCaptions();
  void ShowConnection();
  void StartSubscriber();

  std::optional<PublishConfig> broker_;
  bool korean_ = false;
  FleetTableModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QLabel* connectionLine_ = nullptr;
  enum class Link { kNone, kConnecting, kConnected, kBroken };
  Link link_ = Link::kNone;
  QString reason_;
  std::map<QString, FleetChartDialog*> charts_;
};

// The broker of the fleet: publish.conf beside the port map at `portMapPath`, with `url` (if
// not empty) in place of its url; nothing when neither names one, the reasons in `warnings`.
std::optional<PublishConfig> FleetBroker(const QString& portMapPath, const QString& url,
                                         QStringList* warnings);

}  // namespace qelvo
