#pragma once
// FleetWindow: View > Fleet, and the whole window of `qelvo --fleet [URL]`: every logger that
// publishes on the broker (publish.conf's, or the URL given), one row each in a table over
// FleetTableModel (alarms first), with the broker's connection on the line below it. A double
// click on a row opens that logger's live chart (FleetChartDialog), one per logger.
//
// The messages come from a subscriber (publish/mqtt_subscriber.h) to "<prefix>/#" with QoS 1
// and a lasting session under "qelvo-<role>-<host name>", whose role names this user and
// where the view runs ("fleet-<user>" alone, "fleet-window-<user>" in the main window), so
// that the two never take each other's session; its signals reach onMessage, onConnected and
// onDisconnected on the window's thread. Closing the window hides it: the subscription goes
// on until the window is destroyed, and showing it again shows the fleet as it is.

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
class MqttSubscriber;

class FleetWindow final : public QWidget {
  Q_OBJECT

 public:
  // `broker` nothing: no broker is named (the line below the table says how to name one).
  // `inMainWindow` for View > Fleet (the client id's role).
  FleetWindow(const Clock& clock, std::optional<PublishConfig> broker, bool korean,
              QWidget* parent = nullptr, bool inMainWindow = false);
  ~FleetWindow() override;

  FleetTableModel& Model() { return *model_; }
  QTableView& Table() { return *table_; }
  QString ConnectionText() const;
  // The subscriber's client id (empty without a broker).
  QString ClientId() const;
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
  bool inMainWindow_ = false;
  MqttSubscriber* subscriber_ = nullptr;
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
