#pragma once
// The alarm sound: the wave file "alarm.wav" beside the executable when it exists, otherwise a
// generated tone of 1500 Hz for 800 ms. Both play asynchronously; a sound still playing is
// replaced by the new one. A machine without a sound device plays nothing and reports nothing.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>

class QAudioSink;
class QBuffer;
class QSoundEffect;

namespace qelvo {

inline constexpr int kAlarmToneHz = 1500;
inline constexpr std::chrono::milliseconds kAlarmToneLength{800};

// "alarm.wav" in the folder of the running executable.
QString DefaultAlarmSoundPath();

// Signed 16-bit mono samples of a sine tone, with short fades so that it starts and ends
// without a click.
QByteArray ToneSamples(int sampleRate, int hz, std::chrono::milliseconds length);

class AlarmSound : public QObject {
  Q_OBJECT

 public:
  enum class Kind { kWave, kTone };

  explicit AlarmSound(QString wavePath, QObject* parent = nullptr);
  ~AlarmSound() override;

  // Starts the sound and returns at once; returns which sound was chosen (the wave file when it
  // exists at this moment). Whether a device played it is not reported.
  Kind Play();

  // Stops whatever is playing.
  void Stop();

  // Whether a sound is being played on a device now.
  bool Playing() const;
  // How much of the generated tone the device has taken so far, 0 to 1 (0 when no tone
  // was started): a replaced tone starts again from 0.
  double ToneProgress() const;

  const QString& wavePath() const { return wavePath_; }

 private:
  void PlayWave();
  void PlayTone();

  QString wavePath_;
  QSoundEffect* wave_ = nullptr;
  QAudioSink* tone_ = nullptr;
  QBuffer* toneBuffer_ = nullptr;
  QByteArray toneSamples_;
  int toneRate_ = 0;
};

}  // namespace qelvo
