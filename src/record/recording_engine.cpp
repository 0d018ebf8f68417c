#include "record/recording_engine.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "core/datetime.h"
#include "core/texts.h"
#include "link/protocol.h"
#include "record/log_store.h"

namespace qelvo {

LogRecord LogRecordOf(const Sample& sample) {
  LogRecord record;
  record.Time = sample.timeValue;
  record.HighAlarm = sample.highAlarm;
  record.Reference = sample.values[0];
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    record.Channels[i - 1] =
        StoredReading{sample.values[i], sample.status[i] == kReadingValid, sample.Unit(n)};
  }
  return record;
}

namespace {

// Makes the folder of a file again (removed while recording) so that a retry can succeed.
bool RemakeFolderOf(const QString& path) { return QDir().mkpath(QFileInfo(path).absolutePath()); }

}  // namespace

RecordingEngine::RecordingEngine(const Clock& clock, const LoggerSettings& settings,
                                 LineConverter convert)
    : clock_(clock), settings_(settings), convert_(std::move(convert)) {}

void RecordingEngine::AddListener(RecordingListener* listener) {
  // A listener added twice would otherwise get every stage twice.
  if (listener != nullptr &&
      std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void RecordingEngine::RemoveListener(RecordingListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <typename Stage>
void RecordingEngine::ForEachListener(Stage stage) {
  // Listeners are called in the order they were added. A stage must not add or remove one, as that
  // would change the list under this loop.
  for (RecordingListener* listener : listeners_) {
    stage(*listener);
  }
}

void RecordingEngine::BeginRecording() {
  ResetForRecording();
  OpenLogFile();
  latestLineReady_ = false;
}

void RecordingEngine::ResetForRecording() {
  recording_ = false;
  reconnecting_ = false;
  awaitingFirstLine_ = false;
  sampleCount_ = 0;
  recordsTaken_ = 0;
  forcedWrites_ = 0;
  recordsLost_ = 0;
  ticksWithoutLine_ = 0;
  lastLineGap_ = 0;
  lineSinceTick_ = false;
  latestLineReady_ = false;
  unreadableInRow_ = 0;
  ticksUnreadable_ = 0;
  ClearLineProblem(silent_, silenceStatus_);
  ClearLineProblem(unreadable_, unreadableStatus_);
}

void RecordingEngine::OpenLogFile() { ChooseLogFile(); }

void RecordingEngine::PortOpened() {
  recording_ = true;
  reconnecting_ = false;
  awaitingFirstLine_ = false;
  ticksWithoutLine_ = 0;
  ForEachListener([](RecordingListener& l) { l.PortOpened(); });
  linkState_ = LinkState::kSilent;  // told as ok below, whatever it was
  SetLinkState(LinkState::kOk);
  SetRelay(false);
  countdown_.Arm();
}

void RecordingEngine::EndRecording() {
  recording_ = false;
  reconnecting_ = false;
  awaitingFirstLine_ = false;
  silent_ = false;  // the stop message replaces them
  unreadable_ = false;
  unreadableInRow_ = 0;
  ticksUnreadable_ = 0;
  SyncPending();
  SealHourFile();
  ForEachListener([](RecordingListener& l) { l.RecordingEnded(); });
}

void RecordingEngine::LineArrived(std::string_view line) {
  latestLine_.assign(line);
  latestLineReady_ = true;
  // Only the first line after a tick measures the gap. With a line every 10 ticks, the first tick
  // merely clears lineSinceTick_ and the other nine count, so 9 + 1 gives 10.
  if (!lineSinceTick_) {
    lastLineGap_ = ticksWithoutLine_ + 1;
  }
  lineSinceTick_ = true;
  ticksWithoutLine_ = 0;
  ClearLineProblem(silent_, silenceStatus_);
  const bool readable = DecodeAcquisitionLine(line).count == kReadingCount;
  WatchReadability(readable);
  if (awaitingFirstLine_) {
    // Only a line proves that the reopened port is the logger again.
    awaitingFirstLine_ = false;
    Status(Pick(texts::kDaq1PortReconnected, isKorean_));
    ForEachListener([](RecordingListener& l) { l.PortReconnected(); });
  }
  // An unreadable line ends the silence but does not bring the link state back to ok; that takes a
  // line with all its readings.
  if (recording_ && readable) {
    SetLinkState(LinkState::kOk);
  }
}

bool RecordingEngine::Tick() {
  ++tick_;
  if (reconnecting_ && --ticksToReconnect_ <= 0) {
    TryReconnect();
  }
  WatchSilence();
  if (recording_ && !reconnecting_ && unreadableInRow_ > 0 &&
      ++ticksUnreadable_ >= kSilenceSeconds) {
    ReportUnreadable();
  }
  const bool sampled = countdown_.Tick(latestLineReady_);
  if (sampled) {
    TakeSample();
    countdown_.Reload(settings_.SampleIntervalMin);
  }
  // Whatever is not forced yet: written after this tick's first force, or between ticks.
  SyncPending();
  if (sealer_.Due(clock_.Now())) {
    SealHourFile();
  }
  return sampled;
}

void RecordingEngine::TakeSample() {
  // A conversion that throws abandons the sample here, before anything has changed.
  const ConvertedLine converted = convert_(latestLine_, sampleCount_);
  if (converted.trefNotANumber) {
    Status(Pick(texts::kTrefNotANumber, isKorean_));
  }

  Sample sample;
  sample.time = clock_.Now();
  sample.timeValue = ToDateTimeValue(sample.time);
  sample.values = converted.values;
  sample.status = converted.status;
  sample.overRange = converted.overRange;
  sample.millivolts = converted.millivolts;
  sample.highAlarm = settings_.HighAlarm[1];
  sample.secondsToNext = SampleCountdown::SecondsBetweenSamples(settings_.SampleIntervalMin);
  sample.count = sampleCount_ + 1;
  sampleTime_ = sample.time;

  ForEachListener([&](RecordingListener& l) { l.PlotSample(sample); });
  ++sampleCount_;

  sample.stored = AppendRecord(sample);
  if (logHeaderOutdated_) {
    WriteHeader();
    logHeaderOutdated_ = false;
  }
  // The first sample of a new hour ends the previous hour's file; the next one starts the new.
  if (sample.time.time().hour() != logFileHour_) {
    ChooseLogFile();
  }

  if (sampleCount_ % 3600 == 0) {
    ForEachListener([](RecordingListener& l) { l.ClearChart(); });
  }
  ForEachListener([&](RecordingListener& l) { l.ListSample(sample); });
  ForEachListener([&](RecordingListener& l) { l.CheckSample(sample); });
}

void RecordingEngine::PortLost() {
  // Further loss reports during the retries are ignored; each would otherwise restart the wait and
  // put off the next attempt.
  if (!recording_ || reconnecting_) {
    return;
  }
  reconnecting_ = true;
  ticksToReconnect_ = kReconnectSeconds;
  Status(Pick(texts::kDaq1PortLost, isKorean_));
  ForEachListener([](RecordingListener& l) { l.PortLost(); });
  SetLinkState(LinkState::kLost);
}

void RecordingEngine::TryReconnect() {
  if (link_ == nullptr || !link_->Reopen()) {
    ticksToReconnect_ = kReconnectSeconds;
    return;
  }
  // Reopened: the retries end; "reconnected" waits for the first line (LineArrived).
  reconnecting_ = false;
  awaitingFirstLine_ = true;
  // The silence count starts afresh, so the reopened port gets the full time to deliver its first
  // line.
  ticksWithoutLine_ = 0;
}

void RecordingEngine::WatchSilence() {
  if (!recording_ || reconnecting_) {
    return;
  }
  if (lineSinceTick_) {
    lineSinceTick_ = false;
    return;
  }
  ++ticksWithoutLine_;
  // Slow loggers get more patience: with a line every 60 ticks, silence is not reported before 180
  // ticks without one.
  const int limit = std::max(kSilenceSeconds, 3 * lastLineGap_);
  if (silent_ || ticksWithoutLine_ < limit) {
    return;
  }
  silent_ = true;
  // The text is kept because ClearStatus needs the same text later to take it back, and it
  // contains the number of seconds.
  silenceStatus_ = Pick(texts::kNoDataFromLogger, isKorean_) + QString::number(ticksWithoutLine_) +
                   Pick(texts::kSecondsUnit, isKorean_);
  Status(silenceStatus_);
  if (host_ != nullptr) {
    host_->LogError(QStringLiteral("RecordingEngine"), silenceStatus_);
  }
  SetLinkState(LinkState::kSilent);
}

void RecordingEngine::WatchReadability(bool lineReadable) {
  if (lineReadable) {
    // One readable line resets both counts, so only an unbroken run of unreadable lines is
    // reported.
    unreadableInRow_ = 0;
    ticksUnreadable_ = 0;
    ClearLineProblem(unreadable_, unreadableStatus_);
    return;
  }
  if (++unreadableInRow_ >= kUnreadableLines) {
    ReportUnreadable();
  }
}

void RecordingEngine::ReportUnreadable() {
  if (unreadable_) {
    return;
  }
  unreadable_ = true;
  unreadableStatus_ = Pick(texts::kLoggerLinesUnreadable, isKorean_);
  Status(unreadableStatus_);
  if (host_ != nullptr) {
    host_->LogError(QStringLiteral("RecordingEngine"), unreadableStatus_);
  }
  SetLinkState(LinkState::kUnreadable);
}

void RecordingEngine::ClearLineProblem(bool& flag, const QString& status) {
  if (!flag) {
    return;
  }
  flag = false;
  if (host_ != nullptr) {
    host_->ClearStatus(status);
  }
}

void RecordingEngine::SetLinkState(LinkState state) {
  if (state == linkState_) {
    return;
  }
  linkState_ = state;
  ForEachListener([state](RecordingListener& l) { l.LinkChanged(state); });
}

void RecordingEngine::SetRelay(bool on) {
  if (link_ == nullptr || !link_->IsOpen()) {
    return;  // nothing reaches the logger: its relay stays as it was
  }
  link_->SetRelay(on);
  const RelayState state = on ? RelayState::kOn : RelayState::kOff;
  if (state == relay_) {
    return;
  }
  relay_ = state;
  ForEachListener([state](RecordingListener& l) { l.RelayChanged(state); });
}

void RecordingEngine::MarkLogHeaderOutdated() {
  // A file that does not exist needs no mark, since AppendRecord writes a header before the first
  // record anyway.
  if (logFilePath_.size() >= 2 && QFileInfo::exists(logFilePath_)) {
    logHeaderOutdated_ = true;
  }
}

void RecordingEngine::ChooseLogFile() {
  // The file written so far gets its last seal before the next one begins.
  SealHourFile();
  sealer_.Close();
  const LogFileStem stem = BuildLogFileStem(dataFolder_, clock_);
  logFilePath_ = stem.stem + QLatin1String(kLogFileExtension);
  logFileHour_ = stem.hour;
  WriteHeader();
}

void RecordingEngine::WriteHeader() {
  QString error;
  // Below the data folder no link is followed: a linked day folder is a write failure.
  if (WriteLogHeader(logFilePath_, settings_, &error, dataFolder_) ||
      (RemakeFolderOf(logFilePath_) &&
       WriteLogHeader(logFilePath_, settings_, &error, dataFolder_))) {
    headerPending_ = false;
    WriteSucceeded();
    SyncPending();
    QString sealError;
    Sealed(sealer_.HeaderWritten(logFilePath_, clock_.Now(), &sealError), sealError);
    return;
  }
  headerPending_ = true;
  WriteFailed(error);
}

bool RecordingEngine::AppendRecord(const Sample& sample) {
  ++recordsTaken_;
  // A header that could not be written, or a file removed while recording, gets its
  // header before the record.
  if (headerPending_ || !QFileInfo::exists(logFilePath_)) {
    WriteHeader();
  }
  const LogRecord record = LogRecordOf(sample);
  // Forced as it is written when this tick has not forced yet; else when the tick ends.
  if (!unsyncedPath_.isEmpty() && unsyncedPath_ != logFilePath_) {
    SyncPending();  // the previous hour's last records
  }
  const bool sync = SyncDue();
  const LogAppendOptions options{sync};
  QString error;
  if (AppendLogRecord(logFilePath_, record, &error, options, dataFolder_) ||
      (RemakeFolderOf(logFilePath_) &&
       AppendLogRecord(logFilePath_, record, &error, options, dataFolder_))) {
    if (sealer_.Path() == logFilePath_) {
      const LogRecordBytes bytes = EncodeLogRecord(record);
      sealer_.RecordAppended(bytes.data(), bytes.size());
    }
    if (sync) {
      syncedTick_ = tick_;
      ++forcedWrites_;
      unsyncedPath_.clear();
    } else {
      unsyncedPath_ = logFilePath_;
    }
    if (!headerPending_) {
      WriteSucceeded();
    }
    return true;
  }
  ++recordsLost_;
  ++outageRecordsLost_;
  WriteFailed(error);
  return false;
}

bool RecordingEngine::SyncDue() const { return syncedTick_ != tick_; }

void RecordingEngine::SyncPending() {
  if (unsyncedPath_.isEmpty()) {
    return;
  }
  SyncLogFile(unsyncedPath_);  // a failure shows at the next append
  unsyncedPath_.clear();
  syncedTick_ = tick_;
  ++forcedWrites_;
}

void RecordingEngine::SealHourFile() {
  if (!sealer_.Unsealed()) {
    return;
  }
  SyncPending();  // the records a seal counts are on the disk before it
  QString error;
  Sealed(sealer_.SealNow(clock_.Now(), &error), error);
}

void RecordingEngine::Sealed(const std::optional<Seal>& seal, const QString& error) {
  if (seal) {
    sealFailure_.clear();
    ForEachListener([&](RecordingListener& l) { l.Sealed(*seal); });
    return;
  }
  if (error.isEmpty() || error == sealFailure_ || host_ == nullptr) {
    return;
  }
  sealFailure_ = error;  // said once, not at every minute
  host_->LogError(QStringLiteral("RecordingEngine"),
                  Pick(texts::kCannotWriteSealLedger, isKorean_) +
                      SealLedgerPathBeside(logFilePath_) + QStringLiteral(": ") + error);
}

void RecordingEngine::WriteSucceeded() {
  // An empty path means no outage, the usual case, as this runs after every good write.
  if (failingPath_.isEmpty()) {
    return;
  }
  failingPath_.clear();
  if (host_ != nullptr) {
    host_->ClearStatus(failingStatus_);
    // Said once at the end of the outage, with what it cost.
    host_->LogError(QStringLiteral("RecordingEngine"),
                    failingStatus_ + QStringLiteral(": ") +
                        Pick(texts::kLogFileWrittenAgain, isKorean_) +
                        QString::number(outageRecordsLost_));
  }
  failingStatus_.clear();
  outageRecordsLost_ = 0;
}

void RecordingEngine::WriteFailed(const QString& error) {
  // Said once when the outage starts (or moves to another file), not at every sample.
  if (failingPath_ == logFilePath_) {
    return;
  }
  failingPath_ = logFilePath_;
  failingStatus_ = Pick(texts::kCannotWriteLogFile, isKorean_) + logFilePath_;
  Status(failingStatus_);
  if (host_ != nullptr) {
    host_->LogError(QStringLiteral("RecordingEngine"),
                    failingStatus_ + QStringLiteral(": ") + error);
  }
}

void RecordingEngine::Status(const QString& text) {
  if (host_ != nullptr) {
    host_->ShowStatus(text);
  }
}

}  // namespace qelvo
