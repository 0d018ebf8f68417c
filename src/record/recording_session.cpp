#include "record/recording_session.h"

#include <QDir>
#include <QFileInfo>

#include "core/bounded_file.h"
#include "core/file_errors.h"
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
  port_.SetKorean(isKorean);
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
  lock_ = std::make_unique<RecordingLock>(ChildPath(dataFolder_, QLatin1String(kLockFileName)));
  const RecordingLock::Result taken = lock_->Take();
  if (taken == RecordingLock::Result::Taken) {
    if (lock_->TookOver() && host_ != nullptr) {
      const QString said =
          lock_->FormerHolderRuns() > 0
              ? Pick(texts::kUnheldLockTakenOver, isKorean_).arg(lock_->FormerHolderRuns())
              : Pick(texts::kStaleLockTakenOver, isKorean_);
      host_->LogError(QStringLiteral("RecordingSession"), said + lock_->Path());
    }
    return StartResult::Started;
  }
  if (taken == RecordingLock::Result::Busy) {
    startProblem_ = BusyProblem();
    lock_.reset();
    return StartResult::FolderBusy;
  }
  // A folder in the lock's place is the lock's problem, not the data folder's: named as such.
  const QFileInfo lockPath(lock_->Path());
  const QString lockProblem = lockPath.isDir() && !lockPath.isSymLink()
                                  ? Pick(texts::kLockFileIsFolder, isKorean_).arg(lock_->Path())
                                  : Pick(texts::kDataFolderUnusable, isKorean_) + dataFolder_ +
                                        QStringLiteral(": ") +
                                        FileErrorReason(lock_->ErrorCode(), isKorean_);
  lock_.reset();
  if (order == StartOrder::PortFirst) {
    startProblem_ = lockProblem;
    return StartResult::FolderUnusable;
  }
  // The window records all the same, without the lock: the error log says why.
  if (host_ != nullptr) {
    host_->LogError(QStringLiteral("RecordingSession"), lockProblem);
  }
  return StartResult::Started;
}

QString RecordingSession::BusyProblem() const {
  QString problem = Pick(texts::kDataFolderBusy, isKorean_) + dataFolder_;
  if (lock_ != nullptr && lock_->HolderPid() > 0) {
    problem += Pick(texts::kDataFolderBusyHolder, isKorean_) + QString::number(lock_->HolderPid()) +
               QStringLiteral(", ") + EscapeControlCharacters(lock_->HolderProgram()) +
               QLatin1Char(')');
  }
  return problem;
}

void RecordingSession::Tick() {
  if (!CheckLock()) {
    return;
  }
  engine_.Tick();
}

bool RecordingSession::CheckLock() {
  if (lock_ == nullptr) {
    return true;  // the window recording into a folder that could not be locked
  }
  switch (lock_->Check()) {
    case RecordingLock::Result::Taken:
      if (lock_->Recreated() && host_ != nullptr) {
        host_->LogError(QStringLiteral("RecordingSession"),
                        Pick(texts::kLockFileRecreated, isKorean_) + lock_->Path());
      }
      return true;
    case RecordingLock::Result::Failed:
      // Cannot be made again yet (the data folder itself was removed): the engine makes the
      // folders again at its next write, and the next tick tries again.
      QDir().mkpath(dataFolder_);
      return true;
    case RecordingLock::Result::Busy:
      break;
  }
  const QString message = Pick(texts::kDataFolderTakenOver, isKorean_) + BusyProblem();
  lock_.reset();  // not ours: never removed by us
  Stop();
  if (host_ != nullptr) {
    host_->ShowStatus(message);
    host_->LogError(QStringLiteral("RecordingSession"), message);
  }
  emit lockLost(message);
  return false;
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
    lock_->Release();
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
