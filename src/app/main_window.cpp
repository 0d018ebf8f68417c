// MainWindow: construction, menus, status line, error log, closing and the keyboard shortcut.
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include "app/configuration_page.h"
#include "app/error_log.h"
#include "app/qelvo_application.h"
#include "app/window_chart_menu.h"
#include "app/window_history.h"
#include "app/window_recording.h"
#include "link/configuration_port.h"
#include "ui/asker.h"

namespace qelvo {
namespace {
// The letter that, released with Ctrl held, reveals the Configuration page.
constexpr int kRevealKey = Qt::Key_G;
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
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("pages"));
  setCentralWidget(pages_);
  BuildChartPage();
  BuildConfigurationPage();
  BuildStatusBar();
  ConnectHandlers();
  SetUpRecording();
  // Key preview: key releases anywhere in the window reach HandleKeyRelease first.
  qApp->installEventFilter(this);
  InitialiseWindow();
}

MainWindow::~MainWindow() {
  if (QelvoApplication* app = QelvoApplication::Instance()) {
    app->SetExceptionHandler({});
  }
}

void MainWindow::BuildConfigurationPage() {
  configurationPage_ = new ConfigurationPage(pages_);
  configurationPage_->setObjectName(QStringLiteral("configurationPage"));
  pages_->addTab(configurationPage_, Pick(texts::kCapConfigPage, false));
}

QString MainWindow::Text(const TextPair& text) const { return Pick(text, globals_.IsKorean); }

void MainWindow::BuildMenus() {
  fileMenu_ = menuBar()->addMenu(Pick(texts::kCapFileMenu, false));
  fileMenu_->setObjectName(QStringLiteral("fileMenu"));
  saveTextAction_ = fileMenu_->addAction(Pick(texts::kCapSaveTxt, false));
  saveTextAction_->setObjectName(QStringLiteral("saveTextAction"));
  savePictureAction_ = fileMenu_->addAction(Pick(texts::kCapSaveJpg, false));
  savePictureAction_->setObjectName(QStringLiteral("savePictureAction"));
  fileMenu_->addSeparator();
  exitAction_ = fileMenu_->addAction(Pick(texts::kCapExit, false));
  exitAction_->setObjectName(QStringLiteral("exitAction"));
  chartMenu_ = new WindowChartMenu(*this, *menuBar());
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

void MainWindow::ShowStatus(const QString& text) { statusLine_->setText(text); }

QString MainWindow::StatusText() const { return statusLine_->text(); }

void MainWindow::LogException(QObject* sender, const QString& message) {
  AppendErrorLog(paths_.ErrorLog, clock_.Now(), ErrorLogClassName(sender), message);
}

void MainWindow::InitialiseWindow() {
  // Date-time texts are "yyyy-mm-dd hh:mm:ss" everywhere (core/datetime.h).
  globals_.AlarmSoundPath = paths_.AlarmSound;
  // The control tables are filled as the Configuration page is built.
  startupTimer_->start();
  HideConfigurationPage();
}

// ---- configuration page reveal ----

void MainWindow::RevealConfigurationPage() {
  pages_->setTabVisible(1, true);
  pages_->setCurrentIndex(1);
}

void MainWindow::HideConfigurationPage() {
  pages_->setTabVisible(1, false);
  pages_->setCurrentIndex(0);
}

bool MainWindow::ConfigurationPageVisible() const { return pages_->isTabVisible(1); }

void MainWindow::HandleKeyRelease(int key, Qt::KeyboardModifiers modifiers) {
  if (key == kRevealKey && (modifiers & Qt::ControlModifier)) {
    RevealConfigurationPage();
  } else if (key == Qt::Key_Escape) {
    HideConfigurationPage();
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (widget->window() == this && !key->isAutoRepeat()) {
      const bool ours = (key->key() == kRevealKey && (key->modifiers() & Qt::ControlModifier)) ||
                        key->key() == Qt::Key_Escape;
      if (ours) {
        HandleKeyRelease(key->key(), key->modifiers());
        return true;  // handled once, not again by each parent
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- closing ----

void MainWindow::onExitTriggered() { close(); }

void MainWindow::onOkClicked() { close(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  if (released_) {
    event->accept();
    return;
  }
  bool canClose = false;
  ConfirmClose(canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  event->accept();
  ScheduleTermination();
}

void MainWindow::ConfirmClose(bool& canClose) {
  canClose = asker_.ConfirmOkCancel(this, Text(texts::kExitCaption), Text(texts::kExitQuestion));
  if (canClose) {
    ReleaseResources();
  }
}

void MainWindow::ReleaseResources() {
  released_ = true;
  SaveSettings();
  CloseHistoryFile();
  CloseAcquisitionPort();
  CloseConfigurationPort();
}

// ---- history viewer ----

void MainWindow::onDrawClicked() { history_->Draw(); }

bool MainWindow::HistoryDrawRunning() const { return history_->DrawRunning(); }

void MainWindow::EndHistoryDraw() { history_->EndDraw(); }

void MainWindow::CloseHistoryFile() { EndHistoryDraw(); }

void MainWindow::ScheduleTermination() {
  QTimer::singleShot(kPauseBeforeExitMs, this, &MainWindow::Terminated);
}

}  // namespace qelvo
