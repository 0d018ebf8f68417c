// TForm1: construction, menus, status line, error log, closing and the keyboard shortcut.
#include "app/tform1.h"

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

#include "app/error_log.h"
#include "app/qelvo_application.h"
#include "link/configuration_port.h"
#include "ui/asker.h"

namespace qelvo {
namespace {
// The letter that, released with Ctrl held, reveals the Configuration page.
constexpr int kRevealKey = Qt::Key_G;
// Time between the accepted close and the Terminated signal.
constexpr int kPauseBeforeExitMs = 500;
}  // namespace

// The order matters: the timer, port and tab widget exist before the pages and status bar are
// built, handlers are connected after that, and FormCreate() runs last because it starts the timer
// and hides tab 1, which must exist by then.
TForm1::TForm1(const AppPaths& paths, const Clock& clock, Asker& asker, QWidget* parent)
    : QMainWindow(parent), paths_(paths), clock_(clock), asker_(asker) {
  // LogException() uses only paths_ and clock_, which are already set, so the handler can be
  // installed before any widget exists.
  if (QelvoApplication* app = QelvoApplication::Instance()) {
    app->SetExceptionHandler(
        [this](QObject* sender, const QString& message) { LogException(sender, message); });
  }
  setWindowTitle(Pick(texts::kWindowCaption, false));
  resize(1032, 748);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centres the window: on a free area of 1920 x 1040 at (0, 0) the centres are (959, 519) and
    // (515, 373), so it moves to (444, 146).
    move(screen->availableGeometry().center() - rect().center());
  }

  TimerS = new QTimer(this);
  TimerS->setObjectName(QStringLiteral("TimerS"));
  TimerS->setInterval(100);
  // Fires once per start(); another tick needs another start().
  TimerS->setSingleShot(true);
  // The member ComPort3 hides the class of the same name, hence the qualified name.
  ComPort3 = new qelvo::ComPort3(this);
  ComPort3->setObjectName(QStringLiteral("ComPort3"));
  ComPort3->SetPortMapPath(paths_.PortMap);

  BuildMenus();
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  setCentralWidget(PageControl1);
  BuildChartPage();
  BuildConfigurationPage();
  BuildStatusBar();
  ConnectHandlers();
  SetUpRecording();
  // Key preview: key releases anywhere in the window reach FormKeyUp first.
  qApp->installEventFilter(this);
  FormCreate();
}

TForm1::~TForm1() {
  // The handler captures this window. Left in place, it would be called on a destroyed object by a
  // later exception.
  if (QelvoApplication* app = QelvoApplication::Instance()) {
    app->SetExceptionHandler({});
  }
}

QString TForm1::Text(const TextPair& text) const { return Pick(text, Globals.IsKorean); }

void TForm1::BuildMenus() {
  MMFile = menuBar()->addMenu(Pick(texts::kCapFileMenu, false));
  MMSaveTXT = MMFile->addAction(Pick(texts::kCapSaveTxt, false));
  MMSaveToJPG1 = MMFile->addAction(Pick(texts::kCapSaveJpg, false));
  MMFile->addSeparator();
  MMExit = MMFile->addAction(Pick(texts::kCapExit, false));
  MMChart = menuBar()->addMenu(Pick(texts::kCapChartMenu, false));
  YMax1 = MMChart->addAction(Pick(texts::kCapYMax, false));
  YMin1 = MMChart->addAction(Pick(texts::kCapYMin, false));
  ChartTitle1 = MMChart->addAction(Pick(texts::kCapChartTitle, false));
  YAxisTitle1 = MMChart->addAction(Pick(texts::kCapYAxisTitle, false));
}

void TForm1::BuildStatusBar() {
  SBar = statusBar();
  SBar->setSizeGripEnabled(true);
  StatusLine = new QLabel(SBar);
  StatusLine->setObjectName(QStringLiteral("StatusLine"));
  StatusLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // A fixed width keeps the status bar's layout from following the length of each text.
  StatusLine->setFixedWidth(850);
  StatusLine->setTextFormat(Qt::PlainText);
  SBar->addWidget(StatusLine);
}

void TForm1::ShowStatus(const QString& text) { StatusLine->setText(text); }

QString TForm1::StatusText() const { return StatusLine->text(); }

// The virtual metaObject() gives the sender's actual class; a null sender is logged as QObject.
void TForm1::LogException(QObject* sender, const QString& message) {
  const QString className =
      sender ? QString::fromLatin1(sender->metaObject()->className()) : QStringLiteral("QObject");
  AppendErrorLog(paths_.ErrorLog, clock_.Now(), className, message);
}

void TForm1::FormCreate() {
  // Date-time texts are "yyyy-mm-dd hh:mm:ss" everywhere (core/datetime.h).
  Globals.AlarmSoundPath = paths_.AlarmSound;
  // The control tables are filled as the Configuration page is built.
  TimerS->start();
  // The timer started above cannot fire before the event loop runs, so the tab is hidden by its
  // first tick.
  HideConfigurationPage();
}

// ---- configuration page reveal ----

void TForm1::RevealConfigurationPage() {
  PageControl1->setTabVisible(1, true);
  PageControl1->setCurrentIndex(1);
}

void TForm1::HideConfigurationPage() {
  PageControl1->setTabVisible(1, false);
  PageControl1->setCurrentIndex(0);
}

bool TForm1::ConfigurationPageVisible() const { return PageControl1->isTabVisible(1); }

// Only the Ctrl bit is tested, so Ctrl+Shift+G works too, and Esc works with any modifier.
void TForm1::FormKeyUp(int key, Qt::KeyboardModifiers modifiers) {
  if (key == kRevealKey && (modifiers & Qt::ControlModifier)) {
    RevealConfigurationPage();
  } else if (key == Qt::Key_Escape) {
    HideConfigurationPage();
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (widget->window() == this && !key->isAutoRepeat()) {
      // This must name the same keys as FormKeyUp(): a key missing here never reaches it, and one
      // only listed here is swallowed without effect.
      const bool ours = (key->key() == kRevealKey && (key->modifiers() & Qt::ControlModifier)) ||
                        key->key() == Qt::Key_Escape;
      if (ours) {
        FormKeyUp(key->key(), key->modifiers());
        return true;  // handled once, not again by each parent
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- closing ----

void TForm1::MMExitClick() { close(); }

// Goes through closeEvent(), so it asks the same question as the Exit menu.
void TForm1::OKBtn1Click() { close(); }

// The first confirmed close saves, closes the file and ports, and starts the exit pause. A refused
// one leaves the window as it was.
void TForm1::closeEvent(QCloseEvent* event) {
  // Already released: a further close event neither asks again nor starts a second pause.
  if (released_) {
    event->accept();
    return;
  }
  bool canClose = false;
  FormCloseQuery(canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  event->accept();
  FormClose();
}

void TForm1::FormCloseQuery(bool& canClose) {
  canClose = asker_.ConfirmOkCancel(this, Text(texts::kExitCaption), Text(texts::kExitQuestion));
  if (canClose) {
    ReleaseResources();
  }
}

void TForm1::ReleaseResources() {
  // Set before the work below, so a close event arriving during it is accepted at once and does
  // not release twice.
  released_ = true;
  SaveSettings();
  CloseHistoryFile();
  CloseAcquisitionPort();
  CloseConfigurationPort();
}

// The event loop must still run after the window closes, or the timer never fires. With this
// window as the receiver, destroying it cancels the signal.
void TForm1::FormClose() { QTimer::singleShot(kPauseBeforeExitMs, this, &TForm1::Terminated); }

}  // namespace qelvo
