/*
 * Shows the loggers heard on an MQTT broker as a table, with the state of the connection in a line
 * beneath it. The constructor builds the model, the view and the line first and starts the
 * subscriber last, so that its reports find them in place. A message goes through onMessage into
 * the model, whose sampleArrived signal comes back here and is passed to the chart of that serial,
 * if one is open. Connection reports set link_ and reason_, from which ShowConnection writes the
 * line. charts_ maps a serial to its chart until that chart is destroyed.
 */
#include "app/fleet_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <pwd.h>
#include <unistd.h>

#include <chrono>

#include "app/fleet_chart_dialog.h"
#include "app/fleet_table_model.h"
#include "core/texts.h"
#include "publish/mqtt_subscriber.h"

namespace qelvo {

FleetWindow::FleetWindow(const Clock& clock, std::optional<PublishConfig> broker, bool korean,
                         QWidget* parent, bool inMainWindow)
    : QWidget(parent, Qt::Window),
      broker_(std::move(broker)),
      korean_(korean),
      inMainWindow_(inMainWindow) {
  setObjectName(QStringLiteral("fleetWindow"));
  // Without a broker the model still needs a prefix and takes the default one of PublishConfig; no
  // subscriber is then started to feed it.
  model_ = new FleetTableModel(clock, broker_ ? broker_->topicPrefix : PublishConfig().topicPrefix,
                               this);
  model_->setObjectName(QStringLiteral("fleetModel"));
  model_->SetKorean(korean_);
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("fleetTable"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(true);
  connectionLine_ = new QLabel(this);
  connectionLine_->setObjectName(QStringLiteral("fleetConnectionLine"));
  // Plain text, since the line can carry a failure reason that must not be read as markup.
  connectionLine_->setTextFormat(Qt::PlainText);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(table_);
  layout->addWidget(connectionLine_);
  resize(1100, 360);

  connect(table_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { OpenChart(index.row()); });
  connect(model_, &FleetTableModel::sampleArrived, this, [this](const QString& serial) {
    if (FleetChartDialog* chart = ChartOf(serial)) {
      chart->onSampleArrived(serial);
    }
  });
  ApplyCaptions();
  StartSubscriber();
}

FleetWindow::~FleetWindow() {
  // The charts go with the window's children, after charts_: they no longer report here.
  for (const auto& [serial, chart] : charts_) {
    disconnect(chart, nullptr, this, nullptr);
  }
  if (subscriber_ != nullptr) {
    // The subscriber is a child and outlives this body. Its signals are cut before Close, or a
    // report made while closing would run a handler on a window being destroyed.
    subscriber_->disconnect(this);
    subscriber_->Close(std::chrono::milliseconds(500));  // the broker keeps the session
  }
}

QString FleetWindow::BrokerName() const {
  if (!broker_) {
    return QString();
  }
  return (broker_->tls ? QStringLiteral("mqtts://") : QStringLiteral("mqtt://")) + broker_->host +
         QLatin1Char(':') + QString::number(broker_->port);
}

QString FleetWindow::ConnectionText() const { return connectionLine_->text(); }

void FleetWindow::ShowConnection() {
  QString text;
  switch (link_) {
    case Link::kNone:
      text = Pick(texts::kFleetNoBroker, korean_);
      break;
    case Link::kConnecting:
      text = Pick(texts::kFleetConnecting, korean_).arg(BrokerName());
      break;
    case Link::kConnected:
      text = Pick(texts::kFleetConnected, korean_).arg(BrokerName());
      break;
    case Link::kBroken:
      // Both arguments go in by one call, so a percent sign with a digit in the address or the
      // reason is not taken for a placeholder.
      text = Pick(texts::kFleetNotConnected, korean_).arg(BrokerName(), reason_);
      break;
  }
  connectionLine_->setText(text);
}

void FleetWindow::ApplyCaptions() {
  setWindowTitle(Pick(texts::kFleetCaption, korean_));
  ShowConnection();
}

void FleetWindow::SetKorean(bool korean) {
  korean_ = korean;
  model_->SetKorean(korean);
  ApplyCaptions();
}

FleetChartDialog* FleetWindow::ChartOf(const QString& serial) const {
  const auto it = charts_.find(serial);
  return it == charts_.end() ? nullptr : it->second;
}

FleetChartDialog* FleetWindow::OpenChart(int row) {
  const FleetLogger* logger = model_->LoggerAt(row);
  if (logger == nullptr) {
    return nullptr;
  }
  // The chart is bound to the serial, not the row: rows change places when an alarm moves a logger
  // up.
  const QString serial = logger->serial;
  FleetChartDialog* chart = ChartOf(serial);
  if (chart == nullptr) {
    chart = new FleetChartDialog(*model_, serial, this);
    chart->setAttribute(Qt::WA_DeleteOnClose);
    charts_[serial] = chart;
    // Closing the chart deletes it, and this removes its entry so that ChartOf never returns the
    // dead pointer. The serial is captured by value because the handler runs long after this call.
    connect(chart, &QObject::destroyed, this, [this, serial] { charts_.erase(serial); });
  }
  chart->show();
  chart->raise();
  chart->activateWindow();
  return chart;
}

void FleetWindow::onMessage(const QByteArray& topic, const QByteArray& payload) {
  model_->Feed(topic, payload);
}

void FleetWindow::onConnected() {
  link_ = Link::kConnected;
  ShowConnection();
}

void FleetWindow::onDisconnected(const QString& reason) {
  link_ = Link::kBroken;
  // Kept in a member because SetKorean rewrites the line later and needs the reason again.
  reason_ = reason;
  ShowConnection();
}

QString FleetWindow::ClientId() const {
  return subscriber_ != nullptr ? subscriber_->ClientId() : QString();
}

void FleetWindow::StartSubscriber() {
  if (!broker_) {
    link_ = Link::kNone;
    ShowConnection();
    return;
  }
  QString user = qEnvironmentVariable("USER");
  // The account name of the effective user wins; USER serves only when the system has no entry for
  // that user.
  if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr) {
    user = QString::fromLocal8Bit(entry->pw_name);
  }
  const QString role =
      (inMainWindow_ ? QStringLiteral("fleet-window-") : QStringLiteral("fleet-")) + user;
  subscriber_ = new MqttSubscriber(*broker_, MqttSubscriber::DefaultClientId(role),
                                   {model_->Fleet().SubscriptionPattern().toUtf8()}, this);
  subscriber_->setObjectName(QStringLiteral("fleetSubscriber"));
  connect(subscriber_, &MqttSubscriber::received, this,
          [this](const QByteArray& topic, const QByteArray& payload, bool /*retained*/) {
            onMessage(topic, payload);
          });
  connect(subscriber_, &MqttSubscriber::connected, this, &FleetWindow::onConnected);
  connect(subscriber_, &MqttSubscriber::disconnected, this, &FleetWindow::onDisconnected);
  // Set before Open, so that a connected or disconnected report made during the call is not
  // overwritten by the connecting state.
  link_ = Link::kConnecting;
  ShowConnection();
  QString error;
  if (!subscriber_->Open(&error)) {
    // A failed Open takes the same path as a lost connection, and the line shows its error as the
    // reason.
    onDisconnected(error);
  }
}

std::optional<PublishConfig> FleetBroker(const QString& portMapPath, const QString& url,
                                         QStringList* warnings) {
  return LoadPublishConfig(PublishConfigPath(portMapPath), url, warnings);
}

}  // namespace qelvo
