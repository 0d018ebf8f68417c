#include "record/recording_session.h"

#include <QDir>
#include <QFileInfo>

#include "core/folders.h"
#include "core/guarded_connect.h"
#include "core/texts.h"

namespace qelvo {
namespace {

// Why `folder` cannot hold log files ("" when it can), after making it when missing.
QString DataFolderProblem(const QString& folder) {
  const QFileInfo info(folder);
  if (info.exists() && !info.isDir()) {
    return QStringLiteral("it is not a folder");
  }
  if (!info.exists() && !QDir().mkpath(folder)) {
    // The nearest part of the path that exists says why.
    QFileInfo above(info.absolutePath());
    while (!above.exists() && above.absoluteFilePath() != QStringLiteral("/")) {
      above.setFile(above.absolutePath());
    }
    if (!above.isDir()) {
      return above.absoluteFilePath() + QStringLiteral(" is not a folder");
    }
    if (!above.isWritable()) {
      return above.absoluteFilePath() + QStringLiteral(" cannot be written");
    }
    return QStringLiteral("it cannot be created");
  }
  if (!QFileInfo(folder).isWritable()) {
    return QStringLiteral("permission denied");
  }
  return {};
}

}  // namespace

RecordingSession::RecordingSession(const Clock& clock, const LoggerSettings& settings,
                                   LineConverter convert, QObject* parent)
    : QObject(parent),
      link_(port_, settings.PortIndex),
      engine_(clock, settings, std::move(convert)) {
  engine_.SetLink(&link_);
  samplingTimer_.setObjectName(QStringLiteral("samplingTimer"));
  samplingTimer_.setInterval(1000);
  ConnectGuarded(&samplingTimer_, &QTimer::timeout, this, &RecordingSession::Tick);
  ConnectGuarded(&port_, &AcquisitionPort::lineAccepted, this, &RecordingSession::OnLineAccepted);
  ConnectGuarded(&port_, &AcquisitionPort::portLost, this, &RecordingSession::OnPortLost);
  connect(&port_, &AcquisitionPort::portMapWarning, this, &RecordingSession::portMapWarning);
}

RecordingSession::~RecordingSession() = default;

void RecordingSession::SetDataFolder(const QString& folder) {
  dataFolder_ = folder;
  engine_.SetDataFolder(folder);
}

void RecordingSession::SetKorean(bool isKorean) {
  isKorean_ = isKorean;
  engine_.SetKorean(isKorean);
}

void RecordingSession::SetHost(RecordingHost* host) {
  host_ = host;
  engine_.SetHost(host);
}

RecordingSession::StartResult RecordingSession::Start(int portIndex, StartOrder order) {
  Stop();
  startProblem_.clear();
  const StartResult locked = TakeLock(order);
  if (locked != StartResult::Started) {
    return locked;
  }

  link_.SetPortIndex(portIndex);
  if (order == StartOrder::LogFileFirst) {
    engine_.BeginRecording();  // SampleCount 0, the hour's log file and header, no line ready
  } else {
    engine_.ResetForRecording();
  }
  const AcquisitionPort::OpenResult opened =
      port_.OpenAcquisitionPort(portIndex, [this] { AfterOpen(); });
  if (opened != AcquisitionPort::OpenResult::Opened) {
    // A failure after the after-open steps leaves nothing running.
    samplingTimer_.stop();
    engine_.EndRecording();
    ReleaseLock();
    if (opened == AcquisitionPort::OpenResult::NoPort) {
      return StartResult::NoPort;
    }
    startProblem_ = port_.LastError();
    return StartResult::PortFailed;
  }
  if (order == StartOrder::PortFirst) {
    engine_.OpenLogFile();
  }
  return StartResult::Started;
}

RecordingSession::StartResult RecordingSession::TakeLock(StartOrder order) {
  const QString problem = DataFolderProblem(dataFolder_);
  if (!problem.isEmpty()) {
    if (order == StartOrder::PortFirst) {
      startProblem_ = Pick(texts::kDataFolderUnusable, isKorean_) + dataFolder_ +
                      QStringLiteral(": ") + problem;
      return StartResult::FolderUnusable;
    }
    // The window starts all the same: nobody can write there, and each failing write says so.
    return StartResult::Started;
  }
  lock_ = std::make_unique<QLockFile>(ChildPath(dataFolder_, QLatin1String(kLockFileName)));
  // Only a lock whose process has ended is stale, however old it is.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) {
    return StartResult::Started;
  }
  const QLockFile::LockError error = lock_->error();
  if (error == QLockFile::LockFailedError) {
    startProblem_ = Pick(texts::kDataFolderBusy, isKorean_) + dataFolder_;
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock_->getLockInfo(&pid, &host, &application)) {
      startProblem_ += Pick(texts::kDataFolderBusyHolder, isKorean_) + QString::number(pid) +
                       QStringLiteral(", ") + application + QLatin1Char(')');
    }
    lock_.reset();
    return StartResult::FolderBusy;
  }
  lock_.reset();
  if (order == StartOrder::PortFirst) {
    startProblem_ = Pick(texts::kDataFolderUnusable, isKorean_) + dataFolder_ +
                    QStringLiteral(": ") +
                    (error == QLockFile::PermissionError ? QStringLiteral("permission denied")
                                                         : QStringLiteral("cannot create a file"));
    return StartResult::FolderUnusable;
  }
  return StartResult::Started;
}

void RecordingSession::AfterOpen() {
  if (host_ != nullptr) {
    host_->ShowStatus(Pick(texts::kPortWasOpened, isKorean_).arg(port_.PortName()));
  }
  emit portOpened();
  // The alarm reset (listeners), the relay off ("D0" before the port sends "DK") and the
  // countdown of 3 ticks.
  engine_.PortOpened();
  samplingTimer_.start();
}

void RecordingSession::Stop() {
  samplingTimer_.stop();
  engine_.EndRecording();
  port_.CloseAcquisitionPort();
  ReleaseLock();
}

void RecordingSession::ReleaseLock() {
  if (lock_ != nullptr) {
    lock_->unlock();
    lock_.reset();
  }
}

void RecordingSession::OnLineAccepted() {
  engine_.LineArrived(port_.LatestLine());
  port_.ClearLatestLineReady();  // the engine keeps the flag of the sampling cycle
  emit lineAccepted();
}

void RecordingSession::OnPortLost(const QString& portName, const QString& reason) {
  emit portLost(portName, reason);
  engine_.PortLost();
}

}  // namespace qelvo
