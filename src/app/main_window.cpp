// MainWindow: construction, menus, status line, error log, the parts and their connections,
// the save at exit and closing.
#include "app/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include "app/chart_page.h"
#include "app/config_page.h"
#include "app/configuration_page.h"
#include "app/error_log.h"
#include "app/history_range_box.h"
#include "app/page_tabs.h"
#include "app/qelvo_application.h"
#include "app/window_alarm_limits.h"
#include "app/window_alarms.h"
#include "app/window_chart_menu.h"
#include "app/window_file_menu.h"
#include "app/window_history.h"
#include "app/window_readout.h"
#include "app/window_recording.h"
#include "app/window_title_edits.h"
#include "core/guarded_connect.h"
#include "link/configuration_port.h"
#include "publish/recording_publisher.h"  // MQTT publishing
#include "ui/asker.h"

namespace qelvo {
namespace {
constexpr int kPauseBeforeExitMs = 500;
}  // namespace

MainWindow::MainWindow(const AppPaths& paths, const Clock& clock, Asker& asker, QWidget* parent)
    : QMainWindow(parent), paths_(paths), clock_(clock), asker_(asker) {
  if (QelvoApplication* app = QelvoApplication::Instance()) {
    app->SetExceptionHandler(
        [this](QObject* sender, const QString& message) { LogException(sender, message); });
  }
  setWindowTitle(Pick(texts::kWindowCaption, false));
  resize(1032, 748);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }

  startupTimer_ = new QTimer(this);
  startupTimer_->setObjectName(QStringLiteral("startupTimer"));
  startupTimer_->setInterval(100);
  startupTimer_->setSingleShot(true);
  configurationPort_ = new ConfigurationPort(this);
  configurationPort_->setObjectName(QStringLiteral("configurationPort"));
  configurationPort_->SetPortMapPath(paths_.PortMap);

  BuildMenus();
  BuildPages();
  BuildStatusBar();
  ConnectHandlers();
  // Date-time texts are "yyyy-mm-dd hh:mm:ss" everywhere (core/datetime.h).
  globals_.AlarmSoundPath = paths_.AlarmSound;
  startupTimer_->start();
}

MainWindow::~MainWindow() {
  if (QelvoApplication* app = QelvoApplication::Instance()) {
    app->SetExceptionHandler({});
  }
}

void MainWindow::BuildMenus() {
  fileMenu_ = new WindowFileMenu(*this, *menuBar());
  chartMenu_ = new WindowChartMenu(*this, *menuBar());
}

void MainWindow::BuildPages() {
  pages_ = new PageTabs(this);
  setCentralWidget(pages_);
  chartPage_ = &pages_->Chart();
  configurationPage_ = &pages_->Configuration();
}

void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(true);
  statusLine_ = new QLabel(bar);
  statusLine_->setObjectName(QStringLiteral("statusLine"));
  statusLine_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  statusLine_->setFixedWidth(850);
  statusLine_->setTextFormat(Qt::PlainText);
  bar->addWidget(statusLine_);
}

void MainWindow::ConnectHandlers() {
  // Every handler may throw (a conversion, a full disk, memory): see ConnectGuarded.
  ConnectGuarded(startupTimer_, &QTimer::timeout, this, &MainWindow::onStartupTimer);
  history_ = new WindowHistory(*this, *chartPage_, fileMenu_->SavePictureAction());
  fileMenu_->Connect(*history_);
  chartMenu_->Connect(*chartPage_);

  configurationPage_->OnOkClicked(this, [this] { close(); });
  configurationPage_->OnThermocoupleTypeClicked(this, &MainWindow::onThermocoupleTypeClicked);
  configurationPage_->OnIntervalStepped(this, &MainWindow::onIntervalStepped);
  readout_ = new WindowReadout(*this, *configurationPage_, *configurationPort_);
  configurationPage_->Port().OnGetConfigurationClicked(readout_, &WindowReadout::Start);

  recording_ = std::make_unique<WindowRecording>(*this, *chartPage_, *configurationPage_);
  chartPage_->OnStartClicked(recording_.get(), &WindowRecording::Start);
  chartPage_->OnStopClicked(recording_.get(), &WindowRecording::Stop);
  new WindowTitleEdits(*this, *chartPage_, *configurationPage_);
  new WindowAlarmLimits(*this, *chartPage_, configurationPage_->AlarmLimits(),
                        configurationPage_->Relay());
  chartPage_->HistoryRange().OnDrawClicked(history_, &WindowHistory::Draw);
  // MQTT publishing: the logger's configuration after a readout (once record 0 holds it).
  ConnectGuarded(
      configurationPort_, &ConfigurationPort::replyReceived, this,
      [this] { PublishConfigurationOf(*this); }, Qt::QueuedConnection);
}

WindowAlarms& MainWindow::AlarmCheck() {
  if (alarms_ == nullptr) {
    alarms_ = new WindowAlarms(*this, *chartPage_, configurationPage_->Relay());
  }
  return *alarms_;
}

LiveGrid& MainWindow::GridRows() { return chartPage_->Grid(); }

// ---- the shell ----

QString MainWindow::Text(const TextPair& text) const { return Pick(text, globals_.IsKorean); }

void MainWindow::ShowStatus(const QString& text) { statusLine_->setText(text); }

QString MainWindow::StatusText() const { return statusLine_->text(); }

void MainWindow::LogException(QObject* sender, const QString& message) {
  AppendErrorLog(paths_.ErrorLog, clock_.Now(), ErrorLogClassName(sender), message);
}

void MainWindow::RevealConfigurationPage() { pages_->RevealConfigurationPage(); }

bool MainWindow::ConfigurationPageVisible() const { return pages_->ConfigurationPageVisible(); }

// ---- the Configuration page's settings ----

void MainWindow::onThermocoupleTypeClicked() {
  settings_[0].TcType = configurationPage_->ThermocoupleType();
  configurationPage_->ApplyTypeCombos(settings_[0].TcType);
}

void MainWindow::onIntervalStepped() {
  settings_[0].SampleIntervalMin = configurationPage_->SampleIntervalMinutes();
}

bool MainWindow::SaveSettings() {
  if (!ReadPageIntoRecord(configurationPage_->Values(), settings_[0]).Ok) {
    asker_.Beep();
    asker_.Inform(this, Text(texts::kAppTitle), Text(texts::kInvalidData));
    return false;
  }
  if (!SaveSettingsFile(paths_.SettingsFile, settings_)) {
    asker_.Critical(this, Text(texts::kAppTitle), Text(texts::kSettingsSaveFailed));
    return false;
  }
  return true;
}

// ---- closing ----

void MainWindow::closeEvent(QCloseEvent* event) {
  if (released_) {
    event->accept();
    return;
  }
  if (!asker_.ConfirmOkCancel(this, Text(texts::kExitCaption), Text(texts::kExitQuestion))) {
    event->ignore();
    return;
  }
  ReleaseResources();
  event->accept();
  QTimer::singleShot(kPauseBeforeExitMs, this, &MainWindow::Terminated);
}

void MainWindow::ReleaseResources() {
  released_ = true;
  SaveSettings();
  history_->EndDraw();
  recording_->ClosePort();
  readout_->ClosePort();
}

}  // namespace qelvo
