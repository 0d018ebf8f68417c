#include "record/recording_engine.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "core/datetime.h"
#include "core/texts.h"
#include "record/log_store.h"

namespace qelvo {
namespace {

// Makes the folder of a file again (removed while recording) so that a retry can succeed.
bool RemakeFolderOf(const QString& path) {
  return QDir().mkpath(QFileInfo(path).absolutePath());
}

}  // namespace

RecordingEngine::RecordingEngine(const Clock& clock, const LoggerSettings& settings,
                                 LineConverter convert)
    : clock_(clock), settings_(settings), convert_(std::move(convert)) {}

void RecordingEngine::AddListener(RecordingListener* listener) {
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
  for (RecordingListener* listener : listeners_) {
    stage(*listener);
  }
}

void RecordingEngine::BeginRecording() {
  recording_ = false;
  reconnecting_ = false;
  sampleCount_ = 0;
  ChooseLogFile();
  latestLineReady_ = false;
}

void RecordingEngine::PortOpened() {
  recording_ = true;
  reconnecting_ = false;
  ForEachListener([](RecordingListener& l) { l.PortOpened(); });
  if (link_ != nullptr) {
    link_->SetRelay(false);
  }
  countdown_.Arm();
}

void RecordingEngine::EndRecording() {
  recording_ = false;
  reconnecting_ = false;
  ForEachListener([](RecordingListener& l) { l.RecordingEnded(); });
}

void RecordingEngine::LineArrived(std::string_view line) {
  latestLine_.assign(line);
  latestLineReady_ = true;
}

bool RecordingEngine::Tick() {
  if (reconnecting_ && --ticksToReconnect_ <= 0) {
    TryReconnect();
  }
  if (!countdown_.Tick(latestLineReady_)) {
    return false;
  }
  TakeSample();
  countdown_.Reload(settings_.SampleIntervalMin);
  return true;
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
  sample.highAlarm = settings_.HighAlarm[1];
  sample.count = sampleCount_ + 1;
  sampleTime_ = sample.time;

  ForEachListener([&](RecordingListener& l) { l.PlotSample(sample); });
  ++sampleCount_;

  AppendRecord(sample);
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
  if (!recording_ || reconnecting_) {
    return;
  }
  reconnecting_ = true;
  ticksToReconnect_ = kReconnectSeconds;
  Status(Pick(texts::kDaq1PortLost, isKorean_));
  ForEachListener([](RecordingListener& l) { l.PortLost(); });
}

void RecordingEngine::TryReconnect() {
  if (link_ == nullptr || !link_->Reopen()) {
    ticksToReconnect_ = kReconnectSeconds;
    return;
  }
  reconnecting_ = false;
  Status(Pick(texts::kDaq1PortReconnected, isKorean_));
  ForEachListener([](RecordingListener& l) { l.PortReconnected(); });
}

void RecordingEngine::MarkLogHeaderOutdated() {
  if (logFilePath_.size() >= 2 && QFileInfo::exists(logFilePath_)) {
    logHeaderOutdated_ = true;
  }
}

void RecordingEngine::ChooseLogFile() {
  const LogFileStem stem = BuildLogFileStem(dataFolder_, clock_);
  logFilePath_ = stem.stem + QLatin1String(kLogFileExtension);
  logFileHour_ = stem.hour;
  WriteHeader();
}

void RecordingEngine::WriteHeader() {
  QString error;
  if (WriteLogHeader(logFilePath_, settings_, &error) ||
      (RemakeFolderOf(logFilePath_) && WriteLogHeader(logFilePath_, settings_, &error))) {
    headerPending_ = false;
    WriteSucceeded();
    return;
  }
  headerPending_ = true;
  WriteFailed(error);
}

void RecordingEngine::AppendRecord(const Sample& sample) {
  // A header that could not be written, or a file removed while recording, gets its
  // header before the record.
  if (headerPending_ || !QFileInfo::exists(logFilePath_)) {
    WriteHeader();
  }
  const LogRecord record{sample.timeValue, sample.highAlarm, sample.values[1], sample.values[2],
                         sample.values[0]};
  QString error;
  if (AppendLogRecord(logFilePath_, record, &error) ||
      (RemakeFolderOf(logFilePath_) && AppendLogRecord(logFilePath_, record, &error))) {
    if (!headerPending_) {
      WriteSucceeded();
    }
    return;
  }
  WriteFailed(error);
}

void RecordingEngine::WriteSucceeded() {
  if (failingPath_.isEmpty()) {
    return;
  }
  failingPath_.clear();
  if (host_ != nullptr) {
    host_->ClearStatus(failingStatus_);
  }
  failingStatus_.clear();
}

void RecordingEngine::WriteFailed(const QString& error) {
  failingStatus_ = Pick(texts::kCannotWriteLogFile, isKorean_) + logFilePath_;
  Status(failingStatus_);
  if (failingPath_ != logFilePath_) {
    failingPath_ = logFilePath_;
    if (host_ != nullptr) {
      host_->LogError(QStringLiteral("RecordingEngine"), failingStatus_ + QStringLiteral(": ") + error);
    }
  }
}

void RecordingEngine::Status(const QString& text) {
  if (host_ != nullptr) {
    host_->ShowStatus(text);
  }
}

}  // namespace qelvo
