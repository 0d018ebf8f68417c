/*
 * Plays one alarm at a time, from a wave file through QSoundEffect or from computed samples
 * through QAudioSink. Play stops both players, then looks for the file anew, so a file added or
 * removed between alarms changes the choice. Players are made on first use and kept as children of
 * the AlarmSound; without an output device the play step returns before making any.
 */
#include "ui/alarm_sound/alarm_sound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace qelvo {
namespace {

constexpr int kPreferredRate = 48000;
constexpr double kToneAmplitude = 0.5 * 32767.0;
constexpr double kFadeSeconds = 0.005;

}  // namespace

QString DefaultAlarmSoundPath() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("alarm.wav"));
}

// At 48000 Hz, 800 ms gives 38400 samples (76800 bytes) and a fade of 240. The envelope rises with
// the distance to the nearer end: 0 at samples 0 and 38399, 0.5 at sample 120, 1 from sample 240
// on.
QByteArray ToneSamples(int sampleRate, int hz, std::chrono::milliseconds length) {
  const auto count =
      static_cast<qsizetype>(static_cast<qint64>(sampleRate) * length.count() / 1000);
  const auto fade = static_cast<qsizetype>(sampleRate * kFadeSeconds);
  QByteArray out(count * static_cast<qsizetype>(sizeof(std::int16_t)), Qt::Uninitialized);
  auto* samples = reinterpret_cast<std::int16_t*>(out.data());
  for (qsizetype i = 0; i < count; ++i) {
    const qsizetype edge = std::min(i, count - 1 - i);
    const double envelope =
        edge < fade ? static_cast<double>(edge) / static_cast<double>(fade) : 1.0;
    const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate;
    samples[i] =
        static_cast<std::int16_t>(std::lround(kToneAmplitude * envelope * std::sin(phase)));
  }
  return out;
}

AlarmSound::AlarmSound(QString wavePath, QObject* parent)
    : QObject(parent), wavePath_(std::move(wavePath)) {}

AlarmSound::~AlarmSound() { Stop(); }

AlarmSound::Kind AlarmSound::Play() {
  Stop();
  if (QFileInfo(wavePath_).isFile()) {
    PlayWave();
    return Kind::kWave;
  }
  PlayTone();
  return Kind::kTone;
}

void AlarmSound::Stop() {
  if (wave_ != nullptr) {
    wave_->stop();
  }
  if (tone_ != nullptr) {
    tone_->stop();
  }
}

bool AlarmSound::Playing() const {
  // A sink that has run out of samples goes idle and no longer counts as playing.
  return (wave_ != nullptr && wave_->isPlaying()) ||
         (tone_ != nullptr && tone_->state() == QAudio::ActiveState);
}

double AlarmSound::ToneProgress() const {
  if (toneBuffer_ == nullptr || toneSamples_.isEmpty()) {
    return 0.0;
  }
  // Both are byte counts: position 38400 of 76800 gives 0.5. Stop leaves the position where it
  // was.
  return static_cast<double>(toneBuffer_->pos()) / static_cast<double>(toneSamples_.size());
}

void AlarmSound::PlayWave() {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    return;
  }
  if (wave_ == nullptr) {
    wave_ = new QSoundEffect(device, this);
  }
  const QUrl source = QUrl::fromLocalFile(wavePath_);
  if (wave_->source() != source) {
    wave_->setSource(source);
  }
  wave_->play();
}

void AlarmSound::PlayTone() {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    return;
  }
  QAudioFormat format;
  format.setSampleRate(kPreferredRate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!device.isFormatSupported(format)) {
    format.setSampleRate(device.preferredFormat().sampleRate());
  }
  // The samples depend on the rate, so sink and samples are renewed together, and only when the
  // rate changes.
  if (tone_ == nullptr || toneRate_ != format.sampleRate()) {
    delete tone_;
    tone_ = new QAudioSink(device, format, this);
    toneRate_ = format.sampleRate();
    toneSamples_ = ToneSamples(toneRate_, kAlarmToneHz, kAlarmToneLength);
  }
  if (toneBuffer_ == nullptr) {
    toneBuffer_ = new QBuffer(this);
  }
  // QBuffer ignores setData while open, hence the close first; opening again puts the position
  // back to 0. Play has already stopped the sink that reads from it.
  toneBuffer_->close();
  toneBuffer_->setData(toneSamples_);
  toneBuffer_->open(QIODevice::ReadOnly);
  tone_->start(toneBuffer_);
}

}  // namespace qelvo
