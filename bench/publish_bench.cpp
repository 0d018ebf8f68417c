// bench_publish: figures of publishing to MQTT, printed (never asserted).
//   1. One sample of the headless engine with its alarm check without a publisher, then with
//      one connected to a mosquitto broker on a loopback port (started here when mosquitto is
//      installed) and fed by the alarm check's events: the difference is what publishing adds
//      to a sample (payloads, hand-over). Once with channel 1 inside its limits, once above
//      the high limit (an alarm at every sample, in the event log and published too).
//   2. The same with the broker unreachable: the sample waits in the queue.
//   Samples are spaced by 0.3 ms (untimed) as real ones are spaced by a second: the network
//   thread and the broker run between them, as they do in a recording.
//   3. A full queue of 24 hours of samples (86400): heap and resident memory it holds.
//   4. Store and forward: a day of samples (86400) recorded while the broker is away, with
//      room in memory for 100; once the broker is there and connected, the time until every
//      sample read back from the hour files is acknowledged, and the samples a second.
// Run: build/release/bin/bench_publish
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "median_time.h"
#include "publish/broker_helpers.h"
#include "publish/recording_publisher.h"
#include "record/alarm/alarm_listener.h"
#include "record/recording_engine.h"
#include "recording_bench_setup.h"

using namespace qelvo;

namespace {

class SilentHost final : public RecordingHost, public AlarmHost {
 public:
  void ShowStatus(const QString&) override {}
  void ClearStatus(const QString&) override {}
  void LogError(const QString&, const QString&) override {}
  bool Interlock() const override { return false; }
  int RelayDelayMinutes() const override { return 0; }
};

SettingsRecords Records() {
  SettingsRecords records = bench::TypeKRecords();
  SetText(records[0].SerialNumber, QStringLiteral("Q12345"));
  records[0].HighAlarm[1] = 150.0;  // the bench line's channel 1 (about 122 deg C) is inside
  return records;
}

double Mean(const std::vector<double>& us) {
  double sum = 0;
  for (double v : us) sum += v;
  return sum / static_cast<double>(us.size());
}

void Print(const char* what, std::vector<double> us) {
  std::sort(us.begin(), us.end());
  std::printf("%s: mean %.1f us, median %.1f us, p99 %.1f us (%zu samples)\n", what, Mean(us),
              us[us.size() / 2], us[us.size() * 99 / 100], us.size());
}

// Samples of the headless engine, timed one by one; `publisher` is attached when given.
// `highLimit` 50 puts the bench line's channel 1 above it: an alarm at every sample.
std::vector<double> EngineSamples(int count, RecordingPublisher* publisher, bool paced = true,
                                  double highLimit = 150.0) {
  LoggerSettings record0 = Records()[0];
  record0.HighAlarm[1] = highLimit;
  bench::HeadlessEngine headless(record0);
  SilentHost alarmHost;
  AlarmListener alarms(headless.clock, headless.settings, alarmHost);
  alarms.SetDataFolder(headless.dir.path());
  headless.engine.AddListener(&alarms);
  headless.engine.AddListener(publisher);
  alarms.AddEventListener(publisher);
  headless.Start();
  std::vector<double> us;
  for (int i = 0; i < count + 3; ++i) {
    const double tick = headless.Second();
    if (i > 2) us.push_back(tick);
    // Samples come a second apart or more: the network thread and the broker do their part
    // and the acknowledgements come back between two samples, not counted.
    if (paced) {
      QThread::usleep(300);
    }
    QCoreApplication::processEvents();
  }
  headless.engine.EndRecording();
  return us;
}

std::unique_ptr<RecordingPublisher> Publisher(const LoggerSettings& record0, SilentHost& host,
                                              const Clock& clock, int port, int queueLimit) {
  PublishConfig config;
  config.host = QStringLiteral("127.0.0.1");
  config.port = port;
  config.queueLimit = queueLimit;
  auto publisher = std::make_unique<RecordingPublisher>(config, clock, record0, host, false);
  QString error;
  if (!publisher->Open(&error)) {
    std::printf("publisher refused: %s\n", qPrintable(error));
    return nullptr;
  }
  return publisher;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const SettingsRecords records = Records();
  SilentHost host;
  SystemClock clock;
  constexpr int kSamples = 5000;

  {
    Sample s;
    s.time = QDateTime(QDate(2024, 1, 31), QTime(14, 3, 22));
    s.values = {21.5, 100.0123, 50.25, 0, 0, 0, 0};
    s.highAlarm = 150;
    QElapsedTimer t;
    t.start();
    constexpr int kRounds = 100000;
    qsizetype bytes = 0;
    SamplePayloadWriter writer;  // as the publisher keeps it
    for (int i = 0; i < kRounds; ++i) {
      s.count = i;
      bytes += writer.Write(s, records[0]).size();
    }
    std::printf("sample JSON alone: %.2f us (%lld bytes)\n",
                static_cast<double>(t.nsecsElapsed()) / 1000.0 / kRounds,
                static_cast<long long>(bytes / kRounds));
  }

  const std::vector<double> plain = EngineSamples(kSamples, nullptr);
  Print("sample without publishing", plain);
  const std::vector<double> plainAlarm = EngineSamples(kSamples, nullptr, true, 50.0);
  Print("sample with an alarm, without publishing", plainAlarm);

  QTemporaryDir brokerDir;
  const int port = test::FreeLoopbackPort();
  if (test::MosquittoPath().isEmpty()) {
    std::printf("mosquitto is not installed: the connected figure is left out\n");
  } else {
    test::Broker broker(brokerDir.path(), port);
    if (broker.Start()) {
      std::unique_ptr<RecordingPublisher> publisher =
          Publisher(records[0], host, clock, port, 86400);
      test::WaitUntil(5000, [&] {
        QCoreApplication::processEvents();
        return publisher && publisher->Connected();
      });
      if (publisher && publisher->Connected()) {
        const std::vector<double> published = EngineSamples(kSamples, publisher.get());
        Print("sample published (QoS 1, broker on loopback)", published);
        std::printf(
            "publishing adds %.1f us per sample on average, %.1f us at the median "
            "(target: under 50 us)\n",
            Mean(published) - Mean(plain), bench::Median(published) - bench::Median(plain));
        const std::vector<double> alarm = EngineSamples(kSamples, publisher.get(), true, 50.0);
        Print("sample with an alarm published", alarm);
        std::printf(
            "publishing a sample and its alarm adds %.1f us on average, %.1f us at the "
            "median\n",
            Mean(alarm) - Mean(plainAlarm), bench::Median(alarm) - bench::Median(plainAlarm));
      }
    }
  }

  {
    const int nobody = test::FreeLoopbackPort();
    std::unique_ptr<RecordingPublisher> publisher =
        Publisher(records[0], host, clock, nobody, 86400);
    const std::vector<double> queued = EngineSamples(kSamples, publisher.get());
    Print("sample queued (broker unreachable)", queued);
    std::printf("queueing adds %.1f us per sample on average, %.1f us at the median\n",
                Mean(queued) - Mean(plain), bench::Median(queued) - bench::Median(plain));
  }

  {
    const int nobody = test::FreeLoopbackPort();
    malloc_trim(0);
    const long rss0 = bench::RssKb();
    const struct mallinfo2 heap0 = mallinfo2();
    std::unique_ptr<RecordingPublisher> publisher =
        Publisher(records[0], host, clock, nobody, 86400);
    EngineSamples(86400, publisher.get(), false);
    const struct mallinfo2 heap1 = mallinfo2();
    const long rss1 = bench::RssKb();
    const double heapMb = static_cast<double>(heap1.uordblks - heap0.uordblks) / 1048576.0;
    std::printf(
        "full queue: %zu samples waiting, %.1f MB heap (%.0f bytes a sample), "
        "RSS +%.1f MB\n",
        publisher ? publisher->Waiting() : 0, heapMb, heapMb * 1048576.0 / 86400.0,
        static_cast<double>(rss1 - rss0) / 1024.0);
  }
  if (!test::MosquittoPath().isEmpty()) {
    const int later = test::FreeLoopbackPort();
    bench::HeadlessEngine headless(records[0]);
    std::unique_ptr<RecordingPublisher> publisher =
        Publisher(headless.settings, host, headless.clock, later, 100);
    if (publisher) {
      publisher->SetStore(headless.dir.path(), &headless.engine);
      headless.engine.AddListener(publisher.get());
      headless.Start();
      for (int i = 0; i < 86400; ++i) {
        headless.Second();
        if (i % 1000 == 0) QCoreApplication::processEvents();
      }
      headless.engine.EndRecording();
      QTemporaryDir laterDir;
      test::Broker broker(laterDir.path(), later);
      test::Subscriber counter;
      if (broker.Start() && counter.Subscribe(later, "qelvo/#")) {
        test::WaitUntil(120000, [&] {
          QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
          return publisher->Connected();
        });
        QElapsedTimer t;
        t.start();
        const bool all = publisher->Deliver(std::chrono::minutes(5));
        const double seconds = static_cast<double>(t.elapsed()) / 1000.0;
        test::WaitUntil(10000, [&] { return counter.Messages().size() >= 86400; });
        std::size_t replayed = 0;
        for (const test::Received& r : counter.Messages()) {
          replayed += r.payload.contains("\"replay\":true") ? 1 : 0;
        }
        std::printf(
            "store and forward: 86400 samples acknowledged in %.1f s (%.0f samples/s), %zu of "
            "them read back from the hour files%s\n",
            seconds, 86400.0 / seconds, replayed, all ? "" : ", not all within 5 minutes");
      }
    }
  }
  return 0;
}
