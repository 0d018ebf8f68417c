// The alarm sound: which sound is chosen, the generated tone, that a playing sound is
// replaced (where there is a sound device), and that a machine without a sound device (as a
// build machine usually is) plays nothing and fails nothing.
#include "ui/alarm_sound/alarm_sound.h"

#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using qelvo::AlarmSound;

namespace {

// A valid PCM wave file of 0.1 s of silence.
QByteArray SilentWave() {
  const quint32 rate = 8000;
  const quint32 dataBytes = rate / 10 * 2;
  QByteArray w;
  auto u32 = [&w](quint32 v) { w.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&w](quint16 v) { w.append(reinterpret_cast<const char*>(&v), 2); };
  w.append("RIFF");
  u32(36 + dataBytes);
  w.append("WAVEfmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  w.append("data");
  u32(dataBytes);
  w.append(QByteArray(dataBytes, '\0'));
  return w;
}

}  // namespace

class AlarmSoundTest : public QObject {
  Q_OBJECT

 private slots:
  void toneIs1500HzFor800Ms() {
    const int rate = 48000;
    const QByteArray bytes = qelvo::ToneSamples(rate, qelvo::kAlarmToneHz, qelvo::kAlarmToneLength);
    const auto n = bytes.size() / 2;
    QCOMPARE(n, 38400);
    std::vector<std::int16_t> s(static_cast<std::size_t>(n));
    std::memcpy(s.data(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    int crossings = 0;
    int peak = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
      if ((s[i - 1] < 0) != (s[i] < 0)) {
        ++crossings;
      }
      peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    }
    // 1200 periods, two sign changes each.
    QVERIFY(std::abs(crossings - 2400) <= 2);
    QVERIFY(peak > 10000);
    // Fades in and out: no click at either end.
    QVERIFY(std::abs(s.front()) < 100);
    QVERIFY(std::abs(s.back()) < 100);
  }

  void choosesTheWaveFileOnlyWhenItExists() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("alarm.wav"));
    AlarmSound sound(path);
    QCOMPARE(sound.Play(), AlarmSound::Kind::kTone);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(SilentWave());
    f.close();
    QCOMPARE(sound.Play(), AlarmSound::Kind::kWave);
    QVERIFY(QFile::remove(path));
    QCOMPARE(sound.Play(), AlarmSound::Kind::kTone);
  }

  void playingAgainReplacesTheSoundStillPlaying() {
    if (QMediaDevices::defaultAudioOutput().isNull()) {
      QSKIP("no audio output device here: a playing sound cannot be observed");
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    AlarmSound sound(dir.filePath(QStringLiteral("alarm.wav")));
    QCOMPARE(sound.Play(), AlarmSound::Kind::kTone);
    QTRY_VERIFY_WITH_TIMEOUT(sound.Playing(), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(sound.ToneProgress() >= 0.4, 2000);
    QVERIFY(sound.Playing());
    const double reached = sound.ToneProgress();
    // Played again while still playing: the tone starts over on the one sink, not beside it.
    QCOMPARE(sound.Play(), AlarmSound::Kind::kTone);
    QVERIFY(sound.ToneProgress() < reached);
    QCOMPARE(sound.findChildren<QAudioSink*>().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(sound.Playing(), 2000);
    // It ends by itself 800 ms later.
    QTRY_VERIFY_WITH_TIMEOUT(!sound.Playing(), 3000);
    QCOMPARE(sound.ToneProgress(), 1.0);
  }

  void playingRepeatedlyWithoutWaitingFailsNothing() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    AlarmSound sound(dir.filePath(QStringLiteral("alarm.wav")));
    for (int i = 0; i < 20; ++i) {
      QCOMPARE(sound.Play(), AlarmSound::Kind::kTone);
      QCoreApplication::processEvents();
    }
    sound.Stop();
  }

  void soundPathIsBesideTheExecutable() {
    QCOMPARE(qelvo::DefaultAlarmSoundPath(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/alarm.wav"));
  }
};

QTEST_MAIN(AlarmSoundTest)
#include "alarm_sound_test.moc"
