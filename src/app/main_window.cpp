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

#include <algorithm>

#include "app/chart_page.h"
#include "app/configuration_page.h"
#include "app/configuration_values.h"
#include "app/history_range_box.h"
#include "app/page_tabs.h"
#include "app/qelvo_application.h"
#include "app/recording_status_label.h"
#include "app/settings_store.h"
#include "app/shown_channels.h"
#include "app/window_alarm_limits.h"
#include "app/window_alarms.h"
#include "app/window_audit.h"
#include "app/window_channel_choices.h"
#include "app/window_chart_menu.h"
#include "app/window_exports.h"
#include "app/window_file_menu.h"
#include "app/window_help_menu.h"
#include "app/window_history.h"
#include "app/window_overview.h"
#include "app/window_readout.h"
#include "app/window_recording.h"
#include "app/window_title_edits.h"
#include "app/window_view_menu.h"
#include "core/guarded_connect.h"
#include "link/configuration_port.h"
#include "publish/recording_publisher.h"  // MQTT publishing
#include "ui/asker.h"
#include "ui/chart_cursor.h"
#include "ui/chart_statistics_panel.h"

namespace qelvo {
namespace {
constexpr int kPauseBeforeExitMs = 500;
// How long the exit waits for the MQTT broker to acknowledge what the window published.
constexpr std::chrono::seconds kPublishDeliveryAtExit{10};
}  // namespace

// The order of the build steps matters: ConnectHandlers uses the menus, pages and status label
// that the steps before it create. The startup timer is started last, and its timeout needs the
// event loop, so onStartupTimer finds the window complete.
MainWindow::MainWindow(const AppPaths& paths, const Clock& clock, Asker& asker, QWidget* parent)
    : QMainWindow(parent),
      paths_(paths),
      clock_(clock),
      asker_(asker, *this),
      status_(clock, paths.ErrorLog) {
  // Set before the parts are built. The handler captures this window, which is why the destructor
  // has to take it away again.
  if (QelvoApplication* app = QelvoApplication::Instance()) {
    app->SetExceptionHandler(
        [this](QObject* sender, const QString& message) { LogException(sender, message); });
  }
  setWindowTitle(Pick(texts::kWindowCaption, false));
  resize(1032, 748);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Subtracting the window's own centre turns a centre point into a top-left corner. With an
    // available area of 1920 x 1040 at the origin, (959, 519) minus (515, 373) puts the window at
    // (444, 146).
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
  settings_.SetAlarmSoundPath(paths_.AlarmSound);
  startupTimer_->start();
}

MainWindow::~MainWindow() {
  if (audit_ != nullptr) {
    audit_->Flush();  // the store it reads from goes with this window's members
  }
  if (QelvoApplication* app = QelvoApplication::Instance()) {
    app->SetExceptionHandler({});
  }
}

void MainWindow::BuildMenus() {
  fileMenu_ = new WindowFileMenu(*menuBar(), this);
  chartMenu_ = new WindowChartMenu(settings_, status_, asker_, *menuBar(), this);
  viewMenu_ = new WindowViewMenu(clock_, settings_, paths_, *menuBar(), *this, this);
  helpMenu_ = new WindowHelpMenu(settings_, paths_, asker_, *menuBar(), this);
}

void MainWindow::BuildPages() {
  pages_ = new PageTabs(this);
  setCentralWidget(pages_);
  chartPage_ = &pages_->Chart();
  configurationPage_ = &pages_->Configuration();
  // Channels 1 and 2 as their edits show them; the others as record 0 keeps them.
  chartPage_->SetChannelTitleSource([this](int channel) {
    return channel <= 2 ? configurationPage_->ChannelTitle(channel)
                        : GetText(settings_.RecordZero().ChannelTitle[static_cast<std::size_t>(
                              std::clamp(channel, 0, kChannelCount - 1))]);
  });
}

void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(true);
  statusLine_ = new QLabel(bar);
  statusLine_->setObjectName(QStringLiteral("statusLine"));
  statusLine_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  statusLine_->setTextFormat(Qt::PlainText);
  // A fixed size: a label whose size may follow its text asks the status bar for a new
  // layout at each new message (an alarm's comes with every sample), and the bar then
  // paints itself and the window behind it again.
  statusLine_->setFixedSize(850, statusLine_->sizeHint().height());
  bar->addWidget(statusLine_);
  status_.SetLine(statusLine_);
  recordingStatus_ = new RecordingStatusLabel(clock_, bar);
  // A permanent widget sits at the right end and is not covered by the status bar's temporary
  // messages.
  bar->addPermanentWidget(recordingStatus_);
}

void MainWindow::ConnectHandlers() {
  // Every handler may throw (a conversion, a full disk, memory): see ConnectGuarded.
  ConnectGuarded(startupTimer_, &QTimer::timeout, this, &MainWindow::onStartupTimer);
  recording_ =
      std::make_unique<WindowRecording>(clock_, settings_, status_, asker_, *chartPage_,
                                        *configurationPage_, AlarmCheck(), *this, paths_.PortMap);
  history_ = new WindowHistory(clock_, settings_, status_, *chartPage_, recording_->Session(),
                               *this, fileMenu_->SavePictureAction(), this);
  overview_ = new WindowOverview(
      settings_, status_, *chartPage_, recording_->Session(),
      [this] { return history_->DrawRunning(); }, *this, this);
  exports_ = new WindowExports(
      clock_, settings_, status_, asker_, *chartPage_,
      [this] { return history_->DrawRunning() || overview_->Loading(); },
      fileMenu_->SaveReportAction(), *this, this);
  fileMenu_->Connect(*history_, *exports_);
  // The audit trail: edits and readouts (from the store), Start and Stop, the exports.
  audit_ = new WindowAudit(clock_, settings_, status_, this);
  audit_->AttachTo(recording_->Session());
  connect(exports_, &WindowExports::fileWritten, audit_, &WindowAudit::FileWritten);
  connect(history_, &WindowHistory::fileWritten, audit_,
          [this](const QString& path) { audit_->FileWritten(path, false); });
  audit_->SetShownRange([this] {
    const auto range = chartPage_->HistoryRange().Range();
    const auto minute = [](const QDate& date, int hour, int minuteOfHour) {
      return date.toString(QStringLiteral("yyyy-MM-dd")) +
             QString::asprintf(" %02d:%02d", hour, minuteOfHour);
    };
    return WindowAudit::Range{minute(range.startDate, range.startHour, range.startMinute),
                              minute(range.endDate, range.endHour, range.endMinute)};
  });
  ConnectGuarded(fileMenu_, &WindowFileMenu::auditTrailTriggered, this,
                 [this] { audit_->ShowTrail(this); });
  connect(fileMenu_, &WindowFileMenu::exitTriggered, this, &MainWindow::close);
  chartMenu_->Connect(*chartPage_);
  // A recording keeps the grid's columns it started with; otherwise they follow the choices.
  ConnectGuarded(&settings_, &SettingsStore::channelChoicesChanged, this, [this] {
    if (!recording_->Session().Running()) {
      chartPage_->ShowChannels(settings_.UserPreferences());
    }
  });
  chartPage_->Cursor().SetUnitSource([this] { return settings_.RunUnitText(); });
  chartPage_->Statistics().SetLimitsSource([this] {
    const LoggerSettings& record0 = settings_.RecordZero();
    ChannelLimitsTable limits;
    for (int channel = 1; channel <= kStoredChannelCount; ++channel) {
      const auto n = static_cast<std::size_t>(channel);
      limits[n - 1] = ChannelLimits{record0.HighAlarm[n], record0.LowAlarm[n]};
    }
    return limits;
  });
  // The chart draws the shown channels: from the start, at each Start, and when the choice
  // changes while no recording runs (a running one keeps the channels it started with).
  const auto showChosenChannels = [this] {
    chartPage_->Chart().SetShownChannels(ShownChannelsOf(settings_.UserPreferences()));
    chartPage_->Statistics().Refresh();
  };
  showChosenChannels();
  connect(recording_.get(), &WindowRecording::starting, this, showChosenChannels);
  connect(&settings_, &SettingsStore::channelChoicesChanged, this, [this, showChosenChannels] {
    if (!recording_->Session().Running()) {
      showChosenChannels();
    }
  });

  configurationPage_->OnOkClicked(this, [this] { close(); });
  configurationPage_->OnThermocoupleTypeClicked(this, &MainWindow::onThermocoupleTypeClicked);
  configurationPage_->OnChannelTypeChosen(this, &MainWindow::onChannelTypeChosen);
  configurationPage_->OnIntervalStepped(this, &MainWindow::onIntervalStepped);
  readout_ =
      new WindowReadout(settings_, status_, asker_, *configurationPage_, *configurationPort_, this);
  configurationPage_->Port().OnGetConfigurationClicked(readout_, &WindowReadout::Start);
  connect(readout_, &WindowReadout::starting, recording_.get(), &WindowRecording::ClosePort);
  connect(recording_.get(), &WindowRecording::starting, readout_,
          &WindowReadout::ReleaseAnsweredPort);

  recording_->Session().AddListener(recordingStatus_);
  chartPage_->OnStartClicked(recording_.get(), &WindowRecording::Start);
  chartPage_->OnStopClicked(recording_.get(), &WindowRecording::Stop);
  connect(recording_.get(), &WindowRecording::starting, history_, &WindowHistory::EndDraw);
  connect(history_, &WindowHistory::stopWanted, recording_.get(), &WindowRecording::ConfirmStop);
  // The overview: its own stop question; Draw Chart and Start end it, as a new request does.
  connect(overview_, &WindowOverview::stopWanted, recording_.get(), &WindowRecording::ConfirmStop);
  connect(history_, &WindowHistory::stopWanted, overview_, &WindowOverview::Cancel);
  connect(recording_.get(), &WindowRecording::starting, overview_, &WindowOverview::Cancel);
  ConnectGuarded(&chartMenu_->OverviewAction(), &QAction::triggered, overview_,
                 &WindowOverview::Show);
  connect(&settings_, &SettingsStore::logHeaderOutdated, recording_.get(),
          &WindowRecording::MarkLogHeader);
  new WindowTitleEdits(settings_, *chartPage_, *configurationPage_, this);
  new WindowChannelChoices(settings_, *configurationPage_, this);
  auto* alarmLimits =
      new WindowAlarmLimits(settings_, status_, *chartPage_, configurationPage_->AlarmLimits(),
                            configurationPage_->Relay(), this);
  connect(alarmLimits, &WindowAlarmLimits::interlockChanged, this,
          [this](bool interlock) { AlarmCheck().Listener().InterlockChanged(interlock); });
  chartPage_->HistoryRange().OnDrawClicked(history_, &WindowHistory::Draw);
  // MQTT publishing: the logger's configuration after a readout (once record 0 holds it).
  ConnectGuarded(
      configurationPort_, &ConfigurationPort::replyReceived, this,
      [this] { PublishConfigurationOf(*this); }, Qt::QueuedConnection);
}

// Built on the first request and then reused. It needs both pages, so it must not be called before
// BuildPages has run.
WindowAlarms& MainWindow::AlarmCheck() {
  if (alarms_ == nullptr) {
    alarms_ = new WindowAlarms(clock_, settings_, status_, *chartPage_, configurationPage_->Relay(),
                               this);
  }
  return *alarms_;
}

LiveGrid& MainWindow::GridRows() { return chartPage_->Grid(); }

// ---- the shell ----

void MainWindow::ShowStatus(const QString& text) { status_.ShowStatus(text); }

QString MainWindow::StatusText() const { return status_.StatusText(); }

void MainWindow::LogException(QObject* sender, const QString& message) {
  status_.LogException(sender, message);
}

void MainWindow::RevealConfigurationPage() { pages_->RevealConfigurationPage(); }

bool MainWindow::ConfigurationPageVisible() const { return pages_->ConfigurationPageVisible(); }

// ---- the Configuration page's settings ----

void MainWindow::onThermocoupleTypeClicked() {
  settings_.SetThermocoupleType(configurationPage_->ThermocoupleType());
  configurationPage_->ApplyTypeCombos(settings_.RecordZero().TcType);
  ShowNextStartNotice();
}

void MainWindow::onChannelTypeChosen() { ShowNextStartNotice(); }

void MainWindow::ShowNextStartNotice() {
  const QString notice = NextStartNotice(
      ChoicesNotInForce(configurationPage_->Values(), settings_.RecordZero(), settings_.Run()),
      settings_.Korean());
  if (!notice.isEmpty()) {
    ShowStatus(notice);
  } else if (!nextStartNotice_.isEmpty()) {
    status_.ClearStatus(nextStartNotice_);
  }
  nextStartNotice_ = notice;
}

void MainWindow::onIntervalStepped() {
  settings_.SetSampleInterval(configurationPage_->SampleIntervalMinutes());
}

bool MainWindow::SaveSettings() {
  if (!settings_.ReadPage(configurationPage_->Values())) {
    asker_.Beep();
    asker_.Inform(Text(texts::kAppTitle), Text(texts::kInvalidData));
    return false;
  }
  if (!settings_.Save(paths_.SettingsFile)) {
    asker_.Critical(Text(texts::kAppTitle), Text(texts::kSettingsSaveFailed));
    return false;
  }
  // The per-channel choices beside it; a failure loses only them, and says so.
  QString error;
  if (!settings_.SavePreferences(PreferencesFilePath(paths_.SettingsFile), &error)) {
    const QString message = Text(texts::kPreferencesSaveFailed) + error;
    ShowStatus(message);
    LogException(this, message);
  }
  return true;
}

// ---- closing ----

void MainWindow::closeEvent(QCloseEvent* event) {
  // Once the resources are released, a further close event, for instance during the pause before
  // Terminated, is accepted without asking or saving again.
  if (released_) {
    event->accept();
    return;
  }
  // Cancel leaves the window open with nothing saved or closed.
  if (!asker_.ConfirmOkCancel(Text(texts::kExitCaption), Text(texts::kExitQuestion))) {
    event->ignore();
    return;
  }
  ReleaseResources();
  event->accept();
  // With this window as context, Qt drops the call if the window is destroyed before the time is
  // up.
  QTimer::singleShot(kPauseBeforeExitMs, this, &MainWindow::Terminated);
}

void MainWindow::OpenDataFolderReadOnly(const QString& folder) {
  settings_.OpenDataFolderReadOnly(folder);
  chartPage_->LockStart();
}

void MainWindow::ReleaseResources() {
  released_ = true;
  if (!settings_.ReadOnly()) {
    SaveSettings();
  }
  history_->EndDraw();
  overview_->Cancel();
  exports_->CancelWriting();
  recording_->OfferRelayOff();  // before the port closes
  recording_->ClosePort();
  readout_->ClosePort();
  audit_->Flush();  // the edits the save at exit read from the page among them
  // What the MQTT broker has not acknowledged yet, while it takes it (the rest follows from the
  // hour files at the next Start).
  DeliverBeforeExit(*this, kPublishDeliveryAtExit);
}

}  // namespace qelvo
